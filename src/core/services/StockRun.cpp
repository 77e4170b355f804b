#include "services/StockRun.h"

#include "data/Dbacc.h"
#include "services/MonthTotals.h"
#include "services/StockRunStatements.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

using namespace StockRunSql;

namespace {

// The rows of a block after the last key written in it, whose own parts stay: their totals move by the
// difference the keys written made.
const QString ShiftRowsSql =
    QStringLiteral("update stockrun set crcv = crcv + :rcv, ciss = ciss + :iss, cnet = cnet + :net,\n"
                   "  cval = cval + :val, cneg = cneg + :neg\n"
                   "where itemid = :item and skey > :last%1");

const QString KeptSql =
    QStringLiteral("select skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg from stockrun\n"
                   "where itemid = :item and skey >= :start%1 order by skey, pkid");

// Each item of b(id, f) with its movements from the key f up to k.key summed, in the books of the schema:
// the stock a read adds to an item's kept totals before f. An item's movements are summed in one walk of
// its index by a subquery of its own, which gives the two sums as a pair (json_array), so that no table of
// the movements summed is made and sorted by item first; those without a key count when f is the empty
// key. Its columns: the item's id, then quantity and value as SummedSql gives them.
QString SummedCte(const QString &schema)
{
    const QString pair = QStringLiteral("json_array(sum(%1), sum(%2))")
                             .arg(NetPartSql(QStringLiteral("t.")), ValuePartSql(QStringLiteral("t.")));
    return QStringLiteral("s(id, keyed, keyless) as (select b.id,\n"
                          "  (select %2 from %1.inventorytrack t\n"
                          "    where t.itemid = b.id and t.skey >= b.f and t.skey < k.key),\n"
                          "  case when b.f = '' and k.key > '' then (select %2 from %1.inventorytrack t\n"
                          "    where t.itemid = b.id and t.skey is null) end\n"
                          "  from b cross join k where b.f < k.key)\n")
        .arg(schema, pair);
}

// The summed part of an item's stock in s: its quantity (0) or its value (1).
QString SummedSql(int index)
{
    return QStringLiteral("coalesce(json_extract(s.keyed, '$[%1]'), 0) + coalesce(json_extract(s.keyless, "
                          "'$[%1]'), 0)")
        .arg(index);
}

// The stock before the key (:key) of every item from :lo through :hi (one item: both its id), in the
// books of the schema, read without writing. Each item with kept totals or keys written since has its kept
// totals before the key, or before its first key written when that comes earlier (b.upto), and then its
// movements from that key up to the key summed (s); the kept totals before a key hold only the movements
// before it while no key before it was written. The items are stepped through the blocks' keys, one probe
// each; the block before b.upto (bl) and its last row before it (r) are one probe each, whatever the
// columns read.
QString StockAtSql(const QString &schema)
{
    return QStringLiteral(
               "with recursive k(key, lo, hi) as (select :key, :lo, :hi),\n"
               "i(id) as (\n"
               "  select min(itemid) from %1.stockblock\n"
               "  where itemid >= (select lo from k) and itemid <= (select hi from k)\n"
               "  union all select (select min(itemid) from %1.stockblock\n"
               "    where itemid > i.id and itemid <= (select hi from k)) from i\n"
               "  where i.id is not null),\n"
               "d(id, f) as (select itemid, min(skey) from %1.stockrundirty\n"
               "  where itemid >= (select lo from k) and itemid <= (select hi from k) group by itemid),\n"
               "u(id, f, upto) as (select x.id, d.f, case when d.f < k.key then d.f else k.key end\n"
               "  from (select id from i where id is not null union select id from d) x cross join k\n"
               "  left join d on d.id = x.id),\n"
               "b(id, f, upto, bs) as (select u.id, u.f, u.upto,\n"
               "  (select max(skey) from %1.stockblock where itemid = u.id and skey < u.upto) from u),\n"
               "%2"
               "select b.id, coalesce(bl.pnet, 0) + coalesce(r.cnet, 0) + %3,\n"
               "  coalesce(bl.pval, 0) + coalesce(r.cval, 0) + %4\n"
               "from b left join %1.stockblock bl on bl.itemid = b.id and bl.skey = b.bs\n"
               "left join %1.stockrun r on (r.itemid, r.skey, r.pkid) = (select itemid, skey, pkid from\n"
               "  %1.stockrun where itemid = b.id and skey >= bl.skey and skey < b.upto\n"
               "  order by skey desc, pkid desc limit 1)\n"
               "left join s on s.id = b.id")
        .arg(schema, SummedCte(schema), SummedSql(0), SummedSql(1));
}

// The stock before the key (:key) of every item of the item table, in the books of the schema, summed
// from the movements alone as StockAtSql sums an item's from its first key written, taken as the empty key:
// for books whose kept totals are not known to be theirs.
QString SummedStockAtSql(const QString &schema)
{
    return QStringLiteral("with k(key) as (select :key),\n"
                          "b(id, f) as (select pkid, '' from %1.item),\n"
                          "%2"
                          "select s.id, %3, %4 from s")
        .arg(schema, SummedCte(schema), SummedSql(0), SummedSql(1));
}

QHash<int, TStockAtDate> ReadStockAt(QSqlQuery &query)
{
    QHash<int, TStockAtDate> stock;
    while (NextRow(query)) {
        stock.insert(query.value(0).toInt(),
                     {Currency::fromRaw(Raw(query.value(1))), Currency::fromRaw(Raw(query.value(2)))});
    }
    query.finish();
    return stock;
}

// Binds the key and the items of StockAtSql: every item, or the one given.
void BindStockAt(QSqlQuery &query, const QString &key, std::optional<int> item = std::nullopt)
{
    query.bindValue(QStringLiteral(":key"), Key(key));
    query.bindValue(QStringLiteral(":lo"), item ? qlonglong(*item) : std::numeric_limits<qlonglong>::min());
    query.bindValue(QStringLiteral(":hi"), item ? qlonglong(*item) : std::numeric_limits<qlonglong>::max());
}

const char *const Sql[] = {
    // DirtyKeys
    "select skey from stockrundirty where itemid = :item order by skey",
    // StaleBefore
    "select 1 from stockrundirty where itemid = :item and skey < :key limit 1",
    // BlockOf
    "select skey, cnt, rcv, iss, net, val, neg, prcv, piss, pnet, pval, pneg from stockblock\n"
    "where itemid = :item and skey <= :key order by skey desc limit 1",
    // NextBlock
    "select skey from stockblock where itemid = :item and skey > :key order by skey limit 1",
    // BlockList
    "select skey, cnt, rcv, iss, net, val, neg, prcv, piss, pnet, pval, pneg from stockblock\n"
    "where itemid = :item order by skey",
    // BlockBefore
    "select skey, prcv, piss, pnet, pval, pneg from stockblock\n"
    "where itemid = :item and skey < :key order by skey desc limit 1",
    // RowBefore
    "select crcv, ciss, cnet, cval, cneg from stockrun\n"
    "where itemid = :item and skey >= :start and skey < :key order by skey desc, pkid desc limit 1",
    // FirstLayerBlock: before the key the received totals rise with it, so the last block starting at or
    // below the quantity issued is also the one of the highest received total and key among those
    "select skey, prcv, rcv, cnt from stockblock where itemid = :item and prcv <= :issued and skey < :key\n"
    "order by prcv desc, skey desc limit 1",
    // Layers
    "select rcv, val from stockrun where itemid = :item and skey >= :start and rcv <> 0 order by skey, pkid",
    // LayersPassing: the same from a large block, whose rows of a received total at or below the quantity
    // issued are passed over here, as the walk would pass over them (:end and :end2: the next block's key)
    "select rcv, val, crcv, coalesce(skey < :end, 1) from stockrun\n"
    "where itemid = :item and skey >= :start and rcv <> 0 and (coalesce(skey >= :end2, 0) or crcv > :skip)\n"
    "order by skey, pkid",
    // KeptCount
    "select sum(cnt) from stockblock where itemid = :item",
    // AllItemsAt, KeptBounded, KeptOpen, ShiftRowsBounded, ShiftRowsOpen: built below
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // InsertRow
    "insert or replace into stockrun (itemid, skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg)\n"
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
    // DeleteRow
    "delete from stockrun where itemid = :item and skey = :skey and pkid = :pkid",
    // InsertBlock
    "insert or replace into stockblock (itemid, skey, cnt, rcv, iss, net, val, neg, prcv, piss, pnet, pval, "
    "pneg)\n"
    "values (:item, :skey, :cnt, :rcv, :iss, :net, :val, :neg, :prcv, :piss, :pnet, :pval, :pneg)",
    // DeleteBlock
    "delete from stockblock where itemid = :item and skey = :skey",
    // Shift
    "update stockblock set prcv = prcv + :rcv, piss = piss + :iss, pnet = pnet + :net, pval = pval + :val,\n"
    "  pneg = pneg + :neg\n"
    "where itemid = :item and skey >= :from",
    // ShiftIssued: the received totals, which the layer index holds, stay
    "update stockblock set piss = piss + :iss, pnet = pnet + :net, pval = pval + :val, pneg = pneg + :neg\n"
    "where itemid = :item and skey >= :from",
    // CleanItem
    "delete from stockrundirty where itemid = :item",
};

bool IsReceipt(int kind)
{
    return kind == 1 || kind == 4;
}

TStockSums SumsOf(const TStockMovement &m)
{
    const bool receipt = IsReceipt(m.InOutType);
    TStockSums s;
    s.Received = receipt ? m.NetRaw : 0;
    s.Issued = (m.InOutType == 2 || m.InOutType == 3) ? -m.NetRaw : 0;
    s.Quantity = m.NetRaw;
    s.Value = m.ValueRaw;
    s.NegativeReceipts = (receipt && m.NetRaw < 0) ? 1 : 0;
    return s;
}

// The rows of the movements from..to, their totals running on from the given ones.
void AppendRows(std::vector<TStockRunRow> &rows, const std::vector<TStockMovement> &movements,
                std::size_t from, std::size_t to, TStockSums total = {})
{
    for (std::size_t i = from; i < to; ++i) {
        const TStockMovement &m = movements[i];
        const TStockSums own = SumsOf(m);
        total += own;
        rows.push_back({m.SKey, m.PKId, own.Received, own.Value, total});
    }
}

// Where the movements of a block of an item of the movements given split into blocks of the item's size:
// the first movement of each block after the first. Movements of one key stay in one block, since blocks
// are told apart by key.
std::vector<std::size_t> SplitPoints(const std::vector<TStockMovement> &movements, qint64 itemMovements)
{
    std::vector<std::size_t> points;
    const std::size_t size = std::size_t(TStockRun::BlockRowsFor(itemMovements));
    if (movements.size() <= std::max(std::size_t(TStockRun::MaxBlockRows), 2 * size))
        return points;
    for (std::size_t i = size; i < movements.size(); i += size) {
        while (i < movements.size() && CompareKeys(movements[i].SKey, movements[i - 1].SKey) == 0)
            ++i;
        if (i >= movements.size())
            break;
        points.push_back(i);
    }
    return points;
}

TStockSums ReadSums(const QSqlQuery &query, int first)
{
    TStockSums s;
    s.Received = Raw(query.value(first));
    s.Issued = Raw(query.value(first + 1));
    s.Quantity = Raw(query.value(first + 2));
    s.Value = Raw(query.value(first + 3));
    s.NegativeReceipts = Raw(query.value(first + 4));
    return s;
}

// The columns of one set of sums.
constexpr int SumColumns = 5;

// Binds the sums to the names, from the one at first on (the ones before it are not in the statement).
void BindSums(QSqlQuery &query, const char *const names[SumColumns], const TStockSums &s, int first = 0)
{
    const qint64 values[SumColumns] = {s.Received, s.Issued, s.Quantity, s.Value, s.NegativeReceipts};
    for (int i = first; i < SumColumns; ++i)
        query.bindValue(QLatin1String(names[i]), values[i]);
}

const char *const BlockOwnNames[SumColumns] = {":rcv", ":iss", ":net", ":val", ":neg"};
const char *const BlockBeforeNames[SumColumns] = {":prcv", ":piss", ":pnet", ":pval", ":pneg"};

TStockRunTotals TotalsOf(const TStockSums &s)
{
    TStockRunTotals totals;
    totals.Received = Currency::fromRaw(s.Received);
    totals.Issued = Currency::fromRaw(s.Issued);
    totals.Quantity = Currency::fromRaw(s.Quantity);
    totals.Value = Currency::fromRaw(s.Value);
    totals.NegativeReceipts = int(s.NegativeReceipts);
    return totals;
}

// Beyond any item's history.
constexpr int MaxRowsOfABlock = 1 << 16;

// Every key of a movement on or before any date sorts below this one.
const QString AfterEveryDate = KeyAfter(QDate());

} // namespace

