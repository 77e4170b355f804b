/*
 * Builds the pick lists that let a user choose a bank account, note, partner, employee, item,
 * card, in/out account or account group. A fixed settings table per member kind (form name,
 * caption, prompt, auto-pick rule, SQL select, where and order lines, shown columns) feeds
 * PickStatement, whose text TPickList runs, keeping every row and a current row. RunPick asks
 * DecidePickStart whether to take a single match, reload the whole list, or show the dialog, and
 * FillPicked or FillPickedGroup then copies the current row into the caller's record. Helpers for
 * partner roles, ledgers and VAT treatments sit alongside.
 */
#include "masters/services/PickLists.h"

#include "data/Dbacc.h"
#include "masters/services/BusiParts.h"
#include "services/BLL.h"

#include <QRegularExpression>

#include <map>

namespace {

// The token the where lines carry; PickStatement puts the search pattern in its place through
// SetString.
const QString Pattern = QStringLiteral(":pattern:");

// Each entry is filled by position, so its values follow the field order of TPickMemberInfo. The
// in/out account is the only entry with two where lines, one on the group name and one on the item
// name; the other entries leave that second one empty.
std::map<TPickMember, TPickMemberInfo> MakeMembers()
{
    std::map<TPickMember, TPickMemberInfo> members;
    const QString relatedMore = QStringLiteral("관련항목 >>");
    const QString related = QStringLiteral("관련항목");
    // Each column is wrapped in iif(... is null, '', ...) because one null in a || chain makes the
    // whole text null and the row could never match. The '|' between columns keeps a search from
    // matching across the join of two columns unless it contains '|' itself.
    members[TPickMember::Bankbook] = {
        QStringLiteral("TfrmSelectBankbook"),
        QStringLiteral("은행계좌 선택"),
        QStringLiteral("은행계좌를 선택하세요."),
        TAutoPickRule::ExactlyOne,
        false,
        relatedMore,
        QStringLiteral("select * from bankbook"),
        QStringLiteral(
            "where lower(iif(alias is null,'',alias)||'|'||iif(bankname is null, '', bankname)||'|'||"
            "iif(accountnumber is null, '', accountnumber)) like :pattern:"),
        {},
        QStringLiteral("order by alias"),
        {{QStringLiteral("Alias"), QStringLiteral("코드")},
         {QStringLiteral("BankName"), QStringLiteral("은행이름")},
         {QStringLiteral("AccountNumber"), QStringLiteral("계좌번호")}}};
    members[TPickMember::Note] = {QStringLiteral("TfrmSelectNote"),
                                  QStringLiteral("어음 선택"),
                                  QStringLiteral("어음을 선택하세요."),
                                  TAutoPickRule::ExactlyOne,
                                  false,
                                  {},
                                  QStringLiteral("select * from [note]"),
                                  QStringLiteral("where (lower(notenumber) like :pattern:)"),
                                  {},
                                  QStringLiteral("order by notenumber"),
                                  {{QStringLiteral("NoteNumber"), QStringLiteral("어음번호")},
                                   {QStringLiteral("Amount"), QStringLiteral("액면가")},
                                   {QStringLiteral("PayDate"), QStringLiteral("만기일")}}};
    members[TPickMember::BusiPart] = {
        QStringLiteral("TfrmSelectBusiPart"),
        QStringLiteral("거래처 선택"),
        QStringLiteral("거래처를 선택하세요."),
        TAutoPickRule::AtMostOne,
        true,
        related,
        QStringLiteral("select * from busipart"),
        QStringLiteral(
            "where lower(iif(alias is null,'',alias)||'|'||iif(shortname is null,'',shortname)||'|'||"
            "iif(phonenumber is null, '', phonenumber)||'|'||iif(ownername is null,'',ownername)) "
            "like :pattern:"),
        {},
        QStringLiteral("order by alias"),
        {{QStringLiteral("Alias"), QStringLiteral("코드")},
         {QStringLiteral("ShortName"), QStringLiteral("업체명")},
         {QStringLiteral("PhoneNumber"), QStringLiteral("전화번호")},
         {QStringLiteral("orn"), QStringLiteral("사업자등록번호")},
         {QStringLiteral("ownername"), QStringLiteral("대표자명")}}};
    members[TPickMember::Employee] = {QStringLiteral("TfrmSelectEmployee"),
                                      QStringLiteral("사원 찾기"),
                                      QStringLiteral("사원을 선택하세요."),
                                      TAutoPickRule::AtMostOne,
                                      true,
                                      related,
                                      QStringLiteral("select * from employee"),
                                      QStringLiteral("where lower(alias||'|'||fullname) like :pattern:"),
                                      {},
                                      QStringLiteral("order by alias"),
                                      {{QStringLiteral("Alias"), QStringLiteral("코드")},
                                       {QStringLiteral("FullName"), QStringLiteral("성명")},
                                       {QStringLiteral("DivisionName"), QStringLiteral("부서")}}};
    members[TPickMember::Item] = {
        QStringLiteral("TfrmSelectItem"),
        QStringLiteral("상품 찾기"),
        QStringLiteral("상품을 선택하세요."),
        TAutoPickRule::AtMostOne,
        false,
        related,
        QStringLiteral("select * from item"),
        QStringLiteral(
            "where lower(iif(alias is null, '', alias)||'|'||iif(itemname is null, '', itemname)||'|'||"
            "iif(subitemname is null, '', subitemname)||'|'||iif(shortname is null, '', shortname)) "
            "like :pattern:"),
        {},
        QStringLiteral("order by alias, itemname, subitemname, shortname"),
        {{QStringLiteral("Alias"), QStringLiteral("코드")},
         {QStringLiteral("ItemName"), QStringLiteral("품목명")},
         {QStringLiteral("SubItemName"), QStringLiteral("규격")},
         {QStringLiteral("shortname"), QStringLiteral("상세규격")}}};
    members[TPickMember::Card] = {QStringLiteral("TfrmSelectCard"),
                                  QStringLiteral("카드 선택"),
                                  QStringLiteral("카드를 선택하세요."),
                                  TAutoPickRule::ExactlyOne,
                                  true,
                                  related,
                                  QStringLiteral("select * from creditcard"),
                                  QStringLiteral("where lower(alias||'|'||name) like :pattern:"),
                                  {},
                                  QStringLiteral("order by alias"),
                                  {{QStringLiteral("Alias"), QStringLiteral("코드")},
                                   {QStringLiteral("Name"), QStringLiteral("카드이름")}}};
    members[TPickMember::InOutAccount] = {QStringLiteral("TfrmSelectInOutAccount"),
                                          QStringLiteral("입출금항목 선택"),
                                          QStringLiteral("입출금항목을 선택하세요."),
                                          TAutoPickRule::ExactlyOne,
                                          true,
                                          relatedMore,
                                          QStringLiteral("select * from inoutaccount"),
                                          QStringLiteral("where lower(alias||'|'||groupname) like :pattern:"),
                                          QStringLiteral("where lower(alias||'|'||name) like :pattern:"),
                                          QStringLiteral("order by alias"),
                                          {{QStringLiteral("Alias"), QStringLiteral("코드")},
                                           {QStringLiteral("Name"), QStringLiteral("항목명")}}};
    // Distinct group names only, so these rows carry no pkid or other fields; FillPickedGroup
    // reads them.
    members[TPickMember::InoutAccountGroup] = {QStringLiteral("TfrmSelectInoutAccountGroup"),
                                               QStringLiteral("입출금그룹 찾기"),
                                               QStringLiteral("입출금그룹을 선택하세요."),
                                               TAutoPickRule::ExactlyOne,
                                               false,
                                               {},
                                               QStringLiteral("select distinct groupname from inoutaccount"),
                                               QStringLiteral("where lower(groupname) like :pattern:"),
                                               {},
                                               QStringLiteral("order by groupname"),
                                               {{QStringLiteral("groupname"), QStringLiteral("입출금그룹")}}};
    // The nested iif turns reftype 1 to 4 into a readable caption and anything else into the
    // 'none' text. Rows are the distinct pairs of group and reftype among accounts whose acct is 1
    // to 4, with the two note groups left out.
    members[TPickMember::ReceivePayEtcAcc2] = {
        QStringLiteral("TfrmSelectReceivePayEtcAcc2"),
        QStringLiteral("계정 찾기"),
        QStringLiteral("계정을 선택하세요."),
        TAutoPickRule::ExactlyOne,
        true,
        {},
        QStringLiteral("select distinct groupname, reftype, iif(reftype=1,'거래처', iif(reftype=2, '사원', "
                       "iif(reftype=3, '신용카드', iif(reftype=4, '어음', '없음')))) as reftypetext from "
                       "inoutaccount"),
        QStringLiteral("where (acct>0 and acct<5) and (groupname<>'받을어음' and groupname<>'지급어음') and "
                       "lower(groupname) like :pattern:"),
        {},
        QStringLiteral("order by groupname"),
        {{QStringLiteral("GroupName"), QStringLiteral("계정명")},
         {QStringLiteral("reftypetext"), QStringLiteral("관련항목")}}};
    return members;
}

// A field the row lacks gives an invalid QVariant, so this yields an empty string; the three
// helpers below give 0 or false in the same case.
QString Text(const QSqlRecord &row, const char *field)
{
    return row.value(QLatin1String(field)).toString();
}

double Number(const QSqlRecord &row, const char *field)
{
    return row.value(QLatin1String(field)).toDouble();
}

int Integer(const QSqlRecord &row, const char *field)
{
    return row.value(QLatin1String(field)).toInt();
}

// Any nonzero integer counts as set; a text that does not convert reads as 0 and so as false.
bool Flag(const QSqlRecord &row, const char *field)
{
    return row.value(QLatin1String(field)).toInt() != 0;
}

} // namespace

