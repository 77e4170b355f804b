// Times what written stock keys left in the books cost. A 10-line sale saved after the program's reset
// ("거래 자료만 삭제") of the shared synthetic company, with 100,000 keys another copy left, against the same
// save on fresh books (the reset books with their kept totals made anew, the file vacuumed), in turns of five
// saves a side. Then 전체재고현황 for a month on the company with a key written at the first movement of
// every item: right after the open (which catches up a slice), and after the background caught up the
// rest, against the same report with no key written. --catchup: keys left at a hundred movements of every
// item (--keys=N: N of them) caught up by the program's background from the open, against a rebuild in SQL
// of those items' kept stock totals; and 전체재고현황 meanwhile; with --desk also the catch-up while another
// copy of the program (a process of its own) saves a sale every half second or so: how long its saves
// waited for the lock, and how many were refused. --open: what the open's check of the kept tables costs,
// the whole open of the company (Connect) with it, and the rebuild when it finds the stock totals emptied.
// --idle: what keys of no item left cost the program open for twenty seconds.
// Run: build/bin/qb_bench_keys [--save] [--report] [--backdated] [--catchup [--keys=N] [--desk]] [--open]
//      [--idle] [movements ...]   (default 1000000; the first three parts)
#include "BenchCompany.h"
#include "BenchVouchers.h"
#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "inventory/services/InventorySummary.h"
#include "masters/services/ResetWizardRun.h"
#include "masters/services/WizardLog.h"
#include "services/CalcStockValue.h"
#include "services/CompanyDatabase.h"
#include "services/KeptTables.h"
#include "services/ReportConditions.h"
#include "services/ReportDescriptor.h"
#include "services/ReportRows.h"
#include "services/ReportTable.h"
#include "services/StockRun.h"
#include "services/StockRunStatements.h"
#include "services/WriteTransaction.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/services/SaleVoucherSave.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int LeftKeys = 100000;
constexpr int Rounds = 5;
constexpr int SavesPerTurn = 5;

// A new sale of ten items to the first partner, dated on the books' last day.
void SaveSale(int round)
{
    TSaleHeader header;
    header.Date = QDate(2025, 6, 22);
    header.CustomerId = 1;
    TSaleLineSet lines;
    for (int n = 1; n <= 10; ++n) {
        TSaleLine line;
        line.SeqNo = line.ItemNo = n;
        line.ItemId = 1 + (round * 37 + n * 97) % 1000;
        line.SaleType = QStringLiteral("매출");
        SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
        line.Quantity = Currency(1 + n % 3);
        line.QuantityOut = -line.Quantity * Currency(line.StockFactor);
        line.UnitPrice = Currency(1500);
        LineAmounts(line.Quantity, line.UnitPrice, 3, Currency(10), line.SupplyPrice, line.Tax);
        line.State = lsNew;
        lines.Append(line);
    }
    TPaymentLines payments{TPaymentWindow::Sale};
    RecalcItemTotals(header, lines);
    SaveSaleVoucher(header, lines, payments);
    // The queue is not started: its jobs would only pile up between the turns.
    CalcStockValue().DropJobs(CalcStockValue().QueuedIds());
}

QString Copy(const QString &from, const QTemporaryDir &to)
{
    const QString file = QDir(to.path()).filePath(QStringLiteral("default.mdb"));
    QFile::remove(file);
    QFile::copy(from, file);
    return file;
}