TStockSums &TStockSums::operator+=(const TStockSums &other)
{
    Received += other.Received;
    Issued += other.Issued;
    Quantity += other.Quantity;
    Value += other.Value;
    NegativeReceipts += other.NegativeReceipts;
    return *this;
}

TStockSums TStockSums::operator-(const TStockSums &other) const
{
    TStockSums d = *this;
    d.Received -= other.Received;
    d.Issued -= other.Issued;
    d.Quantity -= other.Quantity;
    d.Value -= other.Value;
    d.NegativeReceipts -= other.NegativeReceipts;
    return d;
}

int TStockRun::BlockRowsFor(qint64 itemMovements)
{
    // The greatest power of two up to the square root of twice the movements: a back-dated movement then
    // costs about as much in the rows of its block it moves as in the blocks after it.
    int rows = BlockRows;
    while (rows < MaxRowsOfABlock && 2 * qint64(rows) * rows <= itemMovements)
        rows *= 2;
    return rows;
}

TStockRun::TStockRun() = default;
TStockRun::~TStockRun() = default;

QSqlQuery &TStockRun::Prepared(TStatement statement)
{
    static_assert(std::size(Sql) == StatementCount);
    std::unique_ptr<QSqlQuery> &query = m_statements[statement];
    if (Current(query))
        return *query;
    switch (statement) {
    case KeptBounded:
        return Prepare(query, KeptSql.arg(QStringLiteral(" and skey < :end")));
    case KeptOpen:
        return Prepare(query, KeptSql.arg(QString()));
    case ShiftRowsBounded:
        return Prepare(query, ShiftRowsSql.arg(QStringLiteral(" and skey < :end")));
    case ShiftRowsOpen:
        return Prepare(query, ShiftRowsSql.arg(QString()));
    case AllItemsAt:
        return Prepare(query, StockAtSql(QStringLiteral("main")));
    default:
        return Prepare(query, QString::fromUtf8(Sql[statement]));
    }
}

