#include "services/StockRun.h"

#include "data/Dbacc.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Quantities and values in whole 1/10000, rounded as the sums of the costing round them.
const QString MovementParts = QStringLiteral(
    "select itemid, coalesce(skey, '') as k, pkid, n,\n"
    "  case when inouttype in (1, 4) then n else 0 end as rcv,\n"
    "  case when inouttype in (2, 3) then -n else 0 end as iss,\n"
    "  cast(round(coalesce(stockvalue, 0) * 10000) as integer) as val,\n"
    "  case when inouttype in (1, 4) and n < 0 then 1 else 0 end as neg,\n"
    "  case when inouttype = 1 then coalesce(skey, '') end as rk\n"
    "from (select itemid, skey, pkid, inouttype, stockvalue,\n"
    "        cast(round((coalesce(quantityin, 0) - coalesce(quantityout, 0)) * 10000) as integer) as n\n"
    "      from inventorytrack where %1)");

const QString RunColumns =
    QStringLiteral("itemid, skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg, lastrkey");

// The totals through each row: the sums of the rows up to it in key order, on top of the base.
QString InsertSql(const QString &where, const QString &partition, const QString &base)
{
    const QString baseJoin = base.isEmpty() ? QString() : QStringLiteral("left join (%1) b on 1\n").arg(base);
    const auto from = [&base](const char *column) {
        return base.isEmpty() ? QString() : QStringLiteral("coalesce(b.%1, 0) + ").arg(QLatin1String(column));
    };
    return QStringLiteral("insert into stockrun (%1)\n"
                          "select m.itemid, m.k, m.pkid, m.rcv, m.val,\n"
                          "  %2sum(m.rcv) over w, %3sum(m.iss) over w, %4sum(m.n) over w,\n"
                          "  %5sum(m.val) over w, %6sum(m.neg) over w, coalesce(max(m.rk) over w%7)\n"
                          "from (%8) m\n%9"
                          "window w as (%10order by m.k collate nocase, m.pkid rows unbounded preceding)")
        .arg(RunColumns, from("crcv"), from("ciss"), from("cnet"), from("cval"), from("cneg"),
             base.isEmpty() ? QStringLiteral(", null") : QStringLiteral(", b.lastrkey"),
             MovementParts.arg(where), baseJoin, partition);
}

const char *const Sql[] = {
    // DirtyKey
    "select dirtykey from stockrunitem where itemid = :item",
    // DeleteFrom
    "delete from stockrun where itemid = :item and skey >= :key",
    // DeleteAll
    "delete from stockrun where itemid = :item",
    // InsertFrom, InsertAll: built below
    nullptr,
    nullptr,
    // Clean
    "update stockrunitem set dirtykey = null where itemid = :item and dirtykey is not null",
    // Totals
    "select crcv, ciss, cnet, cval, cneg, lastrkey from stockrun\n"
    "where itemid = :item and skey < :key order by skey desc, pkid desc limit 1",
    // Layers
    "select crcv, rcv, val from stockrun where itemid = :item and rcv > 0 and crcv > :issued order by crcv",
    // Movement
    "select stockvalue, quantityin from inventorytrack where itemid = :item and skey = :key",
    // Movements
    "select inv.pkid, coalesce(inv.skey, '') as k, inv.inouttype, inv.invtype, inv.invtype2,\n"
    "  inv.quantityin, inv.quantityout, inv.unitprice, inv.stockvalue, inv.stockvaluestate,\n"
    "  case when inv.inouttype = 1 then\n"
    "    (select p.taxtype from purchase p where p.transactid = inv.transactid limit 1) end,\n"
    "  cast(round((coalesce(inv.quantityin, 0) - coalesce(inv.quantityout, 0)) * 10000) as integer),\n"
    "  cast(round(coalesce(inv.stockvalue, 0) * 10000) as integer)\n"
    "from inventorytrack inv\n"
    "where inv.itemid = :item\n"
    "order by inv.skey, inv.pkid",
    // PriceFactors
    "select purchasetype, pricefactor from purchasetype",
    // Write
    "update inventorytrack set stockvalue = :value, stockvaluestate = 0 where pkid = :pkid",
    // KeptRows
    "select skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg, lastrkey from stockrun\n"
    "where itemid = :item order by skey, pkid",
    // Insert
    "insert or replace into stockrun (itemid, skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg, lastrkey)\n"
    "values (:item, :skey, :pkid, :rcv, :val, :crcv, :ciss, :cnet, :cval, :cneg, :lastrkey)",
    // UpdateValues
    "update stockrun set val = :val, cval = :cval where itemid = :item and skey = :skey and pkid = :pkid",
    // UpdateRow
    "update stockrun set rcv = :rcv, val = :val, crcv = :crcv, ciss = :ciss, cnet = :cnet, cval = :cval,\n"
    "  cneg = :cneg, lastrkey = :lastrkey where itemid = :item and skey = :skey and pkid = :pkid",
    // DeleteRow
    "delete from stockrun where itemid = :item and skey = :skey and pkid = :pkid",
    // StaleItems
    "select itemid from stockrunitem where dirtykey is not null",
    // AllItemsAt: the items stepped through the key's index one probe each, then their totals
    "with recursive i(id) as (\n"
    "  select min(itemid) from stockrun\n"
    "  union all select (select min(itemid) from stockrun where itemid > i.id) from i where i.id is not "
    "null),\n"
    "k(key) as (select :key)\n"
    "select id,\n"
    "  (select cnet from stockrun where itemid = id and skey < k.key order by skey desc, pkid desc limit "
    "1),\n"
    "  (select cval from stockrun where itemid = id and skey < k.key order by skey desc, pkid desc limit 1)\n"
    "from i, k where id is not null",
    // PendingRow
    "select itemid, transactdate, transactid, itemno, quantityin, quantityout, skey from inventorytrack\n"
    "where pkid = :pkid and stockvaluestate = 1",
};

// SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_NOTADB: the file failed, not the statement.
[[noreturn]] void Fail(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (ok && (code == 10 || code == 11 || code == 26))
        throw EDatabaseDamaged(SqlErrorText(error));
    throw EDatabaseError(SqlErrorText(error));
}

void Exec(QSqlQuery &query)
{
    if (!query.exec())
        Fail(query.lastError());
}

void Exec(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (!query.exec(sql))
        Fail(query.lastError());
}

qint64 Raw(const QVariant &value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

bool IsReceipt(int kind)
{
    return kind == 1 || kind == 4;
}

} // namespace

TStockRun::TStockRun() = default;
TStockRun::~TStockRun() = default;

QSqlQuery &TStockRun::Prepared(TStatement statement)
{
    static_assert(std::size(Sql) == StatementCount);
    std::unique_ptr<QSqlQuery> &query = m_statements[statement];
    // A closed connection's driver is gone (the query's pointer to it is cleared), or closed.
    const QSqlDriver *driver = query ? query->driver() : nullptr;
    if (driver && driver->isOpen() && driver == DbConnection().driver())
        return *query;
    QString sql;
    switch (statement) {
    case InsertFrom:
        // On top of the totals before the key, as Before reads them.
        sql = InsertSql(QStringLiteral("itemid = :item and skey >= :key"), QString(),
                        QString::fromUtf8(Sql[Totals]));
        break;
    case InsertAll:
        sql = InsertSql(QStringLiteral("itemid = :item"), QString(), QString());
        break;
    default:
        sql = QString::fromUtf8(Sql[statement]);
    }
    query = std::make_unique<QSqlQuery>(DbConnection());
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        Fail(query->lastError());
    return *query;
}

void TStockRun::Refresh(int itemId)
{
    QSqlQuery &dirty = Prepared(DirtyKey);
    dirty.bindValue(QStringLiteral(":item"), itemId);
    Exec(dirty);
    const bool stale = NextRow(dirty) && !dirty.value(0).isNull();
    const QString key = stale ? dirty.value(0).toString() : QString();
    dirty.finish();
    if (!stale)
        return;

    TTransaction transaction;
    // An empty key holds movements without one, which only the whole item covers.
    QSqlQuery &remove = Prepared(key.isEmpty() ? DeleteAll : DeleteFrom);
    QSqlQuery &insert = Prepared(key.isEmpty() ? InsertAll : InsertFrom);
    for (QSqlQuery *query : {&remove, &insert}) {
        query->bindValue(QStringLiteral(":item"), itemId);
        if (!key.isEmpty())
            query->bindValue(QStringLiteral(":key"), key);
        Exec(*query);
    }
    QSqlQuery &clean = Prepared(Clean);
    clean.bindValue(QStringLiteral(":item"), itemId);
    Exec(clean);
    transaction.Commit();
}