void SaveAfterReset(int movements)
{
    QTemporaryDir resetDir;
    OpenBenchCompany(movements, resetDir.path());
    CloseDbConnection();
    TWizardLogLines log;
    const double resetMs = Milliseconds([&] {
        const TResetWizardResult result =
            DeleteCompanyData(resetDir.path(), TResetScope::TransactionsOnly, log);
        if (!result.Done)
            std::fprintf(stderr, "reset: %s\n", qPrintable(result.Failure));
    });
    const QString reset = QDir(resetDir.path()).filePath(QStringLiteral("default.mdb"));
    OpenDbConnection(reset);
    const int keysAfterReset = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    const int rowsAfterReset = QueryInteger(QStringLiteral("select count(*) from stockrun"));
    CloseDbConnection();

    // Keys another copy left: a hundred at random days of each of the first thousand items.
    QTemporaryDir leftDir;
    const QString left = Copy(reset, leftDir);
    OpenDbConnection(left);
    ExecQuery(
        QStringLiteral("with recursive n (i) as (select 0 union all select i + 1 from n where i < ") +
        QString::number(LeftKeys - 1) +
        QStringLiteral(") insert or ignore into stockrundirty (itemid, skey) select 1 + i % 1000, "
                       "printf('%s%010d%010d', date('2020-01-01', '+' || (i * 7919 % 2000) || ' days'), "
                       "i, 1) from n"));
    const int leftKeys = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    CloseDbConnection();

    QTemporaryDir freshDir;
    const QString fresh = Copy(reset, freshDir);
    OpenDbConnection(fresh);
    KeptTables::Rebuild();
    ExecQuery(QStringLiteral("vacuum"));
    CloseDbConnection();

    std::vector<double> onFresh, onLeft, onReset;
    int round = 0;
    const auto turn = [&](const QString &file, std::vector<double> &times) {
        OpenDbConnection(file);
        SaveSale(round++); // warm-up
        for (int i = 0; i < SavesPerTurn; ++i)
            times.push_back(Milliseconds([&] { SaveSale(round++); }));
        CloseDbConnection();
    };
    // The reset books as the reset left them, without the keys left: the same file, not vacuumed.
    QTemporaryDir asResetDir;
    const QString asReset = Copy(reset, asResetDir);
    for (int r = 0; r < Rounds; ++r) {
        turn(fresh, onFresh);
        turn(left, onLeft);
        turn(asReset, onReset);
    }
    OpenDbConnection(left);
    const int keysAfterSaves = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    CloseDbConnection();
    std::printf("| %d | %.1f s | %d / %d | %d (%d after the saves) | %.2f ms | %.2f ms | %.2f ms | x%.2f |\n",
                movements, resetMs / 1000, keysAfterReset, rowsAfterReset, leftKeys, keysAfterSaves,
                Median(onLeft), Median(onReset), Median(onFresh), Median(onLeft) / Median(onFresh));
    std::fflush(stdout);
}

// 전체재고현황 for June 2025, as the report frame builds it.
void InventorySummaryMonth()
{
    const TReportDescriptor report = InventorySummaryReport(std::make_shared<TInventorySummaryState>());
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = QDate(2025, 6, 1);
    conditions.DateTo = QDate(2025, 6, 30);
    BuildReport(report, conditions);
}

double ReportMedian()
{
    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back(Milliseconds(InventorySummaryMonth));
    return Median(times);
}

void ReportWithEarlyKeys(int movements)
{
    QTemporaryDir dir;
    OpenBenchCompany(movements, dir.path());
    InventorySummaryMonth(); // warm-up
    const double clean = ReportMedian();
    // One item's stock read by itself, as the item facts and the quick search read it, every item in turn.
    const int items = QueryInteger(QStringLiteral("select max(itemid) from inventorytrack"));
    TStockRun run;
    const double oneItem = Milliseconds([&] {
                               for (int item = 1; item <= items; ++item)
                                   run.Stock(item);
                           }) /
                           items;
    ExecQuery(
        QStringLiteral("insert or ignore into stockrundirty (itemid, skey) select itemid, min(skey) from "
                       "inventorytrack where itemid is not null group by itemid"));
    const int keys = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    const QString file = DbConnection().databaseName();
    CloseDbConnection();

    OpenDbConnection(file);
    TCalcStockValue &queue = CalcStockValue();
    const double openMs = Milliseconds([&] { ResumeStockWork(); });
    const int leftAfterOpen = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    const double afterOpen = Milliseconds(InventorySummaryMonth);
    int ticks = 0;
    std::vector<double> tickTimes;
    while (queue.CatchingUp() && ticks < 100000) {
        tickTimes.push_back(Milliseconds([&] { queue.ProcessJob(); }));
        ++ticks;
    }
    const double caughtUp = ReportMedian();
    CloseDbConnection();
    std::printf(
        "| %d | %d | %.1f ms (%d left) | %.1f ms | %d ticks, median %.1f ms, longest %.1f ms | %.1f ms | "
        "%.1f ms | %.3f ms |\n",
        movements, keys, openMs, leftAfterOpen, afterOpen, ticks, Median(tickTimes),
        tickTimes.empty() ? 0.0 : *std::max_element(tickTimes.begin(), tickTimes.end()), caughtUp, clean,
        oneItem);
    std::fflush(stdout);
}

