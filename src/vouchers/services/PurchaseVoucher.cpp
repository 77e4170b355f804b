/*
 * Purchase voucher helpers: the purchase types and their stock and price factors, the arithmetic
 * of a line, and the loading of a voucher's header and lines. Factors come from the purchasetype
 * table and fall back to fixed rules for names it lacks. SetPurchaseLineFigures turns a typed
 * quantity into a signed quantity in, and the loader's callback turns it back. PurchaseStockValue
 * prices a receipt for stock, and CashForBalance drafts a cash line for an unpaid amount.
 */
#include "vouchers/services/PurchaseVoucher.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

Currency Money(const QSqlQuery &q, const char *column)
{
    // Reads the column by name from the header query that OpenItemVoucherHeader returns.
    return Currency::fromVariant(q.value(QLatin1String(column)));
}

} // namespace

// --- purchase types ---

const QStringList &PurchaseTypes()
{
    static const QStringList types = {QStringLiteral("매입"), QStringLiteral("환출"), QStringLiteral("기증"),
                                      QStringLiteral("대여"), QStringLiteral("샘플"), QStringLiteral("지원")};
    return types;
}

TPurchaseTypeFactors TPurchaseTypeFactors::Load()
{
    TPurchaseTypeFactors factors;
    const auto q =
        OpenDataSet(QStringLiteral("select purchasetype, stockfactor, pricefactor from purchasetype"));
    while (NextRow(*q))
        factors.m_rows[q->value(0).toString()] = {q->value(1).toInt(), q->value(2).toInt()};
    return factors;
}

void TPurchaseTypeFactors::Factors(const QString &type, int &stockFactor, int &priceFactor) const
{
    // The table's names compare without regard to case, as its column does.
    for (const auto &[name, row] : m_rows) {
        if (name.compare(type, Qt::CaseInsensitive) == 0) {
            stockFactor = row.first;
            priceFactor = row.second;
            return;
        }
    }
    // The fallback used when no row matches: 환출 gets -1 and -1, 매입 and 대여 get price factor 1, and
    // any other name gets stock factor 1 and price factor 0, so it adds stock without value.
    stockFactor = 1;
    if (type == QStringLiteral("매입") || type == QStringLiteral("대여")) {
        priceFactor = 1;
    } else if (type == QStringLiteral("환출")) {
        stockFactor = -1;
        priceFactor = -1;
    } else {
        priceFactor = 0;
    }
}

QString PurchaseTypeField(const QString &text)
{
    // Counts bytes as CutToBytes does, with a 4-byte limit: "환출" fits exactly, and "매입a" becomes
    // "매입".
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int width = text.at(i).unicode() < 128 ? 1 : 2;
        if (used + width > 4)
            return text.left(i);
        used += width;
    }
    return text;
}

// --- item facts ---

TPurchaseItemInfo *FindPurchaseItemInfo(std::vector<TPurchaseItemInfo> &list, int itemId)
{
    return FindVoucherItemInfo(list, itemId);
}

void AddMissingPurchaseItemInfo(std::vector<TPurchaseItemInfo> &list, const TPurchaseLineSet &lines,
                                int supplierId)
{
    AddMissingVoucherItemInfo(list, lines, supplierId);
}

void LoadPurchaseItemInfo(TPurchaseItemInfo &info)
{
    if (info.InfoFlags & TPurchaseItemInfo::LoadPrice) {
        QDate date;
        Currency price;
        if (TdmBLL().LastPurchasePrice(info.BusiPartId, info.ItemId, date, price)) {
            info.LastPurchaseDate = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            info.LastPrice = price;
        } else {
            info.LastPurchaseDate.clear();
            info.LastPrice = Currency();
        }
        // Clearing the flag makes later calls skip the price lookup. When there is no earlier
        // purchase, the date and price are emptied; the stock is loaded on every call.
        info.InfoFlags &= ~TPurchaseItemInfo::LoadPrice;
    }
    LoadVoucherItemStock(info);
}

// --- arithmetic ---

