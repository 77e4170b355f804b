/*
 * Implements the sales voucher's in-memory arithmetic and its loading from the database. Item
 * facts are filled lazily: a record's flags say what still has to be read, and each load clears
 * its flag whether or not the database had a row. Line amounts are split into supply and VAT by
 * TdmBLL::SplitTax and rounded by the options. Headers come through OpenItemVoucherHeader, which
 * returns the open query so that the caller can read its own extra columns. Lines come through
 * LoadVoucherLines, a template shared with the purchase voucher and instantiated here for both
 * line types.
 */
#include "vouchers/services/SaleVoucher.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "vouchers/services/PurchaseVoucher.h"
#include "vouchers/services/VoucherStamp.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// All option rounding in this file goes through here.
Currency Rounded(Currency value)
{
    return RoundFigureByOption(value);
}

// A null column reads as empty text or 0.
QString Text(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

Currency Money(const QSqlQuery &q, const char *column)
{
    return Currency::fromVariant(q.value(QLatin1String(column)));
}

int Integer(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toInt();
}

} // namespace

// --- item facts ---

TItemInfo *FindItemInfo(std::vector<TItemInfo> &list, int itemId)
{
    return FindVoucherItemInfo(list, itemId);
}

void AddMissingItemInfo(std::vector<TItemInfo> &list, const TSaleLineSet &lines, int customerId)
{
    AddMissingVoucherItemInfo(list, lines, customerId);
}

void LoadVoucherItemStock(TVoucherItemInfo &info)
{
    // The flag is cleared even when the item is not found, so a missing item is not looked up
    // again and keeps its zero figures.
    if (info.InfoFlags & TVoucherItemInfo::LoadItem) {
        TItemRecord item;
        item.PKId = info.ItemId;
        if (TdmBLL().LoadItem(item)) {
            // On-hand and optimal stock arrive as doubles and are converted; the average cost is
            // taken as it is.
            info.OnHand = Currency::fromDouble(item.OnHand);
            info.AverageCost = item.AverageCost;
            info.OptimalStock = Currency::fromDouble(item.OptimalStock);
        }
        info.InfoFlags &= ~TVoucherItemInfo::LoadItem;
    }
}

void LoadItemInfo(TItemInfo &info)
{
    // Without a last price the three fields are emptied, so no figure from an earlier lookup
    // survives.
    if (info.InfoFlags & TItemInfo::LoadPrice) {
        QDate date;
        Currency price;
        QString priceType;
        if (TdmBLL().LastPrice(info.BusiPartId, info.ItemId, date, price, priceType)) {
            info.LastSaleDate = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            info.LastPriceType = priceType;
            info.LastPrice = price;
        } else {
            info.LastSaleDate.clear();
            info.LastPriceType.clear();
            info.LastPrice = Currency();
        }
        info.InfoFlags &= ~TItemInfo::LoadPrice;
    }
    // Stock is loaded after the price, under its own flag.
    LoadVoucherItemStock(info);
}

// --- VAT and kinds ---

const QStringList &TaxTypeNames()
{
    // Position + 1 is the stored treatment code (1 to 5), which TaxTypeHasRate and the quote
    // reader rely on, so the order must not change.
    static const QStringList names = {QStringLiteral("부가세별도"), QStringLiteral("부가세포함"),
                                      QStringLiteral("영세율적용"), QStringLiteral("면세율적용"),
                                      QStringLiteral("부가세없음")};
    return names;
}

QString TaxTypeName(int taxType)
{
    // QStringList::value gives an empty string out of range, for example for taxType 0 or 6.
    return TaxTypeNames().value(taxType - 1);
}

void SaleKindFactors(const QString &kind, int &stockFactor, int &priceFactor)
{
    // Every kind but 환입 takes stock out; 매출 and 대여 count at a positive price, 환입 at a negative
    // one, and any other kind, typed ones included, at price 0.
    stockFactor = -1;
    if (kind == QStringLiteral("매출") || kind == QStringLiteral("대여")) {
        priceFactor = 1;
    } else if (kind == QStringLiteral("환입")) {
        stockFactor = 1;
        priceFactor = -1;
    } else {
        priceFactor = 0;
    }
}