std::vector<TStockRun::TBlock> TStockRun::Blocks(int itemId)
{
    QSqlQuery &query = Prepared(BlockList);
    query.bindValue(QStringLiteral(":item"), itemId);
    Exec(query);
    std::vector<TBlock> blocks;
    while (NextRow(query))
        blocks.push_back({query.value(0).toString(), query.value(1).toInt(), ReadSums(query, 2),
                          ReadSums(query, 2 + SumColumns)});
    query.finish();
    return blocks;
}

bool TStockRun::BlockAt(int itemId, const QString &key, TBlock &block)
{
    QSqlQuery &query = Prepared(BlockOf);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":key"), Key(key));
    Exec(query);
    const bool found = NextRow(query);
    if (found)
        block = {query.value(0).toString(), query.value(1).toInt(), ReadSums(query, 2),
                 ReadSums(query, 2 + SumColumns)};
    query.finish();
    return found;
}

QString TStockRun::NextBlockKey(int itemId, const QString &start)
{
    QSqlQuery &query = Prepared(NextBlock);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":key"), Key(start));
    Exec(query);
    const QString end = NextRow(query) ? query.value(0).toString() : QString();
    query.finish();
    return end;
}

std::vector<TStockRunRow> TStockRun::KeptRange(int itemId, const QString &start, const QString &end)
{
    QSqlQuery &query = Prepared(end.isNull() ? KeptOpen : KeptBounded);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":start"), Key(start));
    if (!end.isNull())
        query.bindValue(QStringLiteral(":end"), Key(end));
    Exec(query);
    std::vector<TStockRunRow> rows;
    while (NextRow(query))
        rows.push_back({query.value(0).toString(), query.value(1).toInt(), Raw(query.value(2)),
                        Raw(query.value(3)), ReadSums(query, 4)});
    query.finish();
    return rows;
}

