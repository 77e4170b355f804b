#pragma once

#include "services/ReportDescriptor.h"

#include <memory>

// The voucher list "종합전표현황" (990103): the vouchers of a period in date order with their partner,
// employee, kind, amount and memo, narrowed to one voucher type when asked.

inline constexpr int TrsDetailCode = 990103;

// The voucher types of the type filter with their captions; 0 lists every voucher.
struct TTrsTypeEntry
{
    int Type;
    const char *Caption;
};
extern const TTrsTypeEntry TrsTypeEntries[7];
// The header text of a type: "(모든 거래)" for 0.
QString TrsTypeLabel(int trsType);

QString TrsDetailStatement(const TReportConditions &conditions, int trsType);
// The rows of the statement with their kind filled in and the memo on one line. A voucher with several
// in/out lines keeps its amount on its first row only, so that the totals count it once.
void FillTrsDetail(TReportTable &table, const TReportConditions &conditions, int trsType);
// The type filter lives beside the frame's conditions; the window and its dialog share it.
TReportDescriptor TrsDetailReport(const std::shared_ptr<int> &trsType);