// A purchase of one line of the item, dated on the day.
void SavePurchase(int item, const QDate &date)
{
    SaveBenchPurchase(1, item, date);
}

// An item of 300,000 movements of its own (purchases and sales of one line alternating over the 2,000 days,
// among the other items' movements) in the bench company of the size given; a purchase of it saved dated
// in its first month and yesterday (the books' last day before), in turns.
void BackDatedSave(int movements)
{
    constexpr int History = 300000;
    QTemporaryDir dir;
    const TBenchCompany company = OpenBenchCompany(movements, dir.path(), 0, History);
    const int item = company.LongHistoryItem;
    const QDate early(2020, 1, 15);
    const QDate yesterday(2025, 6, 21);
    SavePurchase(item, yesterday); // warm-up
    SavePurchase(item, early);
    std::vector<double> backDated, recent;
    for (int round = 0; round < 15; ++round) {
        backDated.push_back(Milliseconds([&] { SavePurchase(item, early); }));
        recent.push_back(Milliseconds([&] { SavePurchase(item, yesterday); }));
    }
    const int blocks =
        QueryInteger(QStringLiteral("select count(*) from stockblock where itemid = %1").arg(item));
    CloseDbConnection();
    std::printf("| %d | %d | %d | %.2f ms | %.2f ms | %+.2f ms |\n", company.Movements, History, blocks,
                Median(backDated), Median(recent), Median(backDated) - Median(recent));
    std::fflush(stdout);
}

// The processor time of the program so far, in milliseconds.
double CpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Every kept row's totals from its item's first movement, summed, with the rows counted: equal for two
// sets of kept totals of the same movements, however their blocks fall.
QString KeptDigest()
{
    const auto q = OpenDataSet(QStringLiteral(
        "select count(*), sum(r.crcv + b.prcv), sum(r.ciss + b.piss), sum(r.cnet + b.pnet), "
        "sum(r.cval + b.pval), sum(r.cneg + b.pneg), (select count(*) from stockrundirty) from stockrun r "
        "join stockblock b on b.itemid = r.itemid and b.skey = (select max(skey) from stockblock where "
        "itemid = r.itemid and skey <= r.skey)"));
    NextRow(*q);
    QStringList values;
    for (int i = 0; i < 7; ++i)
        values << q->value(i).toString();
    return values.join(QLatin1Char('/'));
}

// The kept stock totals of the items with keys written computed again in SQL, as TStockRun::RebuildAll
// computes every item's, in one transaction: what the catch-up is measured against.
void RebuildItemsWithKeys()
{
    TTransaction transaction;
    ExecQuery(QStringLiteral("create temp table caught as select distinct itemid from stockrundirty"));
    for (const char *table : {"stockrun", "stockblock", "stockrundirty"})
        ExecQuery(QStringLiteral("delete from %1 where itemid in (select itemid from temp.caught)")
                      .arg(QLatin1String(table)));
    TStockRun::TRebuildSource source;
    source.Movements =
        QStringLiteral("select itemid, coalesce(skey, '') collate nocase, pkid, inouttype, %1\n"
                       "  from inventorytrack where itemid in (select itemid from temp.caught)")
            .arg(StockRunSql::PartsSql(QString()));
    ExecQuery(TStockRun::RebuildRowsSql(source));
    ExecQuery(TStockRun::RebuildBlocksSql(source));
    ExecQuery(QStringLiteral("drop table temp.caught"));
    transaction.Commit();
}

struct TCatchUpTurn
{
    double OpenMs = 0;       // the open's slice
    double WallMs = 0;       // from the open to the last key caught up
    double CpuMs = 0;        // the program's processor time meanwhile
    double LongestMs = 0;    // the longest the event loop was held
    int Over50 = 0;          // holds over 50 ms
    double LongestCpuMs = 0; // the most processor time the main thread spent within one hold
    int CpuOver50 = 0;       // holds of over 50 ms of it
    int Slices = 0;          // holds of over 1 ms of it: the slices
    std::vector<double> SliceCpuMs;
    QString Digest;
};

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::size_t(double(values.size() - 1) * share)];
}

