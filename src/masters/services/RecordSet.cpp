/*
 * Loads one table into memory and keeps it in step with writes. TRecordSetModel holds the rows in
 * table order, a TFilterProxyModel over it gives the filtered and sorted rows a grid shows, and
 * TRecordSet keeps the current row as a persistent index into the model. Open reads the table's
 * columns and the lookup expressions in one select, then appends the computed columns from their
 * functions. Append, Post, Delete and DeleteRows run their statements and companions in one write
 * transaction and change the model only after it returns. Fields must be added before Open; Close
 * keeps them, so a later Open adds them again.
 */
#include "masters/services/RecordSet.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "services/WriteTransaction.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <stdexcept>

// The loaded rows in table order. Read-only for views: every change comes from the record set after the
// database took it.
class TRecordSetModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Titles start as the field names; setHeaderData later replaces only the titles, so
    // RecordSetFieldNameRole keeps giving the table's names.
    void Reset(const QStringList &names, QList<QList<QVariant>> rows)
    {
        beginResetModel();
        m_names = names;
        m_titles = QList<QVariant>(names.begin(), names.end());
        m_rows = std::move(rows);
        endResetModel();
    }

    const QList<QVariant> &Row(int row) const { return m_rows.at(row); }

    void AppendRow(const QList<QVariant> &values)
    {
        // The new row goes at the end of table order; the proxy decides where, and whether, it is
        // shown.
        const int row = int(m_rows.size());
        beginInsertRows(QModelIndex(), row, row);
        m_rows.append(values);
        endInsertRows();
    }

    void SetRow(int row, const QList<QVariant> &values)
    {
        // Unchanged rows emit no dataChanged, so a Refresh that reads the same values leaves the
        // views alone.
        if (m_rows.at(row) == values)
            return;
        m_rows[row] = values;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    void RemoveRow(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_names.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Display and edit roles both give the stored value, so the proxy, which sorts on
        // EditRole, compares typed values rather than display text.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_rows.at(index.row()).value(index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headers and sections out of range fall back to the base class.
        if (orientation != Qt::Horizontal || section < 0 || section >= m_names.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == RecordSetFieldNameRole)
            return m_names.at(section);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_titles.at(section);
        return {};
    }

    // The grid's titles change; the field names stay those of the table.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_names.size() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return false;
        m_titles[section] = value;
        emit headerDataChanged(orientation, section, section);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // No ItemIsEditable, so views cannot change a row; only the record set's writes do.
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    QStringList m_names;
    QList<QVariant> m_titles;
    QList<QList<QVariant>> m_rows;
};

namespace {

// The key column's name; FieldIndex finds it regardless of letter case.
const QString KeyName = QStringLiteral("pkid");

// Maps a column's driver type to the kind the filter compares by; dates and every type not listed
// become Other.
TFieldKind KindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TFieldKind::Integer;
    case QMetaType::Bool:
        return TFieldKind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldKind::Float;
    case QMetaType::QString:
        return TFieldKind::Text;
    default:
        return TFieldKind::Other;
    }
}

// The first count values of the query's current row, in column order.
QList<QVariant> RowValues(const QSqlQuery &query, int count)
{
    QList<QVariant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(query.value(i));
    return values;
}

// Null goes in as the word, every other value through its token.
QString TokenFor(const QVariant &value, int i)
{
    // i is the value's position in TFieldValues, and SetValues binds the same token; for values
    // {name: "A", memo: null} the tokens are ":v0:" and "null".
    return value.isNull() ? QStringLiteral("null") : QStringLiteral(":v%1:").arg(i);
}

