/*
 * Builds the lines and amounts of a tax bill, and the stored bill record, from a customer's sales
 * and from cells the user types. LoadOfferedSales lists the sales that may go on a bill and ticks
 * the ones already linked to it. ComposeTaxBillLines sums the ticked sales into up to four printed
 * lines. TypedCellError and RecomputeTypedLines check and recompute the lines after a cell is
 * edited. TaxBillFromEntry rounds the totals and copies the lines into the record. The tax type
 * indices callers pass are one lower than the taxtype stored in sale.
 */
#include "vouchers/services/TaxBillComposition.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "vouchers/services/QuoteDocument.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace {

// This suffix marks that more items follow the named one.
const QString Others = QStringLiteral(" 외");

QString Plain(const Currency &value)
{
    return value.toString();
}

// Whole units with halves away from zero, as the stored totals are kept.
Currency RoundToUnits(const Currency &value)
{
    // The magnitude is rounded and the sign is put back afterwards, so 2.5 gives 3, -2.5 gives -3
    // and 2.4 gives 2.
    const std::int64_t magnitude = value.raw() < 0 ? -value.raw() : value.raw();
    const std::int64_t rounded = (magnitude + Currency::Scale / 2) / Currency::Scale * Currency::Scale;
    return Currency::fromRaw(value.raw() < 0 ? -rounded : rounded);
}

// Splits a gross amount at one eleventh for a taxable range; otherwise all of it is supply.
void SplitGross(const Currency &gross, bool taxable, Currency &supply, Currency &tax)
{
    if (taxable) {
        // A gross of 11,000 splits into tax 1,000 and supply 10,000. A gross of 1,005 gives 91.36
        // rounded to a tax of 91 and a supply of 914.
        tax = HalfUp(gross / Currency(11));
        supply = gross - tax;
    } else {
        supply = gross;
        tax = Currency();
    }
}

TTaxBillLine SaleLine(const TSaleListItem &entry, bool taxable)
{
    TTaxBillLine line;
    line.Month = entry.VoucherDate.toString(QStringLiteral("MM"));
    line.Date = entry.VoucherDate.toString(QStringLiteral("dd"));
    line.Name = entry.ItemText;
    Currency supply;
    Currency tax;
    // A taxable line shows the tax split again from the gross rather than the stored tax.
    // Otherwise the tax stays zero and the supply is the item price.
    if (taxable)
        SplitGross(entry.ItemPrice + entry.Tax, true, supply, tax);
    else
        supply = entry.ItemPrice;
    line.Price = Plain(supply);
    line.Tax = Plain(tax);
    return line;
}

// "item 규격 short name" of the sale's first item line, " 외" added when it has more; empty with none.
QString ItemTextOfSale(const QSqlQuery &q)
{
    const int lines = q.value(QStringLiteral("itemlines")).toInt();
    // itemlines comes from the count subquery. A sale with no inventory lines gets empty text.
    if (lines <= 0)
        return QString();
    // The item name, subitemname and shortname are joined with single spaces, so an empty part
    // leaves a double space.
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(q.value(QStringLiteral("itemname")).toString(),
                            q.value(QStringLiteral("subitemname")).toString(),
                            q.value(QStringLiteral("shortname")).toString());
    if (lines > 1)
        text += Others;
    return text;
}

} // namespace

const QString TaxTypeRangeRefused =
    QStringLiteral("일반세액처리거래와 영세/면세율처리거래의 세금계산서를 한번에 발행할 수 없습니다.");

QString TSaleListItem::Text() const
{
    return QStringLiteral("(%1)%2 %3, %4")
        .arg(VoucherDate.toString(QStringLiteral("yyyy-MM-dd")), ItemText, FormatAmount(ItemPrice),
             FormatAmount(Tax));
}

QStringList TaxBillTaxTypeNames()
{
    return {QStringLiteral("부가세별도"), QStringLiteral("부가세포함"), QStringLiteral("영세율"),
            QStringLiteral("면세율"), QStringLiteral("부가세없음")};
}

bool IsTaxTypeRangeAllowed(int first, int last)
{
    // Indices 0 and 1 form group 0, 2 and 3 group 1, and 4 group 2. So 0 to 1 is allowed, 1 to 2
    // is refused and 4 to 4 is allowed.
    const auto group = [](int index) { return index < 2 ? 0 : index < 4 ? 1 : 2; };
    if (first < 0 || last < 0 || first > 4 || last > 4)
        return false;
    return group(first) == group(last);
}

