#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/StockRun.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Fixture;

namespace {

constexpr int ItemCount = 4;

// The keys written since the item's totals were last brought up to date.
int Dirty(int itemId)
{
    return QueryInteger(QStringLiteral("select count(*) from stockrundirty where itemid=%1").arg(itemId));
}

QString Describe(const TStockSums &s)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(s.Received)
        .arg(s.Issued)
        .arg(s.Quantity)
        .arg(s.Value)
        .arg(s.NegativeReceipts);
}

QString Describe(const TStockRunRow &row)
{
    return QStringLiteral("%1/%2: %3 %4 | %5")
        .arg(row.SKey)
        .arg(row.PKId)
        .arg(row.Received)
        .arg(row.Value)
        .arg(Describe(row.Total));
}

QStringList Describe(const std::vector<TStockRunRow> &rows)
{
    QStringList lines;
    for (const TStockRunRow &row : rows)
        lines << Describe(row);
    return lines;
}

// The item's blocks hold what they say: the first one starts at the empty key, each counts and sums its
// rows, whose totals run from the block's start, and carries the sums of the blocks before it; none grew
// past the size that splits it.
void VerifyBlocks(int itemId)
{
    struct TRow
    {
        QString key;
        TStockSums own;
        TStockSums through;
    };
    std::vector<TRow> rows;
    const auto r = OpenDataSet(QStringLiteral("select skey, rcv, val, crcv, ciss, cnet, cval, cneg "
                                              "from stockrun where itemid=%1 order by skey, pkid")
                                   .arg(itemId));
    while (NextRow(*r)) {
        rows.push_back({r->value(0).toString(),
                        {r->value(1).toLongLong(), 0, 0, r->value(2).toLongLong(), 0},
                        {r->value(3).toLongLong(), r->value(4).toLongLong(), r->value(5).toLongLong(),
                         r->value(6).toLongLong(), r->value(7).toLongLong()}});
    }
    const auto b =
        OpenDataSet(QStringLiteral("select skey, cnt, rcv, iss, net, val, neg, prcv, piss, pnet, pval, pneg "
                                   "from stockblock where itemid=%1 order by skey")
                        .arg(itemId));
    QStringList blocks;
    TStockSums before;
    std::size_t row = 0;
    bool first = true;
    while (NextRow(*b)) {
        const QString start = b->value(0).toString();
        QVERIFY2(first == start.isEmpty(), qPrintable(start));
        first = false;
        const auto sums = [&b](int column) {
            TStockSums s;
            for (qint64 *field : {&s.Received, &s.Issued, &s.Quantity, &s.Value, &s.NegativeReceipts})
                *field = b->value(column++).toLongLong();
            return s;
        };
        QCOMPARE(Describe(sums(7)), Describe(before));
        // Its rows: from its start up to the next block's.
        const QString next = [&] {
            const auto n =
                OpenDataSet(QStringLiteral("select min(skey) from stockblock where itemid=%1 and skey>'%2'")
                                .arg(itemId)
                                .arg(start));
            return NextRow(*n) ? n->value(0).toString() : QString();
        }();
        int count = 0;
        TStockSums through;
        qint64 received = 0;
        qint64 value = 0;
        for (; row < rows.size() && (next.isNull() || rows[row].key < next); ++row, ++count) {
            received += rows[row].own.Received;
            value += rows[row].own.Value;
            through = rows[row].through;
        }
        QCOMPARE(b->value(1).toInt(), count);
        QVERIFY2(count <= TStockRun::MaxBlockRowsFor(qint64(rows.size())),
                 qPrintable(QString::number(count)));
        QCOMPARE(Describe(sums(2)), Describe(through));
        QCOMPARE(through.Received, received);
        QCOMPARE(through.Value, value);
        before += sums(2);
    }
    QCOMPARE(row, rows.size());
}

// The item's kept totals, brought up to date, equal totals rebuilt from its movements, and its blocks hold.
void VerifyKeptTotals(TStockRun &run, int itemId)
{
    run.Refresh(itemId);
    QCOMPARE(Describe(run.Rows(itemId)), Describe(TStockRun::Compute(run.Movements().ReadMovements(itemId))));
    const QStringList differences = KeptTables::Verify();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    VerifyBlocks(itemId);
}

// The rows bringing the item's kept totals up to date for a read before the key wrote.
int RowsWrittenToRead(TStockRun &run, int itemId, const QString &key)
{
    const int changes = QueryInteger(QStringLiteral("select total_changes()"));
    run.Before(itemId, key);
    return QueryInteger(QStringLiteral("select total_changes()")) - changes;
}