void TStockRun::WriteRows(int itemId, const std::vector<TStockRunRow> &kept,
                          const std::vector<TStockRunRow> &rows)
{
    QHash<int, const TStockRunRow *> byId;
    byId.reserve(qsizetype(kept.size()));
    for (const TStockRunRow &row : kept)
        byId.insert(row.PKId, &row);
    QSqlQuery &remove = Prepared(DeleteRow);
    const auto removeRow = [&](const TStockRunRow &row) {
        remove.bindValue(QStringLiteral(":item"), itemId);
        remove.bindValue(QStringLiteral(":skey"), Key(row.SKey));
        remove.bindValue(QStringLiteral(":pkid"), row.PKId);
        Exec(remove);
    };
    QSqlQuery &insert = Prepared(InsertRow);
    for (const TStockRunRow &row : rows) {
        const TStockRunRow *old = byId.take(row.PKId);
        if (old && *old == row)
            continue;
        if (old && old->SKey != row.SKey)
            removeRow(*old);
        // Bound by position: a rebuild of every item writes each row once.
        const qint64 values[] = {
            row.Received,       row.Value,       row.Total.Received,        row.Total.Issued,
            row.Total.Quantity, row.Total.Value, row.Total.NegativeReceipts};
        insert.bindValue(0, itemId);
        insert.bindValue(1, Key(row.SKey));
        insert.bindValue(2, row.PKId);
        for (int i = 0; i < int(std::size(values)); ++i)
            insert.bindValue(3 + i, values[i]);
        Exec(insert);
    }
    // Rows of movements gone from the block: deleted, moved, or written past the triggers.
    for (const TStockRunRow *row : std::as_const(byId))
        removeRow(*row);
}

qint64 TStockRun::KeptMovements(int itemId)
{
    QSqlQuery &query = Prepared(KeptCount);
    query.bindValue(QStringLiteral(":item"), itemId);
    Exec(query);
    const qint64 count = NextRow(query) ? Raw(query.value(0)) : 0;
    query.finish();
    return count;
}

TStockSums TStockRun::RowSums(int itemId, const QString &start, const QString &key)
{
    QSqlQuery &query = Prepared(RowBefore);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":start"), Key(start));
    query.bindValue(QStringLiteral(":key"), Key(key));
    Exec(query);
    const TStockSums sums = NextRow(query) ? ReadSums(query, 0) : TStockSums();
    query.finish();
    return sums;
}

void TStockRun::WriteBlockRow(int itemId, const TBlock &block)
{
    QSqlQuery &query = Prepared(InsertBlock);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":skey"), Key(block.SKey));
    query.bindValue(QStringLiteral(":cnt"), block.Rows);
    BindSums(query, BlockOwnNames, block.Own);
    BindSums(query, BlockBeforeNames, block.Before);
    Exec(query);
}

void TStockRun::DeleteBlockRow(int itemId, const QString &start)
{
    QSqlQuery &query = Prepared(DeleteBlock);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":skey"), Key(start));
    Exec(query);
}

void TStockRun::ShiftAfter(int itemId, const QString &from, const TStockSums &delta)
{
    // An issue moves no received total: its shift leaves the layer index alone.
    const bool received = delta.Received != 0;
    QSqlQuery &query = Prepared(received ? Shift : ShiftIssued);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":from"), Key(from));
    BindSums(query, BlockOwnNames, delta, received ? 0 : 1);
    Exec(query);
}

void TStockRun::Clean(int itemId)
{
    QSqlQuery &query = Prepared(CleanItem);
    query.bindValue(QStringLiteral(":item"), itemId);
    Exec(query);
}

