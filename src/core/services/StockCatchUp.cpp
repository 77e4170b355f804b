#include "services/StockCatchUp.h"

#include "data/Dbacc.h"
#include "services/StockRunStatements.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

using namespace StockRunSql;

namespace {

// The range statements end with %1: " and skey < :end" for a range with an end, nothing for one to the
// item's end.
const char *const Sql[] = {
    // FirstKey
    "select itemid, skey, typeof(itemid) = 'integer' from stockrundirty order by itemid, skey limit 1",
    // KeyFrom: an item id that is not an integer sorts after every integer, or among them (a real)
    "select itemid, skey, typeof(itemid) = 'integer' from stockrundirty where itemid >= :from\n"
    "order by itemid, skey limit 1",
    // DropItem
    "delete from stockrundirty where itemid is :item",
    // HasFirstBlock
    "select 1 from stockblock where itemid = :item and skey = ''",
    // KeyAtOffset
    "select skey from inventorytrack where itemid = :item and skey >= :key order by skey limit 1 offset :n",
    // KeyAfter
    "select min(skey) from inventorytrack where itemid = :item and skey > :key",
    // ForgetRows
    "delete from stockrun where itemid = :item",
    // ForgetBlocks
    "delete from stockblock where itemid = :item",
    // Mark
    "insert or ignore into stockrundirty (itemid, skey) values (:item, :skey)",
    // IsMarked
    "select 1 from stockrundirty where itemid = :item and skey = :skey",
    // AnyLeft
    "select 1 from stockrundirty limit 1",
    // Rebase: the rows after a part, whose totals from their block's start become totals from the part's end
    "update stockrun set crcv = crcv - :rcv, ciss = ciss - :iss, cnet = cnet - :net, cval = cval - :val,\n"
    "  cneg = cneg - :neg\n"
    "where itemid = :item and skey >= :from%1",
    nullptr,
    // Count
    "select count(*) from stockrun where itemid = :item and skey >= :from%1",
    nullptr,
    // DeleteRows
    "delete from stockrun where itemid = :item and skey >= :from%1",
    nullptr,
    // DeleteBlocks
    "delete from stockblock where itemid = :item and skey >= :from%1",
    nullptr,
    // DeleteKeys
    "delete from stockrundirty where itemid = :item and skey >= :from%1",
    nullptr,
    // InsertRows, InsertBlocks: built below
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // BlockSums
    "select coalesce(sum(rcv), 0), coalesce(sum(iss), 0), coalesce(sum(net), 0), coalesce(sum(val), 0),\n"
    "  coalesce(sum(neg), 0) from stockblock where itemid = :item and skey >= :from%1",
    nullptr,
};

// The part of one item's movements from :from on, before :end in the form with an end, its rows and blocks
// computed as a rebuild computes them: the blocks sized by the item's movements (at least :n), the first
// starting at :from, the sums before them going on from those bound.
TStockRun::TRebuildSource PartSource(bool bounded)
{
    const QString parts = PartsSql(QStringLiteral("t."));
    TStockRun::TRebuildSource source;
    source.With =
        QStringLiteral("p(item, k1, k2, n, prcv, piss, pnet, pval, pneg) as (select :item, :from, %1, :n, "
                       ":rcv, :iss, :net, :val, :neg),\n")
            .arg(bounded ? QStringLiteral(":end") : QStringLiteral("null"));
    source.Movements =
        QStringLiteral("select t.itemid, t.skey collate nocase, t.pkid, t.inouttype, %1\n"
                       "  from p cross join inventorytrack t where t.itemid = p.item and t.skey >= p.k1%2\n"
                       "  union all select t.itemid, '', t.pkid, t.inouttype, %1\n"
                       "  from p cross join inventorytrack t where p.k1 = '' and t.itemid = p.item and "
                       "t.skey is null")
            .arg(parts, bounded ? QStringLiteral(" and t.skey < p.k2") : QString());
    source.ItemMovements = QStringLiteral("max(count(*) over (partition by itemid), (select n from p))");
    source.FirstKey = QStringLiteral("(select k1 from p)");
    source.Before = QStringLiteral("(select p%1 from p) + ");
    return source;
}

// Binds the sums to :rcv, :iss, :net, :val and :neg.
void BindSums(QSqlQuery &query, const TStockSums &s)
{
    const std::pair<const char *, qint64> sums[] = {{":rcv", s.Received},
                                                    {":iss", s.Issued},
                                                    {":net", s.Quantity},
                                                    {":val", s.Value},
                                                    {":neg", s.NegativeReceipts}};
    for (const auto &[name, value] : sums)
        query.bindValue(QLatin1String(name), value);
}

TStockSums Plus(TStockSums a, const TStockSums &b)
{
    a += b;
    return a;
}

} // namespace

