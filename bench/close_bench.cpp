// Runs the period closing of the bench company as the wizard does (the company open, later transactions
// kept) and tells how its bar went: the position every second, each step's line with its time, and the
// longest time the bar stood still.
// Run: build/bin/qb_bench_close [movements ...]   (default 1000000)
// build/bin/qb_bench_close --make=<folder> [movements] leaves the company (default.mdb) in the folder
// instead, to close it in the program.
#include "BenchCompany.h"
#include "data/Dbacc.h"
#include "masters/services/PeriodCloseRun.h"
#include "masters/services/WizardLog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

class TTimedLog : public TWizardLogLines
{
public:
    TTimedLog() { m_clock.start(); }

    void Add(const QString &line) override
    {
        TWizardLogLines::Add(line);
        Note(line);
    }
    void ReplaceLast(const QString &line) override
    {
        TWizardLogLines::ReplaceLast(line);
        Note(line);
    }
    void SetProgress(int position, int maximum) override
    {
        const double share = maximum > 0 ? 100.0 * position / maximum : 0;
        const qint64 now = m_clock.elapsed();
        m_timeline.emplace_back(now, share);
        if (share != m_share) {
            m_stillest = std::max(m_stillest, now - m_moved);
            if (now - m_moved > 1000)
                std::printf("  %6.1f s  the bar stood at %.1f %% for %.1f s\n", now / 1000.0, m_share,
                            (now - m_moved) / 1000.0);
            m_moved = now;
            m_share = share;
        }
        if (now >= m_nextSecond) {
            std::printf("  %6.1f s  %5.1f %%\n", now / 1000.0, share);
            m_nextSecond = now - now % 1000 + 1000;
        }
        std::fflush(stdout);
    }
    qint64 Stillest() const { return m_stillest; }
    // Where the bar stood when the run had taken that share of its time.
    double ShareAt(double ofTime) const
    {
        const qint64 at = qint64(ofTime * double(m_clock.elapsed()));
        double share = 0;
        for (const auto &[ms, s] : m_timeline) {
            if (ms > at)
                break;
            share = s;
        }
        return share;
    }
    qint64 Elapsed() const { return m_clock.elapsed(); }

private:
    void Note(const QString &line)
    {
        if (!line.isEmpty())
            std::printf("  %6.1f s  %s\n", m_clock.elapsed() / 1000.0, qPrintable(line));
        std::fflush(stdout);
    }

    QElapsedTimer m_clock;
    double m_share = -1;
    qint64 m_moved = 0;
    qint64 m_stillest = 0;
    qint64 m_nextSecond = 0;
    std::vector<std::pair<qint64, double>> m_timeline;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (BenchLeaveCompany())
        return 0;
    for (const int movements : BenchSizes({1000000})) {
        QTemporaryDir dir;
        OpenBenchCompany(movements, dir.path());
        if (qEnvironmentVariableIsSet("QB_CLOSED"))
            CloseDbConnection();
        std::printf("%d movements: the closing of 2024-12-31, later transactions kept\n", movements);
        TPeriodCloseRequest request;
        request.Folder = dir.path();
        request.CloseDate = QStringLiteral("2024-12-31");
        request.TemplateFile = QStringLiteral(QB_TEMPLATE_FILE);
        TTimedLog log;
        const TPeriodCloseResult result = RunPeriodClose(request, log);
        std::printf("%s in %.1f s; the bar stood still at most %.1f s; at 20/40/60/80 %% of the time it "
                    "stood at %.0f / %.0f / %.0f / %.0f %%\n",
                    result.Done ? "closed" : qPrintable(QStringLiteral("FAILED: ") + result.Failure),
                    log.Elapsed() / 1000.0, log.Stillest() / 1000.0, log.ShareAt(0.2), log.ShareAt(0.4),
                    log.ShareAt(0.6), log.ShareAt(0.8));
        std::fflush(stdout);
        CloseDbConnection();
    }
    return 0;
}