// --- arithmetic ---

void LineAmounts(Currency quantity, Currency unitPrice, int taxType, Currency rate, Currency &supply,
                 Currency &tax)
{
    // The product is cut to whole units, e.g. quantity 3 at 1333.5 gives 4000 rather than 4000.5.
    supply = SafeTruncProduct(quantity, unitPrice);
    tax = Currency();
    // A quantity of 0 skips the split: supply is then 0 with tax 0.
    if (quantity.isZero())
        return;
    Currency total;
    // The total that SplitTax also returns is not needed here.
    TdmBLL::SplitTax(supply, tax, total, taxType, rate);
    // For the treatments without a rate (3, 4, 5) any tax the split produced is dropped.
    if (!TaxTypeHasRate(taxType))
        tax = Currency();
}

void DiscountLine(TSaleLine &line, Currency percentage, int taxType, Currency rate)
{
    const Currency p = line.UnitPrice;
    // The cut is percentage/100 of the price, rounded; e.g. 10 off 1250 takes 125, leaving 1125.
    const Currency newPrice = p - RoundedProduct(p, percentage, TFigureRounding(), 1, 100);
    // The supply uses the unrounded new price and is not cut as in LineAmounts; rounding comes
    // only at the end.
    Currency supply = line.Quantity * newPrice;
    Currency tax;
    if (!line.Quantity.isZero()) {
        Currency total;
        TdmBLL::SplitTax(supply, tax, total, taxType, rate);
    }
    // Price, supply and tax are each rounded separately from their unrounded figures.
    line.UnitPrice = Rounded(newPrice);
    line.SupplyPrice = Rounded(supply);
    line.Tax = Rounded(tax);
    // A new line stays new, so the save still inserts it.
    if (line.State == lsUnchanged)
        line.State = lsChanged;
}

Currency RoundedAmount(Currency value)
{
    return Rounded(value);
}

Currency DiscountFromText(const QString &text, Currency itemPriceAndTax)
{
    // For example, " 10% " with item price and tax 55000 gives 5500, "3000" gives 3000, and text
    // that is no figure gives 0.
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%'))) {
        t.chop(1);
        return RoundedProduct(itemPriceAndTax, FigureOr(t, Currency()), WholeUnits, 1, 100);
    }
    return RoundFigure(FigureOr(t, Currency()), WholeUnits);
}

Currency OtherCostFromText(const QString &text)
{
    return RoundFigure(FigureOr(text, Currency()), WholeUnits);
}

// --- loading ---

