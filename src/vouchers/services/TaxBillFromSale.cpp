/*
 * Writes the tax invoice that stands for one saved sales voucher. BuildTaxBillFromSale opens a
 * write transaction and calls WriteTaxBillOfSale, which locks the sale row, loads the bill the
 * sale names, and either returns a bill that is not a direct bill untouched or refills a direct
 * bill from the voucher, its receivable row and the partner row. ReadRows supplies the voucher's
 * item rows and ComposeLines turns them into the four printed lines. RoundedShare re-splits the
 * totals when the sale's tax rate is neither 10 nor 0. The bill is then saved, and the sale is
 * pointed at its key.
 */
#include "vouchers/services/TaxBillFromSale.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/WriteTransaction.h"
#include "vouchers/services/TaxBills.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

namespace {

// One item row of the voucher; ReadRows has already multiplied its supply and tax by the sale
// type's price factor.
struct TSaleRow
{
    Currency Quantity;
    Currency UnitPrice;
    Currency Supply;
    Currency Tax;
    QString ItemName;
    QString SubItemName;
    QString ShortName;
};

QString Text(const QSqlQuery &query, const char *field)
{
    return query.value(QLatin1String(field)).toString();
}

// Reads a column by its name, so the names passed in must match the aliases of the select lists
// below.
Currency Money(const QSqlQuery &query, const char *field)
{
    return Currency::fromVariant(query.value(QLatin1String(field)));
}

// Whole units, halves away from zero, computed on the exact value: value × numerator / denominator.
Currency RoundedShare(const Currency &value, std::int64_t numerator, std::int64_t denominator)
{
    // Works on the absolute raw value and puts the sign back at the end, so the half-up step
    // rounds away from zero. Adding scaled to twice the product and then dividing by twice scaled
    // gives floor(x + 0.5) in whole units. Example: 1,000 × 10 / 11 = 909.09 gives 909, and 1,000
    // × 1 / 11 = 90.91 gives 91, which add back to 1,000.
    const std::int64_t raw = value.raw() < 0 ? -value.raw() : value.raw();
    const std::int64_t scaled = denominator * Currency::Scale;
    const std::int64_t units = (2 * raw * numerator + scaled) / (2 * scaled);
    return Currency(value.raw() < 0 ? -units : units);
}

QString Whole(const Currency &value)
{
    return FormatFigure(QStringLiteral(",0."), value);
}

QList<TSaleRow> ReadRows(int transactId)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select a.quantityout,"));
    // The unit price reads 0 for a sale type whose price factor is 0, in line with the supply and
    // tax of such a row, which the factor makes 0.
    st.AddLine(QStringLiteral("  case when st.pricefactor=0 then 0 else a.unitprice end as unitprice,"));
    st.AddLine(QStringLiteral("  st.pricefactor*a.supplyprice as supplyprice, st.pricefactor*a.tax as tax,"));
    st.AddLine(QStringLiteral("  b.itemname, b.subitemname, b.shortname"));
    st.AddLine(QStringLiteral("from (inventorytrack a left join item b on a.itemid=b.pkid)"));
    st.AddLine(QStringLiteral("  left join saletype st on st.saletype=a.invtype2"));
    st.AddLine(QStringLiteral("where a.transactid = :transactid:"));
    // In the voucher's order, so the first lines printed are the first lines entered.
    st.AddLine(QStringLiteral("order by a.itemno, a.pkid"));
    st.SetInt64(QStringLiteral(":transactid:"), transactId);
    const auto q = OpenDataSet(st.GetText());
    QList<TSaleRow> rows;
    while (NextRow(*q)) {
        TSaleRow row;
        row.Quantity = Money(*q, "quantityout");
        row.UnitPrice = Money(*q, "unitprice");
        row.Supply = Money(*q, "supplyprice");
        row.Tax = Money(*q, "tax");
        row.ItemName = Text(*q, "itemname");
        row.SubItemName = Text(*q, "subitemname");
        row.ShortName = Text(*q, "shortname");
        rows.append(row);
    }
    return rows;
}