TStockSums TStockRun::WriteBlock(int itemId, const TBlock &kept, const QString &end, const TStockSums &before,
                                 const std::vector<TStockMovement> &movements, bool first,
                                 qint64 itemMovements)
{
    std::vector<std::size_t> bounds = SplitPoints(movements, itemMovements);
    bounds.insert(bounds.begin(), 0);
    bounds.push_back(movements.size());
    std::vector<TStockRunRow> rows;
    rows.reserve(movements.size());
    TStockSums prefix = before;
    TStockSums total;
    for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
        const std::size_t from = rows.size();
        AppendRows(rows, movements, bounds[b], bounds[b + 1]);
        TBlock block;
        block.SKey = b == 0 ? kept.SKey : movements[bounds[b]].SKey;
        block.Rows = int(bounds[b + 1] - bounds[b]);
        block.Own = rows.size() > from ? rows.back().Total : TStockSums();
        block.Before = prefix;
        if (b == 0 && block.Rows == 0 && !first)
            DeleteBlockRow(itemId, kept.SKey);
        else if (b != 0 || !(block == kept))
            WriteBlockRow(itemId, block);
        prefix += block.Own;
        total += block.Own;
    }
    WriteRows(itemId, KeptRange(itemId, kept.SKey, end), rows);
    return total;
}

TStockSums TStockRun::WriteBlockFrom(int itemId, const TBlock &block, const QStringList &keys,
                                     const QString &end)
{
    const QString &from = keys.front();
    // The item's movements in its other blocks: a sum over every block, read once.
    std::optional<qint64> others;
    const auto othersCount = [&] {
        if (!others)
            others = KeptMovements(itemId) - block.Rows;
        return *others;
    };
    const auto whole = [&] {
        const std::vector<TStockMovement> movements = m_movements.ReadRange(itemId, block.SKey, end);
        return WriteBlock(itemId, block, end, block.Before, movements, block.SKey.isEmpty(),
                          othersCount() + qint64(movements.size()));
    };
    // A key written at the block's start takes the whole block: movements without a key go by their ids,
    // which the keys cannot tell, and a block the catch-up left to be computed whole holds no rows to keep.
    if (from.isEmpty() || CompareKeys(from, block.SKey) == 0)
        return whole();
    // The rows before the first key written stand: the totals go on from the last of them.
    const TStockSums through = RowSums(itemId, block.SKey, from);
    // The rows after it whose key was not written keep their own parts (their totals' differences): only
    // the movements of the keys written are read. Those after the last key written only move, in one
    // statement.
    const QString &last = keys.back();
    std::vector<TStockRunRow> kept;
    bool rowsAfter = false;
    {
        QSqlQuery &query = Prepared(end.isNull() ? KeptOpen : KeptBounded);
        query.bindValue(QStringLiteral(":item"), itemId);
        query.bindValue(QStringLiteral(":start"), Key(from));
        if (!end.isNull())
            query.bindValue(QStringLiteral(":end"), Key(end));
        Exec(query);
        while (NextRow(query)) {
            const QString skey = query.value(0).toString();
            if (CompareKeys(skey, last) > 0) {
                rowsAfter = true;
                break;
            }
            kept.push_back(
                {skey, query.value(1).toInt(), Raw(query.value(2)), Raw(query.value(3)), ReadSums(query, 4)});
        }
        query.finish();
    }
    const TStockSums keptThrough = kept.empty() ? through : kept.back().Total;
    std::vector<TStockMovement> movements;
    for (const QString &key : keys)
        m_movements.ReadAt(itemId, key, movements);
    struct TPart
    {
        const QString *SKey;
        int PKId;
        TStockSums Own;
    };
    std::vector<TPart> parts;
    parts.reserve(kept.size() + movements.size());
    TStockSums previous = through;
    auto written = keys.cbegin();
    for (const TStockRunRow &row : kept) {
        const TStockSums own = row.Total - previous;
        previous = row.Total;
        while (written != keys.cend() && CompareKeys(*written, row.SKey) < 0)
            ++written;
        if (written == keys.cend() || CompareKeys(*written, row.SKey) != 0)
            parts.push_back({&row.SKey, row.PKId, own});
    }
    for (const TStockMovement &m : movements)
        parts.push_back({&m.SKey, m.PKId, SumsOf(m)});
    const int count = block.Rows - int(kept.size()) + int(parts.size());
    // A block grown past its size is split, and an emptied one goes: both take the whole block.
    if (count == 0 || (count > MaxBlockRows && count > MaxBlockRowsFor(othersCount() + count)))
        return whole();
    std::sort(parts.begin(), parts.end(), [](const TPart &a, const TPart &b) {
        const int order = CompareKeys(*a.SKey, *b.SKey);
        return order != 0 ? order < 0 : a.PKId < b.PKId;
    });

    std::vector<TStockRunRow> rows;
    rows.reserve(parts.size());
    TStockSums total = through;
    for (const TPart &part : parts) {
        total += part.Own;
        rows.push_back({*part.SKey, part.PKId, part.Own.Received, part.Own.Value, total});
    }
    WriteRows(itemId, kept, rows);
    const TStockSums moved = total - keptThrough;
    if (rowsAfter && moved != TStockSums()) {
        QSqlQuery &shift = Prepared(end.isNull() ? ShiftRowsOpen : ShiftRowsBounded);
        shift.bindValue(QStringLiteral(":item"), itemId);
        shift.bindValue(QStringLiteral(":last"), Key(last));
        if (!end.isNull())
            shift.bindValue(QStringLiteral(":end"), Key(end));
        BindSums(shift, BlockOwnNames, moved);
        Exec(shift);
    }
    TStockSums own = block.Own;
    own += moved;
    const TBlock now{block.SKey, count, own, block.Before};
    if (!(now == block))
        WriteBlockRow(itemId, now);
    return now.Own;
}