std::unique_ptr<QSqlQuery> OpenItemVoucherHeader(int id, const char *table, const char *columns,
                                                 TItemVoucherHeader &header, int &partnerId,
                                                 QString &partnerName, int &inChargeId, QString &inChargeName)
{
    // table and columns are spliced into the text as they are; only :trsid: is bound.
    TSQLStatement st;
    st.AddLine(QStringLiteral("select"));
    st.AddLine(QStringLiteral("  t.pkid, t.entered, t.transacttype, t.busipartid, t.inchargeid, t.remark,"));
    st.AddLine(QStringLiteral("  v.itemprice, v.tax, v.discount, v.cardfee, v.taxtype, v.taxrate,"));
    st.AddLine(QStringLiteral("  ") + QString::fromUtf8(columns) + QLatin1Char(','));
    st.AddLine(QStringLiteral("  b.shortname as busipartname, e.fullname as inchargename"));
    st.AddLine(QStringLiteral("from"));
    st.AddLine(QStringLiteral("  ((transactlog t"));
    st.AddLine(QStringLiteral("inner join"));
    // An inner join: an id with no row in the voucher's table reads as no voucher, e.g. a
    // purchase's id passed with table sale.
    st.AddLine(QStringLiteral("  ") + QString::fromUtf8(table) +
               QStringLiteral(" v on v.transactid = t.pkid)"));
    // Left joins keep the voucher when the partner or the employee is gone; their names then read
    // empty.
    for (const char *line : {"left join", "  busipart b on b.pkid = t.busipartid)", "left join",
                             "  employee e on e.pkid = t.inchargeid", "where", "  t.pkid=:trsid:"})
        st.AddLine(QString::fromUtf8(line));
    st.SetInt64(QStringLiteral(":trsid:"), id);
    auto q = OpenDataSet(st.GetText());
    // Returning here leaves header and the party outputs unwritten.
    if (!NextRow(*q))
        return nullptr;
    header.Id = Integer(*q, "pkid");
    // The stamp is taken from the stored voucher by a separate read while this query stays open.
    header.Stamp = StoredVoucherStamp(header.Id);
    // A date not stored as yyyy-MM-dd text gives an invalid QDate.
    header.Date = QDate::fromString(Text(*q, "entered"), QStringLiteral("yyyy-MM-dd"));
    partnerId = Integer(*q, "busipartid");
    partnerName = Text(*q, "busipartname");
    inChargeId = Integer(*q, "inchargeid");
    inChargeName = Text(*q, "inchargename");
    header.Remark = Text(*q, "remark");
    header.ItemPrice = Money(*q, "itemprice");
    header.Tax = Money(*q, "tax");
    header.Discount = Money(*q, "discount");
    header.CardFee = Money(*q, "cardfee");
    header.TaxType = Integer(*q, "taxtype");
    header.TaxRate = Money(*q, "taxrate");
    // Returned open and positioned on the row, so the caller reads its own columns from it.
    return q;
}

bool LoadSaleHeader(int id, TSaleHeader &header)
{
    // The sale table's extra columns; its remark is aliased because transactlog has a remark
    // column too.
    const auto q = OpenItemVoucherHeader(
        id, "sale", "v.salecost, v.taxbillno, v.invoiceno, v.remark as remarksale", header, header.CustomerId,
        header.CustomerName, header.SalesmanId, header.SalesmanName);
    if (!q)
        return false;
    header.OtherCost = Money(*q, "salecost");
    header.TaxBillNo = Integer(*q, "taxbillno");
    header.InvoiceNo = Integer(*q, "invoiceno");
    header.StatementRemark = Text(*q, "remarksale");
    return true;
}

template<class TLine>
void LoadVoucherLines(int id, const char *quantity, const char *typeJoin, QString TLine::*typeField,
                      const std::function<void(TLine &)> &noTypeRow, TVoucherLineSet<TLine> &lines,
                      bool &renumbered, int &nextSeqNo, int &nextItemNo)
{
    // The set is cleared, but the next numbers are only raised here, never reset, so the caller
    // seeds them.
    lines.Clear();
    renumbered = false;
    TSQLStatement st;
    // The shown quantity is a caller-given expression over the stored quantities and the type's
    // factors.
    st.AddLine(QStringLiteral("select a.*, ") + QString::fromUtf8(quantity) +
               QStringLiteral(" as quantity, b.itemname, b.subitemname, b.shortname, b.stockunit,"));
    for (const char *line : {"  st.stockfactor, st.pricefactor", "from (inventorytrack a",
                             "left join item b on b.pkid=a.itemid)", typeJoin,
                             "where a.transactid=:trsid:", "order by a.itemno"})
        st.AddLine(QString::fromUtf8(line));
    st.SetInt64(QStringLiteral(":trsid:"), id);
    const auto q = OpenDataSet(st.GetText());
    int n = 0;
    while (NextRow(*q)) {
        ++n;
        TLine line;
        line.SeqNo = n;
        // invtype2 holds the kind; the member pointer writes it into SaleType or the purchase
        // line's field.
        line.*typeField = Text(*q, "invtype2");
        line.ItemName = Text(*q, "itemname");
        line.SubItemName = Text(*q, "subitemname");
        line.ShortName = Text(*q, "shortname");
        line.StockUnit = Text(*q, "stockunit");
        line.QuantityIn = Money(*q, "quantityin");
        line.QuantityOut = Money(*q, "quantityout");
        line.UnitPrice = Money(*q, "unitprice");
        line.SupplyPrice = Money(*q, "supplyprice");
        line.Tax = Money(*q, "tax");
        line.PKId = Integer(*q, "pkid");
        line.ItemNo = Integer(*q, "itemno");
        line.ItemId = Integer(*q, "itemid");
        line.PriceType = Text(*q, "pricetype");
        line.StockValue = Money(*q, "stockvalue");
        line.SKey = Text(*q, "skey");
        // A null stockfactor means the left join found no row for the kind.
        if (q->value(QStringLiteral("stockfactor")).isNull()) {
            noTypeRow(line);
        } else {
            line.StockFactor = Integer(*q, "stockfactor");
            line.PriceFactor = Integer(*q, "pricefactor");
            // E.g. a sales row of kind 환입 (stockfactor 1) with quantityout -2 shows quantity 2.
            line.Quantity = Money(*q, "quantity");
        }
        line.State = lsUnchanged;
        // Closes gaps: stored numbers 1, 3, 4 load as 1, 2, 3, and the last two are marked changed
        // so the save rewrites them.
        if (line.ItemNo != n) {
            line.ItemNo = n;
            line.State = lsChanged;
            renumbered = true;
        }
        // After the renumbering ItemNo equals n, so with n lines both next numbers end at least at
        // n + 1; a higher seed from the caller stays.
        nextItemNo = std::max(nextItemNo, line.ItemNo + 1);
        nextSeqNo = std::max(nextSeqNo, line.SeqNo + 1);
        lines.Lines.push_back(line);
    }
    lines.Current = lines.Lines.empty() ? -1 : 0;
}

