#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// The stock adjustment "재고조정": at most one per date, its header an invadjust row, its lines ordinary
// stock movements of the voucher id 2147483647 with the types "조정", ordered after every voucher of the
// day.

inline constexpr int StockAdjustmentTransactId = 2147483647;

// One item of the adjustment grid.
struct TInvAdjustRow
{
    int ItemId = 0;
    QString Alias;
    QString ItemName;
    QString SubItemName;
    QString ShortName;
    Currency Before;   // the stock up to and including the date, the adjustment left out
    Currency Quantity; // the adjustment; 0 leaves the item alone
    Currency Price;
    Currency After() const { return Before + Quantity; }
};

// Whether the date holds an adjustment. Throws EDatabaseError.
bool StockAdjustmentExists(const QDate &date);
// The remark stored for the date; false when the date has no adjustment. Throws EDatabaseError.
bool ReadStockAdjustmentRemark(const QDate &date, QString &remark);

// Every item (only those adjusted when asked) in the order of code, name and 규격 (subitemname), with its
// stock before the adjustment, the stored adjustment and its price. An item without a stored line is offered
// at its purchase price when it never moved, at 0 when its stock is 0, else at its average cost. Throws
// EDatabaseError.
QList<TInvAdjustRow> LoadStockAdjustmentRows(const QDate &date, bool adjustedOnly);

// The rows whose adjustment is not 0.
int CountAdjustedRows(const QList<TInvAdjustRow> &rows);
// The header's summary: the first adjusted item's name, 규격 and detailed 규격, and
// "외 n 건" for the others; empty when nothing is adjusted.
QString StockAdjustmentSummary(const QList<TInvAdjustRow> &rows);

// Removes the adjustment of the date, lines and header, in one transaction. Throws EDatabaseError.
void DeleteStockAdjustment(const QDate &date);

// Throws EDatabaseError naming the row whose amount (quantity times price) is beyond the limit of amounts,
// or whose item is gone, or when the amounts' total is beyond it.
void CheckStockAdjustmentFigures(const QList<TInvAdjustRow> &rows);

// Writes the adjustment of the date from the rows (a line per adjusted row, numbered by its place in the
// rows) in one transaction, replacing the adjustment the editor was opened for (an invalid date for a new
// one) and any other of the date; the caller asks before the latter. Returns the number of adjusted
// items. With none adjusted nothing is written and 0 returned. A date that is no real date and the faults
// CheckStockAdjustmentFigures finds are refused first. On failure nothing is written and EDatabaseError
// is thrown. progress is told each row as it is visited.
int SaveStockAdjustment(const QDate &openedFor, const QDate &date, const QString &remark,
                        const QList<TInvAdjustRow> &rows,
                        const std::function<void(const TInvAdjustRow &row)> &progress = {});
