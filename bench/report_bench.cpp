// Times every report of the stock, sales and partner/money subsystems on the shared synthetic company,
// for one month and one year, against the floor: the statements the report ran, replayed and every row
// stepped and every value read through the sqlite3 C API; the same replay through Qt's driver beside it.
// Run: build/bin/qb_bench_report [--steady] [--dirty[=days]] [--cpu] [movements ...] [report name ...]
// (default 1000000, every report). --dirty: before every run each item's latest receipt is noted as a key
// written since the kept totals were computed, as a purchase saved since the item was last costed leaves it;
// with days, also every receipt of the books' last days. --cpu: every time in this thread's CPU time instead
// of the wall clock's, so that other work on the machine and the disk's waits do not count.
#include "BenchCompany.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "inventory/services/InvEtcDetail.h"
#include "inventory/services/InvEtcSummary.h"
#include "inventory/services/InventorySummary.h"
#include "inventory/services/InventoryTrack.h"
#include "inventory/services/InventoryTrack2.h"
#include "inventory/services/InventoryTrackInOut.h"
#include "ledgers/services/BpLedger.h"
#include "ledgers/services/CardDetail.h"
#include "ledgers/services/CustomerLedgerB.h"
#include "ledgers/services/DailySummary.h"
#include "ledgers/services/InoutReports.h"
#include "ledgers/services/MoneyReports.h"
#include "ledgers/services/NoteReports.h"
#include "ledgers/services/OverallSummary.h"
#include "ledgers/services/PartnerLedger.h"
#include "ledgers/services/ReceivePayEtcReports.h"
#include "ledgers/services/ReceivePaySummary.h"
#include "ledgers/services/TrsDetail.h"
#include "salesreports/services/BalanceSummary.h"
#include "salesreports/services/ReceivePayDetail.h"
#include "salesreports/services/SalesDetail.h"
#include "salesreports/services/SalesLedgers.h"
#include "salesreports/services/SalesSummaries.h"
#include "salesreports/services/SalesmanReports.h"
#include "salesreports/services/TaxBillReports.h"
#include "services/QuickSearch.h"
#include "services/ReportRows.h"
#include "windows/QuickSearchPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct TCase
{
    const char *Name;
    std::function<void(const QDate &from, const QDate &to)> Run;
};

TReportConditions Period(const QDate &from, const QDate &to, int partner = 0)
{
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = from;
    conditions.DateTo = to;
    if (partner > 0) {
        conditions.BpFrom.PKId = partner;
        conditions.BpFrom.Alias = QStringLiteral("P%1").arg(partner, 4, 10, QLatin1Char('0'));
        conditions.BpFrom.ShortName = QStringLiteral("거래처 %1").arg(partner);
        conditions.BpTo = conditions.BpFrom;
    }
    return conditions;
}

