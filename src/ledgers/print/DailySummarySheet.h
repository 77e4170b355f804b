#pragma once

#include "ledgers/services/DailySummary.h"
#include "print/DocumentCanvas.h"

#include <QDateTime>

#include <array>

// The printed sheets of the daily summaries, drawn on A4 portrait in page units of 0.01 mm: the brief
// summary on one page, the detailed one flowing over as many pages as its rows need.

namespace DailySummarySheet {
inline constexpr int PageWidth = 21000;
inline constexpr int PageHeight = 29700;
inline constexpr int RowHeight = 420;
// The lowest bottom of anything on a page of the detailed sheet, and the top of a following page.
inline constexpr int BottomLimit = PageHeight - 2500;
inline constexpr int PageTop = 2000;
// A horizontal position as a fraction of the width between the 10 mm margins.
int X(double fraction);
} // namespace DailySummarySheet

using TDailyMemos = std::array<QString, 3>;

// Both draw into pages the caller has begun and ends; created is the time on the creation line.
void DrawDailySummarySheet(TPreviewPages &pages, const TDailyBrief &brief, const TDailyMemos &memos,
                           const QDateTime &created, TDocumentLog *log = nullptr);
void DrawDailySummary3Sheet(TPreviewPages &pages, const TDailyDetail &detail, const TDailyMemos &memos,
                            const QDateTime &created, TDocumentLog *log = nullptr);
