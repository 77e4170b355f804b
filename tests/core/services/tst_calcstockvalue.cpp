#include "Fixtures.h"
#include "KeptStockChecks.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/ModallessDlg.h"
#include "services/Options.h"
#include "services/StockRun.h"
#include "services/WriteTransaction.h"
#include "windows/ProgressDlgA.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>

using namespace Fixture;

namespace {

// An issue written as the saves write it: waiting for its cost.
int PendingIssue(int day, int transactId, int itemId, Currency quantity)
{
    const QDate date = QDate(2026, 2, 1).addDays(day);
    TInventoryLine line;
    line.TransactDate = date.toString(Qt::ISODate);
    line.TransactId = transactId;
    line.ItemNo = 1;
    line.ItemId = itemId;
    line.InvType = QStringLiteral("매출");
    line.QuantityOut = quantity;
    line.SKey = TdmBLL::MakeSKey(transactId, 1, date);
    line.StockValueState = 1;
    return TInventoryController::Insert(line);
}

void Queue(TCalcStockValue &queue, int pkid)
{
    const auto q = OpenDataSet(
        QStringLiteral("select itemid, transactdate, transactid, itemno, quantityin, quantityout, skey "
                       "from inventorytrack where pkid=%1")
            .arg(pkid));
    QVERIFY(q->next());
    queue.AddJob({pkid, q->value(0).toInt(), QDate::fromString(q->value(1).toString(), Qt::ISODate),
                  q->value(2).toInt(), q->value(3).toInt(), Currency::fromVariant(q->value(4)),
                  Currency::fromVariant(q->value(5)), q->value(6).toString()});
}

int Pending()
{
    return QueryInteger(QStringLiteral("select count(*) from inventorytrack where stockvaluestate=1"));
}

// Ten apples in at 100 each, to be issued.
int Stocked()
{
    const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
    const int in = AddLine(-1, QStringLiteral("2026-01-01"), 1, item, QStringLiteral("이월"), QString(),
                           Currency(10), Currency(100));
    ExecQuery(QStringLiteral("update inventorytrack set stockvalue=1000 where pkid=%1").arg(in));
    return item;
}

// Set in the process of another copy of the program on the same books (a second desk): the books' file.
constexpr char SecondDeskVariable[] = "QB_TEST_SECOND_DESK";
// The catch-up's slices grow at most fourfold from 320 movements: the first five take at most 109,120 of
// the 150,000 movements below, so that keys are left after each of them, however fast the machine.
constexpr int SecondDeskSaves = 5;
constexpr char SecondDeskLine[] = "second desk: ";

// Items whose movements another tool wrote, every key of them left: a catch-up of some seconds.
QList<int> ItemsWithKeysLeft(int items, int movements)
{
    QList<int> ids;
    for (int i = 0; i < items; ++i)
        ids << AddItem(QStringLiteral("K%1").arg(i), QStringLiteral("품목%1").arg(i));
    ExecQuery(QStringLiteral("create temp table keyed (n integer primary key, itemid integer)"));
    for (int i = 0; i < items; ++i)
        ExecQuery(QStringLiteral("insert into temp.keyed values (%1, %2)").arg(i).arg(ids[i]));
    // Receipts of 2 at 100 and every third movement an issue of 1, spread over the days.
    ExecQuery(
        QStringLiteral(
            "with recursive n(i) as (select 0 union all select i + 1 from n where i < :count - 1),\n"
            "m as (select i, date('2020-01-01', '+' || (i / 50) || ' days') as d, i % 3 = 0 as out,\n"
            "  (select itemid from temp.keyed where n = i % :items) as item from n)\n"
            "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, quantityin, "
            "quantityout, inouttype, unitprice, stockvalue, stockvaluestate, skey)\n"
            "select d, i + 1, 1, item, case when out then '매출' else '매입' end, case when out then 0 "
            "else 2 end, case when out then 1 else 0 end, case when out then 3 else 1 end, 100, case "
            "when out then -100 else 200 end, 0, d || printf('%010d%010d', i + 1 + 2147483647, "
            "2147483648) from m")
            .replace(QLatin1String(":count"), QString::number(movements))
            .replace(QLatin1String(":items"), QString::number(items)));
    ExecQuery(QStringLiteral("drop table temp.keyed"));
    return ids;
}

// The second desk: says it is ready, then saves a receipt of the item, in the program's writer transaction,
// at each line "save" it reads, and says for each that it saved or why it was refused; it ends with its
// input.
void SaveAsTheSecondDesk(const QString &file, int item)
{
    OpenDbConnection(file);
    std::printf("%sready\n", SecondDeskLine);
    std::fflush(stdout);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return;
    for (int i = 0; input.readLine().trimmed() == "save"; ++i) {
        try {
            RunWriteTransaction([&] {
                AddLine(900000 + i, QStringLiteral("2026-03-01"), 1, item, QStringLiteral("매입"), QString(),
                        Currency(1), Currency(100));
            });
            std::printf("%ssaved\n", SecondDeskLine);
        } catch (const EDatabaseError &e) {
            std::printf("%srefused: %s\n", SecondDeskLine,
                        qPrintable(e.Message().replace(QLatin1Char('\n'), QLatin1Char(' '))));
        }
        std::fflush(stdout);
    }
    CloseDbConnection();
}

// The next thing the second desk says (its test's own lines passed over), without the event loop running
// meanwhile; empty when it said nothing more.
QString SecondDeskSays(QProcess &desk)
{
    for (;;) {
        while (!desk.canReadLine()) {
            if (!desk.waitForReadyRead(HangGuardMs))
                return QString();
        }
        const QString line = QString::fromUtf8(desk.readLine()).trimmed();
        if (line.startsWith(QLatin1String(SecondDeskLine)))
            return line.mid(int(qstrlen(SecondDeskLine)));
    }
}

// Counts the commits of the program's connection while it lives.
class TCommitCount
{
public:
    TCommitCount()
        : m_db(SqliteHandle(DbConnection()))
    {
        sqlite3_commit_hook(m_db, &TCommitCount::Counted, this);
    }
    ~TCommitCount() { sqlite3_commit_hook(m_db, nullptr, nullptr); }
    TCommitCount(const TCommitCount &) = delete;
    TCommitCount &operator=(const TCommitCount &) = delete;