std::vector<TCase> Cases(int busiest)
{
    const auto report = [](TReportDescriptor descriptor, int partner = 0) {
        return [descriptor, partner](const QDate &from, const QDate &to) {
            BuildReport(descriptor, Period(from, to, partner));
        };
    };
    const auto inventorySummary = std::make_shared<TInventorySummaryState>();
    const auto etcKinds = std::make_shared<TInvEtcKinds>();
    const auto etcIn = std::make_shared<TInvEtcSummaryState>();
    const auto etcOut = std::make_shared<TInvEtcSummaryState>();
    const auto bankbook = std::make_shared<TBankbookRecord>();
    bankbook->PKId = 1;
    bankbook->Alias = QStringLiteral("B1");
    const auto taxBill = std::make_shared<TTaxBillChoice>();
    const auto all = std::make_shared<int>(0);
    const auto trsType = std::make_shared<int>(0);
    const auto notes = std::make_shared<bool>(false);
    const auto inout = std::make_shared<TInoutConditions>();
    const auto etc = std::make_shared<TReceivePayEtcConditions>();
    return {
        {"입출고명세서", report(InventoryTrackReport())},
        {"입고명세서", report(InventoryTrackInReport())},
        {"출고명세서", report(InventoryTrackOutReport())},
        {"전체재고현황", report(InventorySummaryReport(inventorySummary))},
        {"품목별입출고명세서", report(InventoryTrack2Report())},
        {"기타입고명세서", report(InvEtcInDetailReport(etcKinds))},
        {"기타출고명세서", report(InvEtcOutDetailReport(etcKinds))},
        {"기타입고집계표", report(InvEtcInSummaryReport(etcIn))},
        {"기타출고집계표", report(InvEtcOutSummaryReport(etcOut))},
        {"매출명세서", report(SaleDetailReport())},
        {"매입명세서", report(PurchaseDetailReport())},
        {"수금명세서", report(ReceiveDetailReport())},
        {"지급명세서", report(PayDetailReport())},
        {"미수금현황", report(ReceivableSummaryReport({}))},
        {"미지급금현황", report(DebtSummaryReport({}))},
        {"세금계산서집계표", report(TaxBillSummaryReport(taxBill))},
        {"세금계산서명세서", report(TaxBillDetailReport())},
        {"매입매출장(일별)", report(SalePurchaseReport())},
        {"매입매출장(거래처별)", report(SalePurchase2Report())},
        {"상품별매출집계", report(SaleSummaryReport(TSummaryKind::Item))},
        {"거래처별매출집계", report(SaleSummaryReport(TSummaryKind::Partner))},
        {"거래처품목별매출집계", report(SaleSummaryReport(TSummaryKind::PartnerItem))},
        {"품목거래처별매출집계", report(SaleSummaryReport(TSummaryKind::ItemPartner))},
        {"상품별매입집계", report(PurchaseSummaryReport(TSummaryKind::Item))},
        {"거래처별매입집계", report(PurchaseSummaryReport(TSummaryKind::Partner))},
        {"사원별영업현황", report(SalesmanReport(TSalesmanKind::Summary))},
        {"사원별업체영업현황", report(SalesmanReport(TSalesmanKind::Detail))},
        {"담당별업체매출수금현황", report(SalesmanReport(TSalesmanKind::Incharge))},
        {"현금출납장", report(CashTrackReport())},
        {"계좌입출금명세서", report(BankbookTrackReport(bankbook))},
        {"계좌별잔고현황", report(BankbookSummaryReport(std::make_shared<TBankbookRange>()))},
        {"받을어음현황", report(NoteDetailReport(notes))},
        {"어음만기현황", report(NoteDueReport(notes))},
        {"거래처별어음현황", report(NotesByPartnerReport(false))},
        {"매출처원장 (busiest)", report(PartnerLedgerReport(TLedgerSide::Customer), busiest)},
        {"매입처원장 (busiest)", report(PartnerLedgerReport(TLedgerSide::Supplier), busiest)},
        {"매출처원장(B) (busiest)", report(CustomerLedgerBReport(), busiest)},
        {"거래처원장 (busiest)", report(BpLedgerReport(), busiest)},
        {"경비지출명세서", report(InoutDetailReport(inout))},
        {"경비지출집계표", report(InoutSummaryReport(inout))},
        {"매출카드현황", report(CardDetailReport(std::make_shared<TCardRange>()))},
        {"기타채권채무명세서", report(ReceivePayEtcReport(etc))},
        {"기타채권채무집계표", report(ReceivePayEtcSummaryReport(etc))},
        {"미수미지급현황", report(ReceivePaySummaryReport(all))},
        {"기간별미수미지급명세서", report(ReceivePayDetailReport(all))},
        {"종합전표현황", report(TrsDetailReport(trsType))},
        {"종합업무현황", [](const QDate &from, const QDate &to) { ComputeOverallSummary(from, to); }},
        {"일계표", [](const QDate &, const QDate &to) { ComputeDailyBrief(to); }},
        {"일계표(상세)", [](const QDate &, const QDate &to) { ComputeDailyDetail(to); }},
        // The page alone; the period plays no part. 1,111 partners, 1,003 items.
        {"빠른찾기 거래처 1",
         [](const QDate &, const QDate &) { BuildQuickSearchPage(QStringLiteral("거래처 1")); }},
        {"빠른찾기 품목", [](const QDate &, const QDate &) { BuildQuickSearchPage(QStringLiteral("품목")); }},
        // The same in the pane, the page laid out as the window shows it.
        {"빠른찾기 거래처 1 (창)",
         [](const QDate &, const QDate &) {
             TQuickSearchPane pane;
             pane.resize(800, 600);
             pane.SearchFor(QStringLiteral("거래처 1"));
             pane.findChild<QTextBrowser *>()->document()->size();
         }},
    };
}

// The read statements a run prepared, as SQLite ran them (bound values written in).
class TStatementTrace
{
public:
    explicit TStatementTrace(sqlite3 *db)
        : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &TStatementTrace::Callback, this);
    }
    ~TStatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    TStatementTrace(const TStatementTrace &) = delete;
    TStatementTrace &operator=(const TStatementTrace &) = delete;

    const QStringList &Statements() const { return m_statements; }

private:
    static int Callback(unsigned, void *context, void *statement, void *text)
    {
        auto *self = static_cast<TStatementTrace *>(context);
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        // Trigger bodies come as comments; writes (scratch tables) are no part of the floor.
        if (QByteArray(static_cast<const char *>(text)).startsWith("--") || !sqlite3_stmt_readonly(stmt))
            return 0;
        char *expanded = sqlite3_expanded_sql(stmt);
        self->m_statements << QString::fromUtf8(expanded ? expanded : static_cast<const char *>(text));
        sqlite3_free(expanded);
        return 0;
    }

    sqlite3 *m_db;
    QStringList m_statements;
};

// The floor: every row of every statement stepped and every value read through the C API.
void ReplayRaw(const QStringList &statements)
{
    sqlite3 *const db = TRawStatement::Connection();
    for (const QString &sql : statements) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            continue;
        const int columns = sqlite3_column_count(statement);
        volatile std::int64_t sink = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    sink = sink + sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    sink = sink + std::int64_t(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    sink = sink + sqlite3_column_bytes(statement, c) +
                           std::int64_t(sqlite3_column_text(statement, c) != nullptr);
                }
            }
        }
        sqlite3_finalize(statement);
    }
}

