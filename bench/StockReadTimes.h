#pragma once

// One item's stock read as the program reads it, timed on books given by their file: the read itself
// (TStockRun::Stock), the item's facts the voucher windows and the pick lists load (TdmBLL::LoadItem: its
// stock on hand and average cost) and the quick search page that finds it (its 현재고수량). Header only and
// using nothing newer than the stock read of an older build, so that the same timing can be built against
// that build for a side-by-side baseline.
#include "data/Dbacc.h"
#include "data/Records.h"
#include "services/BLL.h"
#include "services/QuickSearch.h"
#include "services/StockRun.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace StockReadTimes {

inline double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The time the thread spent on the processor, in ms: what a loaded machine stretches the least.
inline double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template<typename Work> double TimedMs(Work work)
{
    const double start = ThreadMs();
    work();
    return ThreadMs() - start;
}

// Opens the books, reads once to warm the page cache, then times each read `rounds` times in turn and
// prints one line: "times <stock> <facts> <search> <quantity>" (medians of the thread's processor time in
// ms, and the stock read).
inline void Print(const QString &file, int item, const QString &searchText, int rounds)
{
    OpenDbConnection(file);
    TStockRun run;
    TdmBLL bll;
    TItemRecord record;
    record.PKId = item;
    const TStockAtDate first = run.Stock(item);
    bll.LoadItem(record);
    BuildQuickSearchPage(searchText);
    std::vector<double> stock, facts, search;
    for (int i = 0; i < rounds; ++i) {
        stock.push_back(TimedMs([&] { run.Stock(item); }));
        facts.push_back(TimedMs([&] {
            record.PKId = item;
            bll.LoadItem(record);
        }));
        search.push_back(TimedMs([&] { BuildQuickSearchPage(searchText); }));
    }
    CloseDbConnection();
    std::printf("times %.3f %.3f %.3f %s\n", MedianOf(stock), MedianOf(facts), MedianOf(search),
                qPrintable(first.Quantity.toString()));
    std::fflush(stdout);
}

} // namespace StockReadTimes