// The main thread's processor time so far, in milliseconds.
double ThreadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What the second desk's saves met: for each, the milliseconds it waited for the lock and the whole save
// took, or the milliseconds until it was refused.
struct TDeskSaves
{
    std::vector<double> Waits;
    std::vector<double> Saves;
    std::vector<double> Refused;
};

QString DeskStopFile(const QString &file)
{
    return file + QStringLiteral(".stop");
}

// Another copy of the program on the same books (a second desk, in a process of its own): a 10-line sale
// every half second or so, each in a writer transaction whose wait for the lock is timed, until told to
// stop; one line a save on standard output.
int SecondDesk(const QString &file)
{
    OpenDbConnection(file);
    QRandomGenerator random(7);
    for (int round = 0; !QFile::exists(DeskStopFile(file)); ++round) {
        QThread::msleep(250 + random.bounded(500));
        QElapsedTimer clock;
        clock.start();
        double waited = -1;
        try {
            RunWriteTransaction([&] {
                if (waited < 0)
                    waited = double(clock.nsecsElapsed()) / 1e6;
                SaveSale(round);
            });
            std::printf("saved %.2f %.2f\n", waited, double(clock.nsecsElapsed()) / 1e6);
        } catch (const EDatabaseError &) {
            std::printf("refused %.2f\n", double(clock.nsecsElapsed()) / 1e6);
        }
        std::fflush(stdout);
    }
    CloseDbConnection();
    return 0;
}

TDeskSaves ReadDeskSaves(QProcess &desk)
{
    TDeskSaves saves;
    for (const QByteArray &line : desk.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "saved" && words.size() == 3) {
            saves.Waits.push_back(words[1].toDouble());
            saves.Saves.push_back(words[2].toDouble());
        } else if (words.value(0) == "refused" && words.size() == 2) {
            saves.Refused.push_back(words[1].toDouble());
        }
    }
    return saves;
}

// The books opened as the program opens them and their keys caught up by the background, the event loop
// running; a timer of no interval tells how long the loop was held between its turns, by the clock and in
// the main thread's processor time (a machine shared with other work also holds it by not running it).
// Given desk, a second desk saves meanwhile.
TCatchUpTurn CatchUpInTheLoop(const QString &file, TDeskSaves *desk = nullptr)
{
    TCatchUpTurn turn;
    QProcess second;
    if (desk) {
        QFile::remove(DeskStopFile(file));
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--desk-for=") + file});
        second.waitForStarted();
    }
    OpenDbConnection(file);
    TCalcStockValue &queue = CalcStockValue();
    QElapsedTimer wall;
    wall.start();
    const double cpu = CpuMilliseconds();
    turn.OpenMs = Milliseconds([] { ResumeStockWork(); });
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(0);
    qint64 last = wall.nsecsElapsed();
    double lastCpu = ThreadCpuMilliseconds();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = wall.nsecsElapsed();
        const double nowCpu = ThreadCpuMilliseconds();
        const double held = double(now - last) / 1e6;
        const double heldCpu = nowCpu - lastCpu;
        turn.LongestMs = std::max(turn.LongestMs, held);
        turn.Over50 += held > 50 ? 1 : 0;
        turn.LongestCpuMs = std::max(turn.LongestCpuMs, heldCpu);
        turn.CpuOver50 += heldCpu > 50 ? 1 : 0;
        if (heldCpu > 1) {
            ++turn.Slices;
            turn.SliceCpuMs.push_back(heldCpu);
        }
        last = now;
        lastCpu = nowCpu;
        if (!queue.CatchingUp())
            loop.quit();
    });
    probe.start();
    queue.Start();
    loop.exec();
    turn.WallMs = double(wall.nsecsElapsed()) / 1e6;
    turn.CpuMs = CpuMilliseconds() - cpu;
    queue.Stop();
    if (desk) {
        QFile stop(DeskStopFile(file));
        stop.open(QIODevice::WriteOnly);
        second.waitForFinished(60000);
        const TDeskSaves saves = ReadDeskSaves(second);
        for (auto [to, from] : {std::pair{&desk->Waits, &saves.Waits}, std::pair{&desk->Saves, &saves.Saves},
                                std::pair{&desk->Refused, &saves.Refused}})
            to->insert(to->end(), from->begin(), from->end());
        QFile::remove(DeskStopFile(file));
    }
    turn.Digest = KeptDigest();
    CloseDbConnection();
    return turn;
}

