#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The rows of one query in a read-only grid. The columns are fixed by the grid's layout (field names with
// their titles); each shows the query's field of that name, or stays empty when the query lacks it. A
// column's title stands at the right when its field is numeric.
class TPriceGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetColumns(const QStringList &fieldNames, const QStringList &titles);
    // Reads every row of the statement; throws EDatabaseError, leaving the model empty.
    void Load(const QString &sql);
    void Clear();
    bool Loaded() const { return m_loaded; }

    // The value of a row's field by name; invalid when the field is missing.
    QVariant Value(int row, const QString &fieldName) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int FieldOf(int column) const;
    bool NumericField(int field) const;

    QStringList m_fieldNames;
    QStringList m_titles;
    QSqlRecord m_record;
    std::vector<QList<QVariant>> m_rows;
    bool m_loaded = false;
};