// Random books: movements of a few items written, rewritten and deleted the ways the program does.
class TRandomBooks
{
public:
    explicit TRandomBooks(quint32 seed)
        : m_random(seed)
    {
        for (int i = 1; i <= ItemCount; ++i) {
            m_items << AddItem(QStringLiteral("I%1").arg(i), QStringLiteral("품목%1").arg(i));
            ExecQuery(QStringLiteral("update item set purchaseprice=%1 where pkid=%2")
                          .arg(50 + 10 * i)
                          .arg(m_items.last()));
        }
    }

    QList<int> Items() const { return m_items; }

    void Step()
    {
        const int choice = int(m_random.bounded(100));
        const QList<int> rows = Rows();
        if (rows.isEmpty() || choice < 45) {
            TInventoryController::Insert(RandomLine());
        } else if (choice < 60) {
            TInventoryController::UpdateStockValue(Pick(rows), RandomAmount(500000));
        } else if (choice < 75) {
            const int pkid = Pick(rows);
            TInventoryLine line = RandomLine();
            // Sometimes only the quantities change, sometimes the date, the voucher or the item too.
            if (m_random.bounded(2) == 0)
                KeepPlace(pkid, line);
            TInventoryController::Update(pkid, line);
        } else if (choice < 87) {
            TInventoryController::Delete(Pick(rows));
        } else if (choice < 93) {
            ExecQuery(QStringLiteral("delete from inventorytrack where transactid=%1")
                          .arg(1 + m_random.bounded(30)));
        } else if (choice < 97) {
            ExecQuery(QStringLiteral("update inventorytrack set quantityout=quantityout+1 where pkid=%1")
                          .arg(Pick(rows)));
        } else {
            ExecQuery(QStringLiteral("update inventorytrack set invtype=case when invtype='매출' then '조정' "
                                     "else '매출' end where pkid=%1")
                          .arg(Pick(rows)));
        }
    }

    // A place among the movements: a line of a voucher on a day.
    struct TPoint
    {
        int transactId;
        int itemNo;
        QDate date;
        QString Key() const { return TdmBLL::MakeSKey(transactId, itemNo, date); }
    };
    TPoint RandomPoint()
    {
        return {1 + int(m_random.bounded(30)), 1 + int(m_random.bounded(3)),
                QDate(2026, 1, 1).addDays(int(m_random.bounded(40)))};
    }

private:
    QList<int> Rows() const
    {
        QList<int> rows;
        const auto q = OpenDataSet(QStringLiteral("select pkid from inventorytrack order by pkid"));
        while (NextRow(*q))
            rows << q->value(0).toInt();
        return rows;
    }

    int Pick(const QList<int> &rows) { return rows[int(m_random.bounded(rows.size()))]; }

    Currency RandomAmount(int units)
    {
        return Currency::fromRaw(qint64(m_random.bounded(units * 2 * 10000)) - qint64(units) * 10000);
    }

    TInventoryLine RandomLine()
    {
        TInventoryLine line;
        const QDate date = QDate(2026, 1, 1).addDays(int(m_random.bounded(40)));
        line.TransactDate = date.toString(Qt::ISODate);
        line.TransactId = 1 + int(m_random.bounded(30));
        line.ItemNo = 1 + int(m_random.bounded(3));
        line.ItemId = m_items[int(m_random.bounded(m_items.size()))];
        const Currency quantity = Currency::fromRaw(1 + qint64(m_random.bounded(200000)));
        switch (m_random.bounded(6)) {
        case 0:
        case 1:
            line.QuantityIn = quantity;
            line.StockValue = Currency::fromRaw(qint64(m_random.bounded(Q_INT64_C(5000000000))));
            break;
        case 2:
        case 3:
            line.QuantityOut = quantity;
            line.StockValue = -Currency::fromRaw(qint64(m_random.bounded(Q_INT64_C(5000000000))));
            line.StockValueState = 1;
            break;
        case 4:
            line.QuantityOut = -quantity; // a return of goods sold
            line.StockValue = Currency::fromRaw(qint64(m_random.bounded(Q_INT64_C(5000000000))));
            break;
        default:
            line.QuantityIn = -quantity; // a return to the supplier
            line.StockValue = -Currency::fromRaw(qint64(m_random.bounded(Q_INT64_C(5000000000))));
        }
        // Issues are sales' lines or adjustments, receipts purchases' lines.
        if (line.QuantityOut.isZero())
            line.InvType = QStringLiteral("매입");
        else
            line.InvType = m_random.bounded(3) == 0 ? QStringLiteral("조정") : QStringLiteral("매출");
        line.SKey = TdmBLL::MakeSKey(line.TransactId, line.ItemNo, date);
        return line;
    }

