#pragma once

#include "base/Currency.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/SaleVoucher.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// A purchase voucher as its window holds it until the save: the header, the item lines with their
// states, the per-item facts of the item panels, and what differs from the sales voucher's arithmetic.
// The line set, the VAT split, the totals and the discount and cost boxes are the sales voucher's.

// One item line of a purchase voucher; QuantityIn is StockFactor x Quantity.
struct TPurchaseLine : TItemVoucherLine
{
    TPurchaseLine()
        : TItemVoucherLine(QStringLiteral("매입단가"), 1)
    {}
    QString PurchaseType = QStringLiteral("매입");
};

using TPurchaseLineSet = TVoucherLineSet<TPurchaseLine>;

// The purchase types of the type list, in its order.
const QStringList &PurchaseTypes();

// The stock direction and price sign of each purchase type, as the company's purchasetype table states
// them; a type missing there takes the built-in factors: 매입 and 대여 (1, 1), 환출 (-1, -1), any other
// text (1, 0).
class TPurchaseTypeFactors
{
public:
    // Only the built-in factors.
    TPurchaseTypeFactors() = default;
    // The table's rows. Throws EDatabaseError.
    static TPurchaseTypeFactors Load();
    void Factors(const QString &type, int &stockFactor, int &priceFactor) const;

private:
    std::map<QString, std::pair<int, int>> m_rows;
};

// The type as the line's field holds it: four bytes, a Korean letter taking two.
QString PurchaseTypeField(const QString &text);

// Per-item facts shown while the voucher is entered; one per item that occurs on it.
struct TPurchaseItemInfo : TVoucherItemInfo
{
    QString LastPurchaseDate; // "yyyy-mm-dd", empty when there is none
};

TPurchaseItemInfo *FindPurchaseItemInfo(std::vector<TPurchaseItemInfo> &list, int itemId);
// Adds a record for every line's item that has none yet (to be loaded for the supplier).
void AddMissingPurchaseItemInfo(std::vector<TPurchaseItemInfo> &list, const TPurchaseLineSet &lines,
                                int supplierId);
// Loads what the flags ask for (the supplier's latest purchase price, the item's stock and cost) and
// clears them. Throws EDatabaseError.
void LoadPurchaseItemInfo(TPurchaseItemInfo &info);

// The header of the voucher.
struct TPurchaseHeader : TItemVoucherHeader
{
    int SupplierId = 0;
    QString SupplierName; // the supplier box's text, also the postings' description
    int InChargeId = 0;
    QString InChargeName;
    Currency PurchaseCost; // purchase.purchasecost, "제비용(+):"

    Currency Total() const { return ItemPrice + Tax - Discount + PurchaseCost + CardFee; }
};

// Writes the line's figures for the dialog's values: supply and tax by the treatment, the factors of
// the type, the quantity in (stock factor x quantity) and no quantity out.
void SetPurchaseLineFigures(TPurchaseLine &line, const TPurchaseTypeFactors &factors, int taxType,
                            Currency rate);

// The stock value a purchase line is saved with, and whether it waits for the costing instead. Receipts
// are valued at once at their price (with VAT on top or taken out as StockValueIncludeTax asks) times
// the price factor; a negative quantity in is an issue, valued later by the costing queue.
struct TPurchaseStockValue
{
    Currency Value;
    bool Queued = false;
};
TPurchaseStockValue PurchaseStockValue(Currency quantityIn, Currency unitPrice, int priceFactor, int taxType,
                                       int stockValueIncludeTax);

// Reads the voucher's header; false (header untouched) when there is no such purchase voucher.
// Throws EDatabaseError.
bool LoadPurchaseHeader(int id, TPurchaseHeader &header);
// Reads the voucher's lines in line-number order; a line whose number differs from its position gets
// the position and is marked changed (renumbered is then set). The next numbers are raised above the
// loaded ones. Throws EDatabaseError.
void LoadPurchaseLines(int id, TPurchaseLineSet &lines, bool &renumbered, int &nextSeqNo, int &nextItemNo);

// The cash line the save offers for the unpaid rest ("매입대금을 현금결제 처리하시겠습니까?"): type 202 over
// the whole units of what is unpaid, not yet added. False when nothing is unpaid.
bool CashForBalance(TPaymentLines &payments, int transactId, const QDate &date, int supplierId,
                    Currency unpaid, TPaymentRow &row);
