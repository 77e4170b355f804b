#pragma once

#include "base/Currency.h"

#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;
struct TCalcStockValueJob;

// An item's stock at a point in time: the sums of its movements' parts.
struct TStockAtDate
{
    Currency Quantity; // quantity in minus out
    Currency Value;    // stock value as stored, waiting movements (stockvaluestate 1) included as they stand

    bool operator==(const TStockAtDate &) const = default;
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

// The tax types of the purchase vouchers by their transactid, read once for a run over many items instead
// of a probe into purchase for every receipt. Where two purchase rows share a transactid, the first stored
// counts.
class TPurchaseTaxTypes
{
public:
    static TPurchaseTaxTypes Read();
    // 0 when no purchase has the transactid.
    int Of(qint64 transactId) const;

private:
    std::vector<std::pair<qint64, int>> m_byTransactId;
};

// The costing's access to an item's stock movements (inventorytrack): reading them, whole, by key or by
// key range, and writing their values. The kept running totals (TStockRun) read the movements through it.
// An empty key sorts before every other; movements without a key count as having the empty key, in the
// order of their ids.
//
// Statements are prepared on the shared connection at first use, and again when the company changed since.
class TStockMovements
{
public:
    TStockMovements();
    ~TStockMovements();
    TStockMovements(const TStockMovements &) = delete;
    TStockMovements &operator=(const TStockMovements &) = delete;

    // The job's movement (its PKId) as it is stored now, when it still waits for its cost
    // (stockvaluestate 1); false when it is gone or holds its value.
    bool Pending(TCalcStockValueJob &job);
    // The item's movements in key order, the receipts' tax types from the purchases given.
    std::vector<TStockMovement> ReadMovements(int itemId, const TPurchaseTaxTypes &taxTypes);
    std::vector<TStockMovement> ReadMovements(int itemId)
    {
        return ReadMovements(itemId, TPurchaseTaxTypes::Read());
    }
    // The key, kind and parts of the item's movements from the start key on, before the end key unless it
    // is null, in key order; an empty start takes those without a key too.
    std::vector<TStockMovement> ReadRange(int itemId, const QString &start, const QString &end);
    // Appends the key, kind and parts of the item's movements of the key, by id.
    void ReadAt(int itemId, const QString &key, std::vector<TStockMovement> &movements);
    // The sums of the parts of the item's movements from the start key on, before the end key unless it is
    // null; those without a key are left to KeylessSums.
    TStockAtDate Sums(int itemId, const QString &start, const QString &end);
    TStockAtDate KeylessSums(int itemId);
    // The stock value and quantity in of the item's latest kind-1 receipt before the key; false when there
    // is none.
    bool LatestReceipt(int itemId, const QString &key, Currency &value, Currency &quantityIn);

    // Stores a movement's value and marks it valued.
    void WriteValue(int pkid, Currency value);
    // Stores the value of a movement already marked valued, leaving the mark and the index over it alone.
    void WriteValueOnly(int pkid, Currency value);

private:
    enum TStatement {
        Movements,
        PriceFactors,
        PendingRow,
        LatestReceiptRow,
        RangeBounded,
        RangeOpen,
        RangeKeyless,
        RangeAt,
        ItemSumsFrom,
        ItemSumsRange,
        ItemSumsKeyless,
        Write,
        WriteOnly,
        StatementCount
    };
    static QString Sql(TStatement statement);
    QSqlQuery &Prepared(TStatement statement);
    // Appends the movements a range statement gives, its other values bound.
    void ReadRows(QSqlQuery &query, int itemId, std::vector<TStockMovement> &movements);
    TStockAtDate Sums(TStatement statement, int itemId, const QString &start, const QString &end);
    // Write or WriteOnly.
    void WriteValue(TStatement statement, int pkid, Currency value);

    std::array<std::unique_ptr<QSqlQuery>, StatementCount> m_statements;
};
