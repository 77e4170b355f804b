#pragma once

#include "base/Currency.h"
#include "services/ReportDescriptor.h"

#include <QDate>
#include <QHash>

#include <QString>

// What the stock report windows share: the movements without a voucher, the condition labels and the
// way quantities and costs are shown.

// Opening stock rows belong to no voucher; stock adjustment rows carry the largest id.
inline constexpr qint64 OpeningTransactId = -1;
inline constexpr qint64 AdjustmentTransactId = 2147483647;

// The header panel of a stock report with all four conditions, captions by the report ("입출고기간:").
QList<TReportLabel> StockReportLabels(const QString &period, const QString &items, const QString &inCharge,
                                      const QString &partners);

// The voucher number: empty for NULL and for the ids the report hides (below 1 and the adjustment id when
// hideBelowOne, else the opening id only).
// The cost per unit: empty on subtotal rows, "(계산중)" while the movement waits for its cost, otherwise
// the value at four decimals.
std::function<std::optional<QVariant>(const TReportTable &, int, int)> StockCellValue(bool hideBelowOne);

// Quantities in blue, quantities out red, a cost still being worked out red.
QColor StockCellColor(const TReportTable &table, int row, int field);

// Writes the row markers of the movements without a voucher into the partner name.
void MarkStockRows(TReportTable &table, const QString &openingText, const QString &adjustmentText);

using TCellValue = std::function<std::optional<QVariant>(const TReportTable &, int, int)>;
using TCellColor = std::function<QColor(const TReportTable &, int, int)>;

// What a cost still waiting for the background costing shows in place of a number.
QString PendingCostText();
// The cost fields of a row whose state field is above 0 show PendingCostText(); other cells as next says
// (next may be empty).
TCellValue PendingCostCells(const QStringList &costFields, const QString &stateField, TCellValue next);
// Those cells in red; other cells as next says.
TCellColor PendingCostColors(const QStringList &costFields, const QString &stateField, TCellColor next);

// Today to today, or the given period, for one item loaded by its id (both ends). An id without a row
// stays in the range, so a deleted item lists nothing; 0 leaves the range open.
TReportConditions ItemConditions(int itemId, const QDate &from = QDate(), const QDate &to = QDate());

// An item range with each end as item name, 규격 and detailed 규격 joined by ", " (an open end as the two
// separators alone), or the "all" text when both ends are open.
QString ItemDetailLabel(const TReportConditions &conditions, const QString &allText);

// The stock of an item before (or through) a date: quantity and value from the kept running totals, a
// few index probes per item whatever the years before, and how many of its movements up to there still
// wait for their cost.
struct TStockAt
{
    Currency Quantity;
    Currency Value;
    qint64 Pending = 0;
};
// Every item with movements; an item missing has none (all 0). A failing read throws EDatabaseError.
QHash<int, TStockAt> StockAt(const QDate &date, bool through);
