#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <vector>

struct TReportConditions;
struct TReportDescriptor;

// The synthetic company the benchmarks share: 1,000 items (plus three with 100, 1,000 and 10,000
// movements of their own, and on request one more with a long history), 2,000 partners of whom the first
// has two vouchers in five, 20 employees, three bank accounts, and the movements in sales and purchases of
// nine lines each over 2,000 days from 2020-01-01, with their receivables and payables, cash and bank
// lines, receipts, payments and expenses. The books are written day by day, every item's movements
// interleaved with the others', so that row and voucher ids follow the dates as in real books.
// Filling takes a minute or more at a million movements, so the filled file is kept beside the
// benchmarks and only copied for each run.
struct TBenchCompany
{
    int Movements = 0;
    int Items = 1000;
    // The items of their own history, after the evenly filled ones.
    static constexpr int Histories[] = {100, 1000, 10000};
    // The item of the long history asked for, after those; 0 without.
    int LongHistoryItem = 0;
    int BusiestPartner = 1;
    int LastTransactId = 0;
    double FillSeconds = 0; // 0 when the kept file was used
};

// Opens (as the shared connection) a working copy, in the folder, of the company with that many
// movements, filling it first when no kept file of the same template is there. Given days, the movements
// are spread over that many days ending where the 2,000 days end (2025-06-22) instead. Given a long
// history, one more item has that many movements of its own (one-line purchases and sales alternating,
// spread over the same days among the others').
TBenchCompany OpenBenchCompany(int movements, const QString &folder, int days = 0, int longHistory = 0);

// What the benchmarks share: the milliseconds a run took (with the argument --cpu, of this thread's CPU time
// instead of the wall clock's), the median of times, and the sizes (numbers of
// movements) among the program's arguments, the defaults when none is given.
double Milliseconds(const std::function<void()> &run);
// What the report frame does for a build, without the window: the rows, their fix-ups and the subtotal
// rows with every switch at its default.
void BuildReport(const TReportDescriptor &report, const TReportConditions &conditions);
double Median(std::vector<double> values);
QList<int> BenchSizes(const QList<int> &defaults);
// What follows the prefix (such as "--from=") in the first argument that starts with it; empty without.
QString BenchOption(const QString &prefix);
// The folder of the argument "--make=<folder>" (a company left there to use in the program); empty without.
QString BenchMakeFolder();
// With "--make=<folder>": leaves the bench company of the first size given (1,000,000 by default) there,
// `finish` run on it first, says so with `what` after the count, and returns true; false without it.
bool BenchLeaveCompany(const QString &what = {}, const std::function<void()> &finish = {});
