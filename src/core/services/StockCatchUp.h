#pragma once

#include "services/StockRun.h"

#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

class QSqlQuery;

// Brings the kept stock totals (TStockRun) of the items whose keys others left written (a copy stopped
// between its writes, an older file, an outside tool) up to date in bulk: an item's rows and blocks from
// the block of its first key written on are computed again in SQL from its movements, as a rebuild
// computes them, and its keys go. The work comes in slices of about a given number of movements, each in
// the caller's transaction and each leaving the kept totals whole for the readers and the writers: an item
// longer than what is left of a slice is done in parts, its rows after a part and its later blocks moved by
// the difference the part made. A key whose item id is not an integer names no item and is dropped; the
// keys of an item without movements leave nothing of it behind.
//
// Statements are prepared on the shared connection at first use, and again when the company changed since.
class TStockCatchUp
{
public:
    // Each item a slice takes counts as at least this many movements: its statements.
    static constexpr qint64 ItemCost = 64;

    struct TSlice
    {
        qint64 Movements = 0; // computed, with ItemCost for each item taken
        bool Left = false;    // keys are left for another slice
    };

    TStockCatchUp();
    ~TStockCatchUp();
    TStockCatchUp(const TStockCatchUp &) = delete;
    TStockCatchUp &operator=(const TStockCatchUp &) = delete;

    // Catches up about `movements` movements, at least one item's part, in the caller's transaction. The
    // items are taken in id order, going on from where the slice before ended.
    TSlice Slice(qint64 movements);

private:
    enum TStatement {
        FirstKey,
        KeyFrom,
        DropItem,
        HasFirstBlock,
        KeyAtOffset,
        KeyAfter,
        ForgetRows,
        ForgetBlocks,
        Mark,
        IsMarked,
        AnyLeft,
        // Each in two forms: a range with an end, and one to the item's end.
        RebaseBounded,
        RebaseOpen,
        CountBounded,
        CountOpen,
        DeleteRowsBounded,
        DeleteRowsOpen,
        DeleteBlocksBounded,
        DeleteBlocksOpen,
        DeleteKeysBounded,
        DeleteKeysOpen,
        InsertRowsBounded,
        InsertRowsOpen,
        InsertBlocksBounded,
        InsertBlocksOpen,
        BlockSumsBounded,
        BlockSumsOpen,
        StatementCount
    };

    // The item's movements from its first key written on, up to about `movements` of them; the movements
    // computed.
    qint64 CatchUpItem(int itemId, const QString &firstKey, qint64 movements, bool &whole);
    // The first key of the item whose movements from `start` on number more than `movements`, moved on to
    // the next key when a key at the start holds them all; null when the item has no more.
    QString PartEnd(int itemId, const QString &start, qint64 movements);
    // The next key written from the item on (every item when there is none), its item as stored.
    bool NextKey(const std::optional<qint64> &from, QVariant &item, QString &key, bool &integer);

    void MarkKey(int itemId, const QString &key);
    bool Marked(int itemId, const QString &key);
    // Runs the statement of the range [from, end) of the item (end null: to its end) with the sums bound.
    QSqlQuery &RunRange(TStatement bounded, TStatement open, int itemId, const QString &from,
                        const QString &end, const TStockSums *sums = nullptr);

    QSqlQuery &Prepared(TStatement statement);

    std::array<std::unique_ptr<QSqlQuery>, StatementCount> m_statements;
    // The kept blocks as the writers keep them.
    TStockRun m_run;
    // Where the next slice goes on from; none: from the first item.
    std::optional<qint64> m_from;
};
