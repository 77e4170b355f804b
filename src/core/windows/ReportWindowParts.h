#pragma once

#include "services/ReportDescriptor.h"

#include <QList>
#include <QStringList>
#include <QStyle>

class QAbstractItemModel;
class QAction;
class QFrame;
class QHeaderView;
class QLabel;
class QMainWindow;
class QMenu;
class QString;
class QTableView;
class QToolBar;
class QWidget;

// The pieces the report-like windows are built of, so that every one of them looks and answers alike.

// The shaded, raised panel over the grid that holds the condition labels.
QFrame *MakeConditionPanel(const QString &objectName, QWidget *parent);
// A condition caption in maroon.
QLabel *MakeConditionCaption(const QString &text, QWidget *parent);
// A condition value label in black.
QLabel *MakeConditionValue(const QString &objectName, QWidget *parent);

// The columns' defaults, as the layout in custom.ini takes them.
QStringList ColumnFieldNames(const QList<TReportColumn> &columns);
QStringList ColumnCaptions(const QList<TReportColumn> &columns);
QList<int> ColumnWidths(const QList<TReportColumn> &columns);
QList<bool> ColumnVisibles(const QList<TReportColumn> &columns);

// The read-only grid: whole rows, one at a time, no row header, movable columns.
QTableView *MakeReportGrid(QAbstractItemModel *model, QWidget *parent);
// The width of a window whose grid shows the visible columns whole, beside its vertical scroll bar.
int WidthShowingColumns(const QTableView *grid, const QList<TReportColumn> &columns);
// Puts the cursor on the first row, in its first shown column; nothing when there are no rows.
void GoFirstRow(QTableView *grid);
// Fills the column chooser with a checked item per column in shown order; an item shows or hides it.
void FillColumnMenu(QMenu *menu, QTableView *grid);

// An action with its icon, tool tip (the hint, else the caption) and status tip.
QAction *MakeToolAction(QWidget *owner, const QString &name, const QString &caption,
                        QStyle::StandardPixmap icon, const QString &hint);

// The window's own action members, in the order the tool bar and menus take them.
struct TReportActions
{
    QAction *&ChangeCondition;
    QAction *&Preview;
    QAction *&Refresh;
    QAction *&Print;
    QAction *&PrinterSetup;
    QAction *&WindowClose;
};

// Sets the members to "검색조건입력", "미리보기", "새로고침", "인쇄(&P)", "인쇄설정" and "닫기(&C)"; the
// caller connects them.
void MakeReportActions(QWidget *owner, const TReportActions &actions);

// The fixed tool bar "ToolBar1" with text under the icons and a hand over its buttons; a null action in
// the list stands for a separator.
QToolBar *AddReportToolBar(QMainWindow *window, const QList<QAction *> &actions);

struct TReportMenus
{
    QAction *txt1 = nullptr;
    QAction *N5 = nullptr;
    QMenu *View = nullptr;
    QMenu *mnuFields = nullptr;
};

// The menus "파일" (save to text or Excel, print, preview, printer set-up, close), "편집" (conditions,
// refresh), "보기" with the column chooser (filled as it opens), and "도움말" for the help context. The
// caller adds its own items to "보기".
TReportMenus AddReportMenus(QMainWindow *window, const TReportActions &actions, QTableView *grid,
                            int helpContext);
