#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Options.h"
#include "services/StockCatchUp.h"
#include "services/StockRun.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

using namespace Fixture;

// Keys others left written, caught up in slices of a few movements: after every slice, and after a save
// between two slices, every stock read gives the sums of the movements and every item without keys left
// has the kept rows a rebuild makes; at the end every kept total is a rebuild's and no key is left, also of
// the keys that name no item.

namespace {

const QDate First(2023, 1, 1);
constexpr int Days = 700;

int Exec(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.numRowsAffected();
}

// A movement written past the program, as another tool writes it: only the triggers follow it.
void InsertMovement(int itemId, int day, int transactId, int itemNo, double in, double out, double value)
{
    const QDate date = First.addDays(day);
    const int kind = in > 0 ? 1 : in < 0 ? 2 : out > 0 ? 3 : out < 0 ? 4 : 0;
    Exec(QStringLiteral("insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, "
                        "quantityin, quantityout, inouttype, unitprice, stockvalue, stockvaluestate, skey) "
                        "values ('%1', %2, %3, %4, '%5', %6, %7, %8, 100, %9, 0, '%10')")
             .arg(date.toString(Qt::ISODate))
             .arg(transactId)
             .arg(itemNo)
             .arg(itemId)
             .arg(in != 0 ? QStringLiteral("매입") : QStringLiteral("매출"))
             .arg(in)
             .arg(out)
             .arg(kind)
             .arg(value)
             .arg(TdmBLL::MakeSKey(transactId, itemNo, date)));
}

// Random movements of an item: receipts and issues over the days, some of a quarter unit.
void FillItem(QRandomGenerator &random, int itemId, int movements, int &transactId)
{
    for (int i = 0; i < movements; ++i) {
        const bool in = random.bounded(5) < 3;
        const double quantity = 1 + random.bounded(9) + (i % 4 == 0 ? 0.25 : 0);
        InsertMovement(itemId, int(random.bounded(Days)), ++transactId, 1 + int(random.bounded(3)),
                       in ? quantity : 0, in ? 0 : quantity, in ? quantity * 101.5 : -quantity * 97.25);
    }
}

// One write another tool makes of the item: a back-dated movement, a quantity and value changed, one
// deleted, one moved to another day, or one without a key.
void RandomWrite(QRandomGenerator &random, int itemId, int &transactId)
{
    const auto pick = [&] {
        const int count = QueryInteger(
            QStringLiteral("select count(*) from inventorytrack where itemid = %1 and skey is not null")
                .arg(itemId));
        return QueryInteger(QStringLiteral("select pkid from inventorytrack where itemid = %1 and skey is "
                                           "not null order by skey, pkid limit 1 offset %2")
                                .arg(itemId)
                                .arg(int(random.bounded(std::max(1, count)))));
    };
    switch (random.bounded(6)) {
    case 0:
        InsertMovement(itemId, int(random.bounded(Days)), ++transactId, 1, 3, 0, 310);
        break;
    case 1:
        Exec(
            QStringLiteral("update inventorytrack set quantityout = quantityout + 1, stockvalue = stockvalue "
                           "- 95.5 where pkid = %1")
                .arg(pick()));
        break;
    case 2:
        Exec(QStringLiteral("delete from inventorytrack where pkid = %1").arg(pick()));
        break;
    case 3: {
        const QDate date = First.addDays(int(random.bounded(Days)));
        Exec(QStringLiteral("update inventorytrack set transactdate = '%1', skey = '%1' || substr(skey, 11) "
                            "where pkid = %2")
                 .arg(date.toString(Qt::ISODate))
                 .arg(pick()));
        break;
    }
    case 4:
        Exec(QStringLiteral(
                 "insert into inventorytrack (transactdate, transactid, itemno, itemid, quantityin, "
                 "quantityout, inouttype, stockvalue, skey) values (null, %1, 1, %2, 2, 0, 1, 180, "
                 "null)")
                 .arg(++transactId)
                 .arg(itemId));
        break;
    default:
        // The first movement of a block: its key is where the block starts.
        Exec(QStringLiteral(
                 "update inventorytrack set stockvalue = stockvalue + 7 where itemid = %1 and skey = "
                 "(select skey from stockblock where itemid = %1 and skey > '' order by skey limit 1)")
                 .arg(itemId));
        break;
    }
}

// The stock of the item's movements whose key sorts before the given one (null: all of them), summed from
// the rows: movements without a key count before every key.
TStockAtDate Summed(int itemId, const QString &key)
{
    const auto q = OpenDataSet(
        QStringLiteral(
            "select coalesce(sum(cast(round((coalesce(quantityin, 0) - coalesce(quantityout, 0)) * "
            "10000) as integer)), 0), coalesce(sum(cast(round(coalesce(stockvalue, 0) * 10000) as "
            "integer)), 0) from inventorytrack where itemid = %1%2")
            .arg(itemId)
            .arg(key.isNull() ? QString() : QStringLiteral(" and coalesce(skey, '') < '%1'").arg(key)));
    NextRow(*q);
    return {Currency::fromRaw(q->value(0).toLongLong()), Currency::fromRaw(q->value(1).toLongLong())};
}

QString Text(const TStockAtDate &stock)
{
    return stock.Quantity.toString() + QLatin1Char('/') + stock.Value.toString();
}

bool HasKeys(int itemId)
{
    return QueryInteger(QStringLiteral("select count(*) from stockrundirty where itemid = %1").arg(itemId)) >
           0;
}

} // namespace

