// Times the schema upgrade of the bench company from level 4.0.14.135, the last without kept totals: the
// kept tables and triggers dropped and the partners' indexes in the shape of that level, then the file
// opened again and upgraded (the steps after it, then the kept totals made and computed from the rows).
// Run: build/bin/qb_bench_upgrade [movements ...]   (default 1000000)
// build/bin/qb_bench_upgrade --make=<folder> [movements] leaves such a company (default.mdb at level
// 4.0.14.135) in the folder instead, to watch its upgrade in the program.
#include "BenchCompany.h"
#include "data/Dbacc.h"
#include "services/KeptTables.h"
#include "services/SchemaUpgrade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void SetLevel135()
{
    QStringList drops;
    {
        const auto q = OpenDataSet(QStringLiteral("select name from sqlite_master where type = 'trigger'"));
        while (NextRow(*q))
            drops << QStringLiteral("drop trigger ") + q->value(0).toString();
    }
    for (const QString &table : KeptTables::Tables())
        drops << QStringLiteral("drop table if exists ") + table;
    drops << QStringLiteral("drop index if exists ix_inventorytrack_receipts")
          << QStringLiteral("drop index ix_receivepay_busipartid")
          << QStringLiteral("create index ix_receivepay_busipartid on receivepay (busipartid)")
          << QStringLiteral("drop index ix_transactlog_busipartid")
          << QStringLiteral("create index ix_transactlog_busipartid on transactlog (busipartid)")
          << QStringLiteral("drop index ix_transactlog_partnertype")
          << QStringLiteral("update [ver] set dbversion = '4.0.14.135'");
    TTransaction transaction;
    for (const QString &sql : drops)
        ExecQuery(sql);
    transaction.Commit();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (BenchLeaveCompany(QStringLiteral(" at level 4.0.14.135"), [] {
            SetLevel135();
            ExecQuery(QStringLiteral("vacuum"));
        }))
        return 0;
    for (const int movements : BenchSizes({1000000})) {
        QTemporaryDir dir;
        OpenBenchCompany(movements, dir.path());
        SetLevel135();
        ExecQuery(QStringLiteral("vacuum"));
        CloseDbConnection();
        OpenDbConnection(QDir(dir.path()).filePath(QStringLiteral("default.mdb")));
        QElapsedTimer timer;
        timer.start();
        const bool upgraded = UpgradeSchema(dir.path());
        const double seconds = double(timer.elapsed()) / 1000;
        std::printf("%d movements: upgrade from 4.0.14.135 %s in %.1f s; the kept totals %s\n", movements,
                    upgraded ? "done" : "FAILED", seconds,
                    KeptTables::Verify().isEmpty() ? "agree with the rows" : "DIFFER from the rows");
        std::fflush(stdout);
        CloseDbConnection();
    }
    return 0;
}