// Fills the four printed lines from the item rows; the rest amounts start at the bill's supply and tax.
void ComposeLines(TTaxBill &bill, const QList<TSaleRow> &rows, bool splitAtTen)
{
    // The bill's totals are set before this is called. The rest line shows what the printed lines
    // leave of them, so any difference between the per-row split and the bill's own split lands on
    // that line.
    Currency restSupply = bill.SupplyPrice;
    Currency restTax = bill.Tax;
    const auto printed = [&](int index, const TSaleRow &row) {
        TTaxBillLine &line = bill.Lines[index];
        line.Name = row.ItemName + QStringLiteral("||") + row.SubItemName;
        if (TaxBillShowItemShortName == 1)
            line.Name += QLatin1Char(' ') + row.ShortName;
        line.Quantity = FormatAmount(row.Quantity);
        line.Month = bill.PubMonth;
        line.Date = bill.PubDate;
        Currency supply = row.Supply;
        Currency tax = row.Tax;
        // At a split rate, the row's stored supply and tax are replaced by 10/11 and 1/11 of its
        // gross. The unit price is then derived from that supply, and a zero quantity shows 0
        // instead of being divided by.
        if (splitAtTen) {
            const Currency gross = row.Supply + row.Tax;
            supply = gross * Currency(10) / Currency(11);
            tax = gross / Currency(11);
            line.UnitPrice =
                row.Quantity.isZero() ? QStringLiteral("0") : FormatAmount(supply / row.Quantity);
        } else {
            line.UnitPrice = FormatAmount(row.UnitPrice);
        }
        line.Price = Whole(supply);
        line.Tax = Whole(tax);
        restSupply -= supply;
        restTax -= tax;
    };
    const auto rest = [&](int index, int others) {
        TTaxBillLine &line = bill.Lines[index];
        line.Name = QStringLiteral("외 %1 품목").arg(others);
        line.Price = Whole(restSupply);
        line.Tax = Whole(restTax);
    };
    const int count = int(rows.size());
    if (TaxBillItemType == 0) {
        if (count >= 1)
            printed(0, rows[0]);
        if (count > 1)
            rest(1, count - 1);
    } else if (count <= 4) {
        for (int i = 0; i < count; ++i)
            printed(i, rows[i]);
    } else {
        for (int i = 0; i < 3; ++i)
            printed(i, rows[i]);
        rest(3, count - 3);
    }
}

