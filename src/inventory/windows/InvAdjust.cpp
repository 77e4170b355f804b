/*
 * Shows the stored stock adjustments from the invadjust table in a read-only grid and runs
 * creating, editing, deleting and printing them from there. Each action reads the date of the
 * current row through CurrentDate, hands it to the editor dialog or the delete service, and then
 * reloads the whole list with OpenData so that the saved or previous date becomes current again.
 * The column layout is restored on the first show and saved on close under the section "재고조정".
 * Printing builds an editor that is never shown, loads only the adjusted lines into it and passes
 * a copy of its grid to the report.
 */
#include "inventory/windows/InvAdjust.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "inventory/services/InvAdjust.h"
#include "inventory/windows/InvAdjustEditor.h"
#include "masters/windows/PriceGridModel.h"
#include "print/FormLayout.h"
#include "print/GridExport.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("재고조정");
const QString Section = QStringLiteral("재고조정");
// The right checked by ShowInvAdjust before the list is created.
constexpr int InvAdjustCode = 4106;

// Fields, Captions, Widths and Visibles are read side by side by LoadFormLayout, so index i of
// each describes the same column and the four lists keep the same length and order.
const QStringList Fields{QStringLiteral("transactdate"), QStringLiteral("remark"), QStringLiteral("summary"),
                         QStringLiteral("amount")};
const QStringList Captions{QStringLiteral("날짜"), QStringLiteral("적요"), QStringLiteral("요약"),
                           QStringLiteral("금액")};
const QList<int> Widths{80, 200, 200, 100};
const QList<bool> Visibles{true, true, true, true};

} // namespace

TfrmInvAdjust::TfrmInvAdjust(QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmInvAdjust"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    Data = new TPriceGridModel(this);
    Data->setObjectName(QStringLiteral("Data"));
    Data->SetColumns(LayoutFieldNames(Section, Fields), Captions);
    DataView = new QTableView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(Data);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setWordWrap(false);
    DataView->verticalHeader()->hide();
    // The row height is the font height plus 4, with 16 pixels as the least; a 13-pixel font gives
    // 17.
    DataView->verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));
    DataView->horizontalHeader()->setSectionsMovable(true);
    DataView->horizontalHeader()->setHighlightSections(false);
    ApplyGridFormats(DataView);
    setCentralWidget(DataView);

    const auto make = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                             const QString &hint) {
        auto *action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint.isEmpty() ? caption : hint);
        action->setStatusTip(hint);
        return action;
    };
    actNew = make("actNew", QStringLiteral("신규"), QStyle::SP_FileIcon,
                  QStringLiteral("새 재고조정을 작성합니다."));
    actEdit = make("actEdit", QStringLiteral("수정"), QStyle::SP_FileDialogDetailedView,
                   QStringLiteral("선택된 재고조정을 수정합니다."));
    actDelete = make("actDelete", QStringLiteral("삭제"), QStyle::SP_TrashIcon,
                     QStringLiteral("선택된 재고조정을 삭제합니다."));
    actPrint = make("actPrint", QStringLiteral("인쇄"), QStyle::SP_DialogSaveButton,
                    QStringLiteral("조정한 품목 리스트 인쇄"));
    connect(actNew, &QAction::triggered, this, &TfrmInvAdjust::ToolButton1Click);
    connect(actEdit, &QAction::triggered, this, &TfrmInvAdjust::ToolButton2Click);
    connect(actDelete, &QAction::triggered, this, &TfrmInvAdjust::ToolButton3Click);
    connect(actPrint, &QAction::triggered, this, &TfrmInvAdjust::ToolButton4Click);

    auto *toolBar = addToolBar(QStringLiteral("ToolBar1"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->addAction(actNew);
    toolBar->addAction(actEdit);
    toolBar->addAction(actDelete);
    toolBar->addSeparator();
    toolBar->addAction(actPrint);

    QMenu *file = menuBar()->addMenu(QStringLiteral("파일"));
    QMenu *save = file->addMenu(QStringLiteral("파일로 저장..."));
    txt1 = save->addAction(QStringLiteral("텍스트 문서(*.txt)"));
    txt1->setObjectName(QStringLiteral("txt1"));
    N5 = save->addAction(QString::fromUtf8(ExcelFileFilter));
    N5->setObjectName(QStringLiteral("N5"));
    // Enabled each time the submenu opens, so the Excel item follows ExcelAvailable as it is then
    // rather than as it was at construction.
    connect(save, &QMenu::aboutToShow, this, [this] { N5->setEnabled(ExcelAvailable); });
    connect(txt1, &QAction::triggered, this, [this] { ExportGridToText(DataView); });
    connect(N5, &QAction::triggered, this, [this] { ExportGridToExcel(DataView); });
    file->addSeparator();
    file->addAction(actPrint);
    file->addSeparator();
    N10 = file->addAction(QStringLiteral("닫기"));
    N10->setObjectName(QStringLiteral("N10"));
    // Closing goes through closeEvent, which saves the layout; WA_DeleteOnClose then frees the
    // window.
    connect(N10, &QAction::triggered, this, &QWidget::close);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("편집"));
    edit->addAction(actNew);
    edit->addAction(actEdit);
    edit->addAction(actDelete);
    N3 = menuBar()->addAction(QStringLiteral("도움말"));
    N3->setObjectName(QStringLiteral("N3"));
    connect(N3, &QAction::triggered, this, [] { ShowHelp(0); });
    HelpShortcut(this, 0);

    connect(DataView, &QTableView::doubleClicked, this, &TfrmInvAdjust::DataViewDblClick);
}