class TestStockCatchUp : public QObject
{
    Q_OBJECT

    QList<int> m_items;
    QList<QDate> m_dates;
    // An item whose kept totals were deleted past the program: no read can be right until its keys are
    // caught up (the open rebuilds such tables).
    int m_takenAway = 0;

    // Every read of the items' stock gives the sums of their movements, and the kept rows of an item
    // without keys written are those a rebuild makes.
    void VerifyReads(const QString &when)
    {
        TStockRun run;
        for (const int item : std::as_const(m_items)) {
            if (item == m_takenAway && HasKeys(item))
                continue;
            for (const QDate &date : std::as_const(m_dates)) {
                const QString what =
                    QStringLiteral("%1: item %2 at %3").arg(when).arg(item).arg(date.toString());
                const QString before = date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("");
                const QString through = date.isValid() ? date.addDays(1).toString(Qt::ISODate) : QString();
                QVERIFY2(Text(run.StockBefore(item, date)) == Text(Summed(item, before)), qPrintable(what));
                QVERIFY2(Text(run.StockThrough(item, date)) == Text(Summed(item, through)), qPrintable(what));
            }
            if (!HasKeys(item)) {
                QVERIFY2(run.Rows(item) == TStockRun::Compute(run.Movements().ReadMovements(item)),
                         qPrintable(QStringLiteral("%1: kept rows of item %2").arg(when).arg(item)));
            }
        }
        for (const QDate &date : {m_dates.at(1), m_dates.last()}) {
            const QHash<int, TStockAtDate> every = run.StockThrough(date);
            for (const int item : std::as_const(m_items)) {
                if (item == m_takenAway && HasKeys(item))
                    continue;
                QVERIFY2(Text(every.value(item)) == Text(Summed(item, date.addDays(1).toString(Qt::ISODate))),
                         qPrintable(QStringLiteral("%1: every item, item %2").arg(when).arg(item)));
            }
        }
    }

