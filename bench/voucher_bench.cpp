// Times a stored sales voucher of the busiest partner loaded as the sales window loads it (header, lines,
// the lines' item facts, payments, the customer's balance and last date) and saved again, unchanged and with
// one line's quantity changed, against the floor: the same voucher's rows read through the sqlite3 C API;
// and a new receipt of that partner saved, one a round.
// Run: build/bin/qb_bench_voucher [--steady] [--statements] [movements ...]   (default 100000 1000000)
//
// --cpu: this thread's CPU time (so not the commit's wait for the disk) of one new voucher saved, for a
// receipt of the busiest and of a small partner, a one-line and a nine-line sale and a purchase, one of each
// a round in turn, after one warm-up save of each.
// Run: build/bin/qb_bench_voucher --cpu [--rounds=N] [--kinds=name,...] [movements]   (default 1000000)
// Under callgrind only the saves count with --toggle-collect=QbBenchTimedSave.
#include "BenchCompany.h"
#include "BenchVouchers.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/ReceiptPaymentVoucher.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/services/SaleVoucherSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int Rounds = 25;

// The voucher as the window holds it.
struct TLoaded
{
    TSaleHeader Header;
    TSaleLineSet Lines;
    TPaymentLines Payments{TPaymentWindow::Sale};
    std::vector<TItemInfo> ItemInfo;
    TCustomerInfo Customer;
};

void Load(int id, TLoaded &v)
{
    v = TLoaded();
    v.Header.Id = id;
    if (!LoadSaleHeader(id, v.Header))
        throw std::runtime_error("no such sales voucher");
    bool renumbered = false;
    int nextSeqNo = 0;
    int nextItemNo = 0;
    LoadSaleLines(id, v.Lines, renumbered, nextSeqNo, nextItemNo);
    // The window reads an item's facts when its line becomes current: the first line's on opening.
    AddMissingItemInfo(v.ItemInfo, v.Lines, v.Header.CustomerId);
    if (!v.ItemInfo.empty())
        LoadItemInfo(v.ItemInfo.front());
    v.Payments.Load(id);
    LoadCustomerInfo(v.Header.CustomerId, v.Customer);
}

void Save(TLoaded &v)
{
    RecalcItemTotals(v.Header, v.Lines);
    v.Header.CardFee = v.Payments.CardFee();
    SaveSaleVoucher(v.Header, v.Lines, v.Payments);
}

// A new receipt of the partner, paid in cash, saved as the receipt window saves it.
void SaveReceipt(int partner, const QDate &date)
{
    TReceivePayHeader header;
    header.TransactType = ReceiptVoucherType;
    header.Date = date;
    header.PartnerId = partner;
    header.PartnerName = QStringLiteral("bench");
    TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
    TPaymentRow cash = payments.NewRow(0, date, partner);
    cash.TransactType = 201;
    cash.Amount = Currency(1000);
    payments.Append(cash);
    SaveReceivePayVoucher(header, Currency(), payments);
}

// The facts of every line's item, as moving through the lines reads them.
void LoadEveryItemInfo(TLoaded &v)
{
    for (TItemInfo &info : v.ItemInfo) {
        info.InfoFlags = TItemInfo::NewFlags;
        LoadItemInfo(info);
    }
}

// The first line's quantity one up or (when it was raised before) one down again.
void ChangeQuantity(TLoaded &v, bool up)
{
    TSaleLine &line = v.Lines.Lines.front();
    line.Quantity += up ? Currency(1) : Currency(-1);
    line.QuantityOut = -line.Quantity * Currency(line.StockFactor);
    LineAmounts(line.Quantity, line.UnitPrice, v.Header.TaxType, v.Header.TaxRate, line.SupplyPrice,
                line.Tax);
    line.State = lsChanged;
}

// The floor: the voucher's rows and its customer's, every value read through the C API.
void ReadRaw(int id, int partner)
{
    static const char *const statements[] = {
        "select * from transactlog where pkid = ?1",
        "select * from sale where transactid = ?1",
        "select * from inventorytrack where transactid = ?1 order by itemno",
        "select * from payment where transactid = ?1",
        "select * from receivepay where transactid = ?1",
        "select * from receivepay2 where transactid = ?1",
        "select * from busipart where pkid = ?2"};
    sqlite3 *const db = TRawStatement::Connection();
    volatile std::int64_t sink = 0;
    for (const char *sql : statements) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_bind_int64(statement, 1, id);
        if (sqlite3_bind_parameter_count(statement) > 1)
            sqlite3_bind_int64(statement, 2, partner);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                sink = sink + sqlite3_column_bytes(statement, c) + sqlite3_column_int64(statement, c);
        }
        sqlite3_finalize(statement);
    }
}

