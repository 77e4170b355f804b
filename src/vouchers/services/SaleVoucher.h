#pragma once

#include "base/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

// A sales voucher as its window holds it until the save: the header, the item lines with their states,
// the per-item facts of the item panels, and the arithmetic of lines and totals.

// Line states: what the next save does with a line.
enum TLineState { lsUnchanged = 0, lsNew = 1, lsChanged = 2, lsDeleted = 3 };

// The item lines of a sales or purchase voucher in voucher order. Deleted lines (state 3) stay until the
// save but are not visible: the grid, the counts, the totals and the navigation see only the visible ones.
template<class TLine> class TVoucherLineSet
{
public:
    std::vector<TLine> Lines;

    int VisibleCount() const
    {
        int count = 0;
        for (const TLine &line : Lines) {
            if (line.State < lsDeleted)
                ++count;
        }
        return count;
    }
    // The position in Lines of the visible line n (0-based), or -1.
    int IndexOfVisible(int n) const
    {
        if (n < 0)
            return -1;
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (Lines[i].State < lsDeleted && n-- == 0)
                return int(i);
        }
        return -1;
    }
    // The visible number of the line at Lines[index], or -1 for a deleted one.
    int VisibleNumber(int index) const
    {
        if (index < 0 || size_t(index) >= Lines.size() || Lines[size_t(index)].State >= lsDeleted)
            return -1;
        int n = 0;
        for (int i = 0; i < index; ++i) {
            if (Lines[size_t(i)].State < lsDeleted)
                ++n;
        }
        return n;
    }
    TLine &Visible(int n) { return Lines[size_t(IndexOfVisible(n))]; }
    const TLine &Visible(int n) const { return Lines[size_t(IndexOfVisible(n))]; }

    // The current line's visible number, -1 with none.
    int Current = -1;
    TLine *CurrentLine()
    {
        const int index = IndexOfVisible(Current);
        return index < 0 ? nullptr : &Lines[size_t(index)];
    }
    // Appends the line and makes it current.
    void Append(const TLine &line)
    {
        Lines.push_back(line);
        Current = VisibleNumber(int(Lines.size()) - 1);
    }
    // A line never saved goes at once; a saved one is marked deleted for the next save.
    void DeleteCurrent()
    {
        const int index = IndexOfVisible(Current);
        if (index < 0)
            return;
        if (Lines[size_t(index)].State == lsNew)
            Lines.erase(Lines.begin() + index);
        else
            Lines[size_t(index)].State = lsDeleted;
        const int count = VisibleCount();
        if (Current >= count)
            Current = count - 1;
    }
    // Every unchanged line becomes changed (the date or the partner, part of every line, changed).
    void MarkAllChanged()
    {
        for (TLine &line : Lines) {
            if (line.State == lsUnchanged)
                line.State = lsChanged;
        }
    }
    void Clear()
    {
        Lines.clear();
        Current = -1;
    }
};

// What the item lines (inventorytrack rows) of the sales and purchase vouchers share.
struct TItemVoucherLine
{
    int SeqNo = 0;
    QString ItemName;
    QString SubItemName;
    QString ShortName;
    QString StockUnit;
    Currency Quantity; // as the user sees it
    Currency UnitPrice;
    Currency SupplyPrice;
    Currency Tax;
    int PKId = 0; // 0 until saved
    int ItemNo = 0;
    int ItemId = 0;
    QString PriceType;
    Currency StockValue; // as loaded, or as the last save valued it
    QString SKey;
    int StockFactor = 0;
    int PriceFactor = 1;
    int State = lsUnchanged;
    Currency QuantityIn;
    Currency QuantityOut;

protected:
    TItemVoucherLine(const QString &priceType, int stockFactor)
        : PriceType(priceType)
        , StockFactor(stockFactor)
    {}
};

// One item line of a sales voucher; QuantityOut is -StockFactor x Quantity.
struct TSaleLine : TItemVoucherLine
{
    TSaleLine()
        : TItemVoucherLine(QStringLiteral("최종단가"), -1)
    {}
    QString SaleType = QStringLiteral("매출");
};

using TSaleLineSet = TVoucherLineSet<TSaleLine>;

