/*
 * Builds the shared pieces of the report windows: the shaded condition panel and its labels, the
 * read-only grid with a sort-marker header, the six tool actions, the tool bar and the four top
 * menus. MakeReportActions writes the new actions straight into the caller's members through the
 * references in TReportActions, so it has to run before AddReportToolBar and AddReportMenus read
 * them. The menus work on the grid passed in: the save items export it, and the column chooser is
 * rebuilt from its header each time "보기" opens, so the grid must exist first.
 */
#include "windows/ReportWindowParts.h"

#include "print/GridExport.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "windows/SortMarkHeader.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

#include <algorithm>

QFrame *MakeConditionPanel(const QString &objectName, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // The shade is derived from the current button colour, not a fixed colour, so the panel
    // follows the palette the application runs with.
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    panel->setPalette(palette);
    return panel;
}

QLabel *MakeConditionCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    caption->setStyleSheet(QStringLiteral("color: #800000;"));
    return caption;
}

QLabel *MakeConditionValue(const QString &objectName, QWidget *parent)
{
    auto *value = new QLabel(parent);
    value->setObjectName(objectName);
    value->setStyleSheet(QStringLiteral("color: black;"));
    return value;
}

QStringList ColumnFieldNames(const QList<TReportColumn> &columns)
{
    QStringList names;
    for (const TReportColumn &column : columns)
        names.append(column.FieldName);
    return names;
}

QStringList ColumnCaptions(const QList<TReportColumn> &columns)
{
    QStringList captions;
    for (const TReportColumn &column : columns)
        captions.append(column.Caption);
    return captions;
}

QList<int> ColumnWidths(const QList<TReportColumn> &columns)
{
    QList<int> widths;
    for (const TReportColumn &column : columns)
        widths.append(column.Width);
    return widths;
}

QList<bool> ColumnVisibles(const QList<TReportColumn> &columns)
{
    QList<bool> visibles;
    for (const TReportColumn &column : columns)
        visibles.append(column.Visible);
    return visibles;
}

QTableView *MakeReportGrid(QAbstractItemModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DataView"));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's line height plus 2, never under 16: a 13-pixel font gives 16,
    // an 18-pixel font gives 20.
    grid->verticalHeader()->setDefaultSectionSize(std::max(16, grid->fontMetrics().height() + 2));
    // Install returns the header it put on the grid; making its sections movable lets the user
    // drag columns, which FillColumnMenu later lists in their new order.
    TSortMarkHeader::Install(grid)->setSectionsMovable(true);
    return grid;
}

int WidthShowingColumns(const QTableView *grid, const QList<TReportColumn> &columns)
{
    // Both frame edges and the scroll bar's hinted width are counted so the last column is not
    // covered; hidden columns add nothing. With frame 1, scroll bar 16, and columns of 80 and 120
    // shown and 60 hidden, the result is 2 + 16 + 200 = 218.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (const TReportColumn &column : columns)
        width += column.Visible ? column.Width : 0;
    return width;
}

void GoFirstRow(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0)
        return;
    int column = 0;
    // Skips hidden columns to reach the first shown one, but stops at the last column, so with
    // every column hidden the cursor goes to the last one instead of past the model.
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    grid->setCurrentIndex(model->index(0, column));
    grid->scrollToTop();
}

void FillColumnMenu(QMenu *menu, QTableView *grid)
{
    // Clearing first keeps reopened menus from piling up items; the items and their connections
    // are rebuilt below.
    menu->clear();
    QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks visual positions and maps each to its logical section, so items follow the order
        // the user dragged columns into while the toggle acts on the logical section that the
        // header hides.
        const int section = header->logicalIndex(visual);
        QAction *item = menu->addAction(grid->model()->headerData(section, Qt::Horizontal).toString());
        item->setCheckable(true);
        item->setChecked(!header->isSectionHidden(section));
        QObject::connect(item, &QAction::triggered, header, [header, section] {
            // The hidden state is read at click time, so the item toggles whatever the column
            // shows now; the header as context ends the connection with it.
            header->setSectionHidden(section, !header->isSectionHidden(section));
        });
    }
}

QAction *MakeToolAction(QWidget *owner, const QString &name, const QString &caption,
                        QStyle::StandardPixmap icon, const QString &hint)
{
    auto *action = new QAction(owner->style()->standardIcon(icon), caption, owner);
    action->setObjectName(name);
    // When the hint is empty the caption serves as tool tip and the status tip stays empty, as for
    // Print, PrinterSetup and WindowClose.
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    return action;
}

