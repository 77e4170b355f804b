#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QHash>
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

// An item's stock at a point in time, from the kept totals.
struct TStockAtDate
{
    Currency Quantity; // quantity in minus out
    Currency Value;    // stock value as stored, waiting movements (stockvaluestate 1) included as they stand

    bool operator==(const TStockAtDate &) const = default;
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

// A movement waiting for its cost, as it is stored now.
struct TPendingMovement
{
    int ItemId = 0;
    QDate Date;
    int TransactId = 0;
    int ItemNo = 0;
    Currency QuantityIn;
    Currency QuantityOut;
    QString SKey;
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

    // Stock at a date, counting every movement of the item (openings, adjustments and assemblies
    // included) by its ordering key, whose first ten characters are its date: before the date, or on and
    // before it. Movements without a key count before every date. A null date has nothing before it and
    // everything through it. The kept totals are brought up to date first; then each item costs two index
    // probes. The forms without an item answer every item that has movements (others are missing, i.e. 0).
    TStockAtDate StockBefore(int itemId, const QDate &date);
    TStockAtDate StockThrough(int itemId, const QDate &date);
    QHash<int, TStockAtDate> StockBefore(const QDate &date);
    QHash<int, TStockAtDate> StockThrough(const QDate &date);

    // The movement as it is stored now, when it still waits for its cost (stockvaluestate 1); false when
    // it is gone or holds its value.
    bool Pending(int pkid, TPendingMovement &movement);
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
    TStockAtDate StockAt(int itemId, const QString &key);
    QHash<int, TStockAtDate> StockAt(const QString &key);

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
        StaleItems,
        AllItemsAt,
        PendingRow,
        StatementCount
    };
    QSqlQuery &Prepared(TStatement statement);

    std::array<std::unique_ptr<QSqlQuery>, StatementCount> m_statements;
};