void TStockRun::Refresh(int itemId)
{
    QStringList dirty;
    {
        QSqlQuery &query = Prepared(DirtyKeys);
        query.bindValue(QStringLiteral(":item"), itemId);
        Exec(query);
        while (NextRow(query))
            dirty << query.value(0).toString();
        query.finish();
    }
    if (dirty.isEmpty())
        return;

    TTransaction transaction;
    TBlock block;
    if (!BlockAt(itemId, QStringLiteral(""), block) || !block.SKey.isEmpty()) {
        // The item's first movements: its first block covers every key.
        Rebuild(itemId, m_movements.ReadRange(itemId, QString(), QString()));
        transaction.Commit();
        return;
    }
    // The blocks holding the keys written, each once, in key order. Each is read when its turn comes, so
    // that it holds the differences of the blocks before it; a block split here ends where it ended.
    for (qsizetype i = 0; i < dirty.size();) {
        BlockAt(itemId, dirty[i], block);
        const QString end = NextBlockKey(itemId, block.SKey);
        qsizetype next = i + 1;
        while (next < dirty.size() && (end.isNull() || CompareKeys(dirty[next], end) < 0))
            ++next;
        const TStockSums delta = WriteBlockFrom(itemId, block, dirty.mid(i, next - i), end) - block.Own;
        if (delta != TStockSums() && !end.isNull())
            ShiftAfter(itemId, end, delta);
        i = next;
    }
    Clean(itemId);
    transaction.Commit();
}

void TStockRun::Rebuild(int itemId, const std::vector<TStockMovement> &movements)
{
    std::vector<TBlock> blocks = Blocks(itemId);
    if (blocks.empty() || !blocks.front().SKey.isEmpty())
        blocks.insert(blocks.begin(), TBlock{QStringLiteral(""), 0, {}, {}});
    TStockSums before;
    auto m = movements.cbegin();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const QString end = i + 1 < blocks.size() ? blocks[i + 1].SKey : QString();
        const auto last = end.isNull() ? movements.cend()
                                       : std::find_if(m, movements.cend(), [&end](const TStockMovement &x) {
                                             return CompareKeys(x.SKey, end) >= 0;
                                         });
        before += WriteBlock(itemId, blocks[i], end, before, std::vector<TStockMovement>(m, last), i == 0,
                             qint64(movements.size()));
        m = last;
    }
    Clean(itemId);
}

TStockRunTotals TStockRun::Before(int itemId, const QString &key)
{
    // The kept rows and blocks before the key hold only movements before it: keys written at or after it
    // leave them as they are, so the costing of a movement need not first bring in its own write.
    QSqlQuery &stale = Prepared(StaleBefore);
    stale.bindValue(QStringLiteral(":item"), itemId);
    stale.bindValue(QStringLiteral(":key"), Key(key));
    Exec(stale);
    const bool refresh = NextRow(stale);
    stale.finish();
    if (refresh)
        Refresh(itemId);
    return KeptBefore(itemId, key);
}

TStockRunTotals TStockRun::KeptBefore(int itemId, const QString &key)
{
    QSqlQuery &block = Prepared(BlockBefore);
    block.bindValue(QStringLiteral(":item"), itemId);
    block.bindValue(QStringLiteral(":key"), key);
    Exec(block);
    if (!NextRow(block)) {
        block.finish();
        return {};
    }
    const QString start = block.value(0).toString();
    TStockSums sums = ReadSums(block, 1);
    block.finish();
    QSqlQuery &row = Prepared(RowBefore);
    row.bindValue(QStringLiteral(":item"), itemId);
    row.bindValue(QStringLiteral(":start"), Key(start));
    row.bindValue(QStringLiteral(":key"), key);
    Exec(row);
    if (NextRow(row))
        sums += ReadSums(row, 0);
    row.finish();
    return TotalsOf(sums);
}

