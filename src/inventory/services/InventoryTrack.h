#pragma once

#include "services/ReportDescriptor.h"

// The stock in/out statement "입출고명세서" (function code 10301): every stock movement of the period with
// its item, quantities, cost, partner and person in charge, with day, month and running totals.

inline constexpr int InventoryTrackCode = 10301;

// The statement for the conditions: the movements with a quantity in or out, in date, voucher and line
// order.
QString InventoryTrackStatement(const TReportConditions &conditions);

// The report as the frame shows it (the filter dialog is set by the window).
TReportDescriptor InventoryTrackReport();
