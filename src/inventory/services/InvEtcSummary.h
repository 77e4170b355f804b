#pragma once

#include "services/ReportDescriptor.h"

#include <memory>

// The other stock receipts summary "기타입고집계표" (140101) and the other stock issues summary
// "기타출고집계표" (160101): one kind of other receipt or issue totalled per item over the period, with a
// running total row. Each agrees with its detail, line for line summed.

inline constexpr int InvEtcInSummaryCode = 140101;
inline constexpr int InvEtcOutSummaryCode = 160101;

// The kind totalled: one of InvEtcKindNames(issues).
struct TInvEtcSummaryState
{
    QString InoutType;
};

// Its money fields come as whole counts of 1/10000, named among its unit fields.
TReportSql InvEtcSummaryStatement(bool issues, const TReportConditions &conditions, const QString &inoutType);

// The reports as the frame shows them; the window holds the kind (the filter dialog is set by it).
TReportDescriptor InvEtcInSummaryReport(const std::shared_ptr<TInvEtcSummaryState> &state);
TReportDescriptor InvEtcOutSummaryReport(const std::shared_ptr<TInvEtcSummaryState> &state);