TStockCatchUp::TStockCatchUp() = default;
TStockCatchUp::~TStockCatchUp() = default;

QSqlQuery &TStockCatchUp::Prepared(TStatement statement)
{
    static_assert(std::size(Sql) == StatementCount);
    std::unique_ptr<QSqlQuery> &query = m_statements[statement];
    if (Current(query))
        return *query;
    switch (statement) {
    case InsertRowsBounded:
    case InsertRowsOpen:
        return Prepare(query, TStockRun::RebuildRowsSql(PartSource(statement == InsertRowsBounded)));
    case InsertBlocksBounded:
    case InsertBlocksOpen:
        return Prepare(query, TStockRun::RebuildBlocksSql(PartSource(statement == InsertBlocksBounded)));
    default:
        break;
    }
    if (statement >= RebaseBounded) {
        // The bounded form is the first of each pair, the open one after it.
        const bool bounded = (statement - RebaseBounded) % 2 == 0;
        const char *sql = Sql[bounded ? statement : statement - 1];
        return Prepare(query,
                       QString::fromUtf8(sql).arg(bounded ? QStringLiteral(" and skey < :end") : QString()));
    }
    return Prepare(query, QString::fromUtf8(Sql[statement]));
}

QSqlQuery &TStockCatchUp::RunRange(TStatement bounded, TStatement open, int itemId, const QString &from,
                                   const QString &end, const TStockSums *sums)
{
    QSqlQuery &query = Prepared(end.isNull() ? open : bounded);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":from"), Key(from));
    if (!end.isNull())
        query.bindValue(QStringLiteral(":end"), Key(end));
    if (sums)
        BindSums(query, *sums);
    Exec(query);
    return query;
}

void TStockCatchUp::MarkKey(int itemId, const QString &key)
{
    QSqlQuery &query = Prepared(Mark);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":skey"), Key(key));
    Exec(query);
}

bool TStockCatchUp::Marked(int itemId, const QString &key)
{
    QSqlQuery &query = Prepared(IsMarked);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":skey"), Key(key));
    Exec(query);
    const bool marked = NextRow(query);
    query.finish();
    return marked;
}

QString TStockCatchUp::PartEnd(int itemId, const QString &start, qint64 movements)
{
    const auto keyAt = [&](qint64 offset) {
        QSqlQuery &query = Prepared(KeyAtOffset);
        query.bindValue(QStringLiteral(":item"), itemId);
        query.bindValue(QStringLiteral(":key"), Key(start));
        query.bindValue(QStringLiteral(":n"), offset);
        Exec(query);
        const QString key = NextRow(query) ? query.value(0).toString() : QString();
        query.finish();
        return key;
    };
    const QString end = keyAt(movements);
    if (end.isNull())
        return end;
    // A part holds every movement of its keys, and at least those of its first key.
    const QString first = keyAt(0);
    if (CompareKeys(end, first) > 0)
        return end;
    QSqlQuery &query = Prepared(KeyAfter);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":key"), Key(first));
    Exec(query);
    QString after;
    if (NextRow(query) && !query.value(0).isNull())
        after = query.value(0).toString();
    query.finish();
    return after;
}

