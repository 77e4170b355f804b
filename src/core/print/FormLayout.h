#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

// Window and column layouts kept in custom.ini, one section per window (named by its title):
// Width, Height, Top, Left, Maximized, and per grid column i Item<i>, Item<i>Caption, Item<i>Width,
// Item<i>Visible. Windows with a layout version also keep FormSerial.

// Writes the window's bounds (only when not maximised) and state, and every column of the grid.
void SaveFormLayout(const QString &section, const QWidget *form, QTableView *grid);

// Reads bounds and state with the given defaults (centred on the screen), then rebuilds the grid's
// columns from the four arrays, each entry overridden by the file: the field-name array decides the
// number of columns. Model columns that are not named stay hidden.
void LoadFormLayout(const QString &section, QWidget *form, int defaultWidth, int defaultHeight,
                    QTableView *grid, const QStringList &fieldNames, const QStringList &captions,
                    const QList<int> &widths, const QList<bool> &visibles);

// The same, after erasing a section written by another layout version (and stamping the new one).
void LoadFormLayoutVersioned(const QString &section, QWidget *form, int defaultWidth, int defaultHeight,
                             QTableView *grid, const QStringList &fieldNames, const QStringList &captions,
                             const QList<int> &widths, const QList<bool> &visibles, int formSerial);

// Erases a section written by another layout version and stamps the new one; true when it did.
bool ResetLayoutOnNewSerial(const QString &section, int formSerial);

// The field names the section's columns Item0 .. Item<n-1> show, the defaults standing in for what is not
// stored: the columns of a grid whose data set has not been built yet.
QStringList LayoutFieldNames(const QString &section, const QStringList &defaultFieldNames);

// Numbers shown with AmountDisplayFormat, dates (not date-times) as yyyy-mm-dd.
void ApplyGridFormats(QTableView *grid);

enum class TSearchDirection { Forward, Backward };

// Finds the next (or previous) row whose listed fields together hold every word of the search text,
// and makes it current. At the end of the rows it asks whether to start again from the other end.
// The field names come one per line.
bool SearchDataSet(QTableView *grid, const QString &searchText, const QString &fieldNames,
                   TSearchDirection direction);
