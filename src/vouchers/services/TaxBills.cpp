/*
 * Stores, numbers, loads and deletes tax bills, one row each in the taxbill table, and links sales
 * to them through sale.taxbillno. Columns() lists the table's columns: 25 header columns, then 28
 * line columns named by LineColumn. WriteRow builds an insert or an update over that list, and
 * SetValues binds every ":column:" token. LoadTaxBill reads the row back through the same
 * LineColumn and LineText pair, so each line field maps to the same column in both directions.
 * SaveTaxBill and DeleteTaxBill do all their writes inside one RunWriteTransaction.
 */
#include "vouchers/services/TaxBills.h"

#include "data/Dbacc.h"
#include "services/WriteTransaction.h"

#include <QStringList>

namespace {

// Highest serial the four-digit numbering can give. NextTaxBillNo refuses to go past it.
constexpr int LastSerial = 9999;

// Must keep the same order as the pointer array in LineText, because one field index names both
// the column suffix and the member.
const char *const LineFields[7] = {"month", "date", "name", "quantity", "unitprice", "price", "tax"};

QString LineColumn(int line, int field)
{
    // Lines are counted from 0: LineColumn(2, 4) gives "item2unitprice", and the columns run from
    // item0month to item3tax.
    return QStringLiteral("item%1%2").arg(line).arg(QLatin1String(LineFields[field]));
}

// Returns a reference so that LoadTaxBill can assign through it. field must be 0 to 6; it is not
// range-checked.
QString &LineText(TTaxBillLine &line, int field)
{
    QString *const texts[7] = {&line.Month,     &line.Date,  &line.Name, &line.Quantity,
                               &line.UnitPrice, &line.Price, &line.Tax};
    return *texts[field];
}

// Table order, after the key.
QStringList Columns()
{
    // The key pkid is not in this list, so inserts leave it to the database and updates bind it
    // separately.
    QStringList columns = {
        QStringLiteral("taxbillno"),     QStringLiteral("published"),     QStringLiteral("pubtype"),
        QStringLiteral("paymenttype"),   QStringLiteral("itemtype"),      QStringLiteral("customerid"),
        QStringLiteral("saledate1"),     QStringLiteral("saledate2"),     QStringLiteral("taxtype1"),
        QStringLiteral("taxtype2"),      QStringLiteral("rorn"),          QStringLiteral("rname"),
        QStringLiteral("rowner"),        QStringLiteral("raddress1"),     QStringLiteral("raddress2"),
        QStringLiteral("rbusinesstype"), QStringLiteral("rbusinessitem"), QStringLiteral("pubyear"),
        QStringLiteral("pubmonth"),      QStringLiteral("pubdate"),       QStringLiteral("numberofblank"),
        QStringLiteral("supplyprice"),   QStringLiteral("tax"),           QStringLiteral("totalprice"),
        QStringLiteral("remark")};
    // Appends the 28 line columns line by line: item0month … item0tax, then item1month, and so on.
    for (int line = 0; line < 4; ++line)
        for (int field = 0; field < 7; ++field)
            columns << LineColumn(line, field);
    return columns;
}

QString Token(const QString &column)
{
    // Wraps a column name in colons, so "taxbillno" becomes ":taxbillno:", the placeholder form
    // used by every TSQLStatement setter in this file.
    return QLatin1Char(':') + column + QLatin1Char(':');
}

void SetValues(TSQLStatement &st, const TTaxBill &bill)
{
    const auto text = [&st](const char *column, const QString &value) {
        st.SetString(Token(QLatin1String(column)), value);
    };
    const auto number = [&st](const char *column, qint64 value) {
        st.SetInt64(Token(QLatin1String(column)), value);
    };
    text("taxbillno", bill.TaxBillNo);
    text("published", bill.Published);
    number("pubtype", bill.PubType);
    number("paymenttype", bill.PaymentType);
    number("itemtype", bill.ItemType);
    number("customerid", bill.CustomerId);
    text("saledate1", bill.SaleDate1);
    text("saledate2", bill.SaleDate2);
    number("taxtype1", bill.TaxType1);
    number("taxtype2", bill.TaxType2);
    text("rorn", bill.ROrn);
    text("rname", bill.RName);
    text("rowner", bill.ROwner);
    text("raddress1", bill.RAddress1);
    text("raddress2", bill.RAddress2);
    text("rbusinesstype", bill.RBusinessType);
    text("rbusinessitem", bill.RBusinessItem);
    text("pubyear", bill.PubYear);
    text("pubmonth", bill.PubMonth);
    text("pubdate", bill.PubDate);
    text("numberofblank", bill.NumberOfBlank);
    // The three amounts are bound as floats under literal tokens rather than through the text or
    // number helpers.
    st.SetFloat(QStringLiteral(":supplyprice:"), bill.SupplyPrice);
    st.SetFloat(QStringLiteral(":tax:"), bill.Tax);
    st.SetFloat(QStringLiteral(":totalprice:"), bill.TotalPrice);
    text("remark", bill.Remark);
    for (int line = 0; line < 4; ++line) {
        // Copied because LineText needs a non-const line and bill is const here.
        TTaxBillLine copy = bill.Lines[line];
        for (int field = 0; field < 7; ++field)
            st.SetString(Token(LineColumn(line, field)), LineText(copy, field));
    }
}

void WriteRow(TTaxBill &bill)
{
    const QStringList columns = Columns();
    TSQLStatement st;
    // A PKId of 0 or below means the bill is not stored yet: insert it, and the id returned by
    // ExecInsert becomes bill.PKId.
    if (bill.PKId <= 0) {
        QStringList tokens;
        for (const QString &column : columns)
            tokens << Token(column);
        st.AddLine(QStringLiteral("insert into taxbill (%1)").arg(columns.join(QStringLiteral(", "))));
        st.AddLine(QStringLiteral("values (%1)").arg(tokens.join(QStringLiteral(", "))));
        SetValues(st, bill);
        bill.PKId = int(ExecInsert(st.GetText()));
        return;
    }
    // The update rewrites every listed column, taxbillno included, with the bill's current values.
    QStringList sets;
    for (const QString &column : columns)
        sets << column + QStringLiteral(" = ") + Token(column);
    st.AddLine(QStringLiteral("update taxbill set %1").arg(sets.join(QStringLiteral(", "))));
    st.AddLine(QStringLiteral("where pkid = :pkid:"));
    SetValues(st, bill);
    // :pkid: is bound after SetValues because it is not one of the listed columns.
    st.SetInt64(QStringLiteral(":pkid:"), bill.PKId);
    ExecQuery(st.GetText());
    // An update of a row deleted meanwhile would otherwise pass for a save.
    if (QueryInteger(
            SqlWithId(QStringLiteral("select count(*) from taxbill where pkid = :id:"), bill.PKId)) == 0)
        throw EDatabaseError(
            QStringLiteral("저장하려는 세금계산서가 삭제되었습니다. 목록을 새로 고친 뒤 다시 "
                           "작성하십시오."));
}

// True when a row other than exceptId already carries this number. SaveTaxBill passes 0, so every
// stored row counts.
bool NumberTaken(const QString &number, int exceptId)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select count(*) from taxbill where taxbillno = :taxbillno: and pkid <> :pkid:"));
    st.SetString(QStringLiteral(":taxbillno:"), number);
    st.SetInt64(QStringLiteral(":pkid:"), exceptId);
    return QueryInteger(st.GetText()) > 0;
}

} // namespace

