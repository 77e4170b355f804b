// Times what written stock keys left in the books cost. A 10-line sale saved after the program's reset
// ("거래 자료만 삭제") of the shared synthetic company, with 100,000 keys another copy left, against the same
// save on fresh books (the reset books with their kept totals made anew, the file vacuumed), in turns of five
// saves a side. Then 전체재고현황 for a month on the company with a key written at the first movement of
// every item: right after the open (which catches up a batch), and after the background ticks caught up
// the rest, against the same report with no key written.
// Run: build/bin/qb_bench_keys [--save] [--report] [--backdated] [movements ...] (default 1000000, all)
#include "BenchCompany.h"
#include "BenchVouchers.h"
#include "data/Dbacc.h"
#include "inventory/services/InventorySummary.h"
#include "masters/services/ResetWizardRun.h"
#include "masters/services/WizardLog.h"
#include "services/CalcStockValue.h"
#include "services/KeptTables.h"
#include "services/ReportConditions.h"
#include "services/ReportDescriptor.h"
#include "services/ReportRows.h"
#include "services/ReportTable.h"
#include "services/StockRun.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/services/SaleVoucherSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool some = args.contains(QStringLiteral("--save")) || args.contains(QStringLiteral("--report")) ||
                      args.contains(QStringLiteral("--backdated"));
    const bool save = !some || args.contains(QStringLiteral("--save"));
    const bool report = !some || args.contains(QStringLiteral("--report"));
    const bool backDated = !some || args.contains(QStringLiteral("--backdated"));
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
    return 0;
}
