#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QTableView;

// Grids are QTableViews over a model whose columns are the fields of a data set. Layouts, printing and
// export see a grid as its header shows it: the model columns in the order the user sees them, each
// with a field name, a title, a width and a visibility.

// The header role under which a model names the field behind a column. A QSqlQueryModel needs none
// (its record names the fields); other models set it, or their header text serves as the name.
inline constexpr int FieldNameRole = Qt::UserRole + 0x4642;

struct TGridColumn
{
    int Section = -1; // the model column
    QString FieldName;
    QString Title;
    int Width = 0; // pixels; a hidden column keeps the width it had when shown
    bool Visible = true;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

QString GridFieldName(const QAbstractItemModel *model, int section);
// The model column of the field (letters compared without regard to case), or -1.
int GridFieldIndex(const QAbstractItemModel *model, const QString &fieldName);

// Every column of the grid in the order the user sees them, hidden ones included.
QList<TGridColumn> GridColumns(QTableView *grid);
QList<TGridColumn> VisibleGridColumns(QTableView *grid);

// A model that fetches lazily (QSqlQueryModel) hands out its rows in portions; walks over a whole data
// set (print, export, search) load them all first, or they would stop after the first portion.
void FetchAllRows(QAbstractItemModel *model);

// The value behind a cell, and its text as the grid shows it (the grid's display formats applied).
QVariant GridCellValue(const QTableView *grid, int row, int section);
QString GridCellText(const QTableView *grid, int row, int section);
bool IsNumericValue(const QVariant &value);

// Keeps the grid from repainting while a walk over its rows runs; restores it when leaving the scope.
class TGridUpdateLock
{
public:
    explicit TGridUpdateLock(QTableView *grid);
    ~TGridUpdateLock();
    TGridUpdateLock(const TGridUpdateLock &) = delete;
    TGridUpdateLock &operator=(const TGridUpdateLock &) = delete;

private:
    QTableView *m_grid;
    bool m_wasEnabled;
};