// --statements: the statements of one load with their times (first step to reset, the caller's reading
// included), to see which of them grows with the books.
class TLoadProfile
{
public:
    explicit TLoadProfile(sqlite3 *db)
        : m_db(db)
    {
        m_clock.start();
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &TLoadProfile::Callback, this);
    }
    ~TLoadProfile() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    TLoadProfile(const TLoadProfile &) = delete;
    TLoadProfile &operator=(const TLoadProfile &) = delete;

    void Print() const
    {
        for (const auto &[sql, nanoseconds] : m_times)
            std::printf("    %8.3f ms  %s\n", double(nanoseconds) / 1e6,
                        sql.simplified().left(150).toUtf8().constData());
    }

private:
    static int Callback(unsigned type, void *context, void *statement, void *text)
    {
        auto *self = static_cast<TLoadProfile *>(context);
        // Trigger bodies come as comments.
        if (type == SQLITE_TRACE_STMT) {
            if (!QByteArray(static_cast<const char *>(text)).startsWith("--"))
                self->m_started.emplace(statement, self->m_clock.nsecsElapsed());
            return 0;
        }
        const auto started = self->m_started.find(statement);
        if (started == self->m_started.end())
            return 0;
        char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        self->m_times.emplace_back(QString::fromUtf8(expanded ? expanded : ""),
                                   self->m_clock.nsecsElapsed() - started->second);
        sqlite3_free(expanded);
        self->m_started.erase(started);
        return 0;
    }

    sqlite3 *m_db;
    QElapsedTimer m_clock;
    std::map<void *, qint64> m_started;
    std::vector<std::pair<QString, qint64>> m_times;
};

// A sale of the nine items from the first, 2 of each at 1,500, VAT on top.
int SaveNineLineSale(int customer, const QDate &date)
{
    TSaleHeader header;
    header.Date = date;
    header.CustomerId = customer;
    TSaleLineSet lines;
    for (int n = 1; n <= 9; ++n) {
        TSaleLine line;
        line.SeqNo = line.ItemNo = n;
        line.ItemId = n;
        SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
        line.Quantity = Currency(2);
        line.QuantityOut = -line.Quantity * Currency(line.StockFactor);
        line.UnitPrice = Currency(1500);
        LineAmounts(line.Quantity, line.UnitPrice, 3, Currency(10), line.SupplyPrice, line.Tax);
        line.State = lsNew;
        lines.Append(line);
    }
    return SaveBenchVoucher(header, lines, TPaymentWindow::Sale, SaveSaleVoucher);
}

struct TSaveKind
{
    QString Name;
    std::function<void()> Save;
    std::vector<double> Cpu, Wall;
};

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

// Every timed save goes through here, so that callgrind can count it alone.
extern "C" __attribute__((noinline)) void QbBenchTimedSave(const std::function<void()> *save)
{
    (*save)();
}