const TPickMemberInfo &PickMemberInfo(TPickMember member)
{
    // Built once on the first call and shared afterwards; at() throws std::out_of_range for a
    // member the table has no entry for.
    static const std::map<TPickMember, TPickMemberInfo> members = MakeMembers();
    return members.at(member);
}

// Only A to Z are folded, so Hangul and other letters pass unchanged, e.g. "AbC가" becomes "abc가".
// The where lines compare against lower() of the columns, so the search and filter are lowered
// here to meet them.
QString LowerAscii(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lowered;
}

// "Kim" becomes "%kim%"; an empty search gives "%%", which any non-null text matches.
QString SearchPattern(const QString &search)
{
    return QLatin1Char('%') + LowerAscii(search) + QLatin1Char('%');
}

// A dialog search uses the member's second where line when it has one, else the ordinary one. The
// filter is lowered as a whole, quoted literals included, and ANDed after the where line.
QString PickStatement(TPickMember member, const QString &filter, const QString &search, bool dialogSearch)
{
    const TPickMemberInfo &info = PickMemberInfo(member);
    TSQLStatement st;
    st.AddLine(info.SelectLine);
    st.AddLine(dialogSearch && !info.DialogWhereLine.isEmpty() ? info.DialogWhereLine : info.WhereLine);
    st.SetString(Pattern, SearchPattern(search));
    // Added after the pattern was set: the filter is never scanned for tokens.
    if (!filter.isEmpty())
        st.AddLine(QStringLiteral("and (%1)").arg(LowerAscii(filter)));
    st.AddLine(info.OrderLine);
    return st.GetText();
}

