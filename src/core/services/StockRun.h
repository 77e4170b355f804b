#pragma once

#include "base/Currency.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QSqlQuery;

// The totals of an item's movements before a point in key order (skey, then pkid).
struct TStockRunTotals
{
    Currency Received;        // kinds 1 and 4: quantity in minus out
    Currency Issued;          // kinds 2 and 3: quantity out minus in
    Currency Quantity;        // every kind: quantity in minus out
    Currency Value;           // every kind: stock value
    int NegativeReceipts = 0; // receipts whose quantity is below zero
    QString LastReceiptKey;   // the latest kind-1 receipt's key; empty when there is none
};

// One row of the kept totals: the movement's own part and the totals through it, in 1/10000.
struct TStockRunRow
{
    QString SKey;
    int PKId = 0;
    qint64 Received = 0;
    qint64 Value = 0;
    qint64 TotalReceived = 0;
    qint64 TotalIssued = 0;
    qint64 TotalQuantity = 0;
    qint64 TotalValue = 0;
    int NegativeReceipts = 0;
    QString LastReceiptKey; // null when there is none

    bool operator==(const TStockRunRow &) const = default;
};

// One movement of an item as the cost recalculation reads it.
struct TStockMovement
{
    int PKId = 0;
    QString SKey;
    int InOutType = 0;
    QString InvType;
    Currency QuantityIn;
    Currency QuantityOut;
    Currency UnitPrice;
    Currency StockValue;
    int StockValueState = 0;
    int TaxType = 0;      // of the purchase voucher of a kind-1 movement; 0 when there is none
    Currency PriceFactor; // of the purchase sub-type when invtype is '매입' and it has one, else 1
    // Quantity in minus out, and the stock value, in 1/10000 as the kept totals count them.
    qint64 NetRaw = 0;
    qint64 ValueRaw = 0;
};

// The running totals kept per item (tables stockrun and stockrunitem) and the costing's access to the
// movements. Statements are prepared on the shared connection at first use, and again when the company
// changed since.
class TStockRun
{
public:
    TStockRun();
    ~TStockRun();
    TStockRun(const TStockRun &) = delete;
    TStockRun &operator=(const TStockRun &) = delete;

    // Brings the item's stale totals up to date; nothing when none is stale.
    void Refresh(int itemId);
    // The totals of the item's movements before the key, up to date.
    TStockRunTotals Before(int itemId, const QString &key);
    // First in, first out: the cost of the quantity taken from the receipts, in key order, after the
    // quantity issued before. Valid while no receipt before has a negative quantity (the received totals
    // then rise with the key).
    Currency LayerCost(int itemId, Currency issuedBefore, Currency quantity);
    // The stock value and quantity in of the item's movement with the key; false when there is none.
    bool MovementAt(int itemId, const QString &key, Currency &value, Currency &quantityIn);

    // The item's movements in key order.
    std::vector<TStockMovement> ReadMovements(int itemId);
    // Stores a movement's value and marks it valued.
    void WriteValue(int pkid, Currency value);
    // Makes the item's totals those of the movements as given (their values as now stored), writing only
    // the rows that differ; the last write clears the item's stale mark. Runs in the caller's
    // transaction; any prefix of its writes only brings rows to the truth.
    void Rebuild(int itemId, const std::vector<TStockMovement> &movements);

    // The item's kept rows in key order.
    std::vector<TStockRunRow> Rows(int itemId);
    // The rows the movements make.
    static std::vector<TStockRunRow> Compute(const std::vector<TStockMovement> &movements);
    // Recomputes every item's totals from the movements (schema upgrade, bulk loads).
    static void RebuildAll();

private:
    enum TStatement {
        DirtyKey,
        DeleteFrom,
        DeleteAll,
        InsertFrom,
        InsertAll,
        Clean,
        Totals,
        Layers,
        Movement,
        Movements,
        PriceFactors,
        Write,
        KeptRows,
        Insert,
        UpdateValues,
        UpdateRow,
        DeleteRow,
        StatementCount
    };
    QSqlQuery &Prepared(TStatement statement);

    std::array<std::unique_ptr<QSqlQuery>, StatementCount> m_statements;
};