TStockRunTotals TStockRun::Before(int itemId, const QString &key)
{
    Refresh(itemId);
    QSqlQuery &query = Prepared(Totals);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":key"), key);
    Exec(query);
    TStockRunTotals totals;
    if (NextRow(query)) {
        totals.Received = Currency::fromRaw(Raw(query.value(0)));
        totals.Issued = Currency::fromRaw(Raw(query.value(1)));
        totals.Quantity = Currency::fromRaw(Raw(query.value(2)));
        totals.Value = Currency::fromRaw(Raw(query.value(3)));
        totals.NegativeReceipts = query.value(4).toInt();
        totals.LastReceiptKey = query.value(5).toString();
    }
    query.finish();
    return totals;
}

Currency TStockRun::LayerCost(int itemId, Currency issuedBefore, Currency quantity)
{
    QSqlQuery &layers = Prepared(Layers);
    layers.bindValue(QStringLiteral(":item"), itemId);
    layers.bindValue(QStringLiteral(":issued"), qlonglong(issuedBefore.raw()));
    Exec(layers);
    Currency taken;
    Currency cost;
    while (taken < quantity && NextRow(layers)) {
        const Currency through = Currency::fromRaw(Raw(layers.value(0)));
        const Currency qty = Currency::fromRaw(Raw(layers.value(1)));
        const Currency part = std::min({qty, through - issuedBefore, quantity - taken});
        cost += part * (Currency::fromRaw(Raw(layers.value(2))) / qty);
        taken += part;
    }
    layers.finish();
    return cost;
}

namespace {

// Every key of a movement on or before any date sorts below this one.
const QString AfterEveryDate = QStringLiteral("9999-99-99");

QString KeyBefore(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString KeyAfter(const QDate &date)
{
    return date.isValid() ? date.addDays(1).toString(Qt::ISODate) : AfterEveryDate;
}

} // namespace

TStockAtDate TStockRun::StockAt(int itemId, const QString &key)
{
    const TStockRunTotals totals = Before(itemId, key);
    return {totals.Quantity, totals.Value};
}

QHash<int, TStockAtDate> TStockRun::StockAt(const QString &key)
{
    std::vector<int> stale;
    {
        QSqlQuery &query = Prepared(StaleItems);
        Exec(query);
        while (NextRow(query))
            stale.push_back(query.value(0).toInt());
        query.finish();
    }
    for (const int itemId : stale)
        Refresh(itemId);
    QSqlQuery &query = Prepared(AllItemsAt);
    query.bindValue(QStringLiteral(":key"), key);
    Exec(query);
    QHash<int, TStockAtDate> stock;
    while (NextRow(query)) {
        stock.insert(query.value(0).toInt(),
                     {Currency::fromRaw(Raw(query.value(1))), Currency::fromRaw(Raw(query.value(2)))});
    }
    query.finish();
    return stock;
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

bool TStockRun::MovementAt(int itemId, const QString &key, Currency &value, Currency &quantityIn)
{
    QSqlQuery &query = Prepared(Movement);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":key"), key);
    Exec(query);
    const bool found = NextRow(query);
    if (found) {
        bool ok = true;
        value = Currency::fromVariant(query.value(0), &ok);
        if (!ok && !query.value(0).isNull())
            throw EDatabaseError(
                QStringLiteral("데이터베이스에서 숫자값을 읽는 도중 오류가 발생하였습니다."));
        quantityIn = Currency::fromVariant(query.value(1));
    }
    query.finish();
    return found;
}