// With no filter the restriction stands alone; "a or b" with "c" gives "(a or b) and c".
QString JoinFilter(const QString &filter, const QString &restriction)
{
    if (filter.isEmpty())
        return restriction;
    // Bracketed, so that an "or" of the caller's cannot bring back the notes the restriction leaves out.
    return QLatin1Char('(') + filter + QStringLiteral(") and ") + restriction;
}

// --- TPickList ---

TPickList::TPickList(TPickMember member, const QString &filter)
    : m_member(member)
    , m_filter(filter)
{}

const TPickMemberInfo &TPickList::Info() const
{
    return PickMemberInfo(m_member);
}

// Opening from the entry uses the ordinary where line; Search below uses the dialog's.
void TPickList::Open(const QString &search)
{
    m_search = search;
    Read(PickStatement(m_member, m_filter, search, false));
}

void TPickList::Search(const QString &search)
{
    m_search = search;
    Read(PickStatement(m_member, m_filter, search, true));
}

// Runs the last statement again; as in any Read the rows are replaced and the first row becomes
// current.
void TPickList::Reopen()
{
    Read(m_statement);
}

// The list is emptied and the rows collected into a local vector that is moved in only at the end,
// so any exit before that leaves an empty list with no current row instead of stale rows.
void TPickList::Read(const QString &statement)
{
    m_statement = statement;
    m_rows.clear();
    m_current = -1;
    std::vector<QSqlRecord> rows;
    const auto query = OpenDataSet(statement);
    while (NextRow(*query))
        rows.push_back(query->record());
    m_rows = std::move(rows);
    // The first row becomes current when there are rows; -1 means none.
    m_current = m_rows.empty() ? -1 : 0;
}