TfrmInvAdjust::~TfrmInvAdjust() = default;

void TfrmInvAdjust::OpenData(const QDate &current)
{
    try {
        // A read error is reported and the code goes on to format the grid; with no rows there is
        // no current row to set.
        Data->Load({QStringLiteral("select * from invadjust\norder by transactdate")});
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             Caption, TDialogs::Warning);
    }
    ApplyGridFormats(DataView);
    if (Data->rowCount() == 0)
        return;
    // The current row is the first whose transactdate text equals DateToYmd(current); an invalid
    // date skips the search and a date not listed leaves row 0.
    int row = 0;
    const QString wanted = DateToYmd(current);
    for (int r = 0; current.isValid() && r < Data->rowCount(); ++r) {
        if (Data->Value(r, QStringLiteral("transactdate")).toString() == wanted) {
            row = r;
            break;
        }
    }
    // Header sections can be moved, so the current cell goes to the column shown first; a header
    // without sections gives -1, clamped to 0.
    const int column = std::max(0, DataView->horizontalHeader()->logicalIndex(0));
    DataView->setCurrentIndex(Data->index(row, column));
    DataView->scrollTo(DataView->currentIndex());
}

// Parsed with "yyyy-MM-dd"; a stored text in another form gives an invalid date, and the edit,
// delete and print actions then do nothing.
QDate TfrmInvAdjust::CurrentDate() const
{
    const QModelIndex current = DataView->currentIndex();
    if (!current.isValid() || Data->rowCount() == 0)
        return {};
    return QDate::fromString(Data->Value(current.row(), QStringLiteral("transactdate")).toString(),
                             QStringLiteral("yyyy-MM-dd"));
}

// An invalid date opens the editor for a new adjustment; after a save the saved date is
// reselected, otherwise the row that was current before.
void TfrmInvAdjust::ToolButton1Click()
{
    const QDate before = CurrentDate();
    QDate saved;
    if (EditStockAdjustment(QDate(), &saved) == QDialog::Accepted)
        OpenData(saved);
    else
        OpenData(before);
}