Currency TStockRun::LayerCost(int itemId, const QString &key, Currency issuedBefore, Currency quantity)
{
    QSqlQuery &block = Prepared(FirstLayerBlock);
    block.bindValue(QStringLiteral(":item"), itemId);
    block.bindValue(QStringLiteral(":issued"), qlonglong(issuedBefore.raw()));
    block.bindValue(QStringLiteral(":key"), key);
    Exec(block);
    // None when less than nothing was issued (returns of goods sold): the walk starts at the first block.
    QString start = QStringLiteral("");
    qint64 before = 0;
    TBlock first;
    if (NextRow(block)) {
        start = block.value(0).toString();
        before = Raw(block.value(1));
        first.Own.Received = Raw(block.value(2));
        first.Rows = block.value(3).toInt();
        block.finish();
    } else {
        block.finish();
        BlockAt(itemId, start, first);
    }
    // A block of a few dozen is walked whole; the rows a large one passes over are left in the statement.
    const bool large = first.Rows > MaxBlockRows;
    QSqlQuery &layers = Prepared(large ? LayersPassing : Layers);
    layers.bindValue(QStringLiteral(":item"), itemId);
    layers.bindValue(QStringLiteral(":start"), Key(start));
    if (large) {
        const QString end = NextBlockKey(itemId, start);
        layers.bindValue(QStringLiteral(":end"), end.isNull() ? QVariant() : Key(end));
        layers.bindValue(QStringLiteral(":end2"), end.isNull() ? QVariant() : Key(end));
        layers.bindValue(QStringLiteral(":skip"), qlonglong(issuedBefore.raw() - before));
    }
    Exec(layers);
    // The received total through a row of a large first block is its block's and its own; past that block
    // the walk adds the rows up from the block's end.
    Currency through = Currency::fromRaw(before);
    bool past = !large;
    Currency taken;
    Currency cost;
    while (taken < quantity && NextRow(layers)) {
        const Currency qty = Currency::fromRaw(Raw(layers.value(0)));
        if (large && layers.value(3).toInt() != 0) {
            through = Currency::fromRaw(before + Raw(layers.value(2)));
        } else {
            if (!past)
                through = Currency::fromRaw(before + first.Own.Received);
            past = true;
            through += qty;
        }
        if (qty <= Currency() || through <= issuedBefore)
            continue;
        const Currency part = std::min({qty, through - issuedBefore, quantity - taken});
        cost += part * (Currency::fromRaw(Raw(layers.value(1))) / qty);
        taken += part;
    }
    layers.finish();
    return cost;
}

TStockAtDate TStockRun::StockAt(int itemId, const QString &key)
{
    // Read without writing, so that looking at an item never waits for the books or commits; the same
    // statement as for every item.
    QSqlQuery &query = Prepared(AllItemsAt);
    BindStockAt(query, key.isNull() ? AfterEveryDate : key, itemId);
    Exec(query);
    return ReadStockAt(query).value(itemId);
}

TStockAtDate TStockRun::Stock(int itemId)
{
    return StockAt(itemId, QString());
}

QHash<int, TStockAtDate> TStockRun::Stock()
{
    return StockAt(AfterEveryDate);
}

QHash<int, TStockAtDate> TStockRun::StockAt(const QString &key)
{
    QSqlQuery &query = Prepared(AllItemsAt);
    BindStockAt(query, key);
    Exec(query);
    return ReadStockAt(query);
}

namespace {

// A statement of every item's stock run once on a connection of its own, its key bound by bind.
QHash<int, TStockAtDate> ReadStockOnce(const QSqlDatabase &db, const QString &sql,
                                       const std::function<void(QSqlQuery &)> &bind)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Fail(query.lastError());
    bind(query);
    Exec(query);
    return ReadStockAt(query);
}

} // namespace

QHash<int, TStockAtDate> TStockRun::StockThrough(const QSqlDatabase &db, const QString &schema,
                                                 const QDate &date)
{
    return ReadStockOnce(db, StockAtSql(schema),
                         [&date](QSqlQuery &query) { BindStockAt(query, KeyAfter(date)); });
}

QHash<int, TStockAtDate> TStockRun::SummedThrough(const QSqlDatabase &db, const QString &schema,
                                                  const QDate &date)
{
    return ReadStockOnce(db, SummedStockAtSql(schema), [&date](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":key"), KeyAfter(date));
    });
}

TStockValues TStockRun::ValuesAt(const QString &key)
{
    // Every item's sums are the movements' sums: the month totals give them without a walk over the items.
    const std::array<Currency, 4> values = MonthTotals::StockValues(key);
    return {values[0], values[1], values[2], values[3]};
}

TStockAtDate TStockRun::StockBefore(int itemId, const QDate &date)
{
    return StockAt(itemId, KeyBefore(date));
}

TStockAtDate TStockRun::StockThrough(int itemId, const QDate &date)
{
    return StockAt(itemId, KeyAfter(date));
}

QHash<int, TStockAtDate> TStockRun::StockBefore(const QDate &date)
{
    return StockAt(KeyBefore(date));
}

QHash<int, TStockAtDate> TStockRun::StockThrough(const QDate &date)
{
    return StockAt(KeyAfter(date));
}

QHash<int, TStockAtDate> TStockRun::StockBeforeKey(const QString &key)
{
    return StockAt(key);
}

TStockValues TStockRun::ValuesBefore(const QDate &date)
{
    return ValuesAt(KeyBefore(date));
}

TStockValues TStockRun::ValuesThrough(const QDate &date)
{
    return ValuesAt(KeyAfter(date));
}

std::vector<TStockRunRow> TStockRun::Compute(const std::vector<TStockMovement> &movements)
{
    std::vector<TStockRunRow> rows;
    rows.reserve(movements.size());
    AppendRows(rows, movements, 0, movements.size());
    return rows;
}

std::vector<TStockRunRow> TStockRun::Rows(int itemId)
{
    const std::vector<TBlock> blocks = Blocks(itemId);
    std::vector<TStockRunRow> rows = KeptRange(itemId, QStringLiteral(""), QString());
    std::size_t b = 0;
    for (TStockRunRow &row : rows) {
        while (b + 1 < blocks.size() && CompareKeys(blocks[b + 1].SKey, row.SKey) <= 0)
            ++b;
        if (b < blocks.size())
            row.Total += blocks[b].Before;
    }
    return rows;
}