QVariant TPickList::Value(int row, const QString &field) const
{
    return Row(row).value(field);
}

// A row outside 0 to Count()-1 is ignored, so this never sets the current row back to -1.
void TPickList::SetCurrent(int row)
{
    if (row >= 0 && row < Count())
        m_current = row;
}

// --- the entry's decision ---

TPickStart DecidePickStart(TAutoPickRule rule, int count, bool force)
{
    // A forced pick always shows the dialog. Otherwise one match is taken at once; with none, an
    // at-most-one list opens unfiltered, while an exactly-one list shows its empty dialog. Two or
    // more always show the dialog.
    if (force)
        return TPickStart::ShowDialog;
    if (count == 1)
        return TPickStart::TakeCurrent;
    // An empty record is no pick: with nothing matched the user chooses from the whole list or registers.
    if (count == 0 && rule == TAutoPickRule::AtMostOne)
        return TPickStart::ShowWholeList;
    return TPickStart::ShowDialog;
}

// The whole-list case reloads with an empty search through the dialog's where line and then falls
// through to the dialog. The pick succeeds only when the dialog returns true and a row is current;
// a single match succeeds without any dialog.
bool RunPick(TPickList &list, bool force, const TPickDialogRunner &showDialog)
{
    switch (DecidePickStart(list.Info().Rule, list.Count(), force)) {
    case TPickStart::TakeCurrent:
        return true;
    case TPickStart::ShowWholeList:
        list.Search(QString());
        break;
    case TPickStart::ShowDialog:
        break;
    }
    return showDialog(list) && list.Current() >= 0;
}

// --- records ---

void FillPicked(const TPickList &list, TBankbookRecord &r)
{
    // Reads the current row, so the list must hold one, as after a successful RunPick.
    const QSqlRecord &row = list.CurrentRow();
    r.PKId = Integer(row, "pkid");
    r.Alias = Text(row, "alias");
    r.BankName = Text(row, "bankname");
    r.AccountNumber = Text(row, "accountnumber");
    // The title joins bank name and account number, e.g. "bank, 123-45".
    r.Title = QStringLiteral("%1, %2").arg(r.BankName, r.AccountNumber);
}

void FillPicked(const TPickList &list, TNoteRecord &r)
{
    const QSqlRecord &row = list.CurrentRow();
    r.PKId = Integer(row, "pkid");
    r.NoteNumber = Text(row, "notenumber");
    r.Publisher = Text(row, "publisher");
    r.PublishDate = Text(row, "publishdate");
    r.Payer = Text(row, "payer");
    r.PayDate = Text(row, "paydate");
    // The face value goes through Currency::fromVariant instead of the double helper used for the
    // other amounts.
    r.Amount = Currency::fromVariant(row.value(QStringLiteral("amount")));
    r.LinkedBankbookId = Integer(row, "linkedbankbookid");
    r.Owned = Flag(row, "owned");
    r.SelfPublished = Flag(row, "selfpublished");
    r.Expired = Flag(row, "expired");
    r.Cleared = Flag(row, "cleared");
    r.Dishonored = Flag(row, "dishonored");
    r.Discounted = Flag(row, "discounted");
    r.ReceiveFromId = Integer(row, "receivefromid");
    r.ReceiveFrom = Text(row, "receivefrom");
    r.ReceiveDate = Text(row, "receivedate");
    r.TransferToId = Integer(row, "transfertoid");
    r.TransferTo = Text(row, "transferto");
    r.TransferDate = Text(row, "transferdate");
}