bool TStockRun::Pending(int pkid, TPendingMovement &movement)
{
    QSqlQuery &query = Prepared(PendingRow);
    query.bindValue(QStringLiteral(":pkid"), pkid);
    Exec(query);
    const bool found = NextRow(query);
    if (found) {
        movement.ItemId = query.value(0).toInt();
        movement.Date = QDate::fromString(query.value(1).toString(), Qt::ISODate);
        movement.TransactId = query.value(2).toInt();
        movement.ItemNo = query.value(3).toInt();
        movement.QuantityIn = Currency::fromVariant(query.value(4));
        movement.QuantityOut = Currency::fromVariant(query.value(5));
        movement.SKey = query.value(6).toString();
    }
    query.finish();
    return found;
}

std::vector<TStockMovement> TStockRun::ReadMovements(int itemId)
{
    // The sub-types are few: looked up here rather than once per row. Their names compare as the
    // column does, without regard to the case of ASCII letters.
    const auto fold = [](QString text) {
        for (QChar &c : text) {
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        }
        return text;
    };
    QHash<QString, QVariant> factors;
    {
        QSqlQuery &query = Prepared(PriceFactors);
        Exec(query);
        while (NextRow(query)) {
            const QString name = fold(query.value(0).toString());
            if (!factors.contains(name))
                factors.insert(name, query.value(1));
        }
        query.finish();
    }
    const QString purchase = QStringLiteral("매입");

    QSqlQuery &query = Prepared(Movements);
    query.bindValue(QStringLiteral(":item"), itemId);
    Exec(query);
    std::vector<TStockMovement> movements;
    while (NextRow(query)) {
        TStockMovement m;
        m.PKId = query.value(0).toInt();
        m.SKey = query.value(1).toString();
        m.InOutType = query.value(2).toInt();
        m.InvType = query.value(3).toString();
        m.QuantityIn = Currency::fromVariant(query.value(5));
        m.QuantityOut = Currency::fromVariant(query.value(6));
        m.UnitPrice = Currency::fromVariant(query.value(7));
        m.StockValue = Currency::fromVariant(query.value(8));
        m.StockValueState = query.value(9).toInt();
        m.TaxType = query.value(10).toInt();
        bool factor = false;
        if (fold(m.InvType) == purchase)
            m.PriceFactor = Currency::fromVariant(factors.value(fold(query.value(4).toString())), &factor);
        if (!factor)
            m.PriceFactor = Currency(1);
        m.NetRaw = Raw(query.value(11));
        m.ValueRaw = Raw(query.value(12));
        movements.push_back(std::move(m));
    }
    query.finish();
    // In the index's order, missing keys come before empty ones; kept, both are empty keys.
    const auto keyed = std::find_if(movements.begin(), movements.end(),
                                    [](const TStockMovement &m) { return !m.SKey.isEmpty(); });
    std::sort(movements.begin(), keyed,
              [](const TStockMovement &a, const TStockMovement &b) { return a.PKId < b.PKId; });
    return movements;
}

void TStockRun::WriteValue(int pkid, Currency value)
{
    QSqlQuery &query = Prepared(Write);
    query.bindValue(QStringLiteral(":value"), value.toDouble());
    query.bindValue(QStringLiteral(":pkid"), pkid);
    Exec(query);
}

std::vector<TStockRunRow> TStockRun::Compute(const std::vector<TStockMovement> &movements)
{
    std::vector<TStockRunRow> rows;
    rows.reserve(movements.size());
    TStockRunRow total;
    for (const TStockMovement &m : movements) {
        const bool receipt = IsReceipt(m.InOutType);
        total.SKey = m.SKey;
        total.PKId = m.PKId;
        total.Received = receipt ? m.NetRaw : 0;
        total.Value = m.ValueRaw;
        total.TotalReceived += total.Received;
        total.TotalIssued += (m.InOutType == 2 || m.InOutType == 3) ? -m.NetRaw : 0;
        total.TotalQuantity += m.NetRaw;
        total.TotalValue += m.ValueRaw;
        total.NegativeReceipts += (receipt && m.NetRaw < 0) ? 1 : 0;
        if (m.InOutType == 1)
            total.LastReceiptKey = m.SKey;
        rows.push_back(total);
    }
    return rows;
}

