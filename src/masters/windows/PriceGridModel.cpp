/*
 * Serves one query's rows as a read-only table. SetColumns fixes the columns by field name and
 * title, and Load copies every row into memory. When data or headers are requested, FieldOf
 * matches each column to the query's field by name. A field that is numeric, by declared type or
 * by its first non-null value, gets a right-aligned title.
 */
#include "masters/windows/PriceGridModel.h"

#include "data/Dbacc.h"
#include "print/GridColumns.h"

#include <QSqlField>

void TPriceGridModel::SetColumns(const QStringList &fieldNames, const QStringList &titles)
{
    beginResetModel();
    m_fieldNames = fieldNames;
    m_titles = titles;
    // Missing titles fall back to the field names: fields A, B, C with titles x give x, B, C.
    while (m_titles.size() < m_fieldNames.size())
        m_titles.append(m_fieldNames.at(m_titles.size()));
    endResetModel();
}

void TPriceGridModel::Load(const QString &sql)
{
    // Rows are read into locals and stored only after the last one, so a failure partway through
    // keeps none of them.
    beginResetModel();
    m_rows.clear();
    m_record = QSqlRecord();
    m_loaded = false;
    try {
        const auto query = OpenDataSet(sql);
        QSqlRecord record = query->record();
        std::vector<QList<QVariant>> rows;
        while (NextRow(*query)) {
            QList<QVariant> row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row.append(query->value(i));
            rows.push_back(std::move(row));
        }
        m_record = std::move(record);
        m_rows = std::move(rows);
        m_loaded = true;
    } catch (...) {
        // The reset begun above is ended before the exception leaves; the model is then empty and
        // Loaded returns false.
        endResetModel();
        throw;
    }
    endResetModel();
}

void TPriceGridModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_record = QSqlRecord();
    m_loaded = false;
    endResetModel();
}

QVariant TPriceGridModel::Value(int row, const QString &fieldName) const
{
    const int field = m_record.indexOf(fieldName);
    // Returns an invalid QVariant for a row out of range or for a field the query lacks.
    if (row < 0 || row >= rowCount() || field < 0)
        return QVariant();
    return m_rows.at(size_t(row)).value(field);
}

int TPriceGridModel::FieldOf(int column) const
{
    if (column < 0 || column >= m_fieldNames.size())
        return -1;
    // QSqlRecord::indexOf compares without regard to case, as the layouts name their fields.
    return m_record.indexOf(m_fieldNames.at(column));
}

bool TPriceGridModel::NumericField(int field) const
{
    if (field < 0)
        return false;
    // A declared type of Int, LongLong or Double is numeric at once.
    switch (m_record.field(field).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        break;
    }
    // Computed columns carry no declared type; their values tell.
    for (const QList<QVariant> &row : m_rows) {
        const QVariant value = row.value(field);
        // The first non-null value decides; a field that is null in every row, or a model with no
        // rows, counts as not numeric.
        if (!value.isNull())
            return IsNumericValue(value);
    }
    return false;
}

int TPriceGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TPriceGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldNames.size());
}

QVariant TPriceGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int field = FieldOf(index.column());
    if (field < 0)
        return QVariant();
    const QVariant value = m_rows.at(size_t(index.row())).value(field);
    // A null value is returned as an invalid QVariant, so views draw the cell empty.
    return value.isNull() ? QVariant() : value;
}

QVariant TPriceGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fieldNames.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_titles.at(section);
    // Gives the field name behind the column, which FieldOf looks up in the query's record.
    case FieldNameRole:
        return m_fieldNames.at(section);
    case Qt::TextAlignmentRole:
        return int((NumericField(FieldOf(section)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool TPriceGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fieldNames.size())
        return false;
    // Setting FieldNameRole rebinds the column to another query field; the display and edit roles
    // both set the title.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        m_titles[section] = value.toString();
    else if (role == FieldNameRole)
        m_fieldNames[section] = value.toString();
    else
        return false;
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TPriceGridModel::flags(const QModelIndex &index) const
{
    // No ItemIsEditable flag is given, so views never open an editor.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
