#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Options.h"
#include "services/QuickSearch.h"
#include "services/StockRun.h"

#include <QFile>

using namespace Fixture;

namespace {

// Long rows, so that a few hundred of them fill dozens of pages.
const QString Filler(300, QLatin1Char('x'));

int Movement(int day, int transactId, int itemId, Currency in, Currency out, Currency value, int state = 0)
{
    const QDate date = QDate(2026, 1, 1).addDays(day);
    TInventoryLine line;
    line.TransactDate = date.toString(Qt::ISODate);
    line.TransactId = transactId;
    line.ItemNo = 1;
    line.ItemId = itemId;
    line.InvType = in > Currency() ? QStringLiteral("매입") : QStringLiteral("매출");
    line.InvType2 = Filler;
    line.QuantityIn = in;
    line.QuantityOut = out;
    line.StockValue = value;
    line.UnitPrice = in.isZero() ? Currency() : value / in;
    line.SKey = TdmBLL::MakeSKey(transactId, 1, date);
    line.StockValueState = state;
    return TInventoryController::Insert(line);
}

// Closes the company, overwrites the type byte of the middle leaf page (in key order) of the table or
// index as a damaged disk would, and opens the company again. False when the b-tree is too small.
bool DamageMiddleLeaf(const QString &file, const QString &btree)
{
    QList<qint64> leaves;
    {
        const auto q = OpenDataSet(
            QStringLiteral("select pageno from dbstat where name='%1' and pagetype='leaf' order by path")
                .arg(btree));
        while (NextRow(*q))
            leaves << q->value(0).toLongLong();
    }
    const qint64 pageSize = QueryInteger(QStringLiteral("pragma page_size"));
    // Everything into the main file, so that no -wal copy of the page survives the damage.
    ExecQuery(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    CloseDbConnection();
    if (leaves.size() < 5 || QFile::exists(file + QStringLiteral("-wal")))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 at = (leaves[leaves.size() / 2] - 1) * pageSize;
    char type = 0;
    // 0x0a and 0x0d are the leaves of an index and a table; 0 is no page type at all.
    if (!f.seek(at) || !f.getChar(&type) || (type != 0x0a && type != 0x0d) || !f.seek(at) || !f.putChar(0))
        return false;
    f.close();
    OpenDbConnection(file);
    return true;
}

void Queue(TCalcStockValue &queue, int pkid)
{
    const auto q = OpenDataSet(
        QStringLiteral("select itemid, transactdate, transactid, itemno, quantityin, quantityout, skey "
                       "from inventorytrack where pkid=%1")
            .arg(pkid));
    QVERIFY(NextRow(*q));
    queue.AddJob(pkid, q->value(0).toInt(), QDate::fromString(q->value(1).toString(), Qt::ISODate),
                 q->value(2).toInt(), q->value(3).toInt(), Currency::fromVariant(q->value(4)),
                 Currency::fromVariant(q->value(5)), q->value(6).toString());
}

int State(int pkid)
{
    return QueryInteger(QStringLiteral("select stockvaluestate from inventorytrack where pkid=%1").arg(pkid));
}

Currency StockValue(int pkid)
{
    return QueryCurrency(QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid));
}

} // namespace