namespace {

int RunCpu()
{
    const int movements = BenchSizes({1000000}).first();
    const QString roundsText = BenchOption(QStringLiteral("--rounds="));
    const int rounds = roundsText.isEmpty() ? 15 : roundsText.toInt();
    const QStringList only =
        BenchOption(QStringLiteral("--kinds=")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QTemporaryDir dir;
    const TBenchCompany company = OpenBenchCompany(movements, dir.path());
    const int busiest = company.BusiestPartner;
    const int small = 1000;
    const QDate date =
        QDate::fromString(QueryString(QStringLiteral("select max(entered) from transactlog")), Qt::ISODate);
    const auto rows = [](int partner) {
        return QueryInteger(
            QStringLiteral("select count(*) from receivepay where busipartid = %1").arg(partner));
    };
    std::vector<TSaveKind> kinds = {
        {QStringLiteral("receipt-busiest"), [&] { SaveReceipt(busiest, date); }, {}, {}},
        {QStringLiteral("receipt-small"), [&] { SaveReceipt(small, date); }, {}, {}},
        {QStringLiteral("sale-1"), [&] { SaveBenchSale(busiest, 1, date); }, {}, {}},
        {QStringLiteral("sale-9"), [&] { SaveNineLineSale(busiest, date); }, {}, {}},
        {QStringLiteral("purchase-1"), [&] { SaveBenchPurchase(busiest, 1, date); }, {}, {}},
    };
    if (!only.isEmpty())
        kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                                   [&](const TSaveKind &kind) { return !only.contains(kind.Name); }),
                    kinds.end());
    std::printf("%d movements, %d rounds, the busiest partner's receivable rows %d, the small partner's %d\n",
                movements, rounds, rows(busiest), rows(small));
    for (TSaveKind &kind : kinds)
        kind.Save(); // warm-up
    for (int round = 0; round < rounds; ++round) {
        for (TSaveKind &kind : kinds) {
            QElapsedTimer wall;
            wall.start();
            const double cpu = ThreadCpuMilliseconds();
            QbBenchTimedSave(&kind.Save);
            kind.Cpu.push_back(ThreadCpuMilliseconds() - cpu);
            kind.Wall.push_back(double(wall.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("| save | CPU median (ms) | CPU min-max | wall median (ms) |\n|---|---|---|---|\n");
    for (const TSaveKind &kind : kinds)
        std::printf("| %s | %.3f | %.3f-%.3f | %.3f |\n", qPrintable(kind.Name), Median(kind.Cpu),
                    *std::min_element(kind.Cpu.begin(), kind.Cpu.end()),
                    *std::max_element(kind.Cpu.begin(), kind.Cpu.end()), Median(kind.Wall));
    std::fflush(stdout);
    CloseDbConnection();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (QApplication::arguments().contains(QStringLiteral("--cpu")))
        return RunCpu();
    const bool steady = QApplication::arguments().contains(QStringLiteral("--steady"));
    const bool statements = QApplication::arguments().contains(QStringLiteral("--statements"));

    std::printf(
        "| movements | partner's rows | load (ms) | save unchanged (ms) | save, one quantity changed (ms) "
        "| every line's item facts (ms) | C API floor (ms) | new receipt saved (ms) |\n"
        "|---|---|---|---|---|---|---|---|\n");
    for (const int movements : BenchSizes({100000, 1000000})) {
        QTemporaryDir dir;
        // --steady: 500 movements a day up to the same last day, as the report benchmark's --steady.
        const int days = steady ? std::max(40, movements / 500) : 0;
        const TBenchCompany company = OpenBenchCompany(movements, dir.path(), days);
        const int partner = company.BusiestPartner;
        const int id = QueryInteger(
            QStringLiteral("select max(pkid) from transactlog where busipartid = %1 and transacttype = 10")
                .arg(partner));
        const int rows = QueryInteger(
            QStringLiteral("select count(*) from receivepay where busipartid = %1").arg(partner));
        // The costing queue is not started: the jobs a save queues wait for its tick, outside the times.

        std::vector<double> load, unchanged, changed, items, floor, receipt;
        TLoaded v;
        Load(id, v); // warm-up
        Save(v);
        for (int round = 0; round < Rounds; ++round) {
            floor.push_back(Milliseconds([&] { ReadRaw(id, partner); }));
            load.push_back(Milliseconds([&] { Load(id, v); }));
            items.push_back(Milliseconds([&] { LoadEveryItemInfo(v); }));
            unchanged.push_back(Milliseconds([&] { Save(v); }));
            Load(id, v);
            ChangeQuantity(v, round % 2 == 0);
            changed.push_back(Milliseconds([&] { Save(v); }));
            receipt.push_back(Milliseconds([&] { SaveReceipt(partner, v.Header.Date); }));
        }
        std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.3f | %.2f |\n", movements, rows, Median(load),
                    Median(unchanged), Median(changed), Median(items), Median(floor), Median(receipt));
        if (statements) {
            const TLoadProfile profile(TRawStatement::Connection());
            Load(id, v);
            profile.Print();
        }
        std::fflush(stdout);
        CloseDbConnection();
    }
    return 0;
}