bool IsTaxableRange(int first, int last)
{
    // The range is taxable only when both ends lie in the first group.
    return first < 2 && last < 2;
}

QList<TSaleListItem> LoadOfferedSales(int customerId, const QDate &from, const QDate &to, int taxType1,
                                      int taxType2, int taxBillId)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select trs.entered as transactdate, a.transactid, a.itemprice, a.tax, "
                              "a.taxtype, a.taxbillno, a.taxrate,"));
    // The first item line and the count of lines come with each sale rather than by a read per sale.
    st.AddLine(QStringLiteral("  (select count(t.pkid) from inventorytrack t where t.transactid = "
                              "a.transactid) as itemlines,"));
    st.AddLine(QStringLiteral("  b.itemname, b.subitemname, b.shortname"));
    st.AddLine(QStringLiteral("from sale a inner join transactlog trs on trs.pkid = a.transactid"));
    // The first line is chosen by itemno, with pkid breaking ties, so the same line is picked on
    // every read.
    st.AddLine(QStringLiteral("left join inventorytrack f on f.pkid = (select t.pkid from inventorytrack t"));
    st.AddLine(QStringLiteral("  where t.transactid = a.transactid order by t.itemno, t.pkid limit 1)"));
    st.AddLine(QStringLiteral("left join item b on b.pkid = f.itemid"));
    st.AddLine(QStringLiteral("where trs.busipartid = :customer:"));
    st.AddLine(QStringLiteral("  and trs.entered >= :from: and trs.entered <= :to:"));
    st.AddLine(QStringLiteral("  and a.taxtype >= :taxtype1: and a.taxtype <= :taxtype2:"));
    // This offers the sales not yet billed (a taxbillno that is null or 0) together with the sales
    // already on this bill, so editing a bill shows its own sales. A taxBillId of 0 offers only
    // the unbilled sales.
    st.AddLine(QStringLiteral("  and (ifnull(a.taxbillno, 0) = 0 or a.taxbillno = :taxbillno:)"));
    st.AddLine(QStringLiteral("order by trs.entered, a.transactid"));
    st.SetInt64(QStringLiteral(":customer:"), customerId);
    st.SetString(QStringLiteral(":from:"), DateToYmd(from));
    st.SetString(QStringLiteral(":to:"), DateToYmd(to));
    // The indices the caller passes are zero-based; the stored taxtype is one higher.
    st.SetInt64(QStringLiteral(":taxtype1:"), taxType1 + 1);
    st.SetInt64(QStringLiteral(":taxtype2:"), taxType2 + 1);
    st.SetInt64(QStringLiteral(":taxbillno:"), taxBillId);
    QList<TSaleListItem> entries;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q)) {
        TSaleListItem entry;
        entry.VoucherDate = QDate::fromString(q->value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        entry.TransactId = q->value(1).toInt();
        entry.ItemPrice = Currency::fromVariant(q->value(2));
        entry.Tax = Currency::fromVariant(q->value(3));
        entry.TaxType = q->value(4).toInt();
        // Only sales already linked to this bill start ticked, so a bill not yet stored (id 0)
        // ticks none.
        entry.Ticked = taxBillId > 0 && !q->isNull(5) && q->value(5).toInt() == taxBillId;
        entry.TaxRate = Currency::fromVariant(q->value(6));
        entry.ItemText = ItemTextOfSale(*q);
        entries << entry;
    }
    return entries;
}

QList<int> LinkedSales(int taxBillId)
{
    QList<int> ids;
    // A non-positive id returns an empty list without running a query.
    if (taxBillId <= 0)
        return ids;
    const auto q = OpenDataSet(SqlWithId(
        QStringLiteral("select transactid from sale where taxbillno = :id: order by transactid"), taxBillId));
    while (NextRow(*q))
        ids << q->value(0).toInt();
    return ids;
}

