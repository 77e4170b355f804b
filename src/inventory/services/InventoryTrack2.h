#pragma once

#include "services/ReportDescriptor.h"

// The per-item stock statement "품목별입출고명세서" (10302): the movements of the period item by item, each
// item opening with a carried-forward row "(전일이월)" of its stock before the period, every movement
// with the stock quantity and value left after it; day, month and per-item totals.

inline constexpr int InventoryTrack2Code = 10302;
// The voucher id of a carried-forward row.
inline constexpr qint64 CarriedForwardTransactId = -9;

// The movements with a quantity in or out, item by item.
QString InventoryTrack2Statement(const TReportConditions &conditions);
// The report's rows: the movements with each item's carried-forward row in front and the running
// quantity and value after every row. A read that fails throws; the table is then empty.
void FillInventoryTrack2(TReportTable &table, const TReportConditions &conditions);

// The report as the frame shows it (the filter dialog is set by the window).
TReportDescriptor InventoryTrack2Report();
