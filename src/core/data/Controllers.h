#pragma once

#include "base/Currency.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Writers of the voucher tables. A failing statement is reported by ExecQuery and the operation goes on,
// except inside a TTransaction (it throws) and for inserts, which always throw: a key is only ever read
// from the insert that made it.

// 1 quantity in > 0, 2 quantity in < 0, 3 quantity out > 0, 4 quantity out < 0, else 0.
int InOutTypeOf(Currency quantityIn, Currency quantityOut);

// One stock movement, in the column order of inventorytrack.
struct TInventoryLine
{
    QString TransactDate;
    int TransactId = 0;
    int ItemNo = 0;
    int ItemId = 0;
    QString InvType;
    QString InvType2;
    QString PriceType;
    Currency QuantityIn;
    Currency QuantityOut;
    Currency UnitPrice;
    Currency SupplyPrice;
    Currency Tax;
    Currency StockValue;
    QString SKey;
    int StockValueState = 0;
};

class TInventoryController
{
public:
    static int Insert(const TInventoryLine &line);
    static void Update(int pkid, const TInventoryLine &line);
    // The only write of a computed cost: it marks the movement valued.
    static void UpdateStockValue(int pkid, Currency stockValue);
    static void Delete(int pkid);
};

class TTransactLogController
{
public:
    // The memo is cut to 50 characters.
    static int Insert(const QString &entered, int transactType, Currency amount, int busiPartId,
                      int inChargeId, const QString &remark);
    static void Update(int pkid, const QString &entered, int transactType, Currency amount, int busiPartId,
                       int inChargeId, const QString &remark);
};

struct TVoucherAmounts
{
    int TaxType = 0;
    Currency TaxRate;
    Currency ItemPrice;
    Currency Tax;
    Currency ExtraCost; // salecost or purchasecost
    Currency Discount;
    Currency CardFee;
    Currency TotalPrice;
};

class TSaleController
{
public:
    // The memo is cut to 100 characters.
    static void Insert(int transactId, const TVoucherAmounts &amounts, int taxBillNo, int invoiceNo,
                       const QString &remark);
    // taxbillno and invoiceno keep their stored values.
    static void Update(int transactId, const TVoucherAmounts &amounts, const QString &remark);
    static void SetInvoiceNo(int transactId, int invoiceNo);
};

class TPurchaseController
{
public:
    static void Insert(int transactId, const TVoucherAmounts &amounts);
    static void Update(int transactId, const TVoucherAmounts &amounts);
};

// Keeps prctable: the latest unit price per item, partner and price type.
class TPrcTableController
{
public:
    static void Insert(int itemId, int busiPartId, const QString &priceType, Currency price, int transactId,
                       int itemNo, const QString &skey);
    // Takes one voucher line's price out and puts back the partner's latest remaining line.
    static void RemoveLine(int transactId, int itemNo);
    // Records the price of one voucher line; an older line never replaces a newer stored one.
    static void Upsert(int itemId, int busiPartId, const QString &priceType, Currency price, int transactId,
                       int itemNo, const QString &skey);
};

// The walks that look for the latest voucher line of an item, a partner and a price type when its price row
// goes: the item's lines newest first, which ends at the first of the partner and price type, and the
// partner's vouchers, each with its latest line of the item and price type, which ends after the last.
enum class TLatestLineWalk { Both, Item, Partner };

struct TLatestLineKey
{
    std::optional<QByteArray> Key; // none when they have no line with a key
    TLatestLineWalk AnsweredBy = TLatestLineWalk::Both;
};

// The greatest ordering key (letters compared without regard to case, as the column orders them) of the
// voucher lines (opening and adjustment lines have no transactlog row) of an item, a partner and a price
// type. Both walks take turns by the rows they have read, the first to end answering, so that the search
// reads a few times what the shorter walk does; given one walk, only that one runs (the tests compare them).
TLatestLineKey LatestLineKey(int itemId, int busiPartId, const QString &priceType,
                             TLatestLineWalk walk = TLatestLineWalk::Both);