TTaxBillLines ComposeTaxBillLines(const QList<TSaleListItem> &entries, int itemType, bool taxable)
{
    TTaxBillLines bill;
    QList<const TSaleListItem *> ticked;
    for (const TSaleListItem &entry : entries) {
        if (!entry.Ticked)
            continue;
        ticked << &entry;
        // The totals come from the stored amounts of the ticked sales, whatever the lines then
        // show.
        bill.Supply += entry.ItemPrice;
        bill.Tax += entry.Tax;
        bill.Total += entry.ItemPrice + entry.Tax;
    }
    // With nothing ticked, the totals are zero and the lines keep their defaults.
    if (ticked.isEmpty())
        return bill;
    // In one-line mode, the first ticked sale's text gets " 외" (unless it already ends with it)
    // and the line carries the bill totals.
    if (itemType == TaxBillOneLine) {
        TTaxBillLine &line = bill.Lines[0];
        line.Name = ticked.first()->ItemText;
        if (!line.Name.endsWith(Others))
            line.Name += Others;
        line.Price = Plain(bill.Supply);
        line.Tax = Plain(bill.Tax);
        return bill;
    }
    // Four or fewer ticked sales get a line each. With more, three lines are shown and a fourth
    // sums the rest: with 6 ticked, the fourth line reads "외 3 건".
    const int shown = ticked.size() <= 4 ? int(ticked.size()) : 3;
    Currency rest = bill.Total;
    for (int i = 0; i < shown; ++i) {
        bill.Lines[i] = SaleLine(*ticked.at(i), taxable);
        // rest ends as the gross of the sales not shown on their own lines. For three remaining
        // sales of 1,100 each it is 3,300, which a taxable split turns into supply 3,000 and tax
        // 300.
        rest -= ticked.at(i)->ItemPrice + ticked.at(i)->Tax;
    }
    if (ticked.size() > 4) {
        TTaxBillLine &line = bill.Lines[3];
        line.Name = QStringLiteral("외 %1 건").arg(ticked.size() - 3);
        Currency supply;
        Currency tax;
        SplitGross(rest, taxable, supply, tax);
        line.Price = Plain(supply);
        line.Tax = Plain(tax);
    }
    return bill;
}

namespace {

TFigure ReadLineFigure(const QString &text)
{
    TFigureRule rule = TFigureRule::Exact();
    // Spaces are removed before the figure is parsed under the exact rule.
    return ParseFigure(QString(text).remove(QLatin1Char(' ')), rule);
}

} // namespace

bool ReadLineAmount(const QString &text, Currency &value)
{
    const TFigure figure = ReadLineFigure(text);
    if (figure.Ok)
        value = figure.Value;
    return figure.Ok;
}

QString TypedCellError(const TTaxBillLine &line, int column)
{
    const QString *cell = column == ColQuantity    ? &line.Quantity
                          : column == ColUnitPrice ? &line.UnitPrice
                          : column == ColPrice     ? &line.Price
                          : column == ColTax       ? &line.Tax
                                                   : nullptr;
    // A blank cell, or a column that is not a figure, reports no error.
    if (!cell || cell->trimmed().isEmpty())
        return {};
    const TFigure typed = ReadLineFigure(*cell);
    if (!typed.Ok)
        return typed.Error;
    if (column != ColQuantity && column != ColUnitPrice)
        return {};
    Currency quantity;
    Currency price;
    // The product check runs only when both the quantity and the unit price read. It then returns
    // the error LineAmount gives for their product.
    if (!ReadLineAmount(line.Quantity, quantity) || !ReadLineAmount(line.UnitPrice, price))
        return {};
    return LineAmount(quantity, price).Error;
}

Currency WholePart(const Currency &value)
{
    // This truncates toward zero: 12.7 gives 12 and -12.7 gives -12.
    return Currency::fromRaw(value.raw() / Currency::Scale * Currency::Scale);
}

Currency HalfUp(const Currency &value)
{
    // Half is added before truncating, so 12.5 gives 13 and 12.4 gives 12.
    return WholePart(value + Currency::fromRaw(Currency::Scale / 2));
}