// Without a current row the editor is not opened.
void TfrmInvAdjust::ToolButton2Click()
{
    const QDate date = CurrentDate();
    if (!date.isValid())
        return;
    QDate saved;
    if (EditStockAdjustment(date, &saved) == QDialog::Accepted)
        OpenData(saved);
    else
        OpenData(date);
}

// The list is reloaded even after a failed delete; after a successful one the date is no longer
// listed, so row 0 becomes current.
void TfrmInvAdjust::ToolButton3Click()
{
    const QDate date = CurrentDate();
    if (!date.isValid() || !ConfirmDelete())
        return;
    try {
        const TWaitCursor wait;
        DeleteStockAdjustment(date);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), Caption,
            TDialogs::Warning);
    }
    OpenData(date);
}

void TfrmInvAdjust::ToolButton4Click()
{
    const QDate date = CurrentDate();
    if (date.isValid())
        PrintStockAdjustment(date);
}

void TfrmInvAdjust::DataViewDblClick()
{
    ToolButton2Click();
}

// The flag is set first, so the stored layout (620 by 400 when none is stored) is applied on the
// first show only.
void TfrmInvAdjust::showEvent(QShowEvent *event)
{
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        LoadFormLayout(Section, this, 620, 400, DataView, Fields, Captions, Widths, Visibles);
    }
    QMainWindow::showEvent(event);
}

// The layout is saved only once it was restored, so a window that was never shown cannot overwrite
// the stored layout with its defaults.
void TfrmInvAdjust::closeEvent(QCloseEvent *event)
{
    if (m_layoutRestored)
        SaveFormLayout(Section, this, DataView);
    Data->Clear();
    event->accept();
}

QList<TGridColumnFormat> StockAdjustmentPrintFormats()
{
    // Nine formats, one per column of the editor's grid: index 0 gets no title, indexes 1 to 4 the
    // text columns with the widths from textWidths, and 5 to 8 the number columns with the ",0."
    // format.
    QList<TGridColumnFormat> formats(9);
    MakeGridColumnFormat(formats[0], QString(), 0, false, QString(), QString(), 1, 0.0);
    const char *texts[] = {"상품코드", "품목명", "규격", "상세규격"};
    const double textWidths[] = {0.10, 0.15, 0.15, 0.15};
    for (int i = 0; i < 4; ++i)
        MakeGridColumnFormat(formats[1 + i], QString::fromUtf8(texts[i]), 0, true, QString(), QString(), 1,
                             textWidths[i]);
    const char *numbers[] = {"현재수량", "조정수량", "단가", "조정후수량"};
    for (int i = 0; i < 4; ++i)
        MakeGridColumnFormat(formats[5 + i], QString::fromUtf8(numbers[i]), 1, true, QString(),
                             QStringLiteral(",0."), 7, 0.10);
    return formats;
}

// SetAdjustedOnly must come before LoadStockAdjustmentGrid, because the load passes that flag to
// the service; a failed read returns without a report.
void PrintStockAdjustment(const QDate &date)
{
    TfrmInvAdjustEditor editor(date);
    editor.SetAdjustedOnly(true);
    if (!editor.LoadStockAdjustmentGrid())
        return;
    // The grid's first row holds the titles and its data rows follow; the unique_ptr keeps it
    // alive while the preview uses it.
    const std::unique_ptr<QStandardItemModel> grid = editor.StringGrid();
    TSimpleReport2 report;
    report.SetTitle(Caption);
    report.HeaderLines() = {QStringLiteral("조정일자: ") + DateToYmd(date)};
    report.SetStringGrid(grid.get());
    report.SetColumnFormats(StockAdjustmentPrintFormats());
    report.ShowPreview();
}

// The window frees itself when closed, so the returned pointer must not be kept past that.
TfrmInvAdjust *ShowInvAdjust()
{
    if (PermissionDenied(InvAdjustCode))
        return nullptr;
    auto *window = new TfrmInvAdjust;
    window->OpenData();
    window->show();
    return window;
}