// The same through Qt's driver, each value a QVariant.
void ReplayQt(const QStringList &statements)
{
    for (const QString &sql : statements) {
        QSqlQuery query(DbConnection());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            continue;
        const int columns = query.record().count();
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                query.value(c);
        }
    }
}

struct TResult
{
    double Program = 0;
    double Raw = 0;
    double Qt = 0;
    int Statements = 0;
};

// Notes each item's latest receipt, and every receipt of the books' last days when days > 0, as keys
// written since the kept totals were computed (not timed).
void MarkDirty(int days)
{
    QSqlQuery query(DbConnection());
    const QString sql =
        days > 0
            ? QStringLiteral("insert or ignore into stockrundirty (itemid, skey) select itemid, skey from "
                             "inventorytrack where inouttype = 1 and transactdate > (select "
                             "date(max(transactdate), '-%1 days') from inventorytrack)")
                  .arg(days)
            : QString();
    for (const QString &statement :
         {QStringLiteral("insert or ignore into stockrundirty (itemid, skey) select itemid, max(skey) from "
                         "inventorytrack where inouttype = 1 group by itemid"),
          sql}) {
        if (!statement.isEmpty() && !query.exec(statement))
            std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
    }
}

// One warm-up run that records the statements, then three rounds in alternation; the medians count.
// dirty: MarkDirty's days before every run; -1 for none.
TResult Measure(const TCase &c, const QDate &from, const QDate &to, int dirty)
{
    QStringList statements;
    {
        if (dirty >= 0)
            MarkDirty(dirty);
        const TStatementTrace trace(TRawStatement::Connection());
        c.Run(from, to);
        statements = trace.Statements();
    }
    std::vector<double> program, raw, qt;
    for (int round = 0; round < 3; ++round) {
        if (dirty >= 0)
            MarkDirty(dirty);
        program.push_back(Milliseconds([&] { c.Run(from, to); }));
        raw.push_back(Milliseconds([&] { ReplayRaw(statements); }));
        qt.push_back(Milliseconds([&] { ReplayQt(statements); }));
    }
    return {Median(program), Median(raw), Median(qt), int(statements.size())};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    QStringList only;
    bool steady = false;
    int dirty = -1;
    for (const QString &arg : QApplication::arguments().mid(1)) {
        if (arg == QLatin1String("--steady")) {
            steady = true;
            continue;
        }
        if (arg == QLatin1String("--cpu"))
            continue; // Milliseconds takes the CPU time

        if (arg == QLatin1String("--dirty") || arg.startsWith(QLatin1String("--dirty="))) {
            dirty = arg.section(QLatin1Char('='), 1).toInt();
            continue;
        }
        bool number = false;
        const int size = arg.toInt(&number);
        if (number)
            sizes << size;
        else
            only << arg;
    }
    if (sizes.isEmpty())
        sizes = {1000000};
    struct TPeriod
    {
        const char *Name;
        QDate From;
        QDate To;
    };
    // --steady: every size at 500 movements a day up to the same last day, so that the month before it
    // holds the same rows at every size and only the years before it grow.
    const QList<TPeriod> periods = steady
                                       ? QList<TPeriod>{{"last month", QDate(2025, 5, 1), QDate(2025, 5, 31)}}
                                       : QList<TPeriod>{{"month", QDate(2024, 3, 1), QDate(2024, 3, 31)},
                                                        {"year", QDate(2024, 1, 1), QDate(2024, 12, 31)}};

    for (const int movements : sizes) {
        QTemporaryDir dir;
        const int days = steady ? std::max(40, movements / 500) : 0;
        const TBenchCompany company = OpenBenchCompany(movements, dir.path(), days);
        const QString noted =
            dirty < 0 ? QString()
            : dirty == 0
                ? QStringLiteral(", each item's latest receipt noted written")
                : QStringLiteral(", each item's latest receipt and the last %1 days' receipts noted written")
                      .arg(dirty);
        std::printf("%d movements%s%s%s\n", movements, qPrintable(noted),
                    days > 0 ? qPrintable(QStringLiteral(" over %1 days").arg(days)) : "",
                    company.FillSeconds > 0
                        ? qPrintable(QStringLiteral(" (filled in %1 s)").arg(company.FillSeconds, 0, 'f', 1))
                        : " (kept file)");
        std::printf("| report | period | statements | program (ms) | C API floor (ms) | Qt driver (ms) | "
                    "program / floor |\n|---|---|---|---|---|---|---|\n");
        std::fflush(stdout);
        for (const TCase &c : Cases(company.BusiestPartner)) {
            if (!only.isEmpty() && !only.contains(QString::fromUtf8(c.Name)))
                continue;
            for (const auto &period : periods) {
                const TResult r = Measure(c, period.From, period.To, dirty);
                std::printf("| %s | %s | %d | %.1f | %.1f | %.1f | %.2f |\n", c.Name, period.Name,
                            r.Statements, r.Program, r.Raw, r.Qt, r.Program / std::max(r.Raw, 0.001));
                std::fflush(stdout);
            }
        }
        CloseDbConnection();
    }
    return 0;
}