class TestDamagedPages : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { StockValuation = 0; }

    // The costing brings an item's kept totals up to date by reading its movements through the (item,
    // key) index and the table rows, then reads the totals and the receipt layers from the kept rows;
    // zero-quantity lines sit in the index where only the totals read them.
    void costingStoresNothingFromAHalfRead_data()
    {
        QTest::addColumn<int>("valuation");
        QTest::addColumn<QString>("btree");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<int>("zeroLines");
        QTest::addColumn<bool>("keptBefore");
        QTest::addColumn<QString>("scan");
        QTest::newRow("first-in first-out, damaged table page")
            << 0 << QStringLiteral("inventorytrack") << 1200 << 0 << false
            << QStringLiteral("select pkid from inventorytrack not indexed where itemid=%1");
        QTest::newRow("moving average, damaged index page")
            << 1 << QStringLiteral("ix_inventorytrack_item_skey") << 10 << 2000 << false
            << QStringLiteral("select pkid from inventorytrack indexed by ix_inventorytrack_item_skey "
                              "where itemid=%1");
        QTest::newRow("first-in first-out, damaged kept totals")
            << 0 << QStringLiteral("stockrun") << 1200 << 0 << true
            << QStringLiteral("select pkid from stockrun where itemid=%1");
    }
    void costingStoresNothingFromAHalfRead()
    {
        QFETCH(int, valuation);
        QFETCH(QString, btree);
        QFETCH(int, receipts);
        QFETCH(int, zeroLines);
        QFETCH(bool, keptBefore);
        QFETCH(QString, scan);
        TTestCompany company;
        StockValuation = valuation;
        const int item = AddItem(QStringLiteral("A"), QStringLiteral("사과"));
        const int other = AddItem(QStringLiteral("B"), QStringLiteral("배"));
        int issue = 0;
        int healthy = 0;
        {
            TTransaction transaction;
            for (int i = 0; i < zeroLines; ++i)
                Movement(0, 1000 + i, item, Currency(), Currency(), Currency());
            for (int i = 0; i < receipts; ++i)
                Movement(1 + i / 50, 10000 + i, item, Currency(1), Currency(), Currency(100));
            Movement(100, 40000, other, Currency(10), Currency(), Currency(1000));
            // Takes every receipt, so the layer walk must pass the damaged page.
            issue = Movement(200, 50000, item, Currency(), Currency(receipts), Currency(), 1);
            healthy = Movement(200, 50001, other, Currency(), Currency(1), Currency(), 1);
            transaction.Commit();
        }
        if (keptBefore) {
            TStockRun run;
            run.Refresh(item);
            run.Refresh(other);
        }
        QVERIFY(DamageMiddleLeaf(company.DatabaseFile(), btree));

        // The damage is met halfway: rows come first, then the step throws instead of ending.
        int rows = 0;
        try {
            const auto q = OpenDataSet(scan.arg(item));
            while (NextRow(*q))
                ++rows;
            QFAIL("the damaged page ended the rows as if there were no more");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.Message().contains(QStringLiteral("malformed")));
        }
        QVERIFY2(rows > 0 && rows < receipts + zeroLines, qPrintable(QString::number(rows)));

        TCalcStockValue queue;
        Queue(queue, issue);
        Queue(queue, healthy);
        queue.ProcessJob();
        queue.ProcessJob();
        QCOMPARE(queue.JobCount(), 0);
        QCOMPARE(State(issue), 1);
        QCOMPARE(StockValue(issue), Currency());
        QCOMPARE(State(healthy), 0);
        QCOMPARE(StockValue(healthy), Currency(-100));
    }

    void defaultReadersDoNotHideDamage()
    {
        TTestCompany company;
        const int item = AddItem(QStringLiteral("A"), QStringLiteral("사과"));
        {
            TTransaction transaction;
            for (int i = 0; i < 1200; ++i)
                Movement(1 + i / 50, 10000 + i, item, Currency(1), Currency(), Currency(100));
            transaction.Commit();
        }
        const QString sum =
            QStringLiteral("select sum(quantityin) from inventorytrack not indexed where itemid=%1")
                .arg(item);
        QCOMPARE(QueryCurrencyDef(sum, Currency(-1)), Currency(1200));
        QVERIFY(DamageMiddleLeaf(company.DatabaseFile(), QStringLiteral("inventorytrack")));

        QVERIFY_THROWS_EXCEPTION(EDatabaseDamaged, QueryCurrencyDef(sum, Currency(-1)));
        // A statement an old database cannot answer still gives the default.
        QCOMPARE(QueryIntegerDef(QStringLiteral("select nosuchcolumn from item"), -7), -7);
        QCOMPARE(QueryStringDef(QStringLiteral("select x from nosuchtable"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    void quickSearchShowsNoHalfResult()
    {
        TTestCompany company;
        const int partners = 400;
        {
            TTransaction transaction;
            for (int i = 0; i < partners; ++i)
                AddPartner(QStringLiteral("P%1").arg(i), QStringLiteral("한빛상사%1").arg(i));
            TSQLStatement st;
            st.AddLine(QStringLiteral("update busipart set address1=:filler:"));
            st.SetString(QStringLiteral(":filler:"), Filler);
            ExecQuery(st.GetText());
            transaction.Commit();
        }
        const QString search = QStringLiteral("한빛상사");
        QCOMPARE(BuildQuickSearchPage(search).count(QStringLiteral("href='1010?")), partners);

        QVERIFY(DamageMiddleLeaf(company.DatabaseFile(), QStringLiteral("busipart")));
        QCOMPARE(BuildQuickSearchPage(search), BuildQuickSearchPage(QString()));
    }
};

QB_TEST_MAIN(TestDamagedPages)
#include "tst_damagedpages.moc"