void SetPurchaseLineFigures(TPurchaseLine &line, const TPurchaseTypeFactors &factors, int taxType,
                            Currency rate)
{
    LineAmounts(line.Quantity, line.UnitPrice, taxType, rate, line.SupplyPrice, line.Tax);
    factors.Factors(line.PurchaseType, line.StockFactor, line.PriceFactor);
    // Example: a 환출 line of quantity 5 gets a stock factor of -1 and so a quantity in of -5. The
    // quantity out is always zero.
    line.QuantityIn = Currency(line.StockFactor) * line.Quantity;
    line.QuantityOut = Currency();
}

TPurchaseStockValue PurchaseStockValue(Currency quantityIn, Currency unitPrice, int priceFactor, int taxType,
                                       int stockValueIncludeTax)
{
    TPurchaseStockValue result;
    // A negative quantity is only marked as queued and carries no value. A zero quantity returns
    // the default result.
    if (quantityIn < Currency()) {
        result.Queued = true;
        return result;
    }
    if (quantityIn.isZero())
        return result;
    // VAT on top or taken out, as the option asks; rounded once from the exact product, as the cost
    // recalculation does, so that both give a receipt the same value.
    int num = 1;
    int den = 1;
    // Example: quantity 3 at 1000 with tax type 1 and the include option set gives 3000 × 11 / 10
    // = 3300. Tax type 2 without the option gives 3000 × 10 / 11, rounded as RoundedProduct
    // rounds. priceFactor then signs the result or zeroes it.
    if (stockValueIncludeTax == 1 && taxType == 1) {
        num = 11;
        den = 10;
    } else if (stockValueIncludeTax != 1 && taxType == 2) {
        num = 10;
        den = 11;
    }
    result.Value =
        Currency(priceFactor) * RoundedProduct(quantityIn, unitPrice, TFigureRounding::Amount(), num, den);
    return result;
}

// --- loading ---

bool LoadPurchaseHeader(int id, TPurchaseHeader &header)
{
    const auto q = OpenItemVoucherHeader(id, "purchase", "v.purchasecost", header, header.SupplierId,
                                         header.SupplierName, header.InChargeId, header.InChargeName);
    // A header that cannot be opened returns false, and the purchase cost is left unread.
    if (!q)
        return false;
    header.PurchaseCost = Money(*q, "purchasecost");
    return true;
}

void LoadPurchaseLines(int id, TPurchaseLineSet &lines, bool &renumbered, int &nextSeqNo, int &nextItemNo)
{
    // Built without Load, so Factors uses its fixed rules for any name it has no entry for.
    const TPurchaseTypeFactors builtIn;
    LoadVoucherLines<TPurchaseLine>(
        id, "st.stockfactor*a.quantityin", "left join purchasetype st on a.invtype2=st.purchasetype",
        &TPurchaseLine::PurchaseType,
        [&builtIn](TPurchaseLine &line) {
            // A type typed by hand has no row; the line keeps the factors it was entered with, so that its
            // quantity survives the way back.
            builtIn.Factors(line.PurchaseType, line.StockFactor, line.PriceFactor);
            // Example: the 환출 line saved with a quantity in of -5 reads back with a quantity of 5.
            line.Quantity = Currency(line.StockFactor) * line.QuantityIn;
        },
        lines, renumbered, nextSeqNo, nextItemNo);
}

bool CashForBalance(TPaymentLines &payments, int transactId, const QDate &date, int supplierId,
                    Currency unpaid, TPaymentRow &row)
{
    // Nothing owed, or an overpayment, gives no row. Otherwise the row is drafted but not
    // appended, and NewRow has already used up a temporary key. PaymentSign counts type 202 as +1
    // in the Purchase window.
    if (unpaid <= Currency())
        return false;
    row = payments.NewRow(transactId, date, supplierId);
    row.TransactType = 202;
    row.RefId = 0;
    row.RefId2 = 0;
    row.Opposite.clear();
    row.Amount = RoundFigure(unpaid, WholeUnits);
    return true;
}
