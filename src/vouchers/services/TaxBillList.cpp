/*
 * Builds, shows and orders the list of bills issued in a period. TaxBillListSql makes the
 * statement, and LoadTaxBillList runs it and reads each row by column position. The field names
 * from TaxBillListFields select both the text a column shows and the sort key. Names match
 * case-insensitively; an unknown field shows nothing and sorts only by issue date and number.
 */
#include "vouchers/services/TaxBillList.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "vouchers/services/QuoteDocument.h"

#include <algorithm>

namespace {

bool Is(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The result is brought to -1, 0 or 1 so it can be flipped or chained. The order is by UTF-16 code
// units, not by locale.
int Compare(const QString &a, const QString &b)
{
    const int result = QString::compare(a, b, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int Compare(const Currency &a, const Currency &b)
{
    // Uses only operator<, so two equal amounts give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QString TaxBillListSql(const TTaxBillListFilter &filter)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select pkid, taxbillno, published, customerid, rorn, rname, supplyprice, tax, "
                              "totalprice "));
    st.AddLine(QStringLiteral("from taxbill "));
    st.AddLine(QStringLiteral("where (published >= :pubdatefrom: and published <= :pubdateto:) "));
    // The clause and its binding are guarded by the same test; a CustomerId of 0 or below lists
    // every partner.
    if (filter.CustomerId > 0)
        st.AddLine(QStringLiteral("and (customerid = :customerid:) "));
    st.AddLine(QStringLiteral("order by published, taxbillno "));
    st.SetString(QStringLiteral(":pubdatefrom:"), DateToYmd(filter.DateFrom));
    st.SetString(QStringLiteral(":pubdateto:"), DateToYmd(filter.DateTo));
    if (filter.CustomerId > 0)
        st.SetInt64(QStringLiteral(":customerid:"), filter.CustomerId);
    return st.GetText();
}

QList<TTaxBillListRow> LoadTaxBillList(const TTaxBillListFilter &filter)
{
    QList<TTaxBillListRow> rows;
    const auto q = OpenDataSet(TaxBillListSql(filter));
    while (NextRow(*q)) {
        TTaxBillListRow row;
        // Columns are read by position, so the select list must keep this order. Texts are cut to
        // fixed byte widths: 12 for the number, 10 for the date, 13 for the registration number
        // and 30 for the name.
        row.PKId = q->value(0).toInt();
        row.TaxBillNo = CutToBytes(q->value(1).toString(), 12);
        row.Published = CutToBytes(q->value(2).toString(), 10);
        row.CustomerId = q->value(3).toInt();
        row.ROrn = CutToBytes(q->value(4).toString(), 13);
        row.RName = CutToBytes(q->value(5).toString(), 30);
        row.SupplyPrice = Currency::fromVariant(q->value(6));
        row.Tax = Currency::fromVariant(q->value(7));
        row.TotalPrice = Currency::fromVariant(q->value(8));
        rows.append(row);
    }
    return rows;
}

QStringList TaxBillListFields()
{
    return {QStringLiteral("taxbillno"),   QStringLiteral("published"), QStringLiteral("rname"),
            QStringLiteral("supplyprice"), QStringLiteral("tax"),       QStringLiteral("totalprice")};
}

bool IsTaxBillListAmountField(const QString &field)
{
    return Is(field, "supplyprice") || Is(field, "tax") || Is(field, "totalprice");
}

QString TaxBillListText(const TTaxBillListRow &row, const QString &field)
{
    if (Is(field, "taxbillno"))
        return row.TaxBillNo;
    if (Is(field, "published"))
        return row.Published;
    if (Is(field, "rname"))
        return row.RName;
    if (Is(field, "supplyprice"))
        return FormatFigure(QStringLiteral(",0."), row.SupplyPrice);
    if (Is(field, "tax"))
        return FormatFigure(QStringLiteral(",0."), row.Tax);
    if (Is(field, "totalprice"))
        return FormatFigure(QStringLiteral(",0."), row.TotalPrice);
    return QString();
}

int CompareTaxBillListRows(const TTaxBillListRow &a, const TTaxBillListRow &b, const QString &field)
{
    int result = 0;
    if (Is(field, "taxbillno"))
        result = Compare(a.TaxBillNo, b.TaxBillNo);
    else if (Is(field, "published"))
        result = Compare(a.Published, b.Published);
    else if (Is(field, "rname"))
        result = Compare(a.RName, b.RName);
    else if (Is(field, "supplyprice"))
        result = Compare(a.SupplyPrice, b.SupplyPrice);
    else if (Is(field, "tax"))
        result = Compare(a.Tax, b.Tax);
    else if (Is(field, "totalprice"))
        result = Compare(a.TotalPrice, b.TotalPrice);
    // Ties, and fields this does not know, fall back to issue date and then to number.
    if (result == 0)
        result = Compare(a.Published, b.Published);
    if (result == 0)
        result = Compare(a.TaxBillNo, b.TaxBillNo);
    return result;
}

void SortTaxBillList(QList<TTaxBillListRow> &rows, const QString &field, bool ascending)
{
    // Descending turns the whole comparison over, the issue date and number that break ties included.
    std::stable_sort(rows.begin(), rows.end(),
                     [&field, ascending](const TTaxBillListRow &a, const TTaxBillListRow &b) {
                         const int result = CompareTaxBillListRows(a, b, field);
                         // Gives a strict ordering: rows that compare 0 return false in both
                         // directions. Under stable_sort, rows equal on the field, date and number
                         // keep their loaded order.
                         return ascending ? result < 0 : result > 0;
                     });
}