qint64 TStockCatchUp::CatchUpItem(int itemId, const QString &firstKey, qint64 movements, bool &whole)
{
    using TBlock = TStockRun::TBlock;
    QSqlQuery &first = Prepared(HasFirstBlock);
    first.bindValue(QStringLiteral(":item"), itemId);
    Exec(first);
    const bool kept = NextRow(first);
    first.finish();
    TBlock start{QStringLiteral(""), 0, {}, {}};
    if (kept) {
        m_run.BlockAt(itemId, firstKey, start);
    } else {
        // No kept totals to go on from (never computed, or taken away): the item's are computed from its
        // start, in a first block that is to be computed whole (a key written at its start says so).
        for (const TStatement statement : {ForgetRows, ForgetBlocks}) {
            QSqlQuery &forget = Prepared(statement);
            forget.bindValue(QStringLiteral(":item"), itemId);
            Exec(forget);
        }
        m_run.WriteBlockRow(itemId, start);
        MarkKey(itemId, start.SKey);
    }

    // The rows and blocks the part ends in: a block starting where the part ends stays as it is, and one
    // it ends inside keeps its rows after the part as a block of their own, their totals counted from its
    // start. The blocks after them are then moved by what the part changed.
    const QString end = PartEnd(itemId, start.SKey, movements);
    std::optional<TBlock> rest;
    TStockSums keptBefore;
    QString shiftFrom;
    if (!end.isNull()) {
        TBlock holding;
        m_run.BlockAt(itemId, end, holding);
        if (CompareKeys(holding.SKey, end) == 0) {
            keptBefore = holding.Before;
            shiftFrom = end;
        } else {
            const TStockSums through = m_run.RowSums(itemId, holding.SKey, end);
            const QString next = m_run.NextBlockKey(itemId, holding.SKey);
            RunRange(RebaseBounded, RebaseOpen, itemId, end, next, &through);
            QSqlQuery &rows = RunRange(CountBounded, CountOpen, itemId, end, next);
            rest = TBlock{end, NextRow(rows) ? rows.value(0).toInt() : 0, holding.Own - through, {}};
            rows.finish();
            keptBefore = Plus(holding.Before, through);
            shiftFrom = next;
            // A block computed whole holds no rows to keep: neither does the rest of it.
            if (Marked(itemId, holding.SKey))
                MarkKey(itemId, end);
        }
    }

    // The blocks' size is the item's: about the movements its kept blocks count.
    const qint64 itemMovements = m_run.KeptMovements(itemId);
    RunRange(DeleteRowsBounded, DeleteRowsOpen, itemId, start.SKey, end);
    RunRange(DeleteBlocksBounded, DeleteBlocksOpen, itemId, start.SKey, end);
    qint64 computed = 0;
    for (const auto &[bounded, open] :
         {std::pair{InsertRowsBounded, InsertRowsOpen}, std::pair{InsertBlocksBounded, InsertBlocksOpen}}) {
        QSqlQuery &query = Prepared(end.isNull() ? open : bounded);
        query.bindValue(QStringLiteral(":n"), itemMovements);
        query.bindValue(QStringLiteral(":item"), itemId);
        query.bindValue(QStringLiteral(":from"), Key(start.SKey));
        if (!end.isNull())
            query.bindValue(QStringLiteral(":end"), Key(end));
        BindSums(query, start.Before);
        Exec(query);
        if (bounded == InsertRowsBounded)
            computed = query.numRowsAffected();
    }

    if (!end.isNull()) {
        QSqlQuery &sums = RunRange(BlockSumsBounded, BlockSumsOpen, itemId, start.SKey, end);
        TStockSums before = start.Before;
        if (NextRow(sums)) {
            int column = 0;
            for (qint64 *field : {&before.Received, &before.Issued, &before.Quantity, &before.Value,
                                  &before.NegativeReceipts})
                *field += Raw(sums.value(column++));
        }
        sums.finish();
        if (rest) {
            rest->Before = before;
            m_run.WriteBlockRow(itemId, *rest);
        }
        const TStockSums moved = before - keptBefore;
        if (!shiftFrom.isNull() && moved != TStockSums())
            m_run.ShiftAfter(itemId, shiftFrom, moved);
    }
    RunRange(DeleteKeysBounded, DeleteKeysOpen, itemId, start.SKey, end);
    whole = end.isNull();
    return computed;
}

bool TStockCatchUp::NextKey(const std::optional<qint64> &from, QVariant &item, QString &key, bool &integer)
{
    QSqlQuery &query = Prepared(from ? KeyFrom : FirstKey);
    if (from)
        query.bindValue(QStringLiteral(":from"), *from);
    Exec(query);
    const bool found = NextRow(query);
    if (found) {
        item = query.value(0);
        key = query.value(1).toString();
        integer = query.value(2).toInt() != 0;
    }
    query.finish();
    return found;
}

TStockCatchUp::TSlice TStockCatchUp::Slice(qint64 movements)
{
    TSlice slice;
    bool wrapped = !m_from;
    while (slice.Movements < movements) {
        QVariant item;
        QString key;
        bool integer = false;
        if (!NextKey(m_from, item, key, integer)) {
            if (wrapped)
                break;
            // Keys before where the last slice ended (of items written since, or ids that are reals).
            m_from.reset();
            wrapped = true;
            continue;
        }
        slice.Movements += ItemCost;
        const qint64 id = item.toLongLong();
        // Items are numbered within an int: an id past that names none either.
        if (!integer || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) {
            QSqlQuery &drop = Prepared(DropItem);
            drop.bindValue(QStringLiteral(":item"), item);
            Exec(drop);
            // A value the driver could not give back as stored: every key of no item at once.
            if (drop.numRowsAffected() == 0)
                StockRunSql::Exec(
                    QStringLiteral("delete from stockrundirty where typeof(itemid) <> 'integer'"));
            continue;
        }
        const int itemId = int(id);
        bool whole = false;
        slice.Movements +=
            CatchUpItem(itemId, key, std::max<qint64>(1, movements - slice.Movements + ItemCost), whole);
        if (!whole) {
            m_from = itemId; // the rest of the item first
            break;
        }
        m_from = qint64(itemId) + 1;
    }
    QSqlQuery &left = Prepared(AnyLeft);
    Exec(left);
    slice.Left = NextRow(left);
    left.finish();
    return slice;
}