void SetValues(TSQLStatement &st, const TFieldValues &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i).second;
        // Built exactly as in TokenFor so each binding finds its placeholder; a null value has no
        // placeholder and is skipped.
        const QString token = QStringLiteral(":v%1:").arg(i);
        if (value.isNull())
            continue;
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Booleans are bound as the integers 1 and 0.
            st.SetInt64(token, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            st.SetInt64(token, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            st.SetFloat(token, value.toDouble());
            break;
        case QMetaType::QDate:
            // Dates are bound as ISO yyyy-MM-dd text.
            st.SetString(token, value.toDate().toString(Qt::ISODate));
            break;
        default:
            // Currency is bound through its conversion to the float parameter; every other type as
            // its text.
            if (value.metaType() == QMetaType::fromType<Currency>())
                st.SetFloat(token, value.value<Currency>());
            else
                st.SetString(token, value.toString());
        }
    }
}

} // namespace

TRecordSet::TRecordSet(const QString &table, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_model(new TRecordSetModel(this))
    , m_shown(new TFilterProxyModel(this))
{
    // Sorting ignores letter case and reads EditRole, the stored values.
    m_shown->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_shown->setSortRole(Qt::EditRole);
    m_shown->setSourceModel(m_model);
}

TRecordSet::~TRecordSet() = default;

void TRecordSet::AddLookupField(const QString &name, const QString &expression, TFieldKind kind)
{
    // Before Open, m_fields holds only the added fields; Open rebuilds it with these lookups after
    // the table's columns.
    m_fields.append({name, expression, kind, {}});
}

void TRecordSet::AddComputedField(const QString &name, TFieldKind kind, TComputedValues values)
{
    // An empty expression with Values set marks a computed column, which the select does not read.
    m_fields.append({name, QString(), kind, std::move(values)});
}

int TRecordSet::SelectedCount() const
{
    // The fields without a function: after Open the table's columns and the lookups, which is the
    // number of columns SelectText returns.
    return int(std::count_if(m_fields.cbegin(), m_fields.cend(), [](const TField &f) { return !f.Values; }));
}

void TRecordSet::AppendComputed(QList<QList<QVariant>> &rows) const
{
    // Without a key field every key is 0 and no function is called, so every computed value stays
    // an invalid QVariant.
    const int keyField = KeyField();
    QList<qint64> keys;
    keys.reserve(rows.size());
    for (const QList<QVariant> &row : std::as_const(rows))
        keys.append(keyField < 0 ? 0 : row.value(keyField).toLongLong());
    for (const TField &field : m_fields) {
        if (!field.Values)
            continue;
        // One call per computed field with the keys of all rows; a key missing from the result
        // gives an invalid QVariant.
        const QHash<qint64, QVariant> values = keyField < 0 ? QHash<qint64, QVariant>() : field.Values(keys);
        // Values are appended in the order of m_fields, where Open puts the computed fields last
        // in the order they were added.
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i].append(values.value(keys.at(i)));
    }
}

QString TRecordSet::SelectText() const
{
    // The table's columns through "table.*", then each lookup as "(expression) as name"; for table
    // item with one lookup unit this gives "select item.*, (expr) as unit from item".
    QString columns = m_table + QStringLiteral(".*");
    for (const TField &field : m_fields) {
        if (!field.Expression.isEmpty())
            columns += QStringLiteral(", (%1) as %2").arg(field.Expression, field.Name);
    }
    return QStringLiteral("select %1 from %2").arg(columns, m_table);
}

