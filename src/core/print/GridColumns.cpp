/*
 * Maps a table view's model columns to field names and reports the columns as the horizontal
 * header shows them. A field name comes from FieldNameRole first, then from a QSqlQueryModel's
 * record, then from the header text, and GridFieldIndex searches those names without regard to
 * case. GridColumns walks the header in visual order and recovers the widths of hidden sections.
 * FetchAllRows and TGridUpdateLock prepare a grid for a walk over all its rows.
 */
#include "print/GridColumns.h"

#include "base/Currency.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>

// A null model or an out-of-range section gives an empty name. The role is checked first, so a
// name kept by SetTitle wins over the record.
QString GridFieldName(const QAbstractItemModel *model, int section)
{
    if (!model || section < 0 || section >= model->columnCount())
        return QString();
    const QVariant named = model->headerData(section, Qt::Horizontal, FieldNameRole);
    if (named.isValid())
        return named.toString();
    if (const auto *query = qobject_cast<const QSqlQueryModel *>(model))
        return query->record().fieldName(section);
    return model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The first match in model order wins; an empty name never matches.
int GridFieldIndex(const QAbstractItemModel *model, const QString &fieldName)
{
    if (!model || fieldName.isEmpty())
        return -1;
    for (int section = 0; section < model->columnCount(); ++section) {
        if (GridFieldName(model, section).compare(fieldName, Qt::CaseInsensitive) == 0)
            return section;
    }
    return -1;
}

namespace {

// The header forgets nothing when it hides a section but reports its size as 0; showing it for a moment
// gives the size back. Signals are blocked, so the view never sees the round trip.
int SectionWidth(QHeaderView *header, int section)
{
    if (!header->isSectionHidden(section))
        return header->sectionSize(section);
    const QSignalBlocker blocker(header);
    header->showSection(section);
    const int width = header->sectionSize(section);
    header->hideSection(section);
    return width;
}

// The header's alignment comes first, then the first row's cell alignment, then the type of the
// first row's value; only the horizontal bits are kept. An empty model reads as left-aligned.
Qt::Alignment ColumnAlignment(const QAbstractItemModel *model, int section)
{
    const QVariant header = model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
    if (header.isValid())
        return Qt::Alignment(header.toInt()) & Qt::AlignHorizontal_Mask;
    if (model->rowCount() == 0)
        return Qt::AlignLeft;
    const QModelIndex first = model->index(0, section);
    const QVariant cell = first.data(Qt::TextAlignmentRole);
    if (cell.isValid())
        return Qt::Alignment(cell.toInt()) & Qt::AlignHorizontal_Mask;
    // As in the data grids the program came from: numeric fields stand at the right.
    return IsNumericValue(first.data(Qt::EditRole)) ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

QList<TGridColumn> GridColumns(QTableView *grid)
{
    QList<TGridColumn> columns;
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return columns;
    QHeaderView *header = grid->horizontalHeader();
    // Walks visual positions; logicalIndex maps each one back to its model column.
    for (int visual = 0; visual < header->count(); ++visual) {
        TGridColumn column;
        column.Section = header->logicalIndex(visual);
        column.FieldName = GridFieldName(model, column.Section);
        column.Title = model->headerData(column.Section, Qt::Horizontal, Qt::DisplayRole).toString();
        column.Width = SectionWidth(header, column.Section);
        column.Visible = !header->isSectionHidden(column.Section);
        column.Alignment = ColumnAlignment(model, column.Section);
        columns.append(column);
    }
    return columns;
}

QList<TGridColumn> VisibleGridColumns(QTableView *grid)
{
    QList<TGridColumn> columns = GridColumns(grid);
    // Filtering keeps the visual order.
    columns.removeIf([](const TGridColumn &column) { return !column.Visible; });
    return columns;
}

// Returns at once for a model that never fetches lazily, since canFetchMore is then false.
void FetchAllRows(QAbstractItemModel *model)
{
    if (!model)
        return;
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

// The raw edit value, unformatted; export writes it by type, while GridCellText gives the
// formatted text.
QVariant GridCellValue(const QTableView *grid, int row, int section)
{
    return grid->model()->index(row, section).data(Qt::EditRole);
}

// Null values give empty text without reaching the delegate; otherwise the cell's own delegate
// formats it, so after ApplyGridFormats amounts and dates read as they do on screen.
QString GridCellText(const QTableView *grid, int row, int section)
{
    const QModelIndex index = grid->model()->index(row, section);
    const QVariant value = index.data(Qt::DisplayRole);
    if (!value.isValid() || value.isNull())
        return QString();
    if (const auto *delegate = qobject_cast<const QStyledItemDelegate *>(grid->itemDelegateForIndex(index)))
        return delegate->displayText(value, grid->locale());
    return value.toString();
}

// Currency is a custom type outside the switch, so it is matched by its meta type; bool, char and
// string values are not numeric.
bool IsNumericValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return true;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The previous state is captured before updates are turned off, so nested locks unwind correctly:
// the inner one restores false and the outer one restores true.
TGridUpdateLock::TGridUpdateLock(QTableView *grid)
    : m_grid(grid)
    , m_wasEnabled(grid && grid->updatesEnabled())
{
    if (m_grid)
        m_grid->setUpdatesEnabled(false);
}

TGridUpdateLock::~TGridUpdateLock()
{
    if (m_grid)
        m_grid->setUpdatesEnabled(m_wasEnabled);
}
