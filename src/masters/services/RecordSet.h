#pragma once

#include "services/FilterProxyModel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TRecordSetModel;

// The header role under which the grids look for a column's field name (FieldNameRole of
// print/GridColumns.h, a room above this one; the tests check that the two agree).
inline constexpr int RecordSetFieldNameRole = Qt::UserRole + 0x4642;

// Values to write, by field name.
using TFieldValues = QList<QPair<QString, QVariant>>;

// All rows of one master table, read once into memory, as the master lists and the record editors work
// on them. The rows keep table order in Model(); ShownRows() is what a grid shows: the rows that pass the
// filter, in the sort order. The current row and the navigation are over the shown rows.
//
// Writes go to the database first, each in its own transaction together with the caller's companion
// statements; the rows in memory change only after the database took them, so a refused write leaves
// both as they were. Call them outside any other transaction.
class TRecordSet : public QObject
{
    Q_OBJECT
public:
    explicit TRecordSet(const QString &table, QObject *parent = nullptr);
    ~TRecordSet() override;

    // A read-only column computed per row by an SQL expression over the table's columns (a looked-up
    // name, a computed text); named before Open. The kind tells the filter how to compare it; Other
    // takes the kind of the first value read.
    void AddLookupField(const QString &name, const QString &expression, TFieldKind kind = TFieldKind::Other);
    // A read-only column whose values the function gives for the keys of the rows read: every row's at Open
    // and Refresh, the row's alone after a write; a key it leaves out holds null. Named before Open.
    using TComputedValues = std::function<QHash<qint64, QVariant>(const QList<qint64> &keys)>;
    void AddComputedField(const QString &name, TFieldKind kind, TComputedValues values);

    // Reads every row; throws EDatabaseError (the set stays closed).
    void Open();
    void Close();
    bool Active() const { return m_active; }
    QString TableName() const { return m_table; }

    int FieldCount() const { return int(m_fields.size()); }
    QString FieldName(int field) const;
    // Letters compared without regard to case; -1 when there is no such field.
    int FieldIndex(const QString &name) const;

    // --- the shown rows ---
    // Number of shown rows, and the current one's number among them from 1 (0 when none is current).
    int RecordCount() const;
    int RecNo() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Prior();
    void Next();
    void Last();
    // Makes the shown row with this number (from 1) current; false when there is none.
    bool SetRecNo(int recNo);
    // Makes the shown row with this key current; false (current row kept) when none has it.
    bool LocateKey(qint64 key);

    // Values of the current row; an invalid QVariant when there is no current row.
    QVariant Value(const QString &field) const;
    QString Text(const QString &field) const { return Value(field).toString(); }
    qint64 Key() const;

    // A filter text as the condition dialog writes it; false (filter in force kept) when it cannot be read.
    bool SetFilter(const QString &text);
    QString Filter() const;
    // A field name, optionally followed by " DESC"; empty is table order. False when there is no such
    // field (order kept).
    bool SetSort(const QString &sort);
    QString Sort() const { return m_sort; }

    // --- every loaded row, whatever the filter ---
    int TotalCount() const;
    QStringList AllValues(const QString &field) const;

    // --- writes ---
    // Companion statements run in the same transaction, after the row's own statement, with its key.
    using TCompanion = std::function<void(qint64 key)>;
    // A new row with the values; it becomes the current row when the filter shows it. Returns its key.
    qint64 Append(const TFieldValues &values, const TCompanion &companions = {});
    // The current row takes the values.
    void Post(const TFieldValues &values, const TCompanion &companions = {});
    // Deletes the current row; the next shown row (or the last) becomes current. The companions run
    // first, so they still find the row.
    void Delete(const TCompanion &companions = {});
    // Deletes the rows with these keys, each after its companions, all in one transaction: either every
    // row goes or none does. Keys that are not loaded are a fault of the caller (std::logic_error).
    void DeleteRows(const QList<qint64> &keys, const TCompanion &companions = {});
    // The keys of the shown rows, in shown order.
    QList<qint64> ShownKeys() const;
    // Reads the values of the loaded rows again; rows added or removed elsewhere are not looked for.
    void Refresh();

    // Table order, every loaded row; header data name the fields (FieldNameRole).
    QAbstractItemModel *Model() const;
    // The rows a grid shows, filtered and sorted; also what the filter dialog is given.
    TFilterProxyModel *ShownRows() const { return m_shown; }

signals:
    // The current row moved, or its values changed.
    void CurrentChanged();
    // Rows were read, added, changed or removed, or the filter or the sort changed.
    void Changed();

private:
    struct TField
    {
        QString Name;
        QString Expression; // empty: a column of the table
        TFieldKind Kind = TFieldKind::Text;
        TComputedValues Values; // set: a computed column, read apart from the table
    };

    QString SelectText() const;
    // The fields the select reads: the table's columns and the lookups, before the computed ones.
    int SelectedCount() const;
    // Appends the computed columns' values to the rows, whose keys stand in the key field.
    void AppendComputed(QList<QList<QVariant>> &rows) const;
    QList<QVariant> ReadRow(qint64 key) const;
    int KeyField() const;
    int CurrentSourceRow() const;
    void SetCurrentShownRow(int row);
    void KeepCurrentShown(int fallbackRow);
    // The table's own names of the columns to write; a name that is no column of the table, or the key,
    // is a fault of the caller (std::logic_error).
    QStringList WriteColumns(const TFieldValues &values) const;

    QString m_table;
    QList<TField> m_fields;
    bool m_active = false;
    QString m_sort;
    TRecordSetModel *m_model = nullptr;
    TFilterProxyModel *m_shown = nullptr;
    QPersistentModelIndex m_current;
};