void TRecordSet::Open()
{
    // A second Open does nothing; Close first to read the table again.
    if (m_active)
        return;
    // Table order is the order of rowid.
    const auto query = OpenDataSet(SelectText() + QStringLiteral(" order by %1.rowid").arg(m_table));
    QList<QList<QVariant>> rows;
    while (NextRow(*query))
        rows.append(RowValues(*query, query->record().count()));

    // Names and types come from the query's record, so the table's columns need no declaration.
    const QSqlRecord record = query->record();
    QList<TField> lookups;
    QList<TField> computed;
    for (const TField &field : std::as_const(m_fields)) {
        if (!field.Expression.isEmpty())
            lookups.append(field);
        else if (field.Values)
            computed.append(field);
    }
    m_fields.clear();
    QStringList names;
    QList<TFilterField> filterFields;
    for (int i = 0; i < record.count(); ++i) {
        TField field;
        field.Name = record.fieldName(i);
        // The lookups are the select's last columns: with 10 columns and 2 lookups, columns 8 and
        // 9 are lookups 0 and 1 in the order they were added.
        const int lookup = int(record.count()) - int(lookups.size());
        field.Kind = KindOf(record.field(i).metaType());
        if (i >= lookup) {
            field.Expression = lookups.at(i - lookup).Expression;
            // An expression has no declared type: its first value would decide, or none on an empty table.
            if (lookups.at(i - lookup).Kind != TFieldKind::Other)
                field.Kind = lookups.at(i - lookup).Kind;
        }
        m_fields.append(field);
        names << field.Name;
        filterFields.append({field.Name, field.Name, field.Kind, true});
    }
    // Computed fields follow every selected column, in the order AppendComputed fills them.
    for (const TField &field : std::as_const(computed)) {
        m_fields.append(field);
        names << field.Name;
        filterFields.append({field.Name, field.Name, field.Kind, true});
    }
    // Only now, because AppendComputed finds the key column through the rebuilt m_fields.
    AppendComputed(rows);
    m_model->Reset(names, std::move(rows));
    m_shown->SetFields(filterFields);
    m_active = true;
    First();
    emit Changed();
}

void TRecordSet::Close()
{
    if (!m_active)
        return;
    // Only the added lookup and computed fields are kept, so the next Open reads the table's
    // columns afresh and adds these again.
    QList<TField> lookups;
    for (const TField &field : std::as_const(m_fields)) {
        if (!field.Expression.isEmpty() || field.Values)
            lookups.append(field);
    }
    m_fields = lookups;
    m_current = QPersistentModelIndex();
    m_model->Reset({}, {});
    m_active = false;
    emit Changed();
    emit CurrentChanged();
}

QString TRecordSet::FieldName(int field) const
{
    return field >= 0 && field < m_fields.size() ? m_fields.at(field).Name : QString();
}

int TRecordSet::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TRecordSet::KeyField() const
{
    return FieldIndex(KeyName);
}

int TRecordSet::RecordCount() const
{
    return m_shown->rowCount();
}

int TRecordSet::RecNo() const
{
    // The current row is a persistent source index, so it survives inserts, removals and
    // re-sorting; it counts only while the filter shows it.
    if (!m_current.isValid())
        return 0;
    const QModelIndex shown = m_shown->mapFromSource(m_current);
    return shown.isValid() ? shown.row() + 1 : 0;
}

int TRecordSet::CurrentSourceRow() const
{
    // -1 when the current row is filtered out, so Value, Post and Delete act only on a shown row.
    return RecNo() > 0 ? m_current.row() : -1;
}

void TRecordSet::SetCurrentShownRow(int row)
{
    // CurrentChanged is emitted only when the row really changes.
    const QPersistentModelIndex previous = m_current;
    if (row >= 0 && row < RecordCount())
        m_current = m_shown->mapToSource(m_shown->index(row, 0));
    else
        m_current = QPersistentModelIndex();
    if (previous != m_current)
        emit CurrentChanged();
}

// After a change of the shown rows: the current row stays when it is still shown; otherwise the row
// now at its former place (or the last) takes over.
void TRecordSet::KeepCurrentShown(int fallbackRow)
{
    if (RecNo() > 0)
        return;
    // With 5 shown rows after the former row 5 was deleted (fallback 4), index 4 is gone and the
    // last, index 3, becomes current; with no shown rows, -1 clears the current row.
    SetCurrentShownRow(std::min(fallbackRow, RecordCount() - 1));
}

void TRecordSet::First()
{
    SetCurrentShownRow(0);
}

