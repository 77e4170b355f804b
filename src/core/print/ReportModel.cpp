/*
 * Presents a report table as a flat grid model with subtotal rows placed among the table rows,
 * formatting cells only when asked for. MapFields links each column to a table field, each summed
 * field to its slot in the subtotal sums, and each field to a display format; it must run again
 * whenever the columns or the table change. Rows are swapped with remove and insert notifications
 * instead of a reset, so views keep their column layout. data answers subtotal rows from their
 * label and sums and table rows from the table or the descriptor's CellValue hook.
 */
#include "print/ReportModel.h"

#include "print/GridColumns.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QBrush>

TReportModel::TReportModel(const TReportDescriptor &descriptor, QObject *parent)
    : QAbstractTableModel(parent)
    , m_descriptor(descriptor)
{}

void TReportModel::SetColumns(const QStringList &fieldNames, const QStringList &titles)
{
    beginResetModel();
    m_columnFields = fieldNames;
    m_columnTitles = titles;
    // Missing titles fall back to the field name: fields a, b, c with the single title X give X,
    // b, c.
    while (m_columnTitles.size() < m_columnFields.size())
        m_columnTitles.append(m_columnFields.at(m_columnTitles.size()));
    MapFields();
    endResetModel();
}

void TReportModel::MapFields()
{
    m_fieldOfColumn.clear();
    // A name the table lacks gives a negative index; data then shows that column empty.
    for (const QString &name : std::as_const(m_columnFields))
        m_fieldOfColumn.push_back(m_table.FieldIndex(name));

    const int fields = m_table.FieldCount();
    m_sumSlotOfField.assign(std::size_t(fields), -1);
    const QStringList &summed = m_descriptor.Subtotals.SummedFields;
    // The slot is the position in SummedFields; a field listed twice keeps its first slot, so A,
    // B, A maps A to 0 and B to 1.
    for (int slot = 0; slot < summed.size(); ++slot) {
        const int field = m_table.FieldIndex(summed.at(slot));
        if (field >= 0 && m_sumSlotOfField[std::size_t(field)] < 0)
            m_sumSlotOfField[std::size_t(field)] = slot;
    }
    m_markerField = m_table.FieldIndex(m_descriptor.Subtotals.MarkerField);

    // Every field starts with the amount format; fields named in WholeNumberFields, compared
    // case-insensitively, get ",0." instead.
    const QString amount = AmountDisplayFormat();
    m_formatOfField.assign(std::size_t(fields), amount);
    for (int field = 0; field < fields; ++field) {
        if (m_descriptor.WholeNumberFields.contains(m_table.FieldName(field), Qt::CaseInsensitive))
            m_formatOfField[std::size_t(field)] = QStringLiteral(",0.");
    }
}

void TReportModel::ReplaceRows(TReportRows rows)
{
    // Rows go and come without a reset, so the grid keeps its column arrangement.
    if (m_rows.Count() > 0) {
        // Only announced when there are rows, since an empty model would give the invalid range 0
        // to -1.
        beginRemoveRows(QModelIndex(), 0, m_rows.Count() - 1);
        m_rows.Clear();
        endRemoveRows();
    }
    if (rows.Count() > 0) {
        beginInsertRows(QModelIndex(), 0, rows.Count() - 1);
        m_rows = std::move(rows);
        endInsertRows();
    }
}

void TReportModel::SetTable(TReportTable table, const QList<bool> &switchedOn)
{
    // The old rows go before the table is swapped, so no view reads them against the new table's
    // fields.
    ReplaceRows(TReportRows());
    m_table = std::move(table);
    MapFields();
    // The titles stay, but the header alignment depends on which fields the new table holds as
    // numbers.
    if (!m_columnFields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columnFields.size()) - 1);
    Resummarize(switchedOn);
}

void TReportModel::Resummarize(const QList<bool> &switchedOn)
{
    TReportRows rows;
    rows.Build(m_table, m_descriptor.Subtotals, switchedOn);
    ReplaceRows(std::move(rows));
}

void TReportModel::Clear()
{
    SetTable(TReportTable(), {});
}

int TReportModel::ColumnField(int column) const
{
    return column >= 0 && column < int(m_fieldOfColumn.size()) ? m_fieldOfColumn[std::size_t(column)] : -1;
}

int TReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.Count();
}

int TReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnFields.size());
}

Qt::Alignment TReportModel::FieldAlignment(int field) const
{
    // Numbers are tested first, so a numeric field listed as centred still stands right.
    if (m_table.IsNumeric(field))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (field >= 0 && m_descriptor.CentredFields.contains(m_table.FieldName(field), Qt::CaseInsensitive))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant TReportModel::CellValue(int tableRow, int field) const
{
    if (field < 0)
        return QVariant();
    if (m_descriptor.CellValue) {
        // An empty optional from the hook falls back to the stored value.
        if (const std::optional<QVariant> own = m_descriptor.CellValue(m_table, tableRow, field))
            return *own;
    }
    return m_table.Value(tableRow, field);
}

QVariant TReportModel::Shown(int field, const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    // Currency is tested by meta type before the switch; Int, LongLong and Double use the field's
    // format, anything else prints as text.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return FormatFigure(m_formatOfField[std::size_t(field)], value.value<Currency>());
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return FormatFloat(m_formatOfField[std::size_t(field)], value.toDouble());
    default:
        return value.toString();
    }
}

QVariant TReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.Count())
        return QVariant();
    const int field = ColumnField(index.column());
    // Alignment is answered before the subtotal check, so subtotal rows line up with the table
    // rows.
    if (role == Qt::TextAlignmentRole)
        return int(FieldAlignment(field));

    if (m_rows.IsSubtotal(index.row())) {
        const TSubtotalRow &subtotal = m_rows.Subtotal(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (field < 0)
                return QVariant();
            if (field == m_markerField)
                return subtotal.Label;
            // Only summed fields show a figure; DisplayRole formats it, EditRole gives the raw
            // sum, and other fields stay blank.
            if (const int slot = m_sumSlotOfField[std::size_t(field)]; slot >= 0) {
                const QVariant sum = QVariant::fromValue(subtotal.Sums[std::size_t(slot)]);
                return role == Qt::DisplayRole ? Shown(field, sum) : sum;
            }
            return QVariant();
        case Qt::BackgroundRole:
            return QBrush(SummaryRowColor);
        case Qt::ForegroundRole:
            return QBrush(SummaryFontColor);
        default:
            return QVariant();
        }
    }

    const int tableRow = m_rows.TableRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return field < 0 ? QVariant() : Shown(field, CellValue(tableRow, field));
    case Qt::EditRole:
        // Unformatted; a column without a field yields an empty value through CellValue.
        return CellValue(tableRow, field);
    case Qt::ForegroundRole:
        if (field >= 0 && m_descriptor.CellColor) {
            const QColor color = m_descriptor.CellColor(m_table, tableRow, field);
            // An invalid color from the hook leaves the view's default text color.
            if (color.isValid())
                return QBrush(color);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and columns out of range are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnFields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columnTitles.at(section);
    case FieldNameRole:
        return m_columnFields.at(section);
    case Qt::TextAlignmentRole:
        // Numbers stand at the right once the rows tell which fields are numbers.
        return int(FieldAlignment(ColumnField(section)));
    default:
        return QVariant();
    }
}

bool TReportModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only horizontal DisplayRole or EditRole changes are taken; anything else returns false.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnTitles.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_columnTitles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TReportModel::flags(const QModelIndex &index) const
{
    // Cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
