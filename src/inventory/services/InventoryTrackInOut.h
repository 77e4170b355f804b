#pragma once

#include "services/ReportDescriptor.h"

// The stock receipts detail "입고명세서" (10101): every movement with a quantity in, with its cost; and the
// stock issues detail "출고명세서" (10201): every movement with a quantity out, with its cost and, for
// sales, the sale amount and the gross profit. Day, month and running totals in both.

inline constexpr int InventoryTrackInCode = 10101;
inline constexpr int InventoryTrackOutCode = 10201;

QString InventoryTrackInStatement(const TReportConditions &conditions);
QString InventoryTrackOutStatement(const TReportConditions &conditions);

// The profit of a sale taken on the amount without VAT when the stock values exclude the tax
// (includeTax 0): the tax times the sub-type's price factor comes off, in money arithmetic.
void AdjustIssueProfit(TReportTable &table, int includeTax);

// The reports as the frame shows them (the filter dialog is set by the window).
TReportDescriptor InventoryTrackInReport();
TReportDescriptor InventoryTrackOutReport();