void MakeReportActions(QWidget *owner, const TReportActions &actions)
{
    // Each assignment goes through the reference into the owner's own member; the owner becomes
    // each action's parent.
    actions.ChangeCondition =
        MakeToolAction(owner, QStringLiteral("actChangeCondition"), QStringLiteral("검색조건입력"),
                       QStyle::SP_FileDialogContentsView, QStringLiteral("검색조건을 입력합니다."));
    actions.Preview =
        MakeToolAction(owner, QStringLiteral("actPreview"), QStringLiteral("미리보기"),
                       QStyle::SP_FileDialogDetailedView, QStringLiteral("인쇄물을 미리보실 수 있습니다."));
    actions.Refresh = MakeToolAction(owner, QStringLiteral("actRefresh"), QStringLiteral("새로고침"),
                                     QStyle::SP_BrowserReload, QStringLiteral("최신자료로 갱신합니다."));
    actions.Print = MakeToolAction(owner, QStringLiteral("actPrint"), QStringLiteral("인쇄(&P)"),
                                   QStyle::SP_DialogSaveButton, QString());
    actions.PrinterSetup =
        MakeToolAction(owner, QStringLiteral("actPrinterSetup"), QStringLiteral("인쇄설정"),
                       QStyle::SP_FileDialogListView, QString());
    actions.WindowClose = MakeToolAction(owner, QStringLiteral("actWindowClose"), QStringLiteral("닫기(&C)"),
                                         QStyle::SP_DialogCloseButton, QString());
}

QToolBar *AddReportToolBar(QMainWindow *window, const QList<QAction *> &actions)
{
    QToolBar *toolBar = window->addToolBar(QStringLiteral("ToolBar1"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QAction *action : actions) {
        // A null entry becomes a separator, so {a, nullptr, b} gives a, a divider, then b.
        if (!action) {
            toolBar->addSeparator();
            continue;
        }
        toolBar->addAction(action);
        // Only actions shown as a button have a widget; otherwise the cursor is left alone.
        if (QWidget *button = toolBar->widgetForAction(action))
            button->setCursor(Qt::PointingHandCursor);
    }
    return toolBar;
}

TReportMenus AddReportMenus(QMainWindow *window, const TReportActions &actions, QTableView *grid,
                            int helpContext)
{
    TReportMenus menus;
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("파일"));
    QMenu *save = file->addMenu(QStringLiteral("파일로 저장..."));
    QAction *txt1 = save->addAction(QStringLiteral("텍스트 문서(*.txt)"));
    txt1->setObjectName(QStringLiteral("txt1"));
    QAction *n5 = save->addAction(QString::fromUtf8(ExcelFileFilter));
    n5->setObjectName(QStringLiteral("N5"));
    // The Excel item is enabled from ExcelAvailable's value each time the save submenu opens, so a
    // later change shows without rebuilding the menu.
    QObject::connect(save, &QMenu::aboutToShow, n5, [n5] { n5->setEnabled(ExcelAvailable); });
    QObject::connect(txt1, &QAction::triggered, grid, [grid] { ExportGridToText(grid); });
    QObject::connect(n5, &QAction::triggered, grid, [grid] { ExportGridToExcel(grid); });
    file->addSeparator();
    file->addAction(actions.Print);
    file->addAction(actions.Preview);
    file->addAction(actions.PrinterSetup);
    file->addSeparator();
    file->addAction(actions.WindowClose);

    QMenu *edit = window->menuBar()->addMenu(QStringLiteral("편집"));
    edit->addAction(actions.ChangeCondition);
    edit->addSeparator();
    edit->addAction(actions.Refresh);

    QMenu *view = window->menuBar()->addMenu(QStringLiteral("보기"));
    view->setObjectName(QStringLiteral("N2"));
    QMenu *fields = view->addMenu(QStringLiteral("표시할 내용"));
    fields->setObjectName(QStringLiteral("mnuFields"));
    // Refilled on each opening of "보기", so the chooser reflects columns hidden or moved since the
    // last time.
    QObject::connect(view, &QMenu::aboutToShow, fields, [fields, grid] { FillColumnMenu(fields, grid); });

    QAction *help = window->menuBar()->addAction(QStringLiteral("도움말"));
    help->setObjectName(QStringLiteral("N3"));
    // The help entry is a bare action on the menu bar, not a menu; the help context is captured
    // when the menus are built.
    QObject::connect(help, &QAction::triggered, window, [helpContext] { ShowHelp(helpContext); });

    // Only the items the window still needs are returned; the six tool actions already sit in its
    // members.
    menus.txt1 = txt1;
    menus.N5 = n5;
    menus.View = view;
    menus.mnuFields = fields;
    return menus;
}
