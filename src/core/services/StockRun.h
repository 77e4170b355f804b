#pragma once

#include "base/Currency.h"
#include "services/StockMovements.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

// The totals of an item's movements before a point in key order (skey, then pkid).
struct TStockRunTotals
{
    Currency Received;        // kinds 1 and 4: quantity in minus out
    Currency Issued;          // kinds 2 and 3: quantity out minus in
    Currency Quantity;        // every kind: quantity in minus out
    Currency Value;           // every kind: stock value
    int NegativeReceipts = 0; // receipts whose quantity is below zero
};

// The sums the kept totals hold, in 1/10000.
struct TStockSums
{
    qint64 Received = 0;
    qint64 Issued = 0;
    qint64 Quantity = 0;
    qint64 Value = 0;
    qint64 NegativeReceipts = 0;

    TStockSums &operator+=(const TStockSums &other);
    TStockSums operator-(const TStockSums &other) const;
    bool operator==(const TStockSums &) const = default;
};

// One row of the kept totals: the movement's own part and the totals through it, in 1/10000.
struct TStockRunRow
{
    QString SKey;
    int PKId = 0;
    qint64 Received = 0;
    qint64 Value = 0;
    TStockSums Total;

    bool operator==(const TStockRunRow &) const = default;
};

// The stock value of every item at a point in time, and the values of the movements up to it with a
// quantity in, with a quantity out and of the sales, from the month totals.
struct TStockValues
{
    Currency Value;
    Currency ValueIn;
    Currency ValueOut;
    Currency SaleValue;
};

// The running totals kept per item of its movements in key order: brought up to date by the writers, read
// without writing by everyone else.
//
// An item's movements, in key order, fall into blocks (table stockblock: the block's first
// key, its own sums and the sums of the item's blocks before it); each movement's row in stockrun holds
// its own part and the sums through it from the start of its block. The totals before any key are then
// one block and one row: two index probes. The triggers on inventorytrack only note the keys written
// (stockrundirty); before the costing reads an item's totals, each block holding such a key is computed
// again from its first key written to its last, its rows after that and the blocks after it get the
// difference, so a back-dated movement costs a block and the block sums after it, not the item's whole
// later history. Blocks hold a few dozen movements, more for an item of a long history: about the square
// root of twice its movements, so that both the rows of a block and the blocks after it stay in the
// hundreds. A block that grows past twice its size is split. Readers never write: they take the kept
// totals before an item's first key written and sum its movements from there.
//
// The movements are read through Movements(). Statements are prepared on the shared connection at first
// use, and again when the company changed since.
class TStockRun
{
public:
    // A rebuilt block holds about BlockRows movements, or BlockRowsFor its item's; one that grows past
    // twice that is split. An item of MaxBlockRows movements or fewer is one block.
    static constexpr int BlockRows = 32;
    static constexpr int MaxBlockRows = 2 * BlockRows;
    static int BlockRowsFor(qint64 itemMovements);
    static int MaxBlockRowsFor(qint64 itemMovements) { return 2 * BlockRowsFor(itemMovements); }

    TStockRun();
    ~TStockRun();
    TStockRun(const TStockRun &) = delete;
    TStockRun &operator=(const TStockRun &) = delete;

    // Brings the item's kept totals up to date with its movements; nothing when no key was written.
    void Refresh(int itemId);
    // The totals of the item's movements before the key, for the costing, which writes: the kept totals
    // are brought up to date first when a key before this one was written since.
    TStockRunTotals Before(int itemId, const QString &key);
    // First in, first out: the cost of the quantity taken from the receipts, in key order, after the
    // quantity issued before the key. Valid while no receipt before the key has a negative quantity (the
    // received totals then rise with the key) and the receipts before it cover the quantity.
    Currency LayerCost(int itemId, const QString &key, Currency issuedBefore, Currency quantity);

    // Stock at a date, counting every movement of the item (openings, adjustments and assemblies
    // included) by its ordering key, whose first ten characters are its date: before the date, or on and
    // before it. Movements without a key count before every date. A null date has nothing before it and
    // everything through it. Read without writing, never stale: an item's kept totals count up to the
    // first key written since they were brought up to date, and its movements from there on are summed;
    // an item whose totals are up to date costs two index probes. The forms without an item answer every
    // item that has movements (others are missing, i.e. 0) in one statement, so from one state of the books.
    TStockAtDate StockBefore(int itemId, const QDate &date);
    TStockAtDate StockThrough(int itemId, const QDate &date);
    QHash<int, TStockAtDate> StockBefore(const QDate &date);
    QHash<int, TStockAtDate> StockThrough(const QDate &date);
    // The same before a key of a day's movements (the stock adjustment's: after every voucher of its day).
    QHash<int, TStockAtDate> StockBeforeKey(const QString &key);
    // The same through the date, in the books of the schema on another connection (the period closing's,
    // with the old books attached).
    static QHash<int, TStockAtDate> StockThrough(const QSqlDatabase &db, const QString &schema,
                                                 const QDate &date);
    // The same of every item of the item table, summed from the movements alone as a read sums an item's
    // from its first key written: for books whose kept totals are not known to be theirs, or are damaged.
    static QHash<int, TStockAtDate> SummedThrough(const QSqlDatabase &db, const QString &schema,
                                                  const QDate &date);
    // The same, summed over every item, with the values in, out and of the sales.
    TStockValues ValuesBefore(const QDate &date);
    TStockValues ValuesThrough(const QDate &date);
    // Every movement of the item, keyless ones included, read the same way; of every item at once.
    TStockAtDate Stock(int itemId);
    QHash<int, TStockAtDate> Stock();

