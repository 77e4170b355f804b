#pragma once

#include "services/ReportDescriptor.h"
#include "services/ReportRows.h"
#include "services/ReportTable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <vector>

// The report grid's model: the rows of the last build with the subtotal rows between them, in columns
// named by the grid layout (a layout may name any field of the statement, or one it lacks, which stays
// empty). Cells are formatted as they are asked for, so a grid over a year of movements paints only
// the rows it shows.
class TReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The descriptor outlives the model (both belong to the report window).
    explicit TReportModel(const TReportDescriptor &descriptor, QObject *parent = nullptr);

    // The grid's columns, by field name, with their titles.
    void SetColumns(const QStringList &fieldNames, const QStringList &titles);
    QStringList ColumnFields() const { return m_columnFields; }

    // Takes the rows of a build and lays them out with the subtotal rows of the switches that are on (one
    // flag per subtotal kind of the descriptor). The columns and their arrangement in the grid stay.
    void SetTable(TReportTable table, const QList<bool> &switchedOn);
    // Lays the subtotal rows out again from the rows in memory.
    void Resummarize(const QList<bool> &switchedOn);
    // No rows, as after a failed build.
    void Clear();

    const TReportTable &Table() const { return m_table; }
    bool IsSubtotalRow(int row) const { return m_rows.IsSubtotal(row); }
    // The table row behind a grid row, -1 for a subtotal row.
    int TableRow(int row) const { return m_rows.TableRow(row); }
    const TSubtotalRow &Subtotal(int row) const { return m_rows.Subtotal(row); }
    // The table field behind a column, -1 when the rows lack it.
    int ColumnField(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void MapFields();
    void ReplaceRows(TReportRows rows);
    QVariant CellValue(int tableRow, int field) const;
    QVariant Shown(int field, const QVariant &value) const;
    Qt::Alignment FieldAlignment(int field) const;

    const TReportDescriptor &m_descriptor;
    TReportTable m_table;
    TReportRows m_rows;
    QStringList m_columnFields;
    QStringList m_columnTitles;
    std::vector<int> m_fieldOfColumn;
    std::vector<int> m_sumSlotOfField; // index into the subtotal sums, or -1
    std::vector<QString> m_formatOfField;
    int m_markerField = -1;
};
