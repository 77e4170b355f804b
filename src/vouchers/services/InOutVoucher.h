#pragma once

#include "base/Currency.h"
#include "data/Records.h"
#include "vouchers/services/PaymentLines.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The in/out voucher (type 50): one other receipt or expense, named by an in/out account item, with the
// related party the item asks for, a memo and its payment lines. Its amount is the sum of the lines.

// Related-party kinds of the account items (inoutaccount.reftype).
enum TInOutRefKind { rkNone = 0, rkBusiPart = 1, rkEmployee = 2, rkCard = 3, rkNote = 4 };

// Which way the money goes, decided by the account item: 0 undecided, 1 receipt, 2 expense.
enum TInOutDirection { idUndecided = 0, idReceipt = 1, idExpense = 2 };

struct TInOutVoucher
{
    int Id = 0; // transactlog.pkid; 0 until the first save
    QDate Date;
    QString Remark;
    // The account item; PKId 0 when none is chosen.
    TInOutAccount Account;
    // The related party: RefName is the text shown (partner short name, employee full name, card name or
    // note number); the alias is empty for a note.
    int RefId = 0;
    QString RefAlias;
    QString RefName;
    // The face amount of the note chosen as related party.
    Currency NoteAmount;
    QByteArray Stamp; // the stored voucher as loaded or last saved (StoredVoucherStamp)

    bool HasAccount() const { return Account.PKId > 0; }
    // The account item's related-party kind; 0 without an account item.
    int RefKind() const { return HasAccount() ? Account.RefType : rkNone; }
    void ClearRef();
};

// The direction of an account item of in/out type 0 ("입금") or 1 ("출금").
int InOutDirectionOf(const TInOutAccount &account);
// The type each add command offers: an expense pays out (202, 214, 223, 232), anything else takes in
// (201, 213, 221, 231).
int InOutDefaultPaymentType(int direction, int kindIndex);
// The voucher's amount: every line's stored amount, whatever its type.
Currency InOutTotal(const TPaymentLines &payments);

// The voucher's rows as stored, to tell what the window changed.
struct TInOutStored
{
    bool HasHeader = false;
    QString Entered;
    int BusiPartId = 0;
    QString BusiPartName;
    int InchargeId = 0;
    QString InchargeName;
    QString Remark;
    Currency Amount;

    bool HasLine = false;
    int LineId = 0; // inout.pkid
    QString TransactDate;
    int InOutAccountId = 0;
    int RefType = 0;
    int RefId = 0;
    QString RefAlias;
    QString RefName;
    Currency LineAmount;
};

// Reads the transactlog row and the (first) inout row of the voucher; nothing for id 0. Throws
// EDatabaseError.
TInOutStored ReadInOutStored(int id);

// The header columns as the voucher writes them: the partner for a partner item, the employee for an
// employee item.
struct TInOutHeaderColumns
{
    int BusiPartId = 0;
    QString BusiPartName;
    int InchargeId = 0;
    QString InchargeName;
};
TInOutHeaderColumns InOutHeaderColumns(const TInOutVoucher &voucher);

// The stored header differs from the window (or there is none). Every column the save writes is
// compared, so that a partner or employee no longer named by the voucher leaves the header too.
bool IsHeaderChanged(const TInOutVoucher &voucher, Currency total, const TInOutStored &stored);
// The stored in/out row differs from the window (or there is none).
bool IsInOutLineChanged(const TInOutVoucher &voucher, Currency total, const TInOutStored &stored);

// Reads a stored voucher into the record: date, memo, account item and related party (looked up in
// the current master rows). False when the voucher has no transactlog row. Throws EDatabaseError.
bool LoadInOutVoucher(int id, TInOutVoucher &voucher);

// One row of the other receivables and payables as the in/out voucher posts it.
struct TInOutLedgerRow
{
    int AccType = 0;
    QString AccName;
    int RefType = 0;
    int RefId = 0;
    QString RefAlias;
    QString RefName;
    Currency Dr;
    Currency Cr;
    QString Description;
};

// The posting of the account item for the voucher's total; false when it posts none (no account item,
// or one of kind 0). The settlement items of notes ("받을어음 만기상환", "... 할인", "... 부도" and the
// same of "지급어음") post the chosen note's face amount; noteToRefresh is then the note whose state
// follows the posting (0 for none).
bool InOutAccountPosting(const TInOutVoucher &voucher, Currency total, TInOutLedgerRow &row,
                         int &noteToRefresh);

// What the window's information panel shows of the account item.
struct TInOutAccountInfo
{
    QDate LastDate; // invalid: no voucher yet
    Currency MonthTotal;
    Currency YearTotal;
    Currency CashOnHand;
};
// Zeros for an account id of 0; the cash balance always. Throws EDatabaseError.
TInOutAccountInfo ReadInOutAccountInfo(int accountId, const QDate &date);