// The bill of the sale, written or brought up to date inside the caller's transaction; its key.
int WriteTaxBillOfSale(int transactId)
{
    // The write lock first: the present bill read below stays the present bill until the commit.
    ExecQuery(SqlWithId(QStringLiteral("update sale set taxbillno = taxbillno where transactid = :id:"),
                        transactId));
    const auto voucher = OpenDataSet(
        SqlWithId(QStringLiteral("select trs.entered, trs.busipartid, s.taxbillno, s.taxtype, "
                                 "s.taxrate, s.itemprice, s.tax from transactlog trs "
                                 "inner join sale s on s.transactid=trs.pkid where trs.pkid = :id:"),
                  transactId));
    // A missing row throws inside the caller's transaction, so nothing of this write is kept.
    if (!NextRow(*voucher))
        throw EDatabaseError(
            QStringLiteral("매출 전표(전표번호: %1)를 찾을 수 없습니다. 전표가 삭제되었을 수 있습니다.")
                .arg(transactId));
    bool numeric = false;
    // A null or non-numeric taxbillno counts as no bill.
    int present = voucher->value(QStringLiteral("taxbillno")).toInt(&numeric);
    if (!numeric)
        present = 0;

    TTaxBill bill;
    if (present > 0 && LoadTaxBill(present, bill)) {
        // A bill composed from several sales in the editor is that bill's business, not this voucher's.
        if (bill.PubType != TaxBillDirect)
            return bill.PKId;
    } else {
        // No bill, or the one named is gone: a new one, numbered inside the save.
        bill = TTaxBill();
    }

    // The first ten characters are taken as yyyy-mm-dd; the year, month and day below are sliced
    // from them by position.
    const QString entered = Text(*voucher, "entered").left(10);
    const int partnerId = voucher->value(QStringLiteral("busipartid")).toInt();
    const int taxType = voucher->value(QStringLiteral("taxtype")).toInt();
    const double taxRate = voucher->value(QStringLiteral("taxrate")).toDouble();
    // A rate such as 5 makes supply and tax be recomputed as 10/11 and 1/11 of the sale's total.
    const bool splitAtTen = taxRate != 10 && taxRate != 0;

    const auto receivable = OpenDataSet(
        SqlWithId(QStringLiteral("select receivablec, receivabled from receivepay where transactid = :id:"),
                  transactId));
    bill.PaymentType = 1;
    // Payment type is 0 only when the receivable row exists and its two amounts are equal;
    // otherwise it is 1.
    if (NextRow(*receivable) && Money(*receivable, "receivablec") == Money(*receivable, "receivabled"))
        bill.PaymentType = 0;

    // These are cleared first, so a rewritten bill whose partner is 0 or has no row keeps no
    // recipient from its earlier version.
    bill.ROrn.clear();
    bill.RName.clear();
    bill.ROwner.clear();
    bill.RAddress1.clear();
    bill.RAddress2.clear();
    bill.RBusinessType.clear();
    bill.RBusinessItem.clear();
    if (partnerId > 0) {
        const auto partner =
            OpenDataSet(SqlWithId(QStringLiteral("select * from busipart where pkid = :id:"), partnerId));
        if (NextRow(*partner)) {
            bill.ROrn = Text(*partner, "orn");
            bill.RName = Text(*partner, "legalname");
            bill.ROwner = Text(*partner, "ownername");
            bill.RAddress1 = Text(*partner, "address1");
            bill.RAddress2 = Text(*partner, "address2");
            bill.RBusinessType = Text(*partner, "businesstype");
            bill.RBusinessItem = Text(*partner, "businessitem");
        }
    }

    bill.Published = entered;
    bill.PubType = TaxBillDirect;
    bill.ItemType = 0;
    bill.CustomerId = partnerId;
    bill.SaleDate1 = entered;
    bill.SaleDate2 = entered;
    // sale.taxtype counts from 1, while the bill's treatment range counts from 0.
    bill.TaxType1 = taxType - 1;
    bill.TaxType2 = taxType - 1;
    bill.PubYear = entered.left(4);
    bill.PubMonth = entered.mid(5, 2);
    bill.PubDate = entered.mid(8, 2);

    Currency supply = Money(*voucher, "itemprice");
    Currency tax = Money(*voucher, "tax");
    const Currency total = supply + tax;
    if (splitAtTen) {
        supply = RoundedShare(total, 10, 11);
        tax = RoundedShare(total, 1, 11);
    }
    bill.SupplyPrice = supply;
    bill.Tax = tax;
    bill.TotalPrice = total;
    bill.NumberOfBlank = TaxBillBlankCount(supply);
    bill.Remark.clear();
    // Every line is emptied before composing, so a rewritten bill with fewer rows keeps none of
    // its earlier lines.
    for (TTaxBillLine &line : bill.Lines)
        line = TTaxBillLine();
    ComposeLines(bill, ReadRows(transactId), splitAtTen);

    // A new bill's number is assigned by the save; a stored one keeps its own.
    if (bill.PKId <= 0)
        bill.TaxBillNo.clear();
    SaveTaxBill(bill);
    // The save of a directly written bill frees its sales; this voucher's sale is the one it stands for.
    TSQLStatement link;
    link.AddLine(QStringLiteral("update sale set taxbillno = :taxbillno: where transactid = :transactid:"));
    link.SetInt64(QStringLiteral(":taxbillno:"), bill.PKId);
    link.SetInt64(QStringLiteral(":transactid:"), transactId);
    ExecQuery(link.GetText());
    return bill.PKId;
}

} // namespace

int BuildTaxBillFromSale(int transactId)
{
    int id = 0;
    // id is set only when the write inside the transaction returns normally.
    RunWriteTransaction([&] { id = WriteTaxBillOfSale(transactId); });
    return id;
}