// 전체재고현황 for a month: the milliseconds of the program's processor time it took.
double ReportCpu()
{
    const double cpu = CpuMilliseconds();
    InventorySummaryMonth();
    return CpuMilliseconds() - cpu;
}

// The lines of the table of 전체재고현황 during the catch-up, printed after the catch-up's table.
QStringList ReportLines;

// The lines of the table of the second desk's saves during the catch-up, printed after the report's.
QStringList DeskLines;

void CatchUp(int movements, int keysPerItem, bool withDesk)
{
    QTemporaryDir dir;
    OpenBenchCompany(movements, dir.path());
    // Keys at movements of each item picked evenly over its history, as an outside tool or an older copy
    // leaves them.
    ExecQuery(QStringLiteral("insert or ignore into stockrundirty (itemid, skey) select itemid, skey from "
                             "(select itemid, skey, row_number() over (partition by itemid order by (pkid * "
                             "7919) % 10007, pkid) as n from inventorytrack where itemid between 1 and 1000) "
                             "where n <= %1")
                  .arg(keysPerItem));
    const int keys = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    const QString left = DbConnection().databaseName();
    CloseDbConnection();

    QTemporaryDir work;
    std::vector<double> rebuilds, rebuildCpus, walls, cpus, opens, longest, longestCpu, slices, sliceCpu;
    int over50 = 0;
    int cpuOver50 = 0;
    std::vector<double> deskWalls;
    TDeskSaves desk;
    QString rebuiltDigest;
    bool agree = true;
    for (int round = 0; round < 3; ++round) {
        OpenDbConnection(Copy(left, work));
        const double cpu = CpuMilliseconds();
        rebuilds.push_back(Milliseconds(RebuildItemsWithKeys));
        rebuildCpus.push_back(CpuMilliseconds() - cpu);
        const QString digest = KeptDigest();
        CloseDbConnection();
        if (rebuiltDigest.isEmpty())
            rebuiltDigest = digest;
        const TCatchUpTurn turn = CatchUpInTheLoop(Copy(left, work));
        agree = agree && turn.Digest == rebuiltDigest && digest == rebuiltDigest;
        walls.push_back(turn.WallMs);
        cpus.push_back(turn.CpuMs);
        opens.push_back(turn.OpenMs);
        longest.push_back(turn.LongestMs);
        longestCpu.push_back(turn.LongestCpuMs);
        slices.push_back(turn.Slices);
        sliceCpu.insert(sliceCpu.end(), turn.SliceCpuMs.begin(), turn.SliceCpuMs.end());
        over50 += turn.Over50;
        cpuOver50 += turn.CpuOver50;
        if (withDesk) {
            const TCatchUpTurn deskTurn = CatchUpInTheLoop(Copy(left, work), &desk);
            deskWalls.push_back(deskTurn.WallMs);
        }
    }
    if (withDesk) {
        const auto most = [](const std::vector<double> &v) {
            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        };
        DeskLines << QString::asprintf("| %d | %d | %.2f s | %.2f s | %.2f s | x%.2f | %d | %zu | %.1f ms | "
                                       "%.1f ms | %.1f ms | %.1f ms |",
                                       movements, keys, Median(rebuilds) / 1000, Median(walls) / 1000,
                                       Median(deskWalls) / 1000, Median(deskWalls) / Median(rebuilds),
                                       int(desk.Waits.size() + desk.Refused.size()), desk.Refused.size(),
                                       desk.Waits.empty() ? 0.0 : Median(desk.Waits),
                                       desk.Waits.empty() ? 0.0 : Percentile(desk.Waits, 0.99),
                                       most(desk.Waits), desk.Saves.empty() ? 0.0 : Median(desk.Saves));
    }
    std::printf(
        "| %d | %d | %.2f s (CPU %.2f s) | %.2f s (CPU %.2f s) | x%.2f (CPU x%.2f) | %.1f ms | %.0f | "
        "%.1f ms (%d over 50 ms) | %.1f ms (%d over 50 ms; slices' median %.1f ms, 99th "
        "percentile %.1f ms) | %s |\n",
        movements, keys, Median(rebuilds) / 1000, Median(rebuildCpus) / 1000, Median(walls) / 1000,
        Median(cpus) / 1000, Median(walls) / Median(rebuilds), Median(cpus) / Median(rebuildCpus),
        Median(opens), Median(slices), *std::max_element(longest.begin(), longest.end()), over50,
        *std::max_element(longestCpu.begin(), longestCpu.end()), cpuOver50, Median(sliceCpu),
        Percentile(sliceCpu, 0.99), agree ? "yes" : "NO");
    std::fflush(stdout);

    // 전체재고현황 right after the open, with half the keys caught up, and after the last.
    OpenDbConnection(Copy(left, work));
    ResumeStockWork();
    TCalcStockValue &queue = CalcStockValue();
    const int leftAtOpen = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    const double atOpen = ReportCpu();
    while (queue.CatchingUp() &&
           QueryInteger(QStringLiteral("select count(*) from stockrundirty")) > leftAtOpen / 2)
        queue.ProcessJob();
    const int leftHalf = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    const double half = ReportCpu();
    while (queue.CatchingUp())
        queue.ProcessJob();
    std::vector<double> after;
    for (int i = 0; i < 3; ++i)
        after.push_back(ReportCpu());
    CloseDbConnection();
    ReportLines << QString::asprintf("| %d | %.0f ms (%d keys left) | %.0f ms (%d keys left) | %.0f ms |",
                                     movements, atOpen, leftAtOpen, half, leftHalf, Median(after));
}