    void KeepPlace(int pkid, TInventoryLine &line)
    {
        const auto q = OpenDataSet(
            QStringLiteral(
                "select transactdate, transactid, itemno, itemid, skey from inventorytrack where pkid=%1")
                .arg(pkid));
        QVERIFY(NextRow(*q));
        line.TransactDate = q->value(0).toString();
        line.TransactId = q->value(1).toInt();
        line.ItemNo = q->value(2).toInt();
        line.ItemId = q->value(3).toInt();
        line.SKey = q->value(4).toString();
    }

    QRandomGenerator m_random;
    QList<int> m_items;
};

// The totals before the key summed afresh over the stored movements.
TStockRunTotals SummedBefore(int itemId, const QString &key)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select"));
    st.AddLine(QStringLiteral("  sum(case when inouttype in (1,4) then n else 0 end),"));
    st.AddLine(QStringLiteral("  sum(case when inouttype in (2,3) then -n else 0 end),"));
    st.AddLine(QStringLiteral("  sum(n), sum(cast(round(coalesce(stockvalue,0)*10000) as integer)),"));
    st.AddLine(QStringLiteral("  sum(case when inouttype in (1,4) and n<0 then 1 else 0 end)"));
    st.AddLine(
        QStringLiteral("from (select *, cast(round((coalesce(quantityin,0)-coalesce(quantityout,0))*10000)"));
    st.AddLine(
        QStringLiteral("        as integer) as n from inventorytrack where itemid=:item: and skey<:key:)"));
    st.SetInt64(QStringLiteral(":item:"), itemId);
    st.SetString(QStringLiteral(":key:"), key);
    const auto q = OpenDataSet(st.GetText());
    TStockRunTotals totals;
    if (NextRow(*q)) {
        totals.Received = Currency::fromRaw(q->value(0).toLongLong());
        totals.Issued = Currency::fromRaw(q->value(1).toLongLong());
        totals.Quantity = Currency::fromRaw(q->value(2).toLongLong());
        totals.Value = Currency::fromRaw(q->value(3).toLongLong());
        totals.NegativeReceipts = q->value(4).toInt();
    }
    return totals;
}

// The cost of an issue at the key by the two methods, walked the plain way over the stored movements.
Currency ExpectedIssueCost(TStockRun &run, int itemId, const QString &key, Currency quantity)
{
    const TStockRunTotals before = SummedBefore(itemId, key);
    if (before.Issued + quantity > before.Received) {
        Currency unit;
        const auto q = OpenDataSet(QStringLiteral("select stockvalue, quantityin from inventorytrack where "
                                                  "itemid=%1 and inouttype=1 and skey<'%2' "
                                                  "order by skey desc, pkid desc limit 1")
                                       .arg(itemId)
                                       .arg(key));
        if (NextRow(*q) && !Currency::fromVariant(q->value(1)).isZero())
            unit = Currency::fromVariant(q->value(0)) / Currency::fromVariant(q->value(1));
        Currency cost = quantity * unit;
        if (cost.isZero())
            cost = quantity *
                   QueryCurrency(QStringLiteral("select purchaseprice from item where pkid=%1").arg(itemId));
        return cost;
    }
    if (StockValuation == 1)
        return quantity * (before.Quantity.isZero() ? Currency() : before.Value / before.Quantity);
    Currency m;
    Currency taken;
    Currency cost;
    for (const TStockMovement &movement : run.Movements().ReadMovements(itemId)) {
        if (taken >= quantity)
            break;
        if (movement.InOutType != 1 && movement.InOutType != 4)
            continue;
        const Currency qty = Currency::fromRaw(movement.NetRaw);
        m += qty;
        if (qty.isZero() || m - before.Issued <= Currency())
            continue;
        const Currency part = std::min({qty, m - before.Issued, quantity - taken});
        cost += part * (Currency::fromRaw(movement.ValueRaw) / qty);
        taken += part;
    }
    return cost;
}

// A movement of the item on the day, as the line of the voucher writes it.
int Movement(int transactId, const QDate &date, int itemId, Currency quantityIn, Currency quantityOut,
             Currency value, int state = 0)
{
    TInventoryLine line;
    line.TransactDate = date.toString(Qt::ISODate);
    line.TransactId = transactId;
    line.ItemNo = 1;
    line.ItemId = itemId;
    line.InvType = QStringLiteral("기타");
    line.QuantityIn = quantityIn;
    line.QuantityOut = quantityOut;
    line.StockValue = value;
    line.StockValueState = state;
    line.SKey = TdmBLL::MakeSKey(transactId, 1, date);
    return TInventoryController::Insert(line);
}

QString Describe(int itemId, const TStockAtDate &stock)
{
    return QStringLiteral("%1: %2 %3").arg(itemId).arg(stock.Quantity.raw()).arg(stock.Value.raw());
}