// Explicit instantiations: the template body exists only in this file, so these two line types are
// the ones other files can link against.
template void LoadVoucherLines<TSaleLine>(int, const char *, const char *, QString TSaleLine::*,
                                          const std::function<void(TSaleLine &)> &, TSaleLineSet &, bool &,
                                          int &, int &);
template void LoadVoucherLines<TPurchaseLine>(int, const char *, const char *, QString TPurchaseLine::*,
                                              const std::function<void(TPurchaseLine &)> &,
                                              TPurchaseLineSet &, bool &, int &, int &);

void LoadSaleLines(int id, TSaleLineSet &lines, bool &renumbered, int &nextSeqNo, int &nextItemNo)
{
    LoadVoucherLines<TSaleLine>(
        id, "-st.stockfactor*a.quantityout", "left join saletype st on a.invtype2=st.saletype",
        &TSaleLine::SaleType,
        [](TSaleLine &line) {
            // A kind typed by hand is not in saletype; its factors are those of every other kind, so
            // that the quantity is not lost on the way back.
            SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
            // E.g. a typed kind gets factors (-1, 0), so the shown quantity equals quantityout.
            line.Quantity = Currency(-line.StockFactor) * line.QuantityOut;
        },
        lines, renumbered, nextSeqNo, nextItemNo);
}

void LoadCustomerInfo(int id, TCustomerInfo &info)
{
    info = TCustomerInfo();
    // An id of 0 or below leaves the info cleared without a query.
    if (id <= 0)
        return;
    // Taken over whole once read: a failure leaves the info cleared, no figure of the partner before.
    TCustomerInfo read;
    {
        // Closed before the balances are read: a repair of the kept totals cannot drop a table while a
        // statement of the connection reads.
        const auto q = OpenDataSet(SqlWithId(QStringLiteral("select * from busipart where pkid = :id:"), id));
        // An unknown partner leaves the info cleared.
        if (!NextRow(*q))
            return;
        read.Id = id;
        read.Alias = Text(*q, "alias");
        read.ShortName = Text(*q, "shortname");
        read.PhoneNumber = Text(*q, "phonenumber");
        read.FaxNumber = Text(*q, "faxnumber");
        read.CreditLimit = Money(*q, "creditlimit");
    }
    const TdmBLL bll;
    read.LastTransact = bll.PartnerLastTransact(id);
    read.Receivable = bll.PartnerReceivable(id);
    read.Payable = bll.PartnerDebt(id);
    info = read;
}