// Keys of no item left (an id that is not an integer, a real): the books opened as the program opens them,
// the queue started, and twenty seconds of the event loop; the processor time the program took meanwhile.
void IdleWithKeysOfNoItem(int movements)
{
    QTemporaryDir dir;
    OpenBenchCompany(movements, dir.path());
    ExecQuery(QStringLiteral("insert into stockrundirty (itemid, skey) values ('x', '2024-01-01'), (5.5, "
                             "'2024-01-02')"));
    const QString file = DbConnection().databaseName();
    CloseDbConnection();
    OpenDbConnection(file);
    TCalcStockValue &queue = CalcStockValue();
    const double cpu = CpuMilliseconds();
    ResumeStockWork();
    queue.Start();
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    const double used = CpuMilliseconds() - cpu;
    queue.Stop();
    const int left = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    CloseDbConnection();
    std::printf("| %d | 2 | %.0f ms | %d |\n", movements, used, left);
    std::fflush(stdout);
}

// Answers every message with OK, so that the open's rebuild runs without a user.
class TOkResponder : public TDialogResponder
{
public:
    TDialogAnswer Respond(const TDialogRequest &) override { return {}; }
};

void OpenCheck(int movements)
{
    QTemporaryDir dir;
    OpenBenchCompany(movements, dir.path());
    const QString file = DbConnection().databaseName();
    CloseDbConnection();
    std::vector<double> checks;
    double first = 0;
    for (int i = 0; i < 6; ++i) {
        OpenDbConnection(file);
        const double ms = Milliseconds([] { KeptTables::RebuildShortTables(); });
        CloseDbConnection();
        if (i == 0)
            first = ms;
        else
            checks.push_back(ms);
    }
    // The look for kept objects taken away, part of the check.
    std::vector<double> looks;
    OpenDbConnection(file);
    for (int i = 0; i < 6; ++i) {
        const double ms = Milliseconds([] { static_cast<void>(KeptTables::MissingObjects()); });
        if (i > 0)
            looks.push_back(ms);
    }
    CloseDbConnection();
    TOkResponder responder;
    TDialogs::SetResponder(&responder);
    // The whole open as the program opens a company: the schema's level, the key, the checks.
    std::vector<double> opens;
    for (int i = 0; i < 6; ++i) {
        const double ms = Milliseconds([&dir] { Connect(dir.path()); });
        CloseDbConnection();
        if (i > 0)
            opens.push_back(ms);
    }
    OpenDbConnection(file);
    ExecQuery(QStringLiteral("delete from stockrun"));
    ExecQuery(QStringLiteral("delete from stockblock"));
    CloseDbConnection();
    OpenDbConnection(file);
    const double rebuild = Milliseconds([] { KeptTables::RebuildShortTables(); });
    TDialogs::SetResponder(nullptr);
    const double checkAfter = Milliseconds([] { KeptTables::RebuildShortTables(); });
    const int rows = QueryInteger(QStringLiteral("select count(*) from stockrun"));
    CloseDbConnection();
    std::printf("| %d | %.1f ms | %.1f ms | %.2f ms | %.1f ms | %.1f s (%d rows made) | %.1f ms |\n",
                movements, first, Median(checks), Median(looks), Median(opens), rebuild / 1000, rows,
                checkAfter);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--desk-for=")))
            return SecondDesk(arg.mid(11));
    }
    const auto asked = [&args](const char *part) { return args.contains(QLatin1String(part)); };
    const bool some = asked("--save") || asked("--report") || asked("--backdated") || asked("--catchup") ||
                      asked("--open") || asked("--idle");
    const bool save = !some || asked("--save");
    const bool report = !some || asked("--report");
    const bool backDated = !some || asked("--backdated");
    int keysPerItem = 100;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--keys=")))
            keysPerItem = arg.mid(7).toInt();
    }
    const QList<int> sizes = BenchSizes({1000000});
    if (save) {
        std::printf("| movements | reset | keys / kept rows after it | keys left | 10-line sale, keys left | "
                    "no key left | on fresh books | ratio (keys left / fresh) "
                    "|\n|---|---|---|---|---|---|---|---|\n");
        for (const int movements : sizes)
            SaveAfterReset(movements);
    }
    if (report) {
        std::printf(
            "| movements | keys written | the open (keys left) | 전체재고현황, a month, right after the "
            "open | background ticks | after them (median of 3) | no key written | one item's stock |\n"
            "|---|---|---|---|---|---|---|---|\n");
        for (const int movements : sizes)
            ReportWithEarlyKeys(movements);
    }
    if (backDated) {
        std::printf("| company's movements | the item's | its blocks | purchase dated in its first month | "
                    "dated yesterday | difference |\n|---|---|---|---|---|---|\n");
        for (const int movements : sizes)
            BackDatedSave(movements);
    }
    if (asked("--catchup")) {
        std::printf("| movements | keys left | rebuild of their items in SQL | caught up from the open | "
                    "ratio | the open's slice | slices (median) | longest hold of the event loop, clock | "
                    "the same, main thread's processor time | kept totals as the rebuild's "
                    "|\n|---|---|---|---|---|---|---|---|---|---|\n");
        for (const int movements : sizes)
            CatchUp(movements, keysPerItem, asked("--desk"));
        std::printf("\n| movements | 전체재고현황, a month, CPU: right after the open | half caught up | "
                    "after the catch-up (median of 3) |\n|---|---|---|---|\n%s\n",
                    qPrintable(ReportLines.join(QLatin1Char('\n'))));
        if (asked("--desk")) {
            std::printf("\n| movements | keys left | rebuild of their items in SQL | caught up, alone | "
                        "caught up, a second desk saving | ratio to the rebuild | the second desk's saves | "
                        "refused | wait for the lock: median | 99th percentile | longest | the save, wait "
                        "included: median |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n%s\n",
                        qPrintable(DeskLines.join(QLatin1Char('\n'))));
        }
    }
    if (asked("--open")) {
        std::printf(
            "| movements | the open's check, first | the open's check (median of 5) | of it, the look "
            "for objects taken away (median of 5) | the whole open (median of 5) | rebuild of emptied "
            "stock totals at the open | the check after it |\n|---|---|---|---|---|---|---|\n");
        for (const int movements : sizes)
            OpenCheck(movements);
    }
    if (asked("--idle")) {
        std::printf("| movements | keys of no item | the program's processor time in 20 s open | keys left "
                    "|\n|---|---|---|---|\n");
        for (const int movements : sizes)
            IdleWithKeysOfNoItem(movements);
    }
    return 0;
}
