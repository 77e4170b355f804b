// Times the stock costing on a synthetic company: valuing one issue by each method, and draining
// a thousand queued jobs. Run: build/bin/qb_bench_costing [movements ...]
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Options.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Items = 1000;
constexpr int Samples = 200;

// Each item gets its share of the movements: receipts and issues alternating over the years, valued.
void Fill(int movements)
{
    QSqlDatabase db = DbConnection();
    db.transaction();
    QSqlQuery item(db);
    item.prepare(
        QStringLiteral("insert into item (pkid, alias, itemname, purchaseprice) values (?, ?, ?, 100)"));
    for (int i = 1; i <= Items; ++i) {
        item.addBindValue(i);
        item.addBindValue(QStringLiteral("I%1").arg(i));
        item.addBindValue(QStringLiteral("품목 %1").arg(i));
        item.exec();
    }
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

double MillisecondsPerIssue(const TdmBLL &bll, int valuation, int movements)
{
    StockValuation = valuation;
    QRandomGenerator random(42);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Samples; ++i) {
        const int itemId = 1 + int(random.bounded(Items));
        const QDate date = QDate(2020, 1, 1).addDays(int(random.bounded(2000)));
        bll.IssueCost(itemId, movements + i + 1, date, 1, Currency(5), QString());
    }
    return double(timer.nsecsElapsed()) / 1e6 / Samples;
}

double MillisecondsToDrain(int movements)
{
    StockValuation = 0;
    TCalcStockValue queue;
    QSqlQuery insert(DbConnection());
    insert.prepare(
        QStringLiteral("insert into inventorytrack (transactdate, transactid, itemno, itemid, quantityin, "
                       "quantityout, skey, inouttype, stockvaluestate) values (?, ?, 1, ?, 0, 3, ?, 3, 1)"));
    QRandomGenerator random(7);
    for (int i = 0; i < 1000; ++i) {
        const int itemId = 1 + int(random.bounded(Items));
        const QDate date(2025, 6, 30);
        const int transactId = movements + 10000 + i;
        insert.addBindValue(date.toString(Qt::ISODate));
        insert.addBindValue(transactId);
        insert.addBindValue(itemId);
        insert.addBindValue(TdmBLL::MakeSKey(transactId, 1, date));
        insert.exec();
        queue.AddJob(insert.lastInsertId().toInt(), itemId, date, transactId, 1, Currency(), Currency(3),
                     TdmBLL::MakeSKey(transactId, 1, date));
    }
    QElapsedTimer timer;
    timer.start();
    while (queue.JobCount() > 0)
        queue.ProcessJob();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (const QString &arg : QApplication::arguments().mid(1))
        sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};

    std::printf("%-10s %12s %14s %14s %16s\n", "movements", "fill (s)", "fifo (ms)", "average (ms)",
                "drain 1000 (s)");
    for (const int movements : sizes) {
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("default.mdb"));
        QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        OpenDbConnection(file);
        QElapsedTimer fill;
        fill.start();
        Fill(movements);
        const double fillSeconds = double(fill.elapsed()) / 1000;
        TdmBLL bll;
        const double fifo = MillisecondsPerIssue(bll, 0, movements);
        const double average = MillisecondsPerIssue(bll, 1, movements);
        const double drain = MillisecondsToDrain(movements) / 1000;
        std::printf("%-10d %12.1f %14.3f %14.3f %16.2f\n", movements, fillSeconds, fifo, average, drain);
        std::fflush(stdout);
        CloseDbConnection();
    }
    return 0;
}