QStringList Describe(const QHash<int, TStockAtDate> &stock)
{
    QStringList lines;
    for (auto it = stock.cbegin(); it != stock.cend(); ++it)
        lines << Describe(it.key(), it.value());
    lines.sort();
    return lines;
}

// The movements dated before the date, or through it.
QString DatedCondition(const QDate &date, bool through)
{
    if (!date.isValid())
        return through ? QStringLiteral("1=1") : QStringLiteral("0=1");
    return QStringLiteral("transactdate %1 '%2'")
        .arg(through ? QStringLiteral("<=") : QStringLiteral("<"), date.toString(Qt::ISODate));
}

QString Describe(const TStockValues &values)
{
    return QStringLiteral("value %1 in %2 out %3 sale %4")
        .arg(values.Value.raw())
        .arg(values.ValueIn.raw())
        .arg(values.ValueOut.raw())
        .arg(values.SaleValue.raw());
}

// The stock's value and the values in, out and of sales summed afresh over the movements by their dates.
QString SummedValues(const QDate &date, bool through)
{
    const QString value = QStringLiteral("cast(round(coalesce(stockvalue,0)*10000) as integer)");
    const auto q = OpenDataSet(QStringLiteral("select coalesce(sum(%2), 0),\n"
                                              "  coalesce(sum(case when quantityin <> 0 then %2 end), 0),\n"
                                              "  coalesce(sum(case when quantityout <> 0 then %2 end), 0),\n"
                                              "  coalesce(sum(case when invtype = '매출' then %2 end), 0)\n"
                                              "from inventorytrack where %1")
                                   .arg(DatedCondition(date, through), value));
    TStockValues values;
    if (NextRow(*q)) {
        values = {Currency::fromRaw(q->value(0).toLongLong()), Currency::fromRaw(q->value(1).toLongLong()),
                  Currency::fromRaw(q->value(2).toLongLong()), Currency::fromRaw(q->value(3).toLongLong())};
    }
    return Describe(values);
}

// Every item's stock summed afresh over the movements by their dates: before the date, or through it.
QHash<int, TStockAtDate> SummedStock(const QDate &date, bool through)
{
    const QString condition = DatedCondition(date, through);
    const auto q = OpenDataSet(
        QStringLiteral(
            "select itemid,\n"
            "  sum(case when %1 then cast(round((coalesce(quantityin,0)-coalesce(quantityout,0))"
            "*10000) as integer) else 0 end),\n"
            "  sum(case when %1 then cast(round(coalesce(stockvalue,0)*10000) as integer) else 0 end)\n"
            "from inventorytrack group by itemid")
            .arg(condition));
    QHash<int, TStockAtDate> stock;
    while (NextRow(*q)) {
        stock.insert(q->value(0).toInt(), {Currency::fromRaw(q->value(1).toLongLong()),
                                           Currency::fromRaw(q->value(2).toLongLong())});
    }
    return stock;
}

} // namespace

class TestStockRun : public QObject
{
    Q_OBJECT
private slots:
    void init() { StockValuation = 0; }

