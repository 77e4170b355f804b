#pragma once

#include "services/ReportDescriptor.h"

// The receipt detail "수금명세서" (40101) and the payment detail "지급명세서" (50101): the money received
// from customers (paid to suppliers) in a period, one row per payment line with its method and a
// reference text, and day, month and running totals.

inline constexpr int ReceiveDetailCode = 40101;
inline constexpr int PayDetailCode = 50101;

// Each amount row, replaced by its first payment line, and the further lines after it.
void FillReceiveDetail(TReportTable &table, const TReportConditions &conditions);
void FillPayDetail(TReportTable &table, const TReportConditions &conditions);

TReportDescriptor ReceiveDetailReport();
TReportDescriptor PayDetailReport();