    // The item's blocks hold what they say, as the writers and readers take them: the first starts at the
    // empty key, each counts its rows (those from its start to the next block's) and sums them as its last
    // row's totals do, and carries the sums of the blocks before it.
    static void VerifyBlocks(int itemId)
    {
        TStockSums before;
        const auto blocks =
            OpenDataSet(QStringLiteral("select skey, cnt, rcv, iss, net, val, neg, prcv, piss, "
                                       "pnet, pval, pneg from stockblock where itemid = %1 "
                                       "order by skey")
                            .arg(itemId));
        QStringList starts;
        std::vector<std::pair<qint64, std::pair<TStockSums, TStockSums>>> kept;
        const auto sums = [&blocks](int first) {
            return TStockSums{blocks->value(first).toLongLong(), blocks->value(first + 1).toLongLong(),
                              blocks->value(first + 2).toLongLong(), blocks->value(first + 3).toLongLong(),
                              blocks->value(first + 4).toLongLong()};
        };
        while (NextRow(*blocks)) {
            starts << blocks->value(0).toString();
            kept.push_back({blocks->value(1).toLongLong(), {sums(2), sums(7)}});
        }
        QVERIFY2(!starts.isEmpty() && starts.first().isEmpty(), qPrintable(QString::number(itemId)));
        for (qsizetype b = 0; b < starts.size(); ++b) {
            const QString end =
                b + 1 < starts.size() ? QStringLiteral(" and skey < '%1'").arg(starts.at(b + 1)) : QString();
            const auto rows =
                OpenDataSet(QStringLiteral("select count(*), (select crcv || ' ' || ciss || ' ' || "
                                           "cnet || ' ' || cval || ' ' || cneg from stockrun where "
                                           "itemid = %1 and skey >= '%2'%3 order by skey desc, pkid "
                                           "desc limit 1) from stockrun where itemid = %1 and skey "
                                           ">= '%2'%3")
                                .arg(itemId)
                                .arg(starts.at(b), end));
            QVERIFY(NextRow(*rows));
            const auto &[count, own] = kept[std::size_t(b)];
            const QString what = QStringLiteral("item %1, block %2").arg(itemId).arg(starts.at(b));
            QVERIFY2(rows->value(0).toLongLong() == count, qPrintable(what));
            const TStockSums &o = own.first;
            const QString ownText = count == 0 ? QString()
                                               : QStringLiteral("%1 %2 %3 %4 %5")
                                                     .arg(o.Received)
                                                     .arg(o.Issued)
                                                     .arg(o.Quantity)
                                                     .arg(o.Value)
                                                     .arg(o.NegativeReceipts);
            QVERIFY2(rows->value(1).toString() == ownText, qPrintable(what));
            QVERIFY2(own.second == before, qPrintable(what));
            before += o;
        }
    }

private slots:
    void init() { StockValuation = 0; }

