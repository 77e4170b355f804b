// Times the schema upgrade of the bench company from level 4.0.14.135, the last without kept totals: the
// kept tables and triggers dropped and the partners' indexes in the shape of that level, then the file
// opened again and upgraded (the steps after it, then the kept totals made and computed from the rows).
// Run: build/bin/qb_bench_upgrade [movements ...]   (default 1000000)
// build/bin/qb_bench_upgrade --make=<folder> [movements] leaves such a company (default.mdb at level
// 4.0.14.135) in the folder instead, to watch its upgrade in the program.
// build/bin/qb_bench_upgrade --from=<folder> [--rounds=N] times the upgrade of such a file, a fresh copy each
// round: one file for two builds, compared in turns without making it anew each time.
#include "BenchCompany.h"
#include "data/Dbacc.h"
#include "services/KeptTables.h"
#include "services/SchemaUpgrade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

// Upgrades the open books of the folder, says how long it took and whether the kept totals then agree with
// the rows, and closes them.
void TimeUpgrade(const QString &folder, const QString &what)
{
    QElapsedTimer timer;
    timer.start();
    const bool upgraded = UpgradeSchema(folder);
    const double seconds = double(timer.elapsed()) / 1000;
    std::printf("%s: upgrade from 4.0.14.135 %s in %.1f s; the kept totals %s\n", qPrintable(what),
                upgraded ? "done" : "FAILED", seconds,
                KeptTables::Verify().isEmpty() ? "agree with the rows" : "DIFFER from the rows");
    std::fflush(stdout);
    CloseDbConnection();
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
    const QString from = BenchOption(QStringLiteral("--from="));
    if (!from.isEmpty()) {
        const int rounds = qMax(1, BenchOption(QStringLiteral("--rounds=")).toInt());
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir dir;
            const QString file = QDir(dir.path()).filePath(QStringLiteral("default.mdb"));
            if (!QFile::copy(QDir(from).filePath(QStringLiteral("default.mdb")), file))
                return 1;
            OpenDbConnection(file);
            TimeUpgrade(dir.path(), QStringLiteral("the file in ") + from);
        }
        return 0;
    }
    for (const int movements : BenchSizes({1000000})) {
        QTemporaryDir dir;
        OpenBenchCompany(movements, dir.path());
        SetLevel135();
        ExecQuery(QStringLiteral("vacuum"));
        CloseDbConnection();
        OpenDbConnection(QDir(dir.path()).filePath(QStringLiteral("default.mdb")));
        TimeUpgrade(dir.path(), QStringLiteral("%1 movements").arg(movements));
    }
    return 0;
}