std::vector<TStockRunRow> TStockRun::Rows(int itemId)
{
    QSqlQuery &query = Prepared(KeptRows);
    query.bindValue(QStringLiteral(":item"), itemId);
    Exec(query);
    std::vector<TStockRunRow> rows;
    while (NextRow(query)) {
        TStockRunRow row;
        row.SKey = query.value(0).toString();
        row.PKId = query.value(1).toInt();
        row.Received = Raw(query.value(2));
        row.Value = Raw(query.value(3));
        row.TotalReceived = Raw(query.value(4));
        row.TotalIssued = Raw(query.value(5));
        row.TotalQuantity = Raw(query.value(6));
        row.TotalValue = Raw(query.value(7));
        row.NegativeReceipts = query.value(8).toInt();
        row.LastReceiptKey = query.value(9).isNull() ? QString() : query.value(9).toString();
        rows.push_back(std::move(row));
    }
    query.finish();
    return rows;
}

void TStockRun::Rebuild(int itemId, const std::vector<TStockMovement> &movements)
{
    const auto bind = [itemId](QSqlQuery &query, const TStockRunRow &row) {
        query.bindValue(QStringLiteral(":item"), itemId);
        query.bindValue(QStringLiteral(":skey"), row.SKey);
        query.bindValue(QStringLiteral(":pkid"), row.PKId);
        query.bindValue(QStringLiteral(":val"), row.Value);
        query.bindValue(QStringLiteral(":cval"), row.TotalValue);
    };
    const auto bindAll = [&bind](QSqlQuery &query, const TStockRunRow &row) {
        bind(query, row);
        query.bindValue(QStringLiteral(":rcv"), row.Received);
        query.bindValue(QStringLiteral(":crcv"), row.TotalReceived);
        query.bindValue(QStringLiteral(":ciss"), row.TotalIssued);
        query.bindValue(QStringLiteral(":cnet"), row.TotalQuantity);
        query.bindValue(QStringLiteral(":cneg"), row.NegativeReceipts);
        query.bindValue(QStringLiteral(":lastrkey"),
                        row.LastReceiptKey.isNull() ? QVariant() : QVariant(row.LastReceiptKey));
    };
    // Read whole and in order, the kept rows cost less than a lookup per movement.
    QHash<int, TStockRunRow> kept;
    for (TStockRunRow &row : Rows(itemId))
        kept.insert(row.PKId, std::move(row));
    QSqlQuery &remove = Prepared(DeleteRow);
    const auto removeRow = [&](const TStockRunRow &row) {
        remove.bindValue(QStringLiteral(":item"), itemId);
        remove.bindValue(QStringLiteral(":skey"), row.SKey);
        remove.bindValue(QStringLiteral(":pkid"), row.PKId);
        Exec(remove);
    };
    for (const TStockRunRow &row : Compute(movements)) {
        const auto found = kept.constFind(row.PKId);
        if (found == kept.cend() || found->SKey != row.SKey) {
            if (found != kept.cend()) {
                removeRow(*found);
                kept.erase(found);
            }
            QSqlQuery &insert = Prepared(Insert);
            bindAll(insert, row);
            Exec(insert);
            continue;
        }
        TStockRunRow values = *found;
        kept.erase(found);
        if (values == row)
            continue;
        // Mostly a value changed, and with it the value totals from there on.
        values.Value = row.Value;
        values.TotalValue = row.TotalValue;
        QSqlQuery &update = Prepared(values == row ? UpdateValues : UpdateRow);
        if (values == row)
            bind(update, row);
        else
            bindAll(update, row);
        Exec(update);
    }
    // Rows of no movement: left by writes that passed the triggers by.
    for (const TStockRunRow &row : std::as_const(kept))
        removeRow(row);

    QSqlQuery &clean = Prepared(Clean);
    clean.bindValue(QStringLiteral(":item"), itemId);
    Exec(clean);
}

void TStockRun::RebuildAll()
{
    TTransaction transaction;
    Exec(QStringLiteral("delete from stockrun"));
    Exec(
        InsertSql(QStringLiteral("itemid is not null"), QStringLiteral("partition by m.itemid "), QString()));
    Exec(QStringLiteral("delete from stockrunitem"));
    transaction.Commit();
}