    // The access to the movements the totals are read from and kept with.
    TStockMovements &Movements() { return m_movements; }

    // Makes the item's totals those of the movements as given (the item's all, their values as now
    // stored), keeping its blocks where they are and writing only the rows that differ. Runs in the
    // caller's transaction.
    void Rebuild(int itemId, const std::vector<TStockMovement> &movements);

    // The item's kept rows in key order, with the totals through each from the item's first movement.
    std::vector<TStockRunRow> Rows(int itemId);
    // The rows the movements make.
    static std::vector<TStockRunRow> Compute(const std::vector<TStockMovement> &movements);
    // Recomputes every item's totals from the movements (schema upgrade, bulk loads).
    // progress, when given, is told the items done and their number after each item.
    static void RebuildAll(const std::function<void(int done, int items)> &progress = {});
    // The same in the books of the schema on another connection (a wizard's), in statements alone and in
    // the caller's transaction: no key written stays.
    static void RebuildAll(const QSqlDatabase &db, const QString &schema);

    // What the statements of a rebuild in SQL compute kept rows and blocks from: the movements Movements
    // selects (columns itemid, k: the key, '' for none, pkid, kind: the inouttype, and the parts as
    // StockRunSql::PartsSql gives them), each item's in blocks of the size ItemMovements (an expression over
    // them, with the window functions of their item) gives. An item's first block starts at FirstKey, and
    // Before, given, is added to the sums before each block ("%1" standing for rcv, iss, net, val, neg).
    // With comes first among the common table expressions (parameters, for one).
    struct TRebuildSource
    {
        QString Schema = QStringLiteral("main");
        QString With;
        QString Movements;
        QString ItemMovements = QStringLiteral("count(*) over (partition by itemid)");
        QString FirstKey = QStringLiteral("''");
        QString Before;
    };
    // The insert of the rows, and of the blocks, the movements make.
    static QString RebuildRowsSql(const TRebuildSource &source);
    static QString RebuildBlocksSql(const TRebuildSource &source);

private:
    // The catch-up of keys left by others computes parts of items in SQL on the blocks kept here.
    friend class TStockCatchUp;

    struct TBlock
    {
        QString SKey;
        int Rows = 0;
        TStockSums Own;
        TStockSums Before;
        bool operator==(const TBlock &) const = default;
    };
    // The item's stock before the key (a null key: every movement), read without writing.
    TStockAtDate StockAt(int itemId, const QString &key);
    // The kept totals before the key as they stand: those of the movements before it while no key before
    // it was written since.
    TStockRunTotals KeptBefore(int itemId, const QString &key);
    QHash<int, TStockAtDate> StockAt(const QString &key);
    TStockValues ValuesAt(const QString &key);
    std::vector<TBlock> Blocks(int itemId);
    // The block holding the key (the last one starting at or before it); false when there is none.
    bool BlockAt(int itemId, const QString &key, TBlock &block);
    // The key of the block after the one starting at the key; a null string when it is the last.
    QString NextBlockKey(int itemId, const QString &start);
    std::vector<TStockRunRow> KeptRange(int itemId, const QString &start, const QString &end);
    TStockSums WriteBlock(int itemId, const TBlock &kept, const QString &end, const TStockSums &before,
                          const std::vector<TStockMovement> &movements, bool first, qint64 itemMovements);
    // The item's movements the kept blocks count.
    qint64 KeptMovements(int itemId);
    // Computes the block again from the first of the keys written in it (in key order) on, keeping its
    // rows before; the block's own sums as they are now.
    TStockSums WriteBlockFrom(int itemId, const TBlock &block, const QStringList &keys, const QString &end);
    void WriteRows(int itemId, const std::vector<TStockRunRow> &kept, const std::vector<TStockRunRow> &rows);
    // The totals through the last row of the block starting at `start` before the key.
    TStockSums RowSums(int itemId, const QString &start, const QString &key);
    void WriteBlockRow(int itemId, const TBlock &block);
    void DeleteBlockRow(int itemId, const QString &start);
    void ShiftAfter(int itemId, const QString &from, const TStockSums &delta);
    void Clean(int itemId);

    enum TStatement {
        DirtyKeys,
        StaleBefore,
        BlockOf,
        NextBlock,
        BlockList,
        BlockBefore,
        RowBefore,
        FirstLayerBlock,
        Layers,
        LayersPassing,
        KeptCount,
        AllItemsAt,
        KeptBounded,
        KeptOpen,
        ShiftRowsBounded,
        ShiftRowsOpen,
        InsertRow,
        DeleteRow,
        InsertBlock,
        DeleteBlock,
        Shift,
        ShiftIssued,
        CleanItem,
        StatementCount
    };
    QSqlQuery &Prepared(TStatement statement);

    std::array<std::unique_ptr<QSqlQuery>, StatementCount> m_statements;
    TStockMovements m_movements;
};
