#include "services/ReportRows.h"

TSubtotalLevel DayTotalLevel(const QString &dateField)
{
    TSubtotalLevel level;
    level.Caption = QStringLiteral("일계표시");
    level.ObjectName = QStringLiteral("mnuShowDateTotal");
    level.Key = QStringLiteral("ShowDateTotal");
    const TFieldRef date(dateField);
    level.GroupOf = [date](const TReportTable &table, int row) {
        return table.Text(row, date.Index(table)).left(10);
    };
    level.Label = [date](const TReportTable &table, int lastRow) {
        return QStringLiteral("(일계: ") + table.Text(lastRow, date.Index(table)).left(10) + QLatin1Char(')');
    };
    return level;
}

TSubtotalLevel MonthTotalLevel(const QString &dateField)
{
    TSubtotalLevel level;
    level.Caption = QStringLiteral("월계표시");
    level.ObjectName = QStringLiteral("mnuShowMonthTotal");
    level.Key = QStringLiteral("ShowMonthTotal");
    const TFieldRef date(dateField);
    // The rows of a month come one after another: its key is cut from the date once, not for every row.
    level.GroupOf = [date, month = QString()](const TReportTable &table, int row) mutable {
        const QString text = table.Text(row, date.Index(table));
        if (month.size() == 7 && text.size() >= 7 && QStringView(text).first(7) == month)
            return month;
        month = text.left(7);
        return month;
    };
    level.Label = [date](const TReportTable &table, int lastRow) {
        return QStringLiteral("(월계: ") + table.Text(lastRow, date.Index(table)).left(7) + QLatin1Char(')');
    };
    return level;
}

TSubtotalLevel RunningTotalLevel()
{
    TSubtotalLevel level;
    level.Caption = QStringLiteral("누계표시");
    level.ObjectName = QStringLiteral("mnuShowTotal");
    level.Key = QStringLiteral("ShowTotal");
    level.Label = [](const TReportTable &, int) { return QStringLiteral("(누계)"); };
    return level;
}

void TReportRows::Clear()
{
    m_entries.clear();
    m_subtotals.clear();
}

void TReportRows::BuildPlain(const TReportTable &table)
{
    Clear();
    m_entries.reserve(std::size_t(table.RowCount()));
    for (int row = 0; row < table.RowCount(); ++row)
        m_entries.push_back(row);
}

int TReportRows::TableRow(int row) const
{
    const int entry = m_entries[std::size_t(row)];
    return entry >= 0 ? entry : -1;
}

const TSubtotalRow &TReportRows::Subtotal(int row) const
{
    return m_subtotals[std::size_t(-1 - m_entries[std::size_t(row)])];
}

void TReportRows::Build(const TReportTable &table, const TSubtotalSpec &spec, const QList<bool> &switchedOn)
{
    Clear();
    const int rows = table.RowCount();
    m_entries.reserve(std::size_t(rows) + std::size_t(rows) / 8 + 4);

    std::vector<int> summed;
    for (const QString &name : spec.SummedFields)
        summed.push_back(table.FieldIndex(name));
    const std::size_t levels = std::size_t(spec.Levels.size());
    // Exact: a day's, month's or running total of large figures keeps its last decimal; a total beyond
    // what a figure holds throws std::overflow_error rather than showing a wrong one.
    std::vector<std::vector<Currency>> sums(levels, std::vector<Currency>(summed.size()));
    std::vector<QString> keys(levels);
    std::vector<QString> previousKeys(levels);
    // Per kind, the last row that named its group (a row without a key of its own names none): the row
    // the label is taken from.
    std::vector<int> namingRow(levels, -1);
    std::vector<bool> named(levels, false);
    int previousRow = -1;

    const auto close = [&](std::size_t level) {
        // A switched-off kind adds nothing and keeps its sums, which are never shown.
        if (!switchedOn.value(int(level), true))
            return;
        const TSubtotalLevel &kind = spec.Levels.at(int(level));
        TSubtotalRow subtotal;
        subtotal.Level = int(level);
        if (kind.Label)
            subtotal.Label = kind.Label(table, namingRow[level] >= 0 ? namingRow[level] : previousRow);
        subtotal.Sums = sums[level];
        std::fill(sums[level].begin(), sums[level].end(), Currency());
        m_subtotals.push_back(std::move(subtotal));
        m_entries.push_back(-int(m_subtotals.size()));
    };

    for (int row = 0; row < rows; ++row) {
        if (spec.Counts && !spec.Counts(table, row)) {
            m_entries.push_back(row);
            continue;
        }
        for (std::size_t k = 0; k < levels; ++k) {
            const auto &groupOf = spec.Levels.at(int(k)).GroupOf;
            if (!groupOf)
                continue;
            keys[k] = groupOf(table, row);
            named[k] = !keys[k].isNull();
            if (!named[k] && previousRow >= 0)
                keys[k] = previousKeys[k];
        }
        if (previousRow >= 0) {
            // The outermost kind whose group changed closes with every kind inside it.
            std::size_t changed = levels;
            for (std::size_t k = levels; k-- > 0;) {
                // Rows before the first that names its group (null: no row named one yet) join the
                // group that follows them: a summary's lines without an item code sort first and are
                // summed into the first item's subtotal.
                if (spec.Levels.at(int(k)).GroupOf && !previousKeys[k].isNull() &&
                    keys[k] != previousKeys[k]) {
                    changed = k;
                    break;
                }
            }
            if (changed < levels) {
                for (std::size_t k = 0; k <= changed; ++k) {
                    if (spec.Levels.at(int(k)).GroupOf) {
                        close(k);
                        namingRow[k] = -1;
                    }
                }
            }
        }
        for (std::size_t f = 0; f < summed.size(); ++f) {
            if (summed[f] < 0)
                continue;
            const Currency value = table.Figure(row, summed[f]);
            for (std::size_t k = 0; k < levels; ++k)
                sums[k][f] += value;
        }
        m_entries.push_back(row);
        for (std::size_t k = 0; k < levels; ++k) {
            if (named[k])
                namingRow[k] = row;
        }
        previousRow = row;
        std::swap(previousKeys, keys);
    }

    if (rows == 0)
        return;
    for (std::size_t k = 0; k < levels; ++k) {
        // Kinds with groups close only when some row was grouped.
        if (spec.Levels.at(int(k)).GroupOf && previousRow < 0)
            continue;
        close(k);
    }
}
