// Times the stock costing on a synthetic company: valuing one issue by each method, valuing a new issue of
// items with short and long histories, the background costing of a 10-line sale dated at the end, in the
// middle and near the start of the history, draining a thousand queued jobs against valuing them in one
// transaction, and the full cost recalculation against one plain ordered pass.
// Run: build/bin/qb_bench_costing [--quick] [movements ...] (the company filled once is kept, see
// BenchCompany.h); --quick stops after the sale, leaving out the queue and the recalculation.
#include "BenchCompany.h"
#include "data/Dbacc.h"
#include "inventory/services/StockValueCalc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Options.h"
#include "services/StockRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

constexpr int Items = 1000;
constexpr int Samples = 200;
// Items of their own with these many movements, beside the evenly filled ones.
constexpr auto &Histories = TBenchCompany::Histories;
constexpr int HistorySamples = 50;

class TFill
{
public:
    TFill()
        : m_move(DbConnection())
    {
        m_move.prepare(QStringLiteral(
            "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, "
            "quantityin, quantityout, unitprice, stockvalue, skey, inouttype, stockvaluestate) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }

    // Receipts of 10 and issues of 7 alternating (by step), valued roughly; pending when asked.
    int Move(int itemId, const QDate &date, int transactId, int step, bool pending = false, int itemNo = 1)
    {
        const bool receipt = step % 2 == 0;
        const int quantity = receipt ? 10 : 7;
        const double price = 90 + step % 20;
        const QString kind = receipt ? QStringLiteral("매입") : QStringLiteral("매출");
        m_move.addBindValue(date.toString(Qt::ISODate));
        m_move.addBindValue(transactId);
        m_move.addBindValue(itemNo);
        m_move.addBindValue(itemId);
        m_move.addBindValue(kind);
        m_move.addBindValue(kind);
        m_move.addBindValue(receipt ? quantity : 0);
        m_move.addBindValue(receipt ? 0 : quantity);
        m_move.addBindValue(price);
        m_move.addBindValue(pending ? 0.0 : (receipt ? quantity * price : -quantity * 95.0));
        m_move.addBindValue(TdmBLL::MakeSKey(transactId, itemNo, date));
        m_move.addBindValue(receipt ? 1 : 3);
        m_move.addBindValue(pending ? 1 : 0);
        m_move.exec();
        return m_move.lastInsertId().toInt();
    }

private:
    QSqlQuery m_move;
};

int s_nextTransactId = 0;
// New issues come after everything: each on a day of its own after the filled years.
int s_nextDay = 0;

double MillisecondsPerIssue(const TdmBLL &bll, int valuation)
{
    StockValuation = valuation;
    QRandomGenerator random(42);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Samples; ++i) {
        const int itemId = 1 + int(random.bounded(Items));
        const QDate date = QDate(2020, 1, 1).addDays(int(random.bounded(2000)));
        bll.IssueCost(itemId, s_nextTransactId + i + 1, date, 1, Currency(5), QString());
    }
    return double(timer.nsecsElapsed()) / 1e6 / Samples;
}

struct TJob
{
    int pkid;
    int itemId;
    QDate date;
    int transactId;
};

// A new issue valued and written as a job of the queue, the median of the samples; the commit, which waits
// for the disk whatever the history, is left out (the queue shares it among the jobs of a tick).
double MillisecondsPerNewIssue(TdmBLL &bll, int valuation, int itemId)
{
    StockValuation = valuation;
    TFill fill;
    std::vector<double> times;
    for (int i = 0; i < HistorySamples; ++i) {
        const QDate date = QDate(2025, 7, 1).addDays(s_nextDay++);
        const int transactId = ++s_nextTransactId;
        const int pkid = fill.Move(itemId, date, transactId, 1, true);
        TTransaction transaction;
        QElapsedTimer timer;
        timer.start();
        bll.StockRun().Movements().WriteValue(
            pkid, bll.CalcLineStockValue(itemId, transactId, date, 1, Currency(), Currency(7),
                                         TdmBLL::MakeSKey(transactId, 1, date)));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        transaction.Commit();
    }
    return Median(times);
}

struct TSaleTimes
{
    double costing = 0; // valued, written and the kept totals brought up to date
    double committed = 0;
};

// A sale of ten lines, each an issue of another item, saved on the day and costed as the queue costs a
// tick's jobs: each line read as it is stored, valued and written, in one transaction; then the kept totals
// of its items brought up to date after the values written (what the next costing of those items would
// otherwise pay), and the commit.
TSaleTimes MillisecondsForSale(TdmBLL &bll, const QDate &date, QRandomGenerator &random)
{
    StockValuation = 0;
    TFill fill;
    const int transactId = ++s_nextTransactId;
    std::vector<int> items;
    std::vector<int> lines;
    {
        TTransaction transaction;
        while (items.size() < 10) {
            const int itemId = 1 + int(random.bounded(Items));
            if (std::find(items.begin(), items.end(), itemId) != items.end())
                continue;
            items.push_back(itemId);
            lines.push_back(fill.Move(itemId, date, transactId, 1, true, int(items.size())));
        }
        transaction.Commit();
    }
    TStockRun &run = bll.StockRun();
    QElapsedTimer timer;
    timer.start();
    TTransaction transaction;
    for (const int pkid : lines) {
        TCalcStockValueJob m;
        m.PKId = pkid;
        if (run.Movements().Pending(m)) {
            run.Movements().WriteValue(pkid, bll.CalcLineStockValue(m.ItemId, m.TransactId, m.Date, m.ItemNo,
                                                                    m.QuantityIn, m.QuantityOut, m.SKey));
        }
    }
    for (const int itemId : items)
        run.Refresh(itemId);
    TSaleTimes times;
    times.costing = double(timer.nsecsElapsed()) / 1e6;
    transaction.Commit();
    times.committed = double(timer.nsecsElapsed()) / 1e6;
    return times;
}

// Sales dated after everything, in the middle of the years filled and near their start, in turns.
void PrintSales(TdmBLL &bll)
{
    constexpr int Rounds = 25;
    const QDate first(2020, 1, 1);
    const QDate dates[] = {QDate(2025, 7, 1).addDays(s_nextDay++), first.addDays(1000), first.addDays(10)};
    std::vector<double> costing[3];
    std::vector<double> committed[3];
    QRandomGenerator random(11);
    for (int round = 0; round < Rounds; ++round) {
        for (int at = 0; at < 3; ++at) {
            const TSaleTimes times = MillisecondsForSale(bll, dates[at], random);
            costing[at].push_back(times.costing);
            committed[at].push_back(times.committed);
        }
    }
    std::printf(
        "  10-line sale costed (median of %d): at the end %.2f ms, in the middle %.2f ms, near the start "
        "%.2f ms; with the commit %.2f / %.2f / %.2f ms\n",
        Rounds, Median(costing[0]), Median(costing[1]), Median(costing[2]), Median(committed[0]),
        Median(committed[1]), Median(committed[2]));
}

std::vector<TJob> PendingIssues(quint32 seed)
{
    TFill fill;
    QRandomGenerator random(seed);
    std::vector<TJob> jobs;
    const QDate date = QDate(2025, 7, 1).addDays(s_nextDay++);
    for (int i = 0; i < 1000; ++i) {
        const int itemId = 1 + int(random.bounded(Items));
        const int transactId = ++s_nextTransactId;
        jobs.push_back({fill.Move(itemId, date, transactId, 1, true), itemId, date, transactId});
    }
    return jobs;
}

double SecondsInOneTransaction(TdmBLL &bll)
{
    StockValuation = 0;
    const std::vector<TJob> jobs = PendingIssues(7);
    QElapsedTimer timer;
    timer.start();
    TStockRun &run = bll.StockRun();
    TTransaction transaction;
    for (const TJob &job : jobs) {
        run.Movements().WriteValue(
            job.pkid, bll.CalcLineStockValue(job.itemId, job.transactId, job.date, 1, Currency(), Currency(7),
                                             TdmBLL::MakeSKey(job.transactId, 1, job.date)));
    }
    transaction.Commit();
    return double(timer.nsecsElapsed()) / 1e9;
}

double SecondsToDrain()
{
    StockValuation = 0;
    TCalcStockValue queue;
    for (const TJob &job : PendingIssues(8)) {
        queue.AddJob({job.pkid, job.itemId, job.date, job.transactId, 1, Currency(), Currency(7),
                      TdmBLL::MakeSKey(job.transactId, 1, job.date)});
    }
    QElapsedTimer timer;
    timer.start();
    while (queue.JobCount() > 0)
        queue.ProcessJob();
    return double(timer.nsecsElapsed()) / 1e9;
}

class TQuietLog : public TStockValueCalcLog
{
public:
    void Add(const QString &) override {}
    void ReplaceLast(const QString &) override {}
};

double SecondsToRecalculate()
{
    StockValuation = 0;
    TQuietLog log;
    TStockValueCalc calc(log);
    QElapsedTimer timer;
    timer.start();
    calc.RecalcItemRange({}, {});
    return double(timer.nsecsElapsed()) / 1e9;
}

const QStringList RunTriggers = {
    QStringLiteral("tr_inventorytrack_run_insert"), QStringLiteral("tr_inventorytrack_run_delete"),
    QStringLiteral("tr_inventorytrack_run_update"), QStringLiteral("tr_inventorytrack_run_move")};

// The reference: one pass over every movement in item and key order, first-in first-out layers in
// memory, every value written, one transaction, nothing kept beside the values.
double SecondsForOnePass()
{
    QSqlDatabase db = DbConnection();
    QSqlQuery ddl(db);
    QStringList triggers;
    for (const QString &name : RunTriggers) {
        ddl.exec(QStringLiteral("select sql from sqlite_master where name='%1'").arg(name));
        ddl.next();
        triggers << ddl.value(0).toString();
        ddl.exec(QStringLiteral("drop trigger %1").arg(name));
    }

    QElapsedTimer timer;
    timer.start();
    db.transaction();
    QSqlQuery read(db);
    read.setForwardOnly(true);
    read.exec(QStringLiteral("select pkid, itemid, inouttype, quantityin, quantityout, stockvalue "
                             "from inventorytrack order by itemid, skey"));
    QSqlQuery write(db);
    write.prepare(QStringLiteral("update inventorytrack set stockvalue=?, stockvaluestate=0 where pkid=?"));
    struct TLayer
    {
        Currency qty;
        Currency unit;
    };
    std::deque<TLayer> layers;
    int item = -1;
    Currency last;
    while (read.next()) {
        if (read.value(1).toInt() != item) {
            item = read.value(1).toInt();
            layers.clear();
            last = Currency(100);
        }
        const int kind = read.value(2).toInt();
        const Currency in = Currency::fromVariant(read.value(3));
        const Currency out = Currency::fromVariant(read.value(4));
        Currency value = Currency::fromVariant(read.value(5));
        if ((kind == 1 || kind == 4) && in - out > Currency()) {
            layers.push_back({in - out, value / (in - out)});
        } else if (kind == 2 || kind == 3) {
            Currency left = out - in;
            Currency cost;
            while (left > Currency() && !layers.empty()) {
                TLayer &layer = layers.front();
                const Currency part = std::min(left, layer.qty);
                cost += part * layer.unit;
                last = layer.unit;
                left -= part;
                layer.qty -= part;
                if (layer.qty <= Currency())
                    layers.pop_front();
            }
            value = -(cost + left * last);
        }
        write.addBindValue(value.toDouble());
        write.addBindValue(read.value(0));
        write.exec();
    }
    db.commit();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    for (const QString &sql : std::as_const(triggers))
        ddl.exec(sql);
    TStockRun::RebuildAll();
    return seconds;
}

void MeasureIssues(TdmBLL &bll, bool quick)
{
    std::printf("  one issue at a random item and date: first-in first-out %.3f ms, moving average "
                "%.3f ms\n",
                MillisecondsPerIssue(bll, 0), MillisecondsPerIssue(bll, 1));
    int itemId = Items;
    for (const int history : Histories) {
        ++itemId;
        const double fifo = MillisecondsPerNewIssue(bll, 0, itemId);
        const double average = MillisecondsPerNewIssue(bll, 1, itemId);
        std::printf("  new issue of an item with %d movements: first-in first-out %.3f ms, moving "
                    "average %.3f ms\n",
                    history, fifo, average);
    }
    PrintSales(bll);
    std::fflush(stdout);
    if (quick)
        return;
    // Each side three times, in turns; the ratio of the medians.
    std::vector<double> oneTransaction;
    std::vector<double> drain;
    for (int round = 0; round < 3; ++round) {
        oneTransaction.push_back(SecondsInOneTransaction(bll));
        drain.push_back(SecondsToDrain());
    }
    std::printf("  1,000 jobs: in one transaction %.3f s, drained by the queue %.3f s (x%.2f)\n",
                Median(oneTransaction), Median(drain), Median(drain) / Median(oneTransaction));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    bool quick = false;
    bool recalcOnly = false;
    int rounds = 3;
    for (const QString &arg : QApplication::arguments().mid(1)) {
        if (arg == QLatin1String("--quick"))
            quick = true;
        else if (arg == QLatin1String("--recalc"))
            recalcOnly = true;
        else if (arg.startsWith(QLatin1String("--rounds=")))
            rounds = std::max(1, arg.mid(9).toInt());
        else
            sizes << arg.toInt();
    }
    if (sizes.isEmpty())
        sizes = {100000, 1000000};

    for (const int movements : sizes) {
        QTemporaryDir dir;
        const TBenchCompany company = OpenBenchCompany(movements, dir.path());
        s_nextTransactId = company.LastTransactId;
        s_nextDay = 0;
        QElapsedTimer clock;
        clock.start();
        TStockRun::RebuildAll();
        std::printf("%d movements: fill %.1f s (0: the kept file), kept totals built in %.1f s\n", movements,
                    company.FillSeconds, double(clock.elapsed()) / 1000);

        TdmBLL bll;
        if (!recalcOnly)
            MeasureIssues(bll, quick);
        if (quick) {
            CloseDbConnection();
            continue;
        }
        // Each side in turns; the ratio of the medians.
        std::vector<double> recalc;
        std::vector<double> pass;
        for (int round = 0; round < rounds; ++round) {
            recalc.push_back(SecondsToRecalculate());
            pass.push_back(SecondsForOnePass());
            std::printf("  round %d: recalculation %.1f s, one pass %.1f s\n", round + 1, recalc.back(),
                        pass.back());
            std::fflush(stdout);
        }
        std::printf("  full recalculation %.1f s, one plain pass %.1f s (x%.2f)\n", Median(recalc),
                    Median(pass), Median(recalc) / Median(pass));
        std::fflush(stdout);
        CloseDbConnection();
    }
    return 0;
}
