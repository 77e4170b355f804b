// Times the shared stock read where it is slowest and its check.
//
// --oneitem [movements] --against=<program>: the bench company of the size given (default 100,000) with an
// item of 300,000 movements of its own, a key left (as another copy leaves one) at its fifth movement, so
// that a read sums nearly all of its history: the item's stock read by itself, its facts and its quick
// search page (StockReadTimes.h), each a median of --rounds (default 9) of the processor time in one
// process, the processes of this build and of the program given (the same timing built against an older
// build) taking turns, --turns (default 5) a side; the ratio is of the medians of the turns.
// --time=<file> [--item=<id>] [--search=<text>]: one such turn on the books in the file.
// --verify [movements]: KeptTables::Verify on the bench company of each size given (default 300,000),
// once with its kept totals as rebuilt and once with a key left at the first movement of every item.
// Run: build/bin/qb_bench_stockread --oneitem --against=<other qb_bench_stockread>; --verify 300000
#include "BenchCompany.h"
#include "StockReadTimes.h"
#include "data/Dbacc.h"
#include "services/KeptTables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int History = 300000;

QString Argument(const QString &name)
{
    for (const QString &arg : QCoreApplication::arguments()) {
        if (arg.startsWith(name + QLatin1Char('=')))
            return arg.mid(name.size() + 1);
    }
    return {};
}

int Count(const QString &name, int otherwise)
{
    const int count = Argument(name).toInt();
    return count > 0 ? count : otherwise;
}

int Rounds()
{
    return Count(QStringLiteral("--rounds"), 9);
}

// One turn of the program on the file: its three medians.
std::vector<double> Turn(const QString &program, const QString &file, int item, const QString &search)
{
    QProcess process;
    process.start(program,
                  {QStringLiteral("--time=") + file, QStringLiteral("--item=%1").arg(item),
                   QStringLiteral("--search=") + search, QStringLiteral("--rounds=%1").arg(Rounds())});
    process.waitForFinished(-1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QStringList words = out.section(QStringLiteral("times "), 1).split(QLatin1Char(' '));
    if (words.size() < 4) {
        std::fprintf(stderr, "%s: %s %s\n", qPrintable(program), qPrintable(out),
                     process.readAllStandardError().constData());
        return {};
    }
    std::fprintf(stderr, "  %s: %s", qPrintable(QFileInfo(program).absoluteFilePath()),
                 qPrintable(out.section(QStringLiteral("times "), 1)));
    return {words[0].toDouble(), words[1].toDouble(), words[2].toDouble()};
}

void OneItem(int movements)
{
    const QString against = Argument(QStringLiteral("--against"));
    QTemporaryDir dir;
    const TBenchCompany company = OpenBenchCompany(movements, dir.path(), 0, History);
    const int item = company.LongHistoryItem;
    const QString search = QueryString(QStringLiteral("select alias from item where pkid = %1").arg(item));
    // Another copy's write of the item's fifth movement, its value written again: the key noted, its
    // totals not brought up to date.
    ExecQuery(
        QStringLiteral("update inventorytrack set stockvalue = stockvalue where pkid = (select pkid from "
                       "inventorytrack where itemid = %1 order by skey, pkid limit 1 offset 4)")
            .arg(item));
    const int keys = QueryInteger(QStringLiteral("select count(*) from stockrundirty"));
    const QString file = DbConnection().databaseName();
    CloseDbConnection();
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> mine[3], theirs[3];
    for (int turn = 0, turns = Count(QStringLiteral("--turns"), 5); turn < turns; ++turn) {
        for (const bool other : {false, true}) {
            if (other && against.isEmpty())
                continue;
            const std::vector<double> times = Turn(other ? against : self, file, item, search);
            for (std::size_t i = 0; i < times.size(); ++i)
                (other ? theirs : mine)[i].push_back(times[i]);
        }
    }
    const auto cell = [&](int i) {
        if (mine[i].empty())
            return QStringLiteral("-");
        if (theirs[i].empty())
            return QStringLiteral("%1 ms").arg(Median(mine[i]), 0, 'f', 1);
        return QStringLiteral("%1 / %2 ms (x%3)")
            .arg(Median(theirs[i]), 0, 'f', 1)
            .arg(Median(mine[i]), 0, 'f', 1)
            .arg(Median(mine[i]) / Median(theirs[i]), 0, 'f', 2);
    };
    std::printf("| %d | %d | %d | %s | %s | %s |\n", company.Movements, History, keys, qPrintable(cell(0)),
                qPrintable(cell(1)), qPrintable(cell(2)));
    std::fflush(stdout);
}

void Verify(int movements)
{
    QTemporaryDir dir;
    const TBenchCompany company = OpenBenchCompany(movements, dir.path());
    QStringList found;
    const double clean = Milliseconds([&] { found = KeptTables::Verify(); });
    const int cleanFound = int(found.size());
    ExecQuery(
        QStringLiteral("insert or ignore into stockrundirty (itemid, skey) select itemid, min(skey) from "
                       "inventorytrack where itemid is not null group by itemid"));
    const double written = Milliseconds([&] { found = KeptTables::Verify(); });
    CloseDbConnection();
    std::printf("| %d | %.1f s (%d found) | %.1f s (%d found) |\n", company.Movements, clean / 1000,
                cleanFound, written / 1000, int(found.size()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString timeFile = Argument(QStringLiteral("--time"));
    if (!timeFile.isEmpty()) {
        StockReadTimes::Print(timeFile, Argument(QStringLiteral("--item")).toInt(),
                              Argument(QStringLiteral("--search")), Rounds());
        return 0;
    }
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--oneitem"))) {
        std::printf(
            "| company's movements | the item's | keys written | its stock: before / after | its facts "
            "(stock on hand, average cost) | its quick search page |\n|---|---|---|---|---|---|\n");
        for (const int movements : BenchSizes({100000}))
            OneItem(movements);
    }
    if (args.contains(QStringLiteral("--verify"))) {
        std::printf("| movements | the check, kept totals as rebuilt | a key written at every item's first "
                    "movement |\n|---|---|---|\n");
        for (const int movements : BenchSizes({300000}))
            Verify(movements);
    }
    return 0;
}