// Per-item facts shown while a sales or purchase voucher is entered; one per item that occurs on it.
struct TVoucherItemInfo
{
    enum Flags { LoadPrice = 1, LoadItem = 2, NewFlags = 7 };
    int ItemId = 0;
    int BusiPartId = 0; // the partner whose latest price is shown
    Currency LastPrice;
    Currency OptimalStock;
    Currency OnHand;
    Currency AverageCost;
    int InfoFlags = NewFlags;
};
// Loads the item's stock and cost when the flags ask for it and clears that flag. Throws EDatabaseError.
void LoadVoucherItemStock(TVoucherItemInfo &info);

// The sales voucher's item facts: the customer's latest sale of the item and its price type.
struct TItemInfo : TVoucherItemInfo
{
    QString LastSaleDate; // "yyyy-mm-dd", empty when none
    QString LastPriceType = QStringLiteral("최종단가");
};

// The record of the item in the list, or nullptr; TInfo is the sales or purchase voucher's record.
template<class TInfo> TInfo *FindVoucherItemInfo(std::vector<TInfo> &list, int itemId)
{
    for (TInfo &info : list) {
        if (info.ItemId == itemId)
            return &info;
    }
    return nullptr;
}
// Adds a record for every visible line's item that has none yet, to be loaded for the partner.
template<class TInfo, class TLine>
void AddMissingVoucherItemInfo(std::vector<TInfo> &list, const TVoucherLineSet<TLine> &lines, int partnerId)
{
    for (const TLine &line : lines.Lines) {
        if (line.State >= lsDeleted || FindVoucherItemInfo(list, line.ItemId))
            continue;
        TInfo info;
        info.ItemId = line.ItemId;
        info.BusiPartId = partnerId;
        list.push_back(info);
    }
}

// The record of the item in the list, or nullptr.
TItemInfo *FindItemInfo(std::vector<TItemInfo> &list, int itemId);
// Adds a record for every line's item that has none yet (to be loaded for the customer).
void AddMissingItemInfo(std::vector<TItemInfo> &list, const TSaleLineSet &lines, int customerId);
// Loads what the flags ask for (the customer's latest price, the item's stock and cost) and clears them.
void LoadItemInfo(TItemInfo &info);

// What the headers of the sales and purchase vouchers share.
struct TItemVoucherHeader
{
    int Id = 0; // transactlog.pkid; 0 until the first save
    QDate Date;
    int TaxType = 1;
    Currency TaxRate;
    Currency ItemPrice;
    Currency Tax;
    Currency Discount;
    Currency CardFee;
    QString Remark;   // transactlog.remark
    QByteArray Stamp; // the stored voucher as loaded or last saved (StoredVoucherStamp)
};

// The header of the voucher.
struct TSaleHeader : TItemVoucherHeader
{
    int CustomerId = 0;
    QString CustomerName; // the customer box's text, also the postings' description
    int SalesmanId = 0;
    QString SalesmanName;
    Currency OtherCost;      // sale.salecost
    QString StatementRemark; // sale.remark
    int TaxBillNo = 0;
    int InvoiceNo = 0;

    Currency Total() const { return ItemPrice + Tax - Discount + OtherCost + CardFee; }
};

// The VAT treatment names in code order 1..5.
const QStringList &TaxTypeNames();
QString TaxTypeName(int taxType);
// Whether the treatment has a rate (1 on top, 2 included).
inline bool TaxTypeHasRate(int taxType)
{
    return taxType == 1 || taxType == 2;
}

// The stock direction and price sign of a sale kind: 매출 (-1, 1), 환입 (1, -1), 대여 (-1, 1), any other
// (-1, 0).
void SaleKindFactors(const QString &kind, int &stockFactor, int &priceFactor);
inline const QStringList &SaleKinds()
{
    static const QStringList kinds = {QStringLiteral("매출"), QStringLiteral("환입"), QStringLiteral("기증"),
                                      QStringLiteral("대여"), QStringLiteral("샘플"), QStringLiteral("지원")};
    return kinds;
}

// Supply amount and VAT of quantity x unit price: the amount cut to whole units, then split by the
// treatment (tax on top for 1, inside for 2, none otherwise); a quantity of 0 has neither.
void LineAmounts(Currency quantity, Currency unitPrice, int taxType, Currency rate, Currency &supply,
                 Currency &tax);