void TStockRun::RebuildAll(const std::function<void(int done, int items)> &progress)
{
    TTransaction transaction;
    Exec(QStringLiteral("delete from stockrun"));
    Exec(QStringLiteral("delete from stockblock"));
    Exec(QStringLiteral("delete from stockrundirty"));
    std::vector<int> items;
    {
        const auto q = OpenDataSet(QStringLiteral(
            "select distinct itemid from inventorytrack where itemid is not null order by itemid"));
        while (NextRow(*q))
            items.push_back(q->value(0).toInt());
    }
    TStockRun run;
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        const std::vector<TStockMovement> movements =
            run.m_movements.ReadRange(items[i], QString(), QString());
        run.WriteBlock(items[i], TBlock{QStringLiteral(""), 0, {}, {}}, QString(), {}, movements, true,
                       qint64(movements.size()));
        if (progress)
            progress(i + 1, count);
    }
    transaction.Commit();
}

namespace {

// TStockRun::BlockRowsFor an item of n movements, in SQL.
QString BlockRowsSql()
{
    QString sql = QStringLiteral("case");
    for (int rows = MaxRowsOfABlock; rows > TStockRun::BlockRows; rows /= 2)
        sql += QStringLiteral(" when n >= %1 then %2").arg(qint64(rows) * rows / 2).arg(rows);
    return sql + QStringLiteral(" else %1 end").arg(TStockRun::BlockRows);
}

// The movements of the source with their parts (m), numbered in key order per item (r), and put in blocks
// of the item's size by where their key starts, so that a key stays in one block; an item of MaxBlockRows
// or fewer is one block (b).
QString MovementBlocksSql(const TStockRun::TRebuildSource &source)
{
    return QStringLiteral(
               "with %1m(itemid, k, pkid, kind, net, val) as (%2),\n"
               "r as (select itemid, k, pkid,\n"
               "  case when kind in (1, 4) then net else 0 end as rcv,\n"
               "  case when kind in (2, 3) then -net else 0 end as iss, net, val,\n"
               "  case when kind in (1, 4) and net < 0 then 1 else 0 end as neg,\n"
               "  row_number() over (partition by itemid order by k collate nocase, pkid) - 1 as rn,\n"
               "  %3 as n from m),\n"
               "f as (select *, min(rn) over (partition by itemid, k collate nocase) as kn from r),\n"
               "b as (select *, case when n <= %4 then 0 else kn / (%5) end as blk from f)\n")
        .arg(source.With, source.Movements, source.ItemMovements)
        .arg(TStockRun::MaxBlockRows)
        .arg(BlockRowsSql());
}

} // namespace

QString TStockRun::RebuildRowsSql(const TRebuildSource &source)
{
    const QString running =
        QStringLiteral("over (partition by itemid, blk order by rn rows between unbounded preceding and "
                       "current row)");
    return QStringLiteral(
               "insert into %1.stockrun (itemid, skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg)\n")
               .arg(source.Schema) +
           MovementBlocksSql(source) +
           QStringLiteral(
               "select itemid, k, pkid, rcv, val, sum(rcv) %1, sum(iss) %1, sum(net) %1, sum(val) %1,\n"
               "  sum(neg) %1 from b")
               .arg(running);
}

QString TStockRun::RebuildBlocksSql(const TRebuildSource &source)
{
    const QString before = QStringLiteral(
        "over (partition by itemid order by blk rows between unbounded preceding and 1 preceding), 0)");
    QStringList sums;
    for (const char *column : {"rcv", "iss", "net", "val", "neg"}) {
        sums << QStringLiteral("%1coalesce(sum(sum(%2)) %3")
                    .arg(source.Before.isEmpty() ? QString() : source.Before.arg(QLatin1String(column)),
                         QLatin1String(column), before);
    }
    return QStringLiteral(
               "insert into %1.stockblock (itemid, skey, cnt, rcv, iss, net, val, neg, prcv, piss, "
               "pnet, pval, pneg)\n")
               .arg(source.Schema) +
           MovementBlocksSql(source) +
           QStringLiteral("select itemid, case when blk = 0 then %1 else min(k) end, count(*), sum(rcv), "
                          "sum(iss),\n  sum(net), sum(val), sum(neg), %2\nfrom b group by itemid, blk")
               .arg(source.FirstKey, sums.join(QStringLiteral(",\n  ")));
}

void TStockRun::RebuildAll(const QSqlDatabase &db, const QString &schema)
{
    const auto exec = [&db](const QString &sql) {
        QSqlQuery query(db);
        if (!query.exec(sql))
            Fail(query.lastError());
    };
    for (const char *table : {"stockrun", "stockblock", "stockrundirty"})
        exec(QStringLiteral("delete from %1.%2").arg(schema, QLatin1String(table)));
    // Every item's movements; the first block of an item starts at the empty key.
    TRebuildSource source;
    source.Schema = schema;
    source.Movements =
        QStringLiteral("select itemid, coalesce(skey, '') collate nocase, pkid, inouttype, %1\n"
                       "  from %2.inventorytrack where itemid is not null")
            .arg(PartsSql(QString()), schema);
    exec(RebuildRowsSql(source));
    exec(RebuildBlocksSql(source));
}
