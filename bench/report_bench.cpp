// Times the stock in/out statement on a synthetic company against the bare statement that returns the
// same rows. Run: build/bin/qb_bench_report [movements]
#include "data/Dbacc.h"
#include "inventory/services/InventoryTrack.h"
#include "inventory/windows/InventoryTrack.h"
#include "services/BLL.h"
#include "services/ReportRows.h"
#include "services/ReportTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Items = 1000;
constexpr int Partners = 200;
constexpr int Employees = 20;

// As the costing benchmark: each item gets its share of the movements, receipts and issues alternating
// over five and a half years, each movement a voucher of its own with a partner and a person in charge.
void Fill(int movements)
{
    QSqlDatabase db = DbConnection();
    db.transaction();
    QSqlQuery item(db);
    item.prepare(QStringLiteral("insert into item (pkid, alias, itemname, subitemname, shortname, stockunit) "
                                "values (?, ?, ?, ?, ?, 'EA')"));
    for (int i = 1; i <= Items; ++i) {
        item.addBindValue(i);
        item.addBindValue(QStringLiteral("I%1").arg(i, 4, 10, QLatin1Char('0')));
        item.addBindValue(QStringLiteral("품목 %1").arg(i));
        item.addBindValue(QStringLiteral("규격 %1").arg(i % 37));
        item.addBindValue(QStringLiteral("상세 %1").arg(i % 11));
        item.exec();
    }
    QSqlQuery partner(db);
    partner.prepare(QStringLiteral("insert into busipart (pkid, alias, shortname) values (?, ?, ?)"));
    for (int i = 1; i <= Partners; ++i) {
        partner.addBindValue(i);
        partner.addBindValue(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')));
        partner.addBindValue(QStringLiteral("거래처 %1").arg(i));
        partner.exec();
    }
    QSqlQuery employee(db);
    employee.prepare(QStringLiteral("insert into employee (pkid, alias, fullname) values (?, ?, ?)"));
    for (int i = 1; i <= Employees; ++i) {
        employee.addBindValue(i);
        employee.addBindValue(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')));
        employee.addBindValue(QStringLiteral("사원 %1").arg(i));
        employee.exec();
    }
    QSqlQuery voucher(db);
    voucher.prepare(
        QStringLiteral("insert into transactlog (pkid, entered, transacttype, busipartid, inchargeid) "
                       "values (?, ?, ?, ?, ?)"));
    QSqlQuery move(db);
    move.prepare(QStringLiteral(
        "insert into inventorytrack (transactdate, transactid, itemno, itemid, invtype, invtype2, "
        "quantityin, quantityout, unitprice, stockvalue, skey, inouttype, stockvaluestate) "
        "values (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    const QDate first(2020, 1, 1);
    const int perItem = movements / Items;
    for (int n = 0; n < movements; ++n) {
        const int itemId = 1 + n % Items;
        const int step = n / Items;
        const QDate date = first.addDays(step * 2000 / perItem);
        const int transactId = n + 1;
        const bool receipt = step % 2 == 0;
        const int quantity = receipt ? 10 : 7;
        const double price = 90 + step % 20;
        voucher.addBindValue(transactId);
        voucher.addBindValue(date.toString(Qt::ISODate));
        voucher.addBindValue(receipt ? 20 : 10);
        voucher.addBindValue(1 + n % Partners);
        voucher.addBindValue(1 + n % Employees);
        voucher.exec();
        move.addBindValue(date.toString(Qt::ISODate));
        move.addBindValue(transactId);
        move.addBindValue(itemId);
        move.addBindValue(receipt ? QStringLiteral("매입") : QStringLiteral("매출"));
        move.addBindValue(receipt ? QStringLiteral("매입") : QStringLiteral("매출"));
        move.addBindValue(receipt ? quantity : 0);
        move.addBindValue(receipt ? 0 : quantity);
        move.addBindValue(price);
        move.addBindValue(receipt ? quantity * price : -quantity * 95.0);
        move.addBindValue(TdmBLL::MakeSKey(transactId, 1, date));
        move.addBindValue(receipt ? 1 : 3);
        move.exec();
    }
    db.commit();
}

struct TTimes
{
    int Rows = 0;
    double Bare = 0;
    double Table = 0;
    double Services = 0;
    double Window = 0;
};

// The runs take turns, seven rounds after one to warm the cache, and the best time of each counts: on a
// shared machine the other load only ever adds time.
TTimes Measure(const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = from;
    conditions.DateTo = to;
    const QString sql = InventoryTrackStatement(conditions);
    const TReportDescriptor report = InventoryTrackReport();
    TfrmInventoryTrack form;
    form.resize(1000, 700);
    form.Conditions() = conditions;
    TTimes times;

    // The bare statement: every row stepped through and every value read.
    const auto bare = [&] {
        const auto query = OpenDataSet(sql);
        const int fields = query->record().count();
        int rows = 0;
        while (NextRow(*query)) {
            for (int f = 0; f < fields; ++f)
                query->value(f);
            ++rows;
        }
        times.Rows = rows;
    };
    const auto table = [&] {
        TReportTable rows;
        rows.Load(sql);
    };
    const auto services = [&] {
        TReportTable rows;
        rows.Load(sql);
        report.FixUpRows(rows);
        TReportRows laidOut;
        laidOut.Build(rows, report.Subtotals, {});
    };
    // The window: the build through the frame, then the first screen of the grid painted.
    const auto window = [&] {
        form.BuildReport();
        form.DataView->grab();
    };
    const std::function<void()> runs[] = {bare, table, services, window};
    double *results[] = {&times.Bare, &times.Table, &times.Services, &times.Window};
    for (const auto &run : runs)
        run();
    for (double *result : results)
        *result = 1e300;
    for (int round = 0; round < 7; ++round) {
        for (int i = 0; i < 4; ++i) {
            QElapsedTimer timer;
            timer.start();
            runs[i]();
            *results[i] = std::min(*results[i], double(timer.nsecsElapsed()) / 1e6);
        }
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int movements = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("default.mdb"));
    QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    OpenDbConnection(file);
    QElapsedTimer fill;
    fill.start();
    Fill(movements);
    std::printf("%d movements filled in %.1f s\n\n", movements, double(fill.elapsed()) / 1000);
    std::printf("%-8s %8s %10s %10s %14s %12s %8s\n", "period", "rows", "bare (ms)", "table (ms)",
                "+totals (ms)", "window (ms)", "ratio");
    const struct
    {
        const char *name;
        QDate from;
        QDate to;
    } periods[] = {{"month", QDate(2022, 3, 1), QDate(2022, 3, 31)},
                   {"year", QDate(2022, 1, 1), QDate(2022, 12, 31)}};
    for (const auto &period : periods) {
        const TTimes t = Measure(period.from, period.to);
        std::printf("%-8s %8d %10.1f %10.1f %14.1f %12.1f %7.2fx\n", period.name, t.Rows, t.Bare, t.Table,
                    t.Services, t.Window, t.Window / t.Bare);
        std::fflush(stdout);
    }
    CloseDbConnection();
    return 0;
}