void TRecordSet::Prior()
{
    const int recNo = RecNo();
    // RecNo counts from 1, so the previous row's index is recNo - 2; nothing moves at the first
    // row or without a current row.
    if (recNo > 1)
        SetCurrentShownRow(recNo - 2);
}

void TRecordSet::Next()
{
    const int recNo = RecNo();
    // Index recNo is the row after the current one.
    if (recNo > 0 && recNo < RecordCount())
        SetCurrentShownRow(recNo);
}

void TRecordSet::Last()
{
    // On an empty set the index -1 clears the current row.
    SetCurrentShownRow(RecordCount() - 1);
}

bool TRecordSet::SetRecNo(int recNo)
{
    if (recNo < 1 || recNo > RecordCount())
        return false;
    SetCurrentShownRow(recNo - 1);
    return true;
}

bool TRecordSet::LocateKey(qint64 key)
{
    const int keyField = KeyField();
    if (keyField < 0)
        return false;
    // A linear scan over the shown rows only, so a filtered-out row is not found.
    for (int row = 0; row < RecordCount(); ++row) {
        if (m_shown->index(row, keyField).data(Qt::EditRole).toLongLong() == key) {
            SetCurrentShownRow(row);
            return true;
        }
    }
    return false;
}

QVariant TRecordSet::Value(const QString &field) const
{
    const int column = FieldIndex(field);
    const int row = CurrentSourceRow();
    if (column < 0 || row < 0)
        return {};
    // Reads the source row, so the sort order does not matter.
    return m_model->Row(row).value(column);
}

qint64 TRecordSet::Key() const
{
    // 0 when there is no current row, since the invalid QVariant converts to 0.
    return Value(KeyName).toLongLong();
}

bool TRecordSet::SetFilter(const QString &text)
{
    if (!m_shown->SetFilterText(text))
        return false;
    // The current row stays if still shown; otherwise the first shown row takes over.
    KeepCurrentShown(0);
    emit Changed();
    emit CurrentChanged();
    return true;
}

QString TRecordSet::Filter() const
{
    return m_shown->FilterText();
}

bool TRecordSet::SetSort(const QString &sort)
{
    QString name = sort.trimmed();
    Qt::SortOrder order = Qt::AscendingOrder;
    // "name DESC" in any letter case gives name and a descending order.
    if (name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
        order = Qt::DescendingOrder;
        name.chop(5);
        name = name.trimmed();
    }
    int column = -1;
    // An empty name keeps column -1, which for the proxy means source, that is table, order.
    if (!name.isEmpty()) {
        column = FieldIndex(name);
        if (column < 0)
            return false;
    }
    // Kept as given, " DESC" included, so Sort returns the text that was set.
    m_sort = sort.trimmed();
    m_shown->sort(column, order);
    emit Changed();
    emit CurrentChanged();
    return true;
}

int TRecordSet::TotalCount() const
{
    // Source rows, so the filter does not count.
    return m_model->rowCount();
}

QStringList TRecordSet::AllValues(const QString &field) const
{
    QStringList values;
    const int column = FieldIndex(field);
    if (column < 0)
        return values;
    // Every loaded row in table order, nulls as empty texts.
    for (int row = 0; row < m_model->rowCount(); ++row)
        values << m_model->Row(row).value(column).toString();
    return values;
}

QStringList TRecordSet::WriteColumns(const TFieldValues &values) const
{
    QStringList columns;
    for (const auto &[name, value] : values) {
        const int field = FieldIndex(name);
        // Lookups, computed fields and the key are refused as well as unknown names, so a write
        // names only the table's own columns and never sets the key.
        if (field < 0 || !m_fields.at(field).Expression.isEmpty() || m_fields.at(field).Values ||
            field == KeyField())
            throw std::logic_error(
                qPrintable(QStringLiteral("no column %1 to write in %2").arg(name, m_table)));
        // The table's own spelling, whatever case the caller used.
        columns << m_fields.at(field).Name;
    }
    return columns;
}