    void keptTotalsFollowRandomSavesAndDeletes_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        QTest::newRow("seed 1") << 1u << 300;
        QTest::newRow("seed 2") << 2u << 300;
        QTest::newRow("seed 3, long") << 3u << 900;
        QTest::newRow("seed 4") << 4u << 300;
    }
    void keptTotalsFollowRandomSavesAndDeletes()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        TTestCompany company;
        TRandomBooks books(seed);
        TdmBLL bll;
        TStockRun &run = bll.StockRun();
        for (int step = 1; step <= steps; ++step) {
            // Some steps inside a transaction that commits, some inside one that rolls back.
            if (step % 37 == 0) {
                TTransaction transaction;
                for (int i = 0; i < 5; ++i)
                    books.Step();
                if (step % 2 == 0)
                    transaction.Commit();
            } else {
                books.Step();
            }
            if (step % 25 != 0)
                continue;
            for (const int item : books.Items()) {
                const QString key = books.RandomPoint().Key();
                const TStockRunTotals before = run.Before(item, key);
                const TStockRunTotals summed = SummedBefore(item, key);
                QCOMPARE(before.Received, summed.Received);
                QCOMPARE(before.Issued, summed.Issued);
                QCOMPARE(before.Quantity, summed.Quantity);
                QCOMPARE(before.Value, summed.Value);
                QCOMPARE(before.NegativeReceipts, summed.NegativeReceipts);
                // Read before the key, the keys written after it may still wait.
                VerifyKeptTotals(run, item);
                QCOMPARE(Dirty(item), 0);
                if (QTest::currentTestFailed())
                    return;

                for (const int valuation : {0, 1}) {
                    StockValuation = valuation;
                    const TRandomBooks::TPoint at = books.RandomPoint();
                    const Currency quantity = Currency::fromRaw(1 + qint64(step) * 997 % 300000);
                    QCOMPARE(bll.IssueCost(item, at.transactId, at.date, at.itemNo, quantity, at.Key()),
                             ExpectedIssueCost(run, item, at.Key(), quantity));
                }
            }
        }
    }

    // Stock at a date read from the kept totals equals the sums over the movements, also after back-dated
    // writes, with openings, adjustments and movements still waiting for their cost among them; so do the
    // values in, out and of sales over every item. Also at no date and at 9999-12-31, whose day after has
    // no date text.
    void stockAtDateFromTheKeptTotals()
    {
        TTestCompany company;
        TRandomBooks books(11);
        for (int i = 0; i < 250; ++i)
            books.Step();
        const QList<int> items = books.Items();
        const QDate first(2026, 1, 1);
        Movement(-1, first.addDays(3), items[0], Currency(40), Currency(), Currency(4000));
        Movement(2147483647, first.addDays(3), items[0], Currency(), Currency(3), Currency(-300));
        Movement(2147483647, first.addDays(39), items[1], Currency(2), Currency(), Currency(150));
        const int waiting = Movement(31, first.addDays(20), items[2], Currency(), Currency(5), Currency(), 1);
        TStockRun run;
        QRandomGenerator random(3);
        const auto verify = [&] {
            // The null date and the last a date box takes: nothing before them, everything through them.
            QList<QDate> dates = {
                QDate(),           first.addDays(-1),  first, first.addDays(3), first.addDays(39),
                first.addDays(40), QDate(9999, 12, 31)};
            for (int i = 0; i < 6; ++i)
                dates << first.addDays(int(random.bounded(40)));
            for (const QDate &date : std::as_const(dates)) {
                for (const bool through : {false, true}) {
                    const QHash<int, TStockAtDate> summed = SummedStock(date, through);
                    const QHash<int, TStockAtDate> kept =
                        through ? run.StockThrough(date) : run.StockBefore(date);
                    QCOMPARE(Describe(kept), Describe(summed));
                    QCOMPARE(Describe(through ? run.ValuesThrough(date) : run.ValuesBefore(date)),
                             SummedValues(date, through));
                    for (const int item : items) {
                        const TStockAtDate one =
                            through ? run.StockThrough(item, date) : run.StockBefore(item, date);
                        QCOMPARE(Describe(item, one), Describe(item, summed.value(item)));
                        if (through && !date.isValid())
                            QCOMPARE(Describe(item, run.Stock(item)), Describe(item, summed.value(item)));
                    }
                }
            }
        };
        verify();
        if (QTest::currentTestFailed())
            return;
        // Back-dated: a movement before everything, the waiting one valued, a line moved to an earlier day.
        Movement(32, first.addDays(-5), items[3], Currency(7), Currency(), Currency(700));
        TInventoryController::UpdateStockValue(waiting, Currency(-555));
        ExecQuery(
            QStringLiteral("update inventorytrack set transactdate='2026-01-02', skey='%1' where pkid=%2")
                .arg(TdmBLL::MakeSKey(31, 1, first.addDays(1)))
                .arg(waiting));
        verify();
        if (QTest::currentTestFailed())
            return;
        for (int i = 0; i < 60; ++i)
            books.Step();
        verify();
    }

    // A return to the supplier after the issue lowers the received totals of the receipts after it: the
    // layers are still taken in key order (5 at 100 and 3 at 120), not in the order of those totals.
    void layersInKeyOrderPastALaterReturn()
    {
        TTestCompany company;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        const QDate day(2026, 1, 1);
        Movement(1, day, item, Currency(10), Currency(), Currency(1000));
        Movement(2, day.addDays(1), item, Currency(10), Currency(), Currency(1200));
        Movement(3, day.addDays(2), item, Currency(), Currency(5), Currency(-500));
        Movement(5, day.addDays(4), item, Currency(-15), Currency(), Currency(-1500));
        Movement(6, day.addDays(5), item, Currency(10), Currency(), Currency(2000));
        TdmBLL bll;
        QCOMPARE(bll.IssueCost(item, 4, day.addDays(3), 1, Currency(8), QString()), Currency(860));
    }

    // An item of many blocks, written in batches in random date order (several blocks stale at once),
    // whose later history returns more to the suppliers than was ever in stock: the received totals of
    // the later blocks fall below those before. Issues at random points of the earlier history, where
    // no return lowered them, still take their layers from the right block, in key order.
    void layersFoundPastLaterReturns()
    {
        TTestCompany company;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        QRandomGenerator random(23);
        const QDate first(2026, 1, 1);
        TdmBLL bll;
        TStockRun &run = bll.StockRun();
        int transactId = 0;
        const auto write = [&] {
            const int day = int(random.bounded(300));
            const int kind = int(random.bounded(day < 150 ? 6 : 8));
            const int quantity = 1 + int(random.bounded(12));
            const Currency value = Currency::fromRaw(qint64(random.bounded(20000000)) * quantity);
            if (kind < 3) {
                Movement(++transactId, first.addDays(day), item, Currency(quantity), Currency(), value);
            } else if (kind < 5) {
                Movement(++transactId, first.addDays(day), item, Currency(), Currency(quantity), -value, 1);
            } else if (kind < 6) {
                // A return of goods sold: received again.
                Movement(++transactId, first.addDays(day), item, Currency(), Currency(-quantity), value);
            } else {
                // A return to the supplier, a receipt below zero.
                const int pkid = Movement(++transactId, first.addDays(day), item, Currency(-5 * quantity),
                                          Currency(), -value);
                ExecQuery(QStringLiteral("update inventorytrack set inouttype=1 where pkid=%1").arg(pkid));
            }
        };
        for (int batch = 0; batch < 60; ++batch) {
            for (int n = 1 + int(random.bounded(8)); n > 0; --n)
                write();
            for (int probe = 0; probe < 4; ++probe) {
                const QDate date = first.addDays(int(random.bounded(probe < 3 ? 150 : 300)));
                const int line = 1 + int(random.bounded(3));
                const QString key = TdmBLL::MakeSKey(5000 + batch, line, date);
                const TStockRunTotals before = SummedBefore(item, key);
                const Currency room = before.Received - before.Issued;
                const Currency quantity =
                    room > Currency(1) ? Currency::fromRaw(1 + qint64(random.bounded(int(room.raw() - 1))))
                                       : Currency(1);
                QCOMPARE(bll.IssueCost(item, 5000 + batch, date, line, quantity, key),
                         ExpectedIssueCost(run, item, key, quantity));
            }
            if (batch % 10 != 9)
                continue;
            VerifyKeptTotals(run, item);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(QueryInteger(QStringLiteral("select count(*) from stockblock where itemid=%1").arg(item)) >=
                6);
        // The later blocks' received totals did fall below the earlier ones'.
        QVERIFY(QueryInteger(QStringLiteral("select count(*) from stockblock a join stockblock b on "
                                            "a.itemid=b.itemid and a.skey<b.skey and a.prcv>b.prcv "
                                            "where a.itemid=%1")
                                 .arg(item)) > 0);
    }

    // Movements of one item written in random date order, many of them before most of its history: after
    // each, the kept totals equal totals rebuilt from scratch, and bringing them up to date rewrote about
    // a block of rows and the sums of the blocks after it, not the item's later history.
    void backDatedSavesKeepExactTotals()
    {
        TTestCompany company;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        QRandomGenerator random(17);
        TStockRun run;
        int most = 0;
        for (int n = 1; n <= 600; ++n) {
            const QDate date = QDate(2026, 1, 1).addDays(int(random.bounded(300)));
            const bool in = random.bounded(2) == 0;
            Movement(n, date, item, in ? Currency(3 + int(random.bounded(5))) : Currency(),
                     in ? Currency() : Currency(1 + int(random.bounded(4))),
                     Currency::fromRaw(qint64(random.bounded(50000000)) * (in ? 1 : -1)), in ? 0 : 1);
            if (n % 7 == 3) {
                // A value written, as the costing does, and a line deleted now and then.
                const int pkid = QueryInteger(QStringLiteral("select max(pkid) from inventorytrack"));
                TInventoryController::UpdateStockValue(pkid, Currency(-n));
                if (n % 5 == 0)
                    TInventoryController::Delete(pkid - 2);
            }
            most = std::max(most, RowsWrittenToRead(run, item, QStringLiteral("2027")));
            if (n % 50 != 0)
                continue;
            VerifyKeptTotals(run, item);
            if (QTest::currentTestFailed())
                return;
        }
        const int blocks =
            QueryInteger(QStringLiteral("select count(*) from stockblock where itemid=%1").arg(item));
        QVERIFY2(blocks >= 600 / TStockRun::MaxBlockRows, qPrintable(QString::number(blocks)));
        // Two blocks written at a step (a movement and the one deleted) are the most: their rows, the
        // blocks split off, the blocks after them and the noted keys; far below the rows after them.
        QVERIFY2(most <= 2 * (TStockRun::MaxBlockRows + 2 + blocks) + 4, qPrintable(QString::number(most)));
        const QStringList kept = Describe(run.Rows(item));
        TStockRun::RebuildAll();
        QCOMPARE(Describe(run.Rows(item)), kept);
        VerifyBlocks(item);
    }

    // An item of a long history has blocks of about the square root of twice its movements, built alike by
    // the rebuild of the program and by the one in statements (the period closing's); a movement written
    // before most of that history then rewrites a block's rows and the sums of the blocks after it, a few
    // hundred rows, and a block grown past twice its size is split to it again.
    void longHistoriesHaveLargerBlocks_data()
    {
        QTest::addColumn<int>("movements");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("backDated");
        QTest::newRow("9,000 movements") << 9000 << 71 << 128 << true;
        QTest::newRow("33,000 movements") << 33000 << 129 << 256 << false;
    }

    void longHistoriesHaveLargerBlocks()
    {
        QFETCH(int, movements);
        QFETCH(int, blocks);
        QFETCH(int, rows);
        QFETCH(bool, backDated);
        TTestCompany company;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        // Three a day from 2020 on, receipts of 2 and issues of 1 in turn, each of a key of its own.
        ExecQuery(
            QStringLiteral(
                "with recursive n (i) as (select 0 union all select i + 1 from n where i < %1)\n"
                "insert into inventorytrack (transactid, transactdate, itemno, itemid, invtype, quantityin,\n"
                "  quantityout, inouttype, stockvalue, stockvaluestate, skey)\n"
                "select 100000 + i, d, 1, %2, '기타', case when i % 2 = 0 then 2 else 0 end,\n"
                "  case when i % 2 = 0 then 0 else 1 end, case when i % 2 = 0 then 1 else 2 end,\n"
                "  case when i % 2 = 0 then 2000 else -1000 end, 0, d || substr('000000000' || (100000 + i), "
                "-10)\n"
                "  || '0000000001'\n"
                "from (select i, date('2020-01-01', '+' || (i / 3) || ' days') as d from n)")
                .arg(movements - 1)
                .arg(item));
        TStockRun run;
        const QStringList truth = Describe(TStockRun::Compute(run.Movements().ReadMovements(item)));
        const auto blockCount = [item] {
            return QueryInteger(QStringLiteral("select count(*) from stockblock where itemid=%1").arg(item));
        };
        const auto biggest = [item] {
            return QueryInteger(QStringLiteral("select max(cnt) from stockblock where itemid=%1").arg(item));
        };
        TStockRun::RebuildAll();
        QCOMPARE(blockCount(), blocks);
        QCOMPARE(biggest(), rows);
        QCOMPARE(Describe(run.Rows(item)), truth);
        VerifyBlocks(item);
        {
            TTransaction transaction;
            TStockRun::RebuildAll(DbConnection(), QStringLiteral("main"));
            transaction.Commit();
        }
        QCOMPARE(blockCount(), blocks);
        QCOMPARE(biggest(), rows);
        QCOMPARE(Describe(run.Rows(item)), truth);
        VerifyBlocks(item);
        if (!backDated)
            return;

        // Back-dated receipts and issues, most of them into one early block until it splits.
        QRandomGenerator random(23);
        int most = 0;
        for (int n = 1; n <= 2 * rows + 10; ++n) {
            const QDate date =
                QDate(2020, 1, 1).addDays(n % 5 == 0 ? int(random.bounded(movements / 3)) : 20);
            const bool in = n % 3 != 0;
            Movement(n, date, item, in ? Currency(2) : Currency(), in ? Currency() : Currency(1),
                     Currency(in ? 2000 + n : -1000 - n));
            most = std::max(most, RowsWrittenToRead(run, item, QStringLiteral("2099")));
            if (n % 40 != 0)
                continue;
            VerifyKeptTotals(run, item);
            if (QTest::currentTestFailed())
                return;
        }
        VerifyKeptTotals(run, item);
        QVERIFY2(blockCount() > blocks, qPrintable(QString::number(blockCount())));
        // A write ends in a block split at most: its rows twice, the blocks after it and the noted key.
        QVERIFY2(most <= 4 * rows + 2 * blockCount() + 4, qPrintable(QString::number(most)));
        QVERIFY2(biggest() <= 2 * rows, qPrintable(QString::number(biggest())));
        // The first-in first-out walk starts inside the large blocks and goes on past their ends.
        TdmBLL bll;
        for (int probe = 0; probe < 12; ++probe) {
            const QDate date = QDate(2020, 1, 1).addDays(2 + int(random.bounded(movements / 3 - 2)));
            const QString key = TdmBLL::MakeSKey(90000 + probe, 1, date);
            const Currency quantity(1 + int(random.bounded(probe < 6 ? 3 : 2 * rows)));
            QCOMPARE(bll.IssueCost(item, 90000 + probe, date, 1, quantity, key),
                     ExpectedIssueCost(run, item, key, quantity));
        }
    }

    void rebuildWritesOnlyWhatDiffers()
    {
        TTestCompany company;
        TRandomBooks books(9);
        for (int i = 0; i < 120; ++i)
            books.Step();
        TStockRun run;
        const int item = books.Items().first();
        run.Refresh(item);
        const std::vector<TStockRunRow> before = run.Rows(item);
        QVERIFY(before.size() > 5);
        // A row lost, a row wrong and a row of no movement: the rebuild puts the truth back.
        ExecQuery(
            QStringLiteral("delete from stockrun where itemid=%1 and pkid=%2").arg(item).arg(before[2].PKId));
        ExecQuery(QStringLiteral("update stockrun set cval=cval+1 where itemid=%1 and pkid=%2")
                      .arg(item)
                      .arg(before[4].PKId));
        ExecQuery(QStringLiteral(
                      "insert into stockrun (itemid, skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg) "
                      "values (%1, '2030-01-01', 999999, 0, 0, 0, 0, 0, 0, 0)")
                      .arg(item));
        TTransaction transaction;
        run.Rebuild(item, run.Movements().ReadMovements(item));
        transaction.Commit();
        QCOMPARE(Describe(run.Rows(item)), Describe(before));
        QCOMPARE(Dirty(item), 0);
        VerifyBlocks(item);
    }

    void upgradeAndBulkLoadsBuildEverything()
    {
        TTestCompany company;
        TRandomBooks books(5);
        for (int i = 0; i < 200; ++i)
            books.Step();
        TStockRun run;
        std::vector<QStringList> truth;
        for (const int item : books.Items())
            truth.push_back(Describe(TStockRun::Compute(run.Movements().ReadMovements(item))));
        ExecQuery(QStringLiteral("delete from stockrun"));
        TStockRun::RebuildAll();
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockrundirty")), 0);
        for (int i = 0; i < books.Items().size(); ++i) {
            QCOMPARE(Describe(run.Rows(books.Items()[i])), truth[std::size_t(i)]);
            VerifyBlocks(books.Items()[i]);
        }
    }

    void movementsWithoutKeyCountFirst()
    {
        TTestCompany company;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        ExecQuery(QStringLiteral("insert into inventorytrack (itemid, quantityin, stockvalue, inouttype) "
                                 "values (%1, 2, 200, 1)")
                      .arg(item));
        AddLine(1, QStringLiteral("2026-01-05"), 1, item, QStringLiteral("매입"), QString(), Currency(3),
                Currency(100));
        TStockRun run;
        const TStockRunTotals totals = run.Before(item, QStringLiteral("2026-01-05"));
        QCOMPARE(totals.Received, Currency(2));
        QCOMPARE(totals.Value, Currency(200));
        QCOMPARE(Describe(run.Rows(item)), Describe(TStockRun::Compute(run.Movements().ReadMovements(item))));
    }

    // An item's stock of every movement is read without writing: the kept totals stand before the first
    // key written since, the movements from it on are summed; a keyless movement written makes it all a
    // sum. Another copy of the program holding the write lock changes nothing.
    void stockOfEveryMovementReadWithoutWriting()
    {
        TTestCompany company;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        for (int day = 1; day <= 3 * TStockRun::MaxBlockRows; ++day)
            Movement(day, QDate(2025, 1, 1).addDays(day), item, Currency(day % 3), Currency(1),
                     Currency(day));
        TStockRun run;
        const auto expect = [&] {
            QCOMPARE(Describe(item, run.Stock(item)), Describe(item, SummedStock(QDate(), true).value(item)));
        };
        run.Refresh(item);
        expect();
        Movement(1000, QDate(2025, 3, 1), item, Currency(2), Currency(), Currency(101));
        const int keyless =
            Movement(1001, QDate(2025, 1, 5), item, Currency(), Currency::fromDouble(0.5), Currency(-7));
        ExecQuery(QStringLiteral("update inventorytrack set skey=null, transactdate=null where pkid=%1")
                      .arg(keyless));
        for (int step = 0; step < 2; ++step) {
            const int dirty = Dirty(item);
            QVERIFY(dirty > 0);
            expect();
            {
                QSqlDatabase other =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(company.DatabaseFile());
                QVERIFY(other.open());
                QSqlQuery lock(other);
                QVERIFY(lock.exec(QStringLiteral("begin immediate")));
                expect();
                QVERIFY(lock.exec(QStringLiteral("commit")));
                lock.finish();
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
            QCOMPARE(Dirty(item), dirty);
            // Then only the back-dated key waits.
            run.Refresh(item);
            ExecQuery(
                QStringLiteral("delete from inventorytrack where itemid=%1 and transactdate='2025-02-10'")
                    .arg(item));
        }
        run.Refresh(item);
        QCOMPARE(Dirty(item), 0);
        expect();
    }
};

QB_TEST_MAIN(TestStockRun)
#include "tst_stockrun.moc"
