#pragma once

#include "data/Records.h"
#include "services/ReportDescriptor.h"

#include <memory>

// The card sales report "매출카드현황" (170101): what the card companies owe for card sales, card by card
// from the balance before the period, with a running unsettled balance and the card and grand sums.

inline constexpr int CardDetailCode = 170101;

struct TCardRange
{
    TCreditCardRecord From;
    TCreditCardRecord To;
};

// The postings of "카드채권" in the period and the card range, by card code, date and voucher.
QString CardDetailStatement(const TReportConditions &conditions, const TCardRange &range);
// The rows: per card "(전일이월)", its postings with the balance after each, and (switches on) its three
// sums; after the last card the three grand sums.
void FillCardDetail(TReportTable &table, const TReportConditions &conditions, const TCardRange &range,
                    bool cardTotals, bool runningTotals);
// "(%s)%s  부터  (%s)%s  까지" of the range ends, or "(전체카드)".
QString CardRangeLabel(const TCardRange &range);
// The card range lives beside the frame's conditions; the window and its dialog share it.
TReportDescriptor CardDetailReport(const std::shared_ptr<TCardRange> &range);
