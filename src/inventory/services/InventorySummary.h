#pragma once

#include "services/ReportDescriptor.h"

#include <memory>

// The stock status "전체재고현황" (10401): one row per item with the stock before the period, the
// receipts and issues within it, the stock and its cost value at its end, and the optimal stock; one
// running total row. Sorted by the column whose title the user clicks.

inline constexpr int InventorySummaryCode = 10401;

// The display filter of the filter dialog ("상품표시"), 0 to 4.
QStringList SummaryTypeTexts();

// What the report keeps besides the frame's conditions.
struct TInventorySummaryState
{
    int DisplayFilter = 0;
};

// The order clause for a sort field ("alias", "q1"...; compared in lower case); empty for a field that
// does not sort.
QString InventorySummaryOrder(const QString &sortField, bool ascending);
// The stock of every item before the period and at its end, from the kept totals, into the temporary
// table qb_stockat of the connection, which the statement joins: sorting and the display filter stay in
// the statement.
void FillStockAtTable(const TReportConditions &conditions);
// The rows of the report; FillStockAtTable must have run for the same conditions. The stock value p1 comes
// in whole 1/10000 (a unit field of TReportTable::Load).
QString InventorySummaryStatement(const TReportConditions &conditions, int displayFilter,
                                  const QString &sortField, bool ascending);

// The report as the frame shows it (filter dialog and tracking are set by the window).
TReportDescriptor InventorySummaryReport(const std::shared_ptr<TInventorySummaryState> &state);
