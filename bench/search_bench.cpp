// Times the quick search of the main window's pane on the shared synthetic company: the page's text alone,
// and the page shown in a window, from the search until its first screen is painted. Run on a display
// (an X server; QT_QPA_PLATFORM=offscreen lays the page out without a screen):
// build/bin/qb_bench_search [--rounds=N] [movements ...] [search text]   (default 3000000, "거래처": the
// 2,000 partners)
#include "BenchCompany.h"
#include "data/Dbacc.h"
#include "services/QuickSearch.h"
#include "windows/QuickSearchPane.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Until every event waiting has run: the layout's and the paint's included.
void Settle()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
}

void ShowPane(TQuickSearchPane &pane)
{
    pane.resize(800, 600);
    pane.show();
    while (!pane.windowHandle() || !pane.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
}

// The search as the Enter key of the pane runs it, and the viewer painted: what the user waits for.
double Shown(TQuickSearchPane &pane, const QString &text)
{
    auto *page = pane.findChild<QTextBrowser *>(QStringLiteral("SearchRes"));
    return Milliseconds([&] {
        pane.SearchFor(text);
        page->viewport()->repaint();
        Settle();
    });
}

// The target of the page's link to the next hits; empty when every hit is shown.
QString MoreLink(const QTextBrowser *page)
{
    const QTextBlock last = page->document()->lastBlock();
    for (QTextBlock block = last; block.isValid(); block = block.previous()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (IsQuickSearchMoreLink(href))
                return href;
        }
        if (!block.text().isEmpty())
            break;
    }
    return QString();
}

// Each next page asked for by its link until every hit is shown, the viewer painted after each: their
// times.
std::vector<double> MoreShown(TQuickSearchPane &pane)
{
    auto *page = pane.findChild<QTextBrowser *>(QStringLiteral("SearchRes"));
    std::vector<double> steps;
    for (QString link = MoreLink(page); !link.isEmpty(); link = MoreLink(page)) {
        steps.push_back(Milliseconds([&] {
            emit page->anchorClicked(QUrl(link));
            page->viewport()->repaint();
            Settle();
        }));
    }
    return steps;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int rounds = 5;
    QString text = QStringLiteral("거래처");
    for (const QString &arg : QApplication::arguments().mid(1)) {
        bool number = false;
        arg.toInt(&number);
        if (arg.startsWith(QLatin1String("--rounds=")))
            rounds = arg.mid(9).toInt();
        else if (!number)
            text = arg;
    }
    for (const int movements : BenchSizes({3000000})) {
        QTemporaryDir dir;
        const TBenchCompany company = OpenBenchCompany(movements, dir.path());
        std::printf("%d movements%s, search \"%s\" (%s)\n", movements,
                    company.FillSeconds > 0
                        ? qPrintable(QStringLiteral(" (filled in %1 s)").arg(company.FillSeconds, 0, 'f', 1))
                        : " (kept file)",
                    qPrintable(text), qPrintable(QApplication::platformName()));
        TQuickSearchPane pane;
        ShowPane(pane);
        // One warm-up of each, then the rounds in alternation; the medians count.
        BuildQuickSearchPage(text);
        Shown(pane, text);
        std::vector<double> built, shown;
        for (int round = 0; round < rounds; ++round) {
            built.push_back(Milliseconds([&] { BuildQuickSearchPage(text); }));
            pane.SearchFor(QStringLiteral("nothing-like-it"));
            Settle();
            shown.push_back(Shown(pane, text));
        }
        std::printf("| page text (ms) | shown in the window (ms) |\n|---|---|\n| %.1f | %.1f |\n",
                    Median(built), Median(shown));
        // The rest, a page at a time, after a search of its own.
        std::vector<double> steps, all;
        for (int round = 0; round < std::min(rounds, 3); ++round) {
            Shown(pane, text);
            const std::vector<double> these = MoreShown(pane);
            steps.insert(steps.end(), these.cbegin(), these.cend());
            double total = 0;
            for (const double step : these)
                total += step;
            all.push_back(total);
        }
        if (!steps.empty()) {
            std::printf(
                "| next pages | each shown (ms, median / slowest) | all of them (ms) |\n|---|---|---|\n"
                "| %d | %.1f / %.1f | %.1f |\n",
                int(steps.size() / all.size()), Median(steps),
                *std::max_element(steps.cbegin(), steps.cend()), Median(all));
        }
        std::fflush(stdout);
        CloseDbConnection();
    }
    return 0;
}