void FillPicked(const TPickList &list, TBusiPartRecord &r)
{
    const QSqlRecord &row = list.CurrentRow();
    r.PKId = Integer(row, "pkid");
    r.Alias = Text(row, "alias");
    r.ShortName = Text(row, "shortname");
    r.LegalName = Text(row, "legalname");
    r.OwnerName = Text(row, "ownername");
    r.PartnerRoll = Text(row, "partnerroll");
    r.ZipCode = Text(row, "zipcode");
    r.Address1 = Text(row, "address1");
    r.Address2 = Text(row, "address2");
    r.PhoneNumber = Text(row, "phonenumber");
    r.FaxNumber = Text(row, "faxnumber");
    r.EMailAddress = Text(row, "emailaddress");
    r.HomepageAddress = Text(row, "homepageaddress");
    r.ORN = Text(row, "orn");
    r.BusinessType = Text(row, "businesstype");
    r.BusinessItem = Text(row, "businessitem");
    r.InCharge = Text(row, "incharge");
    r.CreditLimit = Number(row, "creditlimit");
    r.TotalCredit = Number(row, "totalcredit");
    r.LastTransact = Text(row, "lasttransact");
    r.CreditTransfer = Number(row, "credittransfer");
    r.InChargeId = Integer(row, "inchargeid");
    // The person in charge is looked up only for a positive id; when the employee row is not found
    // the name is left empty, the default given to QueryStringDef.
    if (r.InChargeId > 0)
        r.InChargeName = QueryStringDef(
            SqlWithId(QStringLiteral("select fullname from employee where pkid=:id:"), r.InChargeId),
            QString());
}

void FillPicked(const TPickList &list, TEmployee &r)
{
    const QSqlRecord &row = list.CurrentRow();
    r.PKId = Integer(row, "pkid");
    r.Alias = Text(row, "alias");
    r.DivisionName = Text(row, "divisionname");
    r.FullName = Text(row, "fullname");
    r.SSN = Text(row, "ssn");
    r.Address1 = Text(row, "address1");
    r.Address2 = Text(row, "address2");
    r.ZipCode = Text(row, "zipcode");
    r.HomePhone = Text(row, "homephone");
    r.CellPhone = Text(row, "cellphone");
    r.HireDate = Text(row, "hiredate");
}

void FillPicked(const TPickList &list, TItemRecord &r)
{
    const QSqlRecord &row = list.CurrentRow();
    r.PKId = Integer(row, "pkid");
    r.Alias = Text(row, "alias");
    r.ItemName = Text(row, "itemname");
    r.ShortName = Text(row, "shortname");
    r.SubItemName = Text(row, "subitemname");
    r.PurchasePrice = Number(row, "purchaseprice");
    r.WholesalePrice = Number(row, "wholesaleprice");
    r.RetailPrice = Number(row, "retailprice");
    r.IncludeTax = Integer(row, "includetax");
    r.StockUnit = Text(row, "stockunit");
    r.InStock = Number(row, "instock");
    r.OptimalStock = Number(row, "optimalstock");
    // The item table keeps no stock on hand; it follows from the item's movements.
    r.OnHand = TdmBLL().ItemOnHand(r.PKId);
}

void FillPicked(const TPickList &list, TCreditCardRecord &r)
{
    const QSqlRecord &row = list.CurrentRow();
    r.PKId = Integer(row, "pkid");
    r.Alias = Text(row, "alias");
    r.Name = Text(row, "name");
    r.FeeRate = Number(row, "feerate");
}