QList<QVariant> TRecordSet::ReadRow(qint64 key) const
{
    QList<QList<QVariant>> rows;
    {
        // Closed before the computed values are read: their read may repair a kept table, which cannot
        // be dropped while a statement of the connection reads.
        const auto query = OpenDataSet(
            SqlWithId(SelectText() + QStringLiteral(" where %1.%2 = :id:").arg(m_table, KeyName), key));
        if (!NextRow(*query))
            throw EDatabaseError(QStringLiteral("저장한 자료를 데이터베이스에서 찾을 수 없습니다."));
        // Only the selected columns; AppendComputed then asks the functions for this key alone.
        rows.append(RowValues(*query, SelectedCount()));
    }
    AppendComputed(rows);
    return rows.first();
}

qint64 TRecordSet::Append(const TFieldValues &values, const TCompanion &companions)
{
    if (!m_active || KeyField() < 0)
        throw std::logic_error("append to a closed record set or one without a key");
    const QStringList columns = WriteColumns(values);
    QStringList tokens;
    for (int i = 0; i < values.size(); ++i)
        tokens << TokenFor(values.at(i).second, i);
    // Without values the insert takes the defaults, as an empty column list is not valid SQL.
    TSQLStatement st;
    if (columns.isEmpty())
        st.AddLine(QStringLiteral("insert into %1 default values").arg(m_table));
    else
        st.AddLine(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(m_table, columns.join(QStringLiteral(", ")), tokens.join(QStringLiteral(", "))));
    SetValues(st, values);

    qint64 key = 0;
    QList<QVariant> row;
    RunWriteTransaction([&] {
        // The key the insert returns is what the companions and the reread use.
        key = ExecInsert(st.GetText());
        if (companions)
            companions(key);
        // The reread gives the row as stored, with defaults and lookups, not the values as given.
        row = ReadRow(key);
    });

    // The model changes only after the transaction returns, so a throw from it leaves memory
    // untouched.
    const int recNo = RecNo();
    m_model->AppendRow(row);
    const QModelIndex added = m_shown->mapFromSource(m_model->index(m_model->rowCount() - 1, 0));
    // When the filter hides the new row, the current row stays, or the row at its place takes
    // over.
    if (added.isValid())
        SetCurrentShownRow(added.row());
    else
        KeepCurrentShown(std::max(recNo - 1, 0));
    emit Changed();
    emit CurrentChanged();
    return key;
}

void TRecordSet::Post(const TFieldValues &values, const TCompanion &companions)
{
    const int row = CurrentSourceRow();
    if (row < 0)
        throw std::logic_error("post without a current row");
    const qint64 key = Key();
    const QStringList columns = WriteColumns(values);
    QStringList assignments;
    // columns and values share the index i, so column i gets the token of value i.
    for (int i = 0; i < values.size(); ++i)
        assignments << columns.at(i) + QStringLiteral(" = ") + TokenFor(values.at(i).second, i);
    TSQLStatement st;
    st.AddLine(QStringLiteral("update %1 set %2 where %3 = :key:")
                   .arg(m_table, assignments.join(QStringLiteral(", ")), KeyName));
    SetValues(st, values);
    st.SetInt64(QStringLiteral(":key:"), key);

    QList<QVariant> stored;
    RunWriteTransaction([&] {
        // An empty value list still runs the companions and rereads the row.
        if (!assignments.isEmpty())
            ExecQuery(st.GetText());
        if (companions)
            companions(key);
        // Also proves the row is still there: an update of a row deleted elsewhere changes nothing.
        stored = ReadRow(key);
    });

    const int recNo = RecNo();
    // The stored values, so lookups and computed columns follow the write.
    m_model->SetRow(row, stored);
    // If the new values fail the filter, the row leaves the view and the row now at its place
    // becomes current.
    KeepCurrentShown(recNo - 1);
    emit Changed();
    emit CurrentChanged();
}