void RecomputeTypedLines(TTaxBillLines &bill, int column, int taxType)
{
    // Types 0 and 1 carry tax; the other types leave the tax at zero.
    const bool taxed = taxType < 2;
    Currency supplySum;
    Currency taxSum;
    for (TTaxBillLine &line : bill.Lines) {
        Currency supply;
        Currency tax;
        if (column == ColQuantity || column == ColUnitPrice) {
            Currency quantity;
            Currency price;
            // A line whose cells do not read is skipped. It keeps its text and adds nothing to the
            // sums.
            if (!ReadLineAmount(line.Quantity, quantity) || !ReadLineAmount(line.UnitPrice, price))
                continue;
            const TFigure product = LineAmount(quantity, price);
            if (!product.Ok)
                continue;
            const Currency amount = WholePartOfProduct(quantity, price);
            // For type 0, 3 × 1,250 = 3,750 is the supply and its tenth, 375, is the tax. For type
            // 1 the amount includes the tax: 3,750 / 11 is 340.9, giving a tax of 341 and a supply
            // of 3,409.
            if (taxType == 0) {
                supply = amount;
                tax = HalfUp(supply / Currency(10));
            } else if (taxType == 1) {
                tax = HalfUp(amount / Currency(11));
                supply = amount - tax;
            } else {
                supply = amount;
            }
        } else if (column == ColPrice) {
            if (!ReadLineAmount(line.Price, supply))
                continue;
            // An edited supply is truncated to whole units, and the tax is a rounded tenth when
            // the type is taxed.
            supply = WholePart(supply);
            if (taxed)
                tax = HalfUp(supply / Currency(10));
        } else if (column == ColTax) {
            // A tax edit changes only the tax cells and the tax sum. The bill's supply is kept,
            // because no supply was read.
            if (!ReadLineAmount(line.Tax, tax))
                continue;
            tax = taxed ? WholePart(tax) : Currency();
            line.Tax = Plain(tax);
            taxSum += tax;
            continue;
        } else {
            // For any other column the function returns without touching the lines or the totals.
            return;
        }
        line.Price = Plain(supply);
        line.Tax = Plain(tax);
        supplySum += supply;
        taxSum += tax;
    }
    if (column != ColTax)
        bill.Supply = supplySum;
    bill.Tax = taxSum;
    bill.Total = bill.Supply + bill.Tax;
}

QString CutTaxBillRemark(const QString &remark)
{
    // The remark is cut to the stored byte limit.
    return CutToBytes(remark, TaxBillRemarkBytes);
}

QString TaxBillMonth(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM"));
}

TTaxBill TaxBillFromEntry(const TTaxBillEntry &form)
{
    TTaxBill bill;
    bill.PKId = form.PKId;
    // The bill number is the prefix followed by the serial.
    bill.TaxBillNo = form.NumberPrefix + form.Serial;
    bill.Published = DateToYmd(form.Published);
    bill.PubType = form.PubType;
    bill.PaymentType = form.PaymentType;
    // A direct bill has item type -1, uses the publish date for both sale dates and uses the
    // form's single tax type for both tax-type ends. Otherwise the form's ranges are stored.
    if (form.PubType == TaxBillDirect) {
        bill.ItemType = -1;
        bill.SaleDate1 = bill.Published;
        bill.SaleDate2 = bill.Published;
        bill.TaxType1 = form.TaxType;
        bill.TaxType2 = form.TaxType;
    } else {
        bill.ItemType = form.ItemType;
        bill.SaleDate1 = DateToYmd(form.SaleDate1);
        bill.SaleDate2 = DateToYmd(form.SaleDate2);
        bill.TaxType1 = form.TaxType1;
        bill.TaxType2 = form.TaxType2;
    }
    bill.CustomerId = form.CustomerId;
    bill.ROrn = form.ROrn;
    bill.RName = form.RName;
    bill.ROwner = form.ROwner;
    bill.RAddress1 = form.RAddress1;
    bill.RAddress2 = form.RAddress2;
    bill.RBusinessType = form.RBusinessType;
    bill.RBusinessItem = form.RBusinessItem;
    // The stored publish date is parsed again to split out the two-digit year, the month and the
    // day.
    const QDate published = QDate::fromString(bill.Published, QStringLiteral("yyyy-MM-dd"));
    bill.PubYear = published.toString(QStringLiteral("yy"));
    bill.PubMonth = published.toString(QStringLiteral("MM"));
    bill.PubDate = published.toString(QStringLiteral("dd"));
    // Totals are rounded to whole units, with halves going away from zero.
    bill.SupplyPrice = RoundToUnits(form.Bill.Supply);
    bill.Tax = RoundToUnits(form.Bill.Tax);
    bill.TotalPrice = RoundToUnits(form.Bill.Total);
    // Counted on the amount stored, so that the sheet's digit boxes agree with it.
    bill.NumberOfBlank = TaxBillBlankCount(bill.SupplyPrice);
    bill.Remark = CutTaxBillRemark(form.Remark);
    // All four form lines are copied as typed, whether filled or empty.
    for (int i = 0; i < 4; ++i)
        bill.Lines[i] = form.Bill.Lines[i];
    return bill;
}