QString NextTaxBillNo(const QString &prefix)
{
    // Serials that are not four digits (typed by hand, or an old file's) are passed over rather than
    // failing the numbering of the whole month.
    TSQLStatement st;
    // substr(…,9,4) reads characters 9 to 12, the serial after the seven-character "yyyy-mm" and
    // its dash. For example, stored serials 0001 and 0007 give max 7 + 1 = 8.
    st.AddLine(QStringLiteral("select max(cast(substr(taxbillno,9,4) as integer))+1  from taxbill"));
    st.AddLine(QStringLiteral("where substr(taxbillno,1,7) = :prefix:"));
    st.AddLine(QStringLiteral("  and substr(taxbillno,9,4) glob '[0-9][0-9][0-9][0-9]'"));
    st.SetString(QStringLiteral(":prefix:"), prefix);
    const auto q = OpenDataSet(st.GetText());
    qint64 next = 1;
    // With no matching row, max() is null and next stays 1, which yields serial "0001". A result
    // that is not positive also falls back to 1.
    if (NextRow(*q) && !q->isNull(0) && q->value(0).toLongLong() > 0)
        next = q->value(0).toLongLong();
    // Once 9999 is stored, next is 10000, which passes LastSerial, so the month is refused.
    if (next > LastSerial)
        throw EDatabaseError(QStringLiteral("%1의 세금계산서 번호(%2개)를 모두 사용하였습니다. 번호를 직접 "
                                            "입력하십시오.")
                                 .arg(prefix)
                                 .arg(LastSerial));
    // Pads to four digits: 8 becomes "0008", giving prefix + "-0008".
    return QStringLiteral("%1-%2").arg(prefix).arg(next, 4, 10, QLatin1Char('0'));
}

QString TaxBillBlankCount(const Currency &supply)
{
    // The count is 10 less the number of characters in the amount's text. For example, seven
    // characters give "3".
    return QString::number(10 - supply.toString().length());
}