// Recomputes supply and tax of every visible line for the treatment and rate; a line whose figures
// change is marked changed. The unit prices stay.
template<class TLine> void RecalcLinesForTaxType(TVoucherLineSet<TLine> &lines, int taxType, Currency rate)
{
    for (TLine &line : lines.Lines) {
        if (line.State >= lsDeleted)
            continue;
        Currency supply;
        Currency tax;
        LineAmounts(line.Quantity, line.UnitPrice, taxType, rate, supply, tax);
        if (supply != line.SupplyPrice || tax != line.Tax) {
            line.SupplyPrice = supply;
            line.Tax = tax;
            if (line.State == lsUnchanged)
                line.State = lsChanged;
        }
    }
}
// Lowers the line's unit price by the percentage and recomputes its amounts, each rounded by the options;
// an unchanged line becomes changed.
void DiscountLine(TSaleLine &line, Currency percentage, int taxType, Currency rate);

// The amount rounded by the options.
Currency RoundedAmount(Currency value);
// Sets the header's item price and tax from the visible lines (times their price factors, rounded by the
// options); figures that already agree with the unrounded sums are kept.
template<class THeader, class TLine>
void RecalcItemTotals(THeader &header, const TVoucherLineSet<TLine> &lines)
{
    Currency items;
    Currency taxes;
    for (const TLine &line : lines.Lines) {
        if (line.State >= lsDeleted)
            continue;
        items += Currency(line.PriceFactor) * line.SupplyPrice;
        taxes += Currency(line.PriceFactor) * line.Tax;
    }
    if (items != header.ItemPrice || taxes != header.Tax) {
        header.ItemPrice = RoundedAmount(items);
        header.Tax = RoundedAmount(taxes);
    }
}
// The discount box: a trailing "%" takes that share of item price + tax; otherwise the amount. Whole
// units; what is no figure (the windows refuse it before) counts 0.
Currency DiscountFromText(const QString &text, Currency itemPriceAndTax);
// The other-cost box: whole units, 0 for what is not a number.
Currency OtherCostFromText(const QString &text);

// Reads the header row the sales and purchase vouchers share: transactlog t with the voucher's table
// (alias v, its further columns named in columns) and the names of the partner and the person in charge.
// Sets the shared part of header and the party; null (all untouched) when there is no such voucher.
// Throws EDatabaseError.
std::unique_ptr<QSqlQuery> OpenItemVoucherHeader(int id, const char *table, const char *columns,
                                                 TItemVoucherHeader &header, int &partnerId,
                                                 QString &partnerName, int &inChargeId,
                                                 QString &inChargeName);
// Reads the voucher's header; false (header untouched) when there is no such sales voucher.
// Throws EDatabaseError.
bool LoadSaleHeader(int id, TSaleHeader &header);
// Reads the voucher's lines in line-number order; a line whose number differs from its position gets
// the position and is marked changed (renumbered is then set). The next numbers are raised above the
// loaded ones. Throws EDatabaseError.
void LoadSaleLines(int id, TSaleLineSet &lines, bool &renumbered, int &nextSeqNo, int &nextItemNo);
// The line reading shared by the sales and purchase vouchers: quantity is the expression of the shown
// quantity over the type table joined by typeJoin (alias st); a line whose type has no row there gets its
// factors and quantity from noTypeRow. Throws EDatabaseError.
template<class TLine>
void LoadVoucherLines(int id, const char *quantity, const char *typeJoin, QString TLine::*typeField,
                      const std::function<void(TLine &)> &noTypeRow, TVoucherLineSet<TLine> &lines,
                      bool &renumbered, int &nextSeqNo, int &nextItemNo);

// The customer's facts shown beside the voucher.
struct TCustomerInfo
{
    int Id = 0;
    QString Alias;
    QString ShortName;
    QString PhoneNumber;
    QString FaxNumber;
    QString LastTransact;
    Currency CreditLimit;
    Currency Receivable;
    Currency Payable;
};
// Reads the customer (cleared when there is none). Throws EDatabaseError.
void LoadCustomerInfo(int id, TCustomerInfo &info);