void TRecordSet::Delete(const TCompanion &companions)
{
    const int row = CurrentSourceRow();
    if (row < 0)
        throw std::logic_error("delete without a current row");
    const qint64 key = Key();

    RunWriteTransaction([&] {
        if (companions)
            companions(key);
        ExecQuery(SqlWithId(QStringLiteral("delete from %1 where %2 = :id:").arg(m_table, KeyName), key));
    });

    const int recNo = RecNo();
    // The row after the deleted one moves up to its index, which KeepCurrentShown then picks.
    m_model->RemoveRow(row);
    KeepCurrentShown(recNo - 1);
    emit Changed();
    emit CurrentChanged();
}

void TRecordSet::DeleteRows(const QList<qint64> &keys, const TCompanion &companions)
{
    const int keyField = KeyField();
    if (!m_active || keyField < 0)
        throw std::logic_error("delete from a closed record set or one without a key");
    // Source row of each loaded key, for finding the rows without a search per key.
    QHash<qint64, int> rowOfKey;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rowOfKey.insert(m_model->Row(row).value(keyField).toLongLong(), row);
    QList<qint64> unique;
    QList<int> rows;
    QSet<int> seen;
    for (const qint64 key : keys) {
        const auto found = rowOfKey.constFind(key);
        // An unknown key throws before anything is written.
        if (found == rowOfKey.constEnd())
            throw std::logic_error("delete of a row that is not loaded");
        // A repeated key is skipped, so its row is deleted, and its companions run, once.
        if (seen.contains(*found))
            continue;
        seen.insert(*found);
        rows.append(*found);
        unique.append(key);
    }
    // Nothing to delete: no transaction and no signals.
    if (rows.isEmpty())
        return;

    RunWriteTransaction([&] {
        for (const qint64 key : std::as_const(unique)) {
            if (companions)
                companions(key);
            ExecQuery(SqlWithId(QStringLiteral("delete from %1 where %2 = :id:").arg(m_table, KeyName), key));
        }
    });

    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    const int recNo = RecNo();
    for (const int row : std::as_const(rows))
        m_model->RemoveRow(row);
    KeepCurrentShown(std::max(recNo - 1, 0));
    emit Changed();
    emit CurrentChanged();
}

QList<qint64> TRecordSet::ShownKeys() const
{
    QList<qint64> keys;
    const int keyField = KeyField();
    if (keyField < 0)
        return keys;
    for (int row = 0; row < RecordCount(); ++row)
        keys.append(m_shown->index(row, keyField).data(Qt::EditRole).toLongLong());
    return keys;
}

void TRecordSet::Refresh()
{
    const int keyField = KeyField();
    if (!m_active || keyField < 0)
        return;
    // No order: the rows are matched to the loaded ones by key.
    const auto query = OpenDataSet(SelectText());
    QList<QList<QVariant>> rows;
    while (NextRow(*query))
        rows.append(RowValues(*query, SelectedCount()));
    AppendComputed(rows);
    QHash<qint64, QList<QVariant>> stored;
    for (QList<QVariant> &row : rows)
        stored.insert(row.value(keyField).toLongLong(), std::move(row));
    const int recNo = RecNo();
    // Only loaded rows are updated; rows new in the table are not added, and rows gone from it
    // keep their old values.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto found = stored.constFind(m_model->Row(row).value(keyField).toLongLong());
        if (found != stored.constEnd())
            m_model->SetRow(row, *found);
    }
    // The current row stays if the new values still pass the filter; otherwise the row at its
    // place takes over.
    KeepCurrentShown(std::max(recNo - 1, 0));
    emit Changed();
    emit CurrentChanged();
}

QAbstractItemModel *TRecordSet::Model() const
{
    // The source model in table order; views that filter use ShownRows.
    return m_model;
}
