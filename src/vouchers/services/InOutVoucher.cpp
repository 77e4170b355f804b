/*
 * Reads, compares and converts the stored rows of an in/out voucher. ReadInOutStored fetches the
 * transactlog header and the first inout row, and LoadInOutVoucher builds the window's record from
 * them by looking the account item and the party up again. IsHeaderChanged and IsInOutLineChanged
 * compare a record with those rows so that a save writes only what differs. InOutAccountPosting
 * turns the account item into its receivepay2 row. The comparisons must encode columns exactly as
 * the save writes them: header columns from InOutHeaderColumns, and reftype -1 without an account
 * item.
 */
#include "vouchers/services/InOutVoucher.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "vouchers/services/VoucherStamp.h"

#include <QSqlQuery>

namespace {

// Columns are read by name, so the helpers do not depend on the order of the select list; a
// missing or null value converts to empty text or 0.
QString Text(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

int Integer(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toInt();
}

// These are exact matches against account item names; any other spelling is not treated as a
// settlement.
bool IsReceivableSettlement(const QString &name)
{
    return name == QStringLiteral("받을어음 만기상환") || name == QStringLiteral("받을어음 할인") ||
           name == QStringLiteral("받을어음 부도");
}

bool IsPayableSettlement(const QString &name)
{
    return name == QStringLiteral("지급어음 만기상환") || name == QStringLiteral("지급어음 할인") ||
           name == QStringLiteral("지급어음 부도");
}

// The alias and the shown name of the related party of the kind, empty when there is no such row.
void LookUpRef(int kind, int id, QString &alias, QString &name)
{
    const char *sql = nullptr;
    switch (kind) {
    case rkBusiPart:
        sql = "select alias, shortname from busipart where pkid=:id:";
        break;
    case rkEmployee:
        sql = "select alias, fullname from employee where pkid=:id:";
        break;
    case rkCard:
        sql = "select alias, name from creditcard where pkid=:id:";
        break;
    // rkNone and rkNote have no master row here, so the outputs are left exactly as passed in.
    default:
        return;
    }
    const auto q = OpenDataSet(SqlWithId(QString::fromUtf8(sql), id));
    // With no matching row the outputs also stay as passed in, so a caller must pass empty strings
    // to get empty results.
    if (NextRow(*q)) {
        alias = q->value(0).toString();
        name = q->value(1).toString();
    }
}

} // namespace

void TInOutVoucher::ClearRef()
{
    // The account item is kept; only the party and the note's face amount are reset.
    RefId = 0;
    RefAlias.clear();
    RefName.clear();
    NoteAmount = Currency();
}

int InOutDirectionOf(const TInOutAccount &account)
{
    // Any InoutType other than 1 counts as a receipt.
    return account.InoutType == 1 ? idExpense : idReceipt;
}

int InOutDefaultPaymentType(int direction, int kindIndex)
{
    static const int receipt[] = {201, 213, 221, 231};
    static const int expense[] = {202, 214, 223, 232};
    // Example: an expense with kindIndex 2 gives 223. An index outside 0 to 3 gives 0, and any
    // direction other than idExpense, undecided included, uses the receipt table.
    if (kindIndex < 0 || kindIndex > 3)
        return 0;
    return direction == idExpense ? expense[kindIndex] : receipt[kindIndex];
}

Currency InOutTotal(const TPaymentLines &payments)
{
    Currency total;
    // Rows are summed regardless of payment type; with no rows the result is a default-constructed
    // Currency.
    for (const TPaymentRow &row : payments.Rows())
        total += row.Amount;
    return total;
}

TInOutStored ReadInOutStored(int id)
{
    TInOutStored s;
    // Both Has flags stay false, so the caller treats the voucher as new.
    if (id <= 0)
        return s;
    {
        const auto q = OpenDataSet(SqlWithId(
            QStringLiteral(
                "select entered, busipartid, busipartname, inchargeid, inchargename, remark, amount "
                "from transactlog where pkid=:id:"),
            id));
        if (NextRow(*q)) {
            s.HasHeader = true;
            s.Entered = Text(*q, "entered");
            s.BusiPartId = Integer(*q, "busipartid");
            s.BusiPartName = Text(*q, "busipartname");
            s.InchargeId = Integer(*q, "inchargeid");
            s.InchargeName = Text(*q, "inchargename");
            s.Remark = Text(*q, "remark");
            s.Amount = Currency::fromVariant(q->value(QStringLiteral("amount")));
        }
    }
    // Only the inout row with the lowest pkid is read; its LineId is the row a later save updates.
    const auto q = OpenDataSet(SqlWithId(
        QStringLiteral("select pkid, transactdate, inoutaccountid, reftype, refid, refalias, refname, amount "
                       "from inout where transactid=:id: order by pkid limit 1"),
        id));
    if (NextRow(*q)) {
        s.HasLine = true;
        s.LineId = Integer(*q, "pkid");
        s.TransactDate = Text(*q, "transactdate");
        s.InOutAccountId = Integer(*q, "inoutaccountid");
        s.RefType = Integer(*q, "reftype");
        s.RefId = Integer(*q, "refid");
        s.RefAlias = Text(*q, "refalias");
        s.RefName = Text(*q, "refname");
        s.LineAmount = Currency::fromVariant(q->value(QStringLiteral("amount")));
    }
    return s;
}

TInOutHeaderColumns InOutHeaderColumns(const TInOutVoucher &v)
{
    TInOutHeaderColumns c;
    // A card item, a note item or no item leaves all four columns at 0 and empty. This is how a
    // changed item clears a partner or employee from the header.
    if (v.RefKind() == rkBusiPart) {
        c.BusiPartId = v.RefId;
        c.BusiPartName = v.RefName;
    } else if (v.RefKind() == rkEmployee) {
        c.InchargeId = v.RefId;
        c.InchargeName = v.RefName;
    }
    return c;
}

bool IsHeaderChanged(const TInOutVoucher &v, Currency total, const TInOutStored &s)
{
    if (!s.HasHeader)
        return true;
    const TInOutHeaderColumns c = InOutHeaderColumns(v);
    return s.Entered != DateToYmd(v.Date) || s.BusiPartId != c.BusiPartId ||
           s.BusiPartName != c.BusiPartName || s.InchargeId != c.InchargeId ||
           s.InchargeName != c.InchargeName || s.Remark != v.Remark || s.Amount != total;
}

bool IsInOutLineChanged(const TInOutVoucher &v, Currency total, const TInOutStored &s)
{
    if (!s.HasLine)
        return true;
    // -1 matches the reftype the save writes when no account item is chosen, so an unchanged
    // voucher without one compares equal.
    const int refType = v.HasAccount() ? v.Account.RefType : -1;
    return s.TransactDate != DateToYmd(v.Date) || s.InOutAccountId != v.Account.PKId ||
           s.RefType != refType || s.RefId != v.RefId || s.RefAlias != v.RefAlias || s.RefName != v.RefName ||
           s.LineAmount != total;
}

bool LoadInOutVoucher(int id, TInOutVoucher &v)
{
    const TInOutStored s = ReadInOutStored(id);
    if (!s.HasHeader)
        return false;
    // The record is built fresh and assigned only at the end, so a false return or a throw leaves
    // the caller's record unchanged.
    TInOutVoucher loaded;
    loaded.Id = id;
    loaded.Stamp = StoredVoucherStamp(id);
    // Only the first ten characters are parsed; text not in yyyy-MM-dd form gives an invalid date.
    loaded.Date = QDate::fromString(s.Entered.left(10), QStringLiteral("yyyy-MM-dd"));
    loaded.Remark = s.Remark;
    // Without an inout row that names an account item, Account keeps PKId 0, so RefKind is none
    // and no party is read.
    if (s.HasLine && s.InOutAccountId > 0) {
        TInOutAccount account;
        account.PKId = s.InOutAccountId;
        TdmBLL().LoadInOutAccount(account);
        loaded.Account = account;
        const int kind = loaded.RefKind();
        // A note is shown by its number and its alias stays empty. If the note cannot be loaded,
        // RefId is kept with an empty name and a default face amount.
        if (kind == rkNote) {
            TNoteRecord note;
            note.PKId = s.RefId;
            loaded.RefId = s.RefId;
            if (s.RefId > 0 && TdmBLL().LoadNote(note)) {
                loaded.RefName = note.NoteNumber;
                loaded.NoteAmount = note.Amount;
            }
        } else if (kind >= rkBusiPart && kind <= rkCard) {
            loaded.RefId = s.RefId;
            LookUpRef(kind, s.RefId, loaded.RefAlias, loaded.RefName);
        }
    }
    v = loaded;
    return true;
}

bool InOutAccountPosting(const TInOutVoucher &v, Currency total, TInOutLedgerRow &row, int &noteToRefresh)
{
    noteToRefresh = 0;
    const int acct = v.Account.Acct;
    if (!v.HasAccount() || acct <= 0)
        return false;
    TInOutLedgerRow r;
    // Items 1, 4 and 5 post to the debit side and every other item to the credit side.
    if (acct == 1 || acct == 4 || acct == 5)
        r.Dr = total;
    else
        r.Cr = total;
    // Example: item 4 with a total of 10,000 gives Dr 10,000 and AccType 2. Items 1 and 2 map to
    // 1, items 3 and 4 to 2, and the rest to 0.
    r.AccType = (acct == 1 || acct == 2) ? 1 : (acct == 3 || acct == 4) ? 2 : 0;
    r.AccName = v.Account.GroupName;
    r.Description = v.Account.Name;
    r.RefType = v.RefKind();
    r.RefId = v.RefId;
    r.RefAlias = v.RefAlias;
    r.RefName = v.RefName;
    // Only a note can be settled: the id of any other kind names no note.
    if (r.RefType == rkNote && IsReceivableSettlement(v.Account.Name)) {
        // Without a chosen note, the credit becomes Cr minus Dr, which moves the total to the
        // credit side whichever side held it: a debit item with a total of 10,000 gives Cr
        // -10,000. With a chosen note, its face amount replaces the total.
        r.Cr = v.RefId == 0 ? r.Cr - r.Dr : v.NoteAmount;
        r.Dr = Currency();
        // This is 0 when no note is chosen, which the save treats as nothing to refresh.
        noteToRefresh = v.RefId;
    } else if (r.RefType == rkNote && IsPayableSettlement(v.Account.Name)) {
        // This mirrors the receivable case on the debit side.
        r.Dr = v.RefId == 0 ? r.Dr - r.Cr : v.NoteAmount;
        r.Cr = Currency();
        noteToRefresh = v.RefId;
    }
    row = r;
    return true;
}

TInOutAccountInfo ReadInOutAccountInfo(int accountId, const QDate &date)
{
    const TdmBLL bll;
    TInOutAccountInfo info;
    if (accountId > 0) {
        // An id of 0 or less leaves LastDate invalid and both totals at their defaults.
        info.LastDate = bll.InOutAccountLastDate(accountId);
        info.MonthTotal = bll.InOutAccountMonthTotal(accountId, date);
        info.YearTotal = bll.InOutAccountYearTotal(accountId, date);
    }
    info.CashOnHand = bll.CashBalance();
    return info;
}
