#pragma once

#include "base/Currency.h"
#include "data/Records.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

// The settlement lines of a voucher (cash, bank, note and card lines, table payment) as the five voucher
// windows hold them until the save, with the notes those lines bring and the three steps every save
// runs on them. The windows keep one TPaymentLines each; the line dialogs append and change its rows.

// The voucher windows that hold payment lines; each gives every line type its own sign.
enum class TPaymentWindow { Sale, Receipt, Payment, Purchase, InOut };

// +1, -1 or 0: how a line of the type enters the window's payment total.
int PaymentSign(TPaymentWindow window, int transactType);
// The line's prefix in the list, "현금입금:" ...; empty for an unknown type.
QString PaymentTypeLabel(int transactType);

// One row of payment.
struct TPaymentRow
{
    int PKId = 0; // stored rows have their key; new rows a temporary one of 0 or below
    int TransactId = 0;
    QString TransactDate;
    int TransactType = 0;
    int BusiPartId = 0;
    Currency Amount;
    int RefId = 0;
    int RefId2 = 0;
    QString Opposite;
};

// The fields of a card line's 60-character text in Opposite.
struct TCardPaymentText
{
    QString InstallmentMonth; // as typed
    QString ApprovalNumber;
    QString MemberName;
    QDate Date;
    Currency Amount;        // the base amount, already whole
    Currency FeeRate;       // the surcharge rate the line adds, percent
    Currency CardFeeRate;   // the card company's own rate, percent
};

// The text at its fixed widths ("%2s%20s%10s%8s%10s%5s%5s", right-aligned); a field longer than its width
// moves the later ones, and only the first 60 characters are kept, as the column keeps them.
QString BuildCardPaymentText(const TCardPaymentText &fields);
// The first field the text cannot hold so that it reads back as written (a field wider than its place
// would move the later ones), with the message for the user; None when every field fits. The dialog
// refuses such a line before it is added.
struct TCardTextOverflow
{
    enum TField { None, InstallmentMonth, ApprovalNumber, MemberName, Amount, FeeRate, CardFeeRate };
    TField Field = None;
    QString Message;
};
TCardTextOverflow CardPaymentTextOverflow(const TCardPaymentText &fields);
// Reads the fields back; false (fields untouched) unless the text is exactly 60 characters long.
bool ParseCardPaymentText(const QString &text, TCardPaymentText &fields);
// The number in characters from..to (1-based) of a card text of any length; 0 when it holds none.
Currency CardTextNumber(const QString &text, int from, int to);
// A number as the card text and the dialogs write it: shortest form, no digit grouping.
QString ShortestNumberText(Currency value);
// The surcharge or fee of a card amount at a rate in percent: the whole part of amount × rate / 100.
Currency CardFeeOf(Currency amount, Currency rate);

// What a save writes of the payment lines, to tell whether a window changed them: each row as the save
// takes it (its date and partner come from the voucher) and the notes its note lines carry.
struct TPaymentLinesEntry
{
    struct TRow
    {
        int PKId = 0;
        int TransactType = 0;
        Currency Amount;
        int RefId = 0;
        int RefId2 = 0;
        QString Opposite;
        bool operator==(const TRow &) const = default;
    };
    std::vector<TRow> Rows;
    std::vector<TNoteRecord> Notes;
    bool operator==(const TPaymentLinesEntry &) const = default;
};

class TPaymentLines
{
public:
    explicit TPaymentLines(TPaymentWindow window = TPaymentWindow::Sale);

    TPaymentWindow Window() const { return m_window; }

    // --- rows, in the order the list shows them ---
    const std::vector<TPaymentRow> &Rows() const { return m_rows; }
    int Count() const { return int(m_rows.size()); }
    // The row with the key, or nullptr.
    const TPaymentRow *Find(int pkid) const;
    // A new row with the window's defaults and the next temporary key (0, -1, -2 ...); not yet added.
    TPaymentRow NewRow(int transactId, const QDate &date, int partnerId);
    void Append(const TPaymentRow &row);
    // Writes the row over the one with the same key; false when there is none.
    bool Replace(const TPaymentRow &row);
    // Removes the row; a note line received, issued or transferred keeps its note id for the note-state
    // refresh of the next save. False when there is no such row.
    bool Remove(int pkid);
    // Empties rows, notes and deleted note ids (a voucher started anew). The temporary keys run on.
    void Clear();
    int NextPaymentId = 0;

    // --- notes of the note lines ---
    // Notes of loaded lines and new notes that exist only here until the save. Entries are never removed
    // while the voucher lives, so temporary note ids stay unique.
    std::vector<TNoteRecord> PendingNotes;
    QList<int> DeletedNoteIds;
    // The first entry with the id, or nullptr.
    TNoteRecord *PendingNote(int id);
    // The entry with the id; a stored note not yet held is loaded and appended (one that no longer
    // exists gives an empty record, appended as well).
    TNoteRecord &NoteOf(int id);
    // The id a note entered now gets: minus the number of entries (0 for the first).
    int NewNoteId() const { return -int(PendingNotes.size()); }
    // Overwrites the first entry with the note's id, or appends the note.
    void StoreNote(const TNoteRecord &note);

    // --- what the list and the totals show ---
    // Label, reference, a tab and the amount, cut at 50 bytes as the old list field was.
    QString ListText(const TPaymentRow &row);
    Currency MeasuredAmount(const TPaymentRow &row) const;
    // The signed sum of the lines (not yet rounded by the options).
    Currency TotalAmount() const;
    // The surcharge of the card lines: per line the whole part of rate x base / 100, both read from the
    // card text.
    Currency CardFee() const;

    // The rows and their notes as the next save takes them.
    TPaymentLinesEntry Entry() const;

    // Reads the voucher's rows (none for id 0), the notes of its note lines, and forgets deleted notes.
    // Throws EDatabaseError.
    void Load(int transactId);

    // Before a save writes anything: throws EDatabaseError when a line's bank account or card is gone or
    // a line's amount or the lines' total is beyond the limit of amounts.
    void CheckBeforeSave() const;

    // --- the save steps; they throw EDatabaseError and run inside the save's transaction ---
    // Posts the card and note lines to receivepay2 (each line a row of its own) and stores the notes;
    // a new note's key replaces the line's temporary id. beforeLines, when given, runs after the
    // voucher's old rows are gone and before the lines post (the in/out voucher's account row).
    void PostPaymentLines(int transactId, const QDate &date, int partnerId, const QString &partnerText,
                          const std::function<void()> &beforeLines = {});
    // Writes the rows to payment (inserts, updates, deletes of rows loaded and since removed), then
    // gives every row of the voucher its date and, unless setPartner is false, its partner.
    void ApplyPayments(int transactId, bool voucherWasNew, const QDate &date, int partnerId,
                       bool setPartner = true);
    // Refreshes the state of every note a line received, issued or transferred, and of the notes of
    // deleted lines; then forgets the deleted ones.
    void RefreshPaymentNotes();

private:
    TPaymentWindow m_window;
    std::vector<TPaymentRow> m_rows;
    QList<int> m_storedIds; // keys of the rows as last read or written
};