void FillPicked(const TPickList &list, TInOutAccount &r)
{
    const QSqlRecord &row = list.CurrentRow();
    r.PKId = Integer(row, "pkid");
    r.Alias = Text(row, "alias");
    r.GroupName = Text(row, "groupname");
    r.Name = Text(row, "name");
    r.InoutType = Integer(row, "inouttype");
    r.Acct = Integer(row, "acct");
    r.RefType = Integer(row, "reftype");
    r.SysRec = Flag(row, "sysrec");
}

void FillPickedGroup(const TPickList &list, QString &groupName)
{
    // Only the group name is read, matching the distinct select of the group list.
    groupName = Text(list.CurrentRow(), "groupname");
}

void FillPickedGroup(const TPickList &list, int &refType, QString &groupName)
{
    // Both values come from the account-group list, whose select yields reftype and groupname.
    refType = Integer(list.CurrentRow(), "reftype");
    groupName = Text(list.CurrentRow(), "groupname");
}

// --- partners ---

int NewPartnerRole(const QString &filter)
{
    // The roles the filter's "PartnerRoll <> '...'" terms leave out; a new partner takes the first role
    // the list shows (the purchase voucher's suppliers leave out customers and consumers: a supplier).
    static const QRegularExpression left(QStringLiteral("partnerroll\\s*<>\\s*'([^']*)'"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Every quoted role in a "partnerroll <> '...'" term counts, in any letter case. A filter with
    // no such term gives -1; otherwise the index of the first entry of PartnerRoles not excluded
    // is returned, or -1 when all are.
    QStringList excluded;
    for (const QRegularExpressionMatch &match : left.globalMatch(filter))
        excluded << match.captured(1);
    if (excluded.isEmpty())
        return -1;
    const QStringList &roles = PartnerRoles();
    for (qsizetype i = 0; i < roles.size(); ++i) {
        if (!excluded.contains(roles.at(i)))
            return int(i);
    }
    return -1;
}

bool HasCustomerLedger(const QString &partnerRoll)
{
    // Every role but the purchase-only one has a customer ledger, an empty role included.
    return partnerRoll != QStringLiteral("매입처");
}

bool HasSupplierLedger(const QString &partnerRoll)
{
    // Every role but the two sales roles has a supplier ledger, so a role outside all three has
    // both ledgers.
    return partnerRoll != QStringLiteral("매출처") && partnerRoll != QStringLiteral("고객");
}

// --- VAT treatments ---

const QList<TTaxTypeRow> &TaxTypeRows()
{
    // Built once; each row holds code, name and rate as display text.
    static const QList<TTaxTypeRow> rows = {
        {QStringLiteral("1"), QStringLiteral("부가세별도"), QStringLiteral("10.00%")},
        {QStringLiteral("2"), QStringLiteral("부가세포함"), QStringLiteral("10.00%")},
        {QStringLiteral("3"), QStringLiteral("영세율적용"), QStringLiteral("0.00%")},
        {QStringLiteral("4"), QStringLiteral("면세율적용"), QStringLiteral("0.00%")},
        {QStringLiteral("5"), QStringLiteral("부가세없음"), QStringLiteral("0.00%")}};
    return rows;
}

int FindNextTaxType(int current, const QString &search)
{
    const QList<TTaxTypeRow> &rows = TaxTypeRows();
    const int count = int(rows.size());
    // An empty search or a current row outside the list finds nothing.
    if (search.isEmpty() || current < 0 || current >= count)
        return -1;
    // The scan starts at the row after the current one and wraps around, so the current row is
    // checked last. From row 4, searching "0.00%" gives row 0, because "10.00%" contains "0.00%".
    for (int step = 1; step <= count; ++step) {
        const int row = (current + step) % count;
        const TTaxTypeRow &r = rows.at(row);
        // Fields are joined with newlines so a match cannot span two fields unless the search
        // itself holds one; the test is case-sensitive.
        if ((r.Code + QLatin1Char('\n') + r.Name + QLatin1Char('\n') + r.Rate).contains(search))
            return row;
    }
    return -1;
}