// Reads into a local and copies it into bill only when the row exists, so on false the caller's
// bill is untouched.
bool LoadTaxBill(int pkid, TTaxBill &bill)
{
    const auto q = OpenDataSet(SqlWithId(QStringLiteral("select * from taxbill where pkid = :id:"), pkid));
    if (!NextRow(*q))
        return false;
    const auto text = [&q](const QString &column) { return q->value(column).toString(); };
    // Via toInt, a null column becomes 0.
    const auto number = [&q](const char *column) { return q->value(QLatin1String(column)).toInt(); };
    const auto money = [&q](const char *column) {
        return Currency::fromVariant(q->value(QLatin1String(column)));
    };
    TTaxBill read;
    read.PKId = number("pkid");
    read.TaxBillNo = text(QStringLiteral("taxbillno"));
    read.Published = text(QStringLiteral("published"));
    read.PubType = number("pubtype");
    read.PaymentType = number("paymenttype");
    read.ItemType = number("itemtype");
    read.CustomerId = number("customerid");
    read.SaleDate1 = text(QStringLiteral("saledate1"));
    read.SaleDate2 = text(QStringLiteral("saledate2"));
    read.TaxType1 = number("taxtype1");
    read.TaxType2 = number("taxtype2");
    read.ROrn = text(QStringLiteral("rorn"));
    read.RName = text(QStringLiteral("rname"));
    read.ROwner = text(QStringLiteral("rowner"));
    read.RAddress1 = text(QStringLiteral("raddress1"));
    read.RAddress2 = text(QStringLiteral("raddress2"));
    read.RBusinessType = text(QStringLiteral("rbusinesstype"));
    read.RBusinessItem = text(QStringLiteral("rbusinessitem"));
    read.PubYear = text(QStringLiteral("pubyear"));
    read.PubMonth = text(QStringLiteral("pubmonth"));
    read.PubDate = text(QStringLiteral("pubdate"));
    read.NumberOfBlank = text(QStringLiteral("numberofblank"));
    read.SupplyPrice = money("supplyprice");
    read.Tax = money("tax");
    read.TotalPrice = money("totalprice");
    read.Remark = text(QStringLiteral("remark"));
    // Fills each line through the same column naming and field order that SetValues writes with.
    for (int line = 0; line < 4; ++line)
        for (int field = 0; field < 7; ++field)
            LineText(read.Lines[line], field) = text(LineColumn(line, field));
    bill = read;
    return true;
}

// stored is reset from bill at the start of the lambda, so any rerun starts again from the
// caller's bill. bill takes the result only after the transaction returns, so a throw leaves bill
// as it was given.
int SaveTaxBill(TTaxBill &bill, const QList<int> &saleTransactIds)
{
    TTaxBill stored;
    RunWriteTransaction([&] {
        stored = bill;
        if (stored.PKId <= 0) {
            // Take the write lock before reading the numbers, so another save at the same moment waits for
            // this one instead of proposing the same number.
            ExecQuery(QStringLiteral("delete from taxbill where 0=1"));
            // Whitespace-only numbers count as empty. The prefix is the first seven characters of
            // Published ("yyyy-mm").
            if (stored.TaxBillNo.trimmed().isEmpty() || NumberTaken(stored.TaxBillNo, 0))
                stored.TaxBillNo = NextTaxBillNo(stored.Published.left(7));
        }
        WriteRow(stored);
        // Frees every sale pointing at this bill before any relinking, so sales dropped from the
        // bill lose their link.
        ExecQuery(
            SqlWithId(QStringLiteral("update sale set taxbillno = 0 where taxbillno = :id:"), stored.PKId));
        // Only composed bills get sales linked; after a save, a direct bill has no sale pointing
        // to it.
        if (stored.PubType == TaxBillComposed) {
            for (const int transactId : saleTransactIds) {
                TSQLStatement st;
                st.AddLine(QStringLiteral(
                    "update sale set taxbillno = :taxbillno: where transactid = :transactid:"));
                st.SetInt64(QStringLiteral(":taxbillno:"), stored.PKId);
                st.SetInt64(QStringLiteral(":transactid:"), transactId);
                ExecQuery(st.GetText());
            }
        }
    });
    bill = stored;
    return bill.PKId;
}

void DeleteTaxBill(int pkid)
{
    // Sales are freed before the row is removed, and both statements share one transaction, so
    // neither happens alone.
    RunWriteTransaction([&] {
        ExecQuery(SqlWithId(QStringLiteral("update sale set taxbillno=0 where taxbillno = :id: "), pkid));
        ExecQuery(SqlWithId(QStringLiteral("delete from taxbill where pkid = :id: "), pkid));
    });
}
