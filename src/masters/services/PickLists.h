#pragma once

#include "data/Records.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <vector>

// The master lists a pick dialog chooses from. The lists are built, searched and decided on here; the
// dialogs (masters/windows) only show them.
enum class TPickMember {
    Bankbook,
    Note,
    BusiPart,
    Employee,
    Item,
    Card,
    InOutAccount,
    InoutAccountGroup,
    ReceivePayEtcAcc2
};

enum class TAutoPickRule {
    ExactlyOne, // one match is taken at once; none or several show the dialog
    AtMostOne   // one match is taken at once; several show the dialog, none shows the whole list
};

struct TPickColumn
{
    QString Field;
    QString Caption;
};

struct TPickMemberInfo
{
    QString FormClass;
    QString Caption;
    QString Prompt;
    TAutoPickRule Rule;
    bool F3Searches;
    QString RelatedLabel; // empty: the member has no related menu
    QString SelectLine;
    QString WhereLine;       // ":pattern:" stands for the quoted search pattern
    QString DialogWhereLine; // the dialog's own search, where it differs from the entry's
    QString OrderLine;
    QList<TPickColumn> Columns;
};

const TPickMemberInfo &PickMemberInfo(TPickMember member);

// Letters A to Z lowered, every other character as it is: the database's lower() does the same, so a
// search compares alike on both sides.
QString LowerAscii(const QString &text);
// The search text as a like pattern "%text%", lowered; the caller quotes it.
QString SearchPattern(const QString &search);
// The member's statement: select, where (search quoted), the caller's filter when there is one, order.
QString PickStatement(TPickMember member, const QString &filter, const QString &search, bool dialogSearch);

// The caller's filter followed by a fixed restriction; the caller's own or-terms stay inside it.
QString JoinFilter(const QString &filter, const QString &restriction);
inline const QString OwnedNoteRestriction =
    QStringLiteral("(Owned=true and (Cleared=false  and Dishonored=false and Discounted=false))");
inline const QString SelfPublishedNoteRestriction =
    QStringLiteral("(SelfPublished=true and (Cleared=false and Dishonored=false and Discounted=false))");

// The rows of one pick list, read into memory, with the row the user is on.
class TPickList
{
public:
    TPickList(TPickMember member, const QString &filter);

    // The entry's query for the caller's text. Throws EDatabaseError (a filter the database rejects); the
    // list is then empty.
    void Open(const QString &search);
    // The dialog's own search: the text becomes the current search.
    void Search(const QString &search);
    // The same statement again, after a record was added or changed; the first row becomes current.
    void Reopen();

    TPickMember Member() const { return m_member; }
    const TPickMemberInfo &Info() const;
    QString Filter() const { return m_filter; }
    QString SearchText() const { return m_search; }
    QString Statement() const { return m_statement; }

    int Count() const { return int(m_rows.size()); }
    const QSqlRecord &Row(int row) const { return m_rows.at(size_t(row)); }
    QVariant Value(int row, const QString &field) const;
    // The current row, -1 when the list is empty.
    int Current() const { return m_current; }
    void SetCurrent(int row);
    const QSqlRecord &CurrentRow() const { return Row(m_current); }

private:
    void Read(const QString &statement);

    TPickMember m_member;
    QString m_filter;
    QString m_search;
    QString m_statement;
    std::vector<QSqlRecord> m_rows;
    int m_current = -1;
};

enum class TPickStart {
    TakeCurrent,  // the one match is the answer; nothing is shown
    ShowDialog,   // the dialog with the caller's text
    ShowWholeList // nothing matched: the dialog with every row the filter allows
};
TPickStart DecidePickStart(TAutoPickRule rule, int count, bool force);

// Shows the dialog over the list; true when the user picked the list's current row.
using TPickDialogRunner = std::function<bool(TPickList &list)>;
// The entry's flow after the list was opened: take the one match, or show the dialog. True when a row
// was taken; it is then the list's current row.
bool RunPick(TPickList &list, bool force, const TPickDialogRunner &showDialog);

// The record of the list's current row.
void FillPicked(const TPickList &list, TBankbookRecord &record);
void FillPicked(const TPickList &list, TNoteRecord &record);
void FillPicked(const TPickList &list, TBusiPartRecord &record);
void FillPicked(const TPickList &list, TEmployee &record);
void FillPicked(const TPickList &list, TItemRecord &record);
void FillPicked(const TPickList &list, TCreditCardRecord &record);
void FillPicked(const TPickList &list, TInOutAccount &record);
// The in/out group of the current row; the other receivable or payable account adds its related kind.
void FillPickedGroup(const TPickList &list, QString &groupName);
void FillPickedGroup(const TPickList &list, int &refType, QString &groupName);

// The partner editor's preset role for a new partner by the caller's filter: 0 customer, 1 supplier,
// -1 none.
int NewPartnerRole(const QString &filter);
// Whether the partner's ledgers apply to its role.
bool HasCustomerLedger(const QString &partnerRoll);
bool HasSupplierLedger(const QString &partnerRoll);

// The fixed list of VAT treatments: code, name and rate of rows 1 to 5.
struct TTaxTypeRow
{
    QString Code;
    QString Name;
    QString Rate;
};
const QList<TTaxTypeRow> &TaxTypeRows();
// The next row (0-based) after the current one, wrapping round, whose cells joined as lines contain the
// text; the current row is tested last. -1 when none does.
int FindNextTaxType(int current, const QString &search);