    void leftKeysCaughtUpInSlices_data()
    {
        QTest::addColumn<qint64>("movements");
        QTest::newRow("a slice of 40 movements") << qint64(40);
        QTest::newRow("a slice of 150 movements") << qint64(150);
        QTest::newRow("every key in one slice") << qint64(1 << 20);
    }
    void leftKeysCaughtUpInSlices()
    {
        QFETCH(qint64, movements);
        TTestCompany company;
        QRandomGenerator random(77);
        int transactId = 1000;
        // A long item, a short one, one of a single block, one whose totals are taken away below, and a
        // long one with a few keys only, computed in parts from its first.
        const int longItem = AddItem(QStringLiteral("L"), QStringLiteral("긴 품목"));
        const int shortItem = AddItem(QStringLiteral("S"), QStringLiteral("짧은 품목"));
        const int oneBlock = AddItem(QStringLiteral("O"), QStringLiteral("한 덩이"));
        const int takenAway = AddItem(QStringLiteral("T"), QStringLiteral("지운 품목"));
        const int newItem = AddItem(QStringLiteral("N"), QStringLiteral("새 품목"));
        const int fewKeys = AddItem(QStringLiteral("F"), QStringLiteral("긴 이력의 몇 곳"));
        m_items = {longItem, shortItem, oneBlock, takenAway, newItem, fewKeys};
        m_takenAway = takenAway;
        {
            TTransaction transaction;
            FillItem(random, longItem, 700, transactId);
            FillItem(random, shortItem, 150, transactId);
            FillItem(random, oneBlock, 40, transactId);
            FillItem(random, takenAway, 300, transactId);
            FillItem(random, fewKeys, 900, transactId);
            transaction.Commit();
        }
        TStockRun::RebuildAll();
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockrundirty")), 0);
        m_dates = {QDate(), First.addDays(150), First.addDays(420), First.addDays(Days - 1)};

        // What other tools left: writes of the long and the short item, a new item's every movement, the
        // kept totals of an item deleted with one of its movements written since, and keys of no item: an
        // id that is not an integer, a real, an item that has neither movements nor an item row but kept
        // rows left over, and a movement without an item (its key is noted for item 0).
        auto leftByOthers = std::make_unique<TTransaction>();
        for (int i = 0; i < 40; ++i)
            RandomWrite(random, longItem, transactId);
        for (int i = 0; i < 8; ++i)
            RandomWrite(random, shortItem, transactId);
        for (int i = 0; i < 2; ++i)
            RandomWrite(random, fewKeys, transactId);
        FillItem(random, newItem, 130, transactId);
        Exec(QStringLiteral("delete from stockrun where itemid = %1").arg(takenAway));
        Exec(QStringLiteral("delete from stockblock where itemid = %1").arg(takenAway));
        Exec(QStringLiteral(
                 "update inventorytrack set quantityin = quantityin + 1, stockvalue = stockvalue + "
                 "100 where pkid = (select pkid from inventorytrack where itemid = %1 and quantityin > "
                 "0 order by skey limit 1 offset 3)")
                 .arg(takenAway));
        QVERIFY(HasKeys(takenAway));
        Exec(QStringLiteral("insert into stockrundirty (itemid, skey) values ('x', '2023-05-01'), (5.5, "
                            "'2023-05-02'), (987654, '2023-05-03')"));
        Exec(QStringLiteral(
            "insert into stockblock (itemid, skey, cnt, rcv, iss, net, val, neg, prcv, piss, "
            "pnet, pval, pneg) values (987654, '', 1, 10000, 0, 10000, 10000, 0, 0, 0, 0, 0, 0)"));
        Exec(QStringLiteral(
            "insert into stockrun (itemid, skey, pkid, rcv, val, crcv, ciss, cnet, cval, cneg) "
            "values (987654, '2023-05-03', 1, 10000, 10000, 10000, 0, 10000, 10000, 0)"));
        Exec(QStringLiteral(
            "insert into inventorytrack (transactdate, transactid, itemno, itemid, quantityin, "
            "inouttype, stockvalue, skey) values ('2023-06-01', 1, 1, null, 1, 1, 100, "
            "'2023-06-0121474836482147483648')"));
        leftByOthers->Commit();
        leftByOthers.reset();
        QVERIFY(HasKeys(0));
        VerifyReads(QStringLiteral("left"));

        TStockCatchUp catchUp;
        int slices = 0;
        bool left = true;
        while (left && slices < 10000) {
            TStockCatchUp::TSlice slice;
            {
                TTransaction transaction;
                slice = catchUp.Slice(movements);
                transaction.Commit();
            }
            ++slices;
            left = slice.Left;
            // A slice goes about as far as it is given: one item's part past it at most.
            QVERIFY2(slice.Movements <= movements + 2 * TStockCatchUp::ItemCost + 1,
                     qPrintable(QString::number(slice.Movements)));
            VerifyReads(QStringLiteral("slice %1").arg(slices));
            if (QTest::currentTestFailed())
                return;
            // Now and then a save of an item between two slices, which brings its keys in as a save does: of
            // an item the catch-up left in the middle of its movements that were never kept, when there is
            // one.
            if (slices % 3 == 0) {
                const int inTheMiddle = QueryInteger(QStringLiteral(
                    "select coalesce(min(d.itemid), 0) from stockrundirty d join stockblock b on "
                    "b.itemid = d.itemid and b.skey = d.skey where d.skey > ''"));
                const int item = inTheMiddle ? inTheMiddle : m_items.at((slices / 3) % m_items.size());
                TTransaction transaction;
                RandomWrite(random, item, transactId);
                TStockRun().Refresh(item);
                transaction.Commit();
                QVERIFY(!HasKeys(item));
                VerifyReads(QStringLiteral("save of item %1 after slice %2").arg(item).arg(slices));
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(!left);
        if (movements < 100)
            QVERIFY2(slices > 15, qPrintable(QString::number(slices)));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockrundirty")), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockblock where itemid in (0, 987654)")),
                 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockrun where itemid in (0, 987654)")),
                 0);
        for (const int item : std::as_const(m_items))
            VerifyBlocks(item);
        VerifyReads(QStringLiteral("caught up"));
    }
};

QB_TEST_MAIN(TestStockCatchUp)
#include "tst_stockcatchup.moc"