    int Commits = 0;

private:
    static int Counted(void *self)
    {
        ++static_cast<TCommitCount *>(self)->Commits;
        return 0; // the commit goes on
    }

    sqlite3 *m_db;
};

TfrmProgressDlgA *ProgressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TfrmProgressDlgA *>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// What the user sees at each valued job: the status text and the progress window's status line.
struct StatusSpy
{
    QStringList background;
    QStringList dialog;
    QString caption;
    StatusSpy()
    {
        SetBackgroundStatusHandler([this](const QString &text) {
            background << text;
            if (TfrmProgressDlgA *form = ProgressWindow()) {
                caption = form->windowTitle();
                dialog << form->Label2->text();
            }
        });
    }
    ~StatusSpy() { SetBackgroundStatusHandler(nullptr); }
};

} // namespace

class TestCalcStockValue : public QObject
{
    Q_OBJECT
private slots:
    void init() { StockValuation = 0; }

    void threeQueuedLines()
    {
        TTestCompany company;
        const int item = Stocked();
        TCalcStockValue queue;
        StatusSpy spy;
        QList<int> rows;
        for (int i = 0; i < 3; ++i) {
            rows << PendingIssue(i, 10 + i, item, Currency(2));
            Queue(queue, rows.last());
        }
        queue.Start();
        QTRY_COMPARE_WITH_TIMEOUT(queue.JobCount(), 0, HangGuardMs);
        queue.Stop();
        QCOMPARE(spy.background, QStringList({QStringLiteral("원가계산중입니다. (2)"),
                                              QStringLiteral("원가계산중입니다. (1)"), QString()}));
        QCOMPARE(Pending(), 0);
        for (int pkid : rows)
            QCOMPARE(QueryCurrency(
                         QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid)),
                     Currency(-200));
        QVERIFY(spy.dialog.isEmpty()); // nothing was left to drain
    }

    // Keys that name no item (an item id that is not an integer, a real, one past the items' numbers, an
    // item the books do not have, with kept rows left over) and the key a movement without an item leaves
    // (noted for item 0) are dropped by the catch-up, with a key of a real item beside them; the queue then
    // rests, using next to no processor time, where before it went on looking for those items every tick.
    void keysOfNoItemAreDropped()
    {
        TTestCompany company;
        const int item = Stocked();
        const int noSuchItem = item + 1000;
        ExecQuery(QStringLiteral("insert into stockrundirty (itemid, skey) values ('x', '2026-01-05'), (5.5, "
                                 "'2026-01-06'), (%1, '2026-01-07'), (5000000000, '2026-01-07')")
                      .arg(noSuchItem));
        ExecQuery(QStringLiteral("insert into stockblock (itemid, skey, cnt, rcv, iss, net, val, neg, prcv, "
                                 "piss, pnet, pval, pneg) values (%1, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)")
                      .arg(noSuchItem));
        ExecQuery(
            QStringLiteral("insert into inventorytrack (transactdate, transactid, itemno, itemid, "
                           "quantityin, inouttype, stockvalue, skey) values ('2026-01-08', 1, 1, null, 1, "
                           "1, 100, '2026-01-0821474836482147483648')"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockrundirty where itemid = 0")), 1);
        QCOMPARE(
            QueryInteger(QStringLiteral("select count(*) from stockrundirty where itemid = %1").arg(item)),
            1);

        TCalcStockValue queue;
        queue.Start();
        queue.CatchUp();
        QTRY_VERIFY_WITH_TIMEOUT(!queue.CatchingUp(), HangGuardMs);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockrundirty")), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockblock where itemid <> %1").arg(item)),
                 0);
        QCOMPARE(TStockRun().Stock(item), (TStockAtDate{Currency(10), Currency(1000)}));
        // Idle: its timer stopped, the queue does nothing until a job or a catch-up comes.
        QCOMPARE(queue.TimerPaceMs(), 0);
        queue.Stop();
    }

    // While another copy holds the write lock, the catch-up of left keys waits at the queue's usual pace
    // instead of retrying at once, and goes on when the lock is free.
    void catchUpWaitsForAnotherCopysLock()
    {
        TTestCompany company;
        const int item = Stocked();
        ExecQuery(QStringLiteral("insert into stockrundirty (itemid, skey) values (%1, '')").arg(item));
        TLockHolder other(company.DatabaseFile());
        QVERIFY(other.Held);
        TCalcStockValue queue;
        queue.Start();
        queue.CatchUp();
        QVERIFY(queue.CatchingUp());
        QCOMPARE(queue.TimerPaceMs(), TCalcStockValue::IntervalMs);
        // Its ticks, each refused the lock, keep the usual pace.
        for (int tick = 0; tick < 3; ++tick) {
            queue.ProcessJob();
            QVERIFY(queue.CatchingUp());
            QCOMPARE(queue.TimerPaceMs(), TCalcStockValue::IntervalMs);
        }
        other.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!queue.CatchingUp(), HangGuardMs);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from stockrundirty")), 0);
        QCOMPARE(TStockRun().Stock(item), (TStockAtDate{Currency(10), Currency(1000)}));
        queue.Stop();
    }

    // Another copy of the program on the same books (a process of its own) saves while this one catches up
    // many keys left: a save tried between two slices, after each of the first few, gets in, none refused
    // for the busy wait, while keys are still left. The kept totals end as a rebuild's, the other copy's
    // receipts counted.
    void anotherCopySavesDuringTheCatchUp()
    {
        const QString deskFile = qEnvironmentVariable(SecondDeskVariable);
        if (!deskFile.isEmpty()) {
            SaveAsTheSecondDesk(deskFile, qEnvironmentVariableIntValue("QB_TEST_SECOND_DESK_ITEM"));
            return;
        }
        TTestCompany company;
        const int deskItem = Stocked();
        ItemsWithKeysLeft(40, 150000);

        QProcess desk;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(SecondDeskVariable), company.DatabaseFile());
        environment.insert(QStringLiteral("QB_TEST_SECOND_DESK_ITEM"), QString::number(deskItem));
        desk.setProcessEnvironment(environment);
        desk.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(desk.waitForStarted(HangGuardMs));
        QCOMPARE(SecondDeskSays(desk), QStringLiteral("ready"));

        TCalcStockValue queue;
        const TCommitCount slices;
        queue.Start();
        queue.CatchUp();
        QVERIFY(queue.CatchingUp());
        // Between two slices (the catch-up runs in this event loop, a slice at a time), after each of the
        // first ones: the other copy saves while this one waits for it, holding nothing.
        QStringList said;
        int slicesBefore = 0;
        QTimer between;
        between.setInterval(0);
        connect(&between, &QTimer::timeout, this, [&] {
            if (said.size() == SecondDeskSaves || !queue.CatchingUp() || slices.Commits == slicesBefore)
                return;
            slicesBefore = slices.Commits;
            desk.write("save\n");
            said << SecondDeskSays(desk);
        });
        between.start();
        QTRY_VERIFY_WITH_TIMEOUT(said.size() == SecondDeskSaves || !queue.CatchingUp(), HangGuardMs);
        between.stop();
        // Otherwise the saves met no catch-up and proved nothing.
        QCOMPARE(said.size(), SecondDeskSaves);
        QCOMPARE(said, QStringList(SecondDeskSaves, QStringLiteral("saved")));
        desk.closeWriteChannel();
        QVERIFY(desk.waitForFinished(HangGuardMs));
        QVERIFY2(desk.exitStatus() == QProcess::NormalExit && desk.exitCode() == 0,
                 qPrintable(QString::fromUtf8(desk.readAll())));

        QTRY_VERIFY_WITH_TIMEOUT(!queue.CatchingUp(), HangGuardMs);
        queue.Stop();
        QCOMPARE(
            QueryInteger(QStringLiteral("select count(*) from inventorytrack where transactid >= 900000")),
            SecondDeskSaves);
        QCOMPARE(KeptStockUnlikeARebuild(), QStringList());
        QCOMPARE(TStockRun().Stock(deskItem).Quantity, Currency(10 + SecondDeskSaves));
    }

    void jobsAddedAfterTheStartAreValued()
    {
        TTestCompany company;
        const int item = Stocked();
        TCalcStockValue queue;
        queue.Start();
        QCOMPARE(queue.TimerPaceMs(), 0); // resting: nothing queued
        Queue(queue, PendingIssue(0, 10, item, Currency(2)));
        QTRY_COMPARE_WITH_TIMEOUT(queue.JobCount(), 0, HangGuardMs);
        QCOMPARE(Pending(), 0);
        queue.Stop();
    }

    void openingRequeuesWhatWaits()
    {
        TTestCompany company;
        const int item = Stocked();
        PendingIssue(0, 10, item, Currency(1));
        PendingIssue(1, 11, item, Currency(1));
        TCalcStockValue &queue = CalcStockValue();
        RequeuePendingStockValues();
        RequeuePendingStockValues(); // twice must not queue twice
        QCOMPARE(queue.JobCount(), 2);
        queue.DrainJobs();
        QCOMPARE(queue.JobCount(), 0);
        QCOMPARE(Pending(), 0);
        QCOMPARE(QueryCurrency(QStringLiteral("select sum(stockvalue) from inventorytrack")), Currency(800));
    }

    void closingDrainsUnderTheDialog()
    {
        TTestCompany company;
        const int item = Stocked();
        TCalcStockValue queue;
        for (int i = 0; i < 5; ++i)
            Queue(queue, PendingIssue(i, 10 + i, item, Currency(1)));
        QMainWindow main;
        main.show();
        StatusSpy spy;
        queue.Start();
        queue.Stop();
        QCOMPARE(spy.caption, QStringLiteral("재고금액계산"));
        QCOMPARE(spy.dialog, QStringList({QStringLiteral("5/5 항목 남음"), QStringLiteral("4/5 항목 남음"),
                                          QStringLiteral("3/5 항목 남음"), QStringLiteral("2/5 항목 남음"),
                                          QStringLiteral("1/5 항목 남음")}));
        QVERIFY(!ProgressWindow());
        QVERIFY(main.isEnabled());
        QCOMPARE(Pending(), 0);
    }

    void emptyQueueShowsNoDialog()
    {
        TCalcStockValue queue;
        queue.DrainJobs();
        QVERIFY(!ProgressWindow());
    }

    void failedJobWaitsForTheNextOpen()
    {
        TTestCompany company;
        const int item = Stocked();
        TCalcStockValue queue;
        const int bad = PendingIssue(0, 10, item, Currency(1));
        const int good = PendingIssue(1, 11, item, Currency(1));
        ExecQuery(QStringLiteral(
                      "create trigger refuse before update of stockvalue on inventorytrack when new.pkid=%1 "
                      "begin select raise(abort, 'locked'); end")
                      .arg(bad));
        Queue(queue, bad);
        Queue(queue, good);
        queue.ProcessJob();
        queue.ProcessJob();
        QCOMPARE(queue.JobCount(), 0);
        QCOMPARE(
            QueryInteger(QStringLiteral("select stockvaluestate from inventorytrack where pkid=%1").arg(bad)),
            1);
        QCOMPARE(QueryInteger(
                     QStringLiteral("select stockvaluestate from inventorytrack where pkid=%1").arg(good)),
                 0);
    }

    void noJobInsideAnotherSave()
    {
        TTestCompany company;
        const int item = Stocked();
        TCalcStockValue queue;
        Queue(queue, PendingIssue(0, 10, item, Currency(1)));
        {
            TTransaction transaction;
            queue.ProcessJob();
            QCOMPARE(queue.JobCount(), 1);
            transaction.Commit();
        }
        queue.ProcessJob();
        QCOMPARE(queue.JobCount(), 0);
    }

    void progressDialog()
    {
        QMainWindow main;
        main.show();
        TModallessDlg dialog;
        dialog.EnableProgressBar();
        const QString message =
            QStringLiteral("    아주 긴 메시지가 창의 너비를 정합니다. 아주 긴 메시지입니다.    ");
        dialog.Show(QStringLiteral("캡션"), message);
        TfrmProgressDlgA *form = dialog.Form();
        QVERIFY(form && form->isVisible());
        QVERIFY(!form->isModal());
        QCOMPARE(form->windowTitle(), QStringLiteral("캡션"));
        QCOMPARE(form->Label1->text(), message);
        QCOMPARE(form->Label1->x(), 30);
        QCOMPARE(form->width(), form->Label1->width() + 64);
        QVERIFY(form->ProgressBar1->isVisible());
        QVERIFY(!form->Label2->isVisible());
        QVERIFY(!main.isEnabled());

        dialog.SetMax(4);
        dialog.StepIt();
        QCOMPARE(dialog.ProgressBar()->value(), 1);
        dialog.SetStatus(QStringLiteral("3/4 항목 남음"));
        QVERIFY(form->Label2->isVisible());
        QCOMPARE(form->Label2->text(), QStringLiteral("3/4 항목 남음"));

        dialog.Close();
        QVERIFY(main.isEnabled());
        QVERIFY(!ProgressWindow());
    }

    void windowFollowsTheMessage()
    {
        TModallessDlg dialog;
        dialog.Show(QStringLiteral("캡션"), QStringLiteral("짧게"));
        QCOMPARE(dialog.Form()->size(), QSize(dialog.Form()->Label1->width() + 64, 105));
        QVERIFY(!dialog.Form()->ProgressBar1->isVisible());
    }
};

QB_TEST_MAIN(TestCalcStockValue)
#include "tst_calcstockvalue.moc"
