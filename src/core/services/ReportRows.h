#pragma once

#include "services/ReportTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One kind of subtotal row of a report ("(일계: %s)", "(품목합계: %s)", "(누계)"), with the switch of the
// "보기" menu that turns it on and off.
struct TSubtotalLevel
{
    QString Caption;    // the switch, "일계표시"
    QString ObjectName; // of the switch, "mnuShowDateTotal"
    QString Key;        // the switch's custom.ini key, "ShowDateTotal"; empty: always on, no switch
    // The group a row belongs to; a subtotal row closes every group. A null text keeps the row in the
    // group of the row before it. Unset: the whole table (a running total, closed after the last row).
    std::function<QString(const TReportTable &table, int row)> GroupOf;
    // The label of the subtotal row, from the last row of the group it closes.
    std::function<QString(const TReportTable &table, int lastRow)> Label;
};

// The subtotal rows of a report: where the labels go, what is summed, and the kinds, innermost first
// (day, month, running total). When a row's group of some kind differs from the previous row's, the
// subtotals of that kind and of every inner kind are inserted before it; after the last row all of them.
struct TSubtotalSpec
{
    QStringList SummedFields;
    QString MarkerField;
    QList<TSubtotalLevel> Levels;
    // Rows the pass passes over (neither grouped nor summed); unset: every row counts.
    std::function<bool(const TReportTable &table, int row)> Counts;
};

// The day, month and running-total kinds over a date column holding "yyyy-mm-dd" texts.
TSubtotalLevel DayTotalLevel(const QString &dateField);
TSubtotalLevel MonthTotalLevel(const QString &dateField);
TSubtotalLevel RunningTotalLevel();

struct TSubtotalRow
{
    int Level = 0;
    QString Label;
    std::vector<Currency> Sums; // one per summed field, in the order of the subtotal layout's fields
};

// The rows a report shows: the table's rows in their order with the subtotal rows between them. The
// table itself is not changed, so the subtotal rows are laid out again from the rows in memory whenever
// a switch changes.
class TReportRows
{
public:
    // Lays out the table's rows with the subtotal rows of the kinds switched on (one flag per level of
    // the layout; a missing flag counts as on).
    void Build(const TReportTable &table, const TSubtotalSpec &spec, const QList<bool> &switchedOn);
    // The table's rows alone.
    void BuildPlain(const TReportTable &table);
    void Clear();

    int Count() const { return int(m_entries.size()); }
    bool IsSubtotal(int row) const { return m_entries[std::size_t(row)] < 0; }
    // The table row shown at the position, or -1 for a subtotal row.
    int TableRow(int row) const;
    const TSubtotalRow &Subtotal(int row) const;
    int SubtotalCount() const { return int(m_subtotals.size()); }

private:
    std::vector<int> m_entries; // a table row, or -1 - the index of a subtotal row
    std::vector<TSubtotalRow> m_subtotals;
};
