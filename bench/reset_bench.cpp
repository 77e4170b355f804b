// Times the reset of the books as the wizard runs it (DeleteCompanyData, "거래 자료만 삭제" and "모든 자료
// 삭제") against the bare DELETE statements of the same tables (the kept totals' tables among them), in one
// exclusive transaction on a copy of the same books without the kept totals' triggers, through the
// sqlite3 C API, and against the same with the freed pages left as they are (secure_delete=fast, as the
// reset frees them before it vacuums). Each side runs on a fresh copy of the bench company, in turns
// (three a side unless --rounds=N), the ratios are those of the medians. --before adds a side: the same
// bare statements with the triggers in place, the row-by-row deletes the reset made before (long: minutes
// at 1,000,000). The last columns tell where the bar of the last reset stood at each fifth of its run,
// and the longest it stood still.
// Run: build/bin/qb_bench_reset [--rounds=N] [--before] [movements ...]   (default 1000000)
#include "BenchCompany.h"
#include "data/Dbacc.h"
#include "masters/services/ResetWizardRun.h"
#include "masters/services/WizardLog.h"
#include "services/KeptTables.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

int Rounds()
{
    for (const QString &arg : QCoreApplication::arguments()) {
        if (arg.startsWith(QLatin1String("--rounds=")))
            return std::max(1, arg.mid(9).toInt());
    }
    return 3;
}

void Exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// A fresh copy of the books in the folder; their file.
QString FreshCopy(const QString &books, const QTemporaryDir &dir)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("default.mdb"));
    for (const char *side : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(side));
    if (!QFile::copy(books, file))
        throw std::runtime_error("copy failed");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

// The tables the reset of the scope empties.
QStringList Tables(TResetScope scope)
{
    QStringList tables;
    for (const char *table : ResetWizardTransactionTables)
        tables << QString::fromLatin1(table);
    if (scope == TResetScope::Everything) {
        for (const char *table : ResetWizardMasterTables)
            tables << QString::fromLatin1(table);
    }
    return tables + KeptTables::Tables();
}

// The bare deletes of the tables on the file, the kept totals' triggers dropped first unless kept; the
// milliseconds of the deletes and their commit.
double BareDeletes(const QString &file, TResetScope scope, bool withTriggers, bool freeAsTheyAre = false)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("open failed");
    Exec(db, QStringLiteral("pragma synchronous=FULL; pragma locking_mode=exclusive"));
    if (freeAsTheyAre)
        Exec(db, QStringLiteral("pragma secure_delete=fast"));
    if (!withTriggers) {
        for (const QString &trigger : KeptTables::Triggers())
            Exec(db, QStringLiteral("drop trigger %1").arg(trigger));
    }
    const double ms = Milliseconds([&] {
        Exec(db, QStringLiteral("begin exclusive"));
        for (const QString &table : Tables(scope))
            Exec(db, QStringLiteral("delete from \"%1\"").arg(table));
        Exec(db, QStringLiteral("commit"));
    });
    sqlite3_close(db);
    return ms;
}

// The bar's positions with the time each was shown.
class TTimedLog : public TWizardLog
{
public:
    TTimedLog() { m_clock.start(); }
    void Add(const QString &) override {}
    void ReplaceLast(const QString &) override {}
    void SetProgress(int position, int maximum) override
    {
        if (maximum > 0)
            m_shown.push_back({double(m_clock.nsecsElapsed()) / 1e6, double(position) / maximum});
    }

    // Where the bar stood at each fifth of the run, and the longest it stood still, as table cells.
    QString Timeline(double totalMs) const
    {
        QStringList cells;
        for (const double fifth : {0.2, 0.4, 0.6, 0.8}) {
            double share = 0;
            for (const auto &[ms, position] : m_shown) {
                if (ms <= fifth * totalMs)
                    share = position;
            }
            cells << QStringLiteral("%1 %").arg(share * 100, 0, 'f', 0);
        }
        double still = 0;
        double since = 0;
        for (const auto &[ms, position] : m_shown) {
            still = std::max(still, ms - since);
            since = ms;
        }
        still = std::max(still, totalMs - since);
        cells << QStringLiteral("%1 s").arg(still / 1000, 0, 'f', 2);
        return cells.join(QStringLiteral(" | "));
    }

private:
    QElapsedTimer m_clock;
    std::vector<std::pair<double, double>> m_shown;
};

double Reset(const QTemporaryDir &dir, TResetScope scope, QString &timeline)
{
    TTimedLog log;
    TResetWizardResult result;
    const double ms = Milliseconds([&] { result = DeleteCompanyData(dir.path(), scope, log); });
    if (!result.Done)
        throw std::runtime_error(qPrintable(result.Failure));
    timeline = log.Timeline(ms);
    return ms;
}

void Measure(int movements, bool before)
{
    QTemporaryDir source;
    OpenBenchCompany(movements, source.path());
    const QString books = DbConnection().databaseName();
    const qint64 bytes = QFileInfo(books).size();
    CloseDbConnection();
    const int rounds = Rounds();
    QTemporaryDir work;
    for (const TResetScope scope : {TResetScope::TransactionsOnly, TResetScope::Everything}) {
        std::vector<double> reset, bare, fast, withTriggers;
        QString timeline;
        qint64 resetBytes = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto resetTurn = [&] {
                const QString file = FreshCopy(books, work);
                reset.push_back(Reset(work, scope, timeline));
                resetBytes = QFileInfo(file).size();
            };
            const auto bareTurn = [&] { bare.push_back(BareDeletes(FreshCopy(books, work), scope, false)); };
            // Which goes first alternates.
            if (round % 2 == 0) {
                resetTurn();
                bareTurn();
            } else {
                bareTurn();
                resetTurn();
            }
            fast.push_back(BareDeletes(FreshCopy(books, work), scope, false, true));
            if (before)
                withTriggers.push_back(BareDeletes(FreshCopy(books, work), scope, true));
        }
        std::printf("| %d | %.0f MB | %s | %.2f s | %.1f MB | %.2f s | x%.2f | %.2f s | x%.2f | %s | %s |\n",
                    movements, double(bytes) / 1e6,
                    scope == TResetScope::Everything ? "모든 자료 삭제" : "거래 자료만 삭제",
                    Median(reset) / 1000, double(resetBytes) / 1e6, Median(bare) / 1000,
                    Median(reset) / Median(bare), Median(fast) / 1000, Median(reset) / Median(fast),
                    before ? qPrintable(QStringLiteral("%1 s").arg(Median(withTriggers) / 1000, 0, 'f', 1))
                           : "-",
                    qPrintable(timeline));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool before = QApplication::arguments().contains(QStringLiteral("--before"));
    std::printf(
        "| movements | file | reset | the reset | the file after it | bare deletes without triggers | "
        "ratio | the same, pages freed as they are | ratio | bare deletes through the triggers | the bar "
        "at a fifth of the last reset's run | two fifths | three | four | longest it stood still "
        "|\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const int movements : BenchSizes({1000000}))
        Measure(movements, before);
    return 0;
}
