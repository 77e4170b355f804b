/*
 * Builds the three price report windows and the functions that open them. TfrmPriceReport owns the
 * condition panel, the grid over TPriceGridModel, the message panel laid over the grid, the
 * actions and the saved layout; each subclass supplies its conditions, its statement, its labels
 * and its condition dialog. Build asks MissingCondition first; when that is empty it fills the
 * labels and loads the model from Statement. Each opener creates a window with no parent, may
 * preset its required record, builds it and then shows it, so the grid or the message is ready
 * before the window appears.
 */
#include "masters/windows/PriceListWindows.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PriceConditions.h"
#include "masters/windows/PriceGridModel.h"
#include "print/FormLayout.h"
#include "print/PrinterSetup.h"
#include "print/PrtReport.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"
#include "services/ReportSnapshot.h"
#include "windows/ReportWindowParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Wide enough for "yyyy-mm-dd" in the grid's font.
constexpr int DateWidth = 76;

const QString BuildingText = QStringLiteral("보고서 작성 중...");
const QString DoneText = QStringLiteral("완료");

// The condition dialog round trip of one window; true when the user confirmed new conditions.
template<typename Dialog, typename Conditions> bool EditWithDialog(QWidget *parent, Conditions &conditions)
{
    // The dialog is a local object, so it is destroyed when this returns, whatever the result.
    Dialog dialog(parent);
    dialog.SetConditions(conditions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's conditions are overwritten only on acceptance; on cancel they stay as they
    // were, and the caller does not rebuild.
    conditions = dialog.Conditions();
    return true;
}

// The loaders of the shared data module, or of one of our own before it exists (tests).
template<typename Load> bool LoadRecord(const Load &load)
{
    // dmBLL is a pointer to a shared module; when it is null, a temporary module is made for this
    // one call.
    if (dmBLL)
        return load(*dmBLL);
    const TdmBLL standalone;
    return load(standalone);
}

// Presets the required record of a window opened for it; a record that cannot be read leaves the
// condition unset, so the window asks for it.
template<typename Record, typename Load>
void PresetRecord(Record &record, int id, const QString &title, const Load &load)
{
    // An id of zero or less is how the plain openers say "no preset", so the condition stays unset
    // and MissingCondition reports it.
    if (id <= 0)
        return;
    // The key is set before loading because the loader reads the record by that key; a failed read
    // or a database error resets it to 0, so the window behaves as if nothing had been preset.
    record.PKId = id;
    try {
        if (!LoadRecord([&record, &load](const TdmBLL &bll) { return load(bll, record); }))
            record.PKId = 0;
    } catch (const EDatabaseError &e) {
        record.PKId = 0;
        // The error is shown under the window's print title, and the window still opens, showing
        // its missing-condition message.
        TDialogs::MessageBox(e.Message(), title, TDialogs::Critical);
    }
}

} // namespace

TfrmPriceReport::TfrmPriceReport(const QString &formClass, const QString &title, const QString &printTitle,
                                 int helpContext, const QList<TReportColumn> &columns, QWidget *parent)
    : QMainWindow(parent)
    , m_printTitle(printTitle)
    , m_columns(columns)
{
    // The openers create windows with new and no parent; this attribute makes each window delete
    // itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(formClass);
    setWindowTitle(QStringLiteral("%1 - %2").arg(title, CompanyLegalName));
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    // Condition rows are added later by the subclass constructors through AddConditionLabel, after
    // this grid layout exists.
    Panel2 = MakeConditionPanel(QStringLiteral("Panel2"), central);
    auto *panel = new QGridLayout(Panel2);
    panel->setContentsMargins(8, 4, 8, 4);
    panel->setHorizontalSpacing(6);
    panel->setVerticalSpacing(2);
    // Column 1 holds the value labels and takes all extra width, so captions keep their natural
    // width.
    panel->setColumnStretch(1, 1);
    layout->addWidget(Panel2);

    Data = new TPriceGridModel(this);
    Data->setObjectName(QStringLiteral("Data"));
    // The grid's columns are those the layout names, whether or not a query has run yet.
    Data->SetColumns(LayoutFieldNames(m_printTitle, ColumnFieldNames(columns)), ColumnCaptions(columns));
    DataView = MakeReportGrid(Data, central);
    ApplyGridFormats(DataView);
    layout->addWidget(DataView, 1);
    connect(DataView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPriceReport::DataViewTitleBtnClick);

    MessagePanel = new QLabel(central);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    MessagePanel->setAlignment(Qt::AlignCenter);
    MessagePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    MessagePanel->setAutoFillBackground(true);
    // The panel is at least 41 pixels and at least three lines of the font tall; a font line of 12
    // gives 36, so 41 is used, while a line of 15 gives 45.
    MessagePanel->setFixedHeight(std::max(41, MessagePanel->fontMetrics().height() * 3));
    MessagePanel->hide();
    // The filter lets eventFilter keep the message panel centred whenever the grid is resized or
    // moved.
    DataView->installEventFilter(this);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    BuildActions();
    BuildMenus(helpContext);
    HelpShortcut(this, helpContext);
}

TfrmPriceReport::~TfrmPriceReport() = default;

QLabel *TfrmPriceReport::AddConditionLabel(const QString &caption, const QString &objectName)
{
    // Panel2's layout is the QGridLayout set in the constructor, which is what makes this cast
    // hold.
    auto *grid = static_cast<QGridLayout *>(Panel2->layout());
    // The row is the number of labels already added, so the order of the calls fixes the order of
    // the rows; for example the store window adds its store row at 0 and its item row at 1.
    const int row = int(m_labels.size());
    QLabel *captionLabel = MakeConditionCaption(caption, Panel2);
    QLabel *value = MakeConditionValue(objectName, Panel2);
    grid->addWidget(captionLabel, row, 0);
    grid->addWidget(value, row, 1);
    // m_captions and m_labels grow together here and nowhere else, so HeaderLines can index both
    // with the same i.
    m_captions.append(captionLabel);
    m_labels.append(value);
    return value;
}

void TfrmPriceReport::BuildActions()
{
    MakeReportActions(
        this, {actChangeCondition, actPreview, actRefresh, actPrint, actPrinterSetup, actWindowClose});
    connect(actChangeCondition, &QAction::triggered, this, &TfrmPriceReport::actChangeConditionExecute);
    connect(actPreview, &QAction::triggered, this, &TfrmPriceReport::actPreviewExecute);
    connect(actRefresh, &QAction::triggered, this, &TfrmPriceReport::actRefreshExecute);
    connect(actPrint, &QAction::triggered, this, &TfrmPriceReport::actPrintExecute);
    // Printer setup does not depend on this window's state, so it is connected to a free function.
    connect(actPrinterSetup, &QAction::triggered, this, [] { PrinterSetup(); });
    connect(actWindowClose, &QAction::triggered, this, &QWidget::close);
    ToolBar1 = AddReportToolBar(this, {actChangeCondition, actPreview, actRefresh});
}

void TfrmPriceReport::BuildMenus(int helpContext)
{
    const TReportMenus menus = AddReportMenus(
        this, {actChangeCondition, actPreview, actRefresh, actPrint, actPrinterSetup, actWindowClose},
        DataView, helpContext);
    // The menu actions and the field menu are kept so they can be reached by name like the other
    // members.
    txt1 = menus.txt1;
    N5 = menus.N5;
    mnuFields = menus.mnuFields;
}

bool TfrmPriceReport::Build()
{
    const QString missing = MissingCondition();
    // A missing required condition skips the query entirely, so the grid keeps whatever it held
    // before, and Build still returns true.
    if (!missing.isEmpty()) {
        // The query and the labels stay as they were.
        MessagePanel->setText(missing);
        PlaceMessagePanel();
        MessagePanel->show();
        MessagePanel->raise();
        return true;
    }
    MessagePanel->hide();
    DataView->installEventFilter(this);
    QString failure;
    {
        const TWaitCursor wait;
        if (StatusTexts()) {
            statusBar()->showMessage(BuildingText);
            // processEvents lets the status text paint before the query blocks the event loop.
            QCoreApplication::processEvents();
        }
        // The guard runs at the end of the block whether or not the load threw, so the done text
        // always replaces the building text.
        const auto restore = qScopeGuard([this] {
            if (StatusTexts())
                statusBar()->showMessage(DoneText);
        });
        // Labels are filled before the query runs, so they show the new conditions even when the
        // query fails.
        ShowConditionLabels();
        try {
            BuildReportInSnapshot([this] { Data->Load({Statement()}); });
        } catch (const EDatabaseError &e) {
            // Only database errors are caught here; the message is kept for after the block
            // instead of being shown at once.
            failure = e.Message();
        }
        // Runs after a failure too, on whatever the model then holds.
        GoFirstRow(DataView);
    }
    if (!failure.isEmpty()) {
        TDialogs::MessageBox(failure, m_printTitle, TDialogs::Critical);
        return false;
    }
    return true;
}

QStringList TfrmPriceReport::HeaderLines() const
{
    QStringList lines;
    // Each line joins caption and value with one space, in the order the rows were added.
    for (int i = 0; i < m_labels.size(); ++i)
        lines.append(m_captions.at(i)->text() + QLatin1Char(' ') + m_labels.at(i)->text());
    return lines;
}

void TfrmPriceReport::actChangeConditionExecute()
{
    // Rebuilds only when the dialog was confirmed; a cancelled dialog leaves both the grid and the
    // conditions untouched.
    if (EditConditions())
        Build();
}

void TfrmPriceReport::actRefreshExecute()
{
    Build();
}

void TfrmPriceReport::actPrintExecute()
{
    // Print and preview use the same call and differ only in the boolean argument; the header
    // lines are read from the labels at that moment.
    PrintGrid(m_printTitle, DataView, QString(), true, HeaderLines());
}

void TfrmPriceReport::actPreviewExecute()
{
    PrintGrid(m_printTitle, DataView, QString(), false, HeaderLines());
}

void TfrmPriceReport::DataViewTitleBtnClick(int section)
{
    // Clicking a header never sorts; it only brings up this information box.
    Q_UNUSED(section)
    TDialogs::MessageBox(QStringLiteral("이 보고서에서는 정렬기능을 사용할 수 없습니다."), m_printTitle,
                         TDialogs::Information);
}

void TfrmPriceReport::showEvent(QShowEvent *event)
{
    // The saved layout is applied only on the first show; later shows, for example after
    // minimising, keep what the user has changed since.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        // Wide enough by default for every shown column, the price among them.
        LoadFormLayout(m_printTitle, this, std::max(480, WidthShowingColumns(DataView, m_columns)), 350,
                       DataView, ColumnFieldNames(m_columns), ColumnCaptions(m_columns),
                       ColumnWidths(m_columns), ColumnVisibles(m_columns));
    }
    QMainWindow::showEvent(event);
    // Called after the base show so the grid has its final geometry before the panel is placed
    // over it.
    PlaceMessagePanel();
}

void TfrmPriceReport::closeEvent(QCloseEvent *event)
{
    // A window that was never shown restores no layout and therefore saves none, so it cannot
    // overwrite the stored layout with its defaults.
    if (m_layoutRestored)
        SaveFormLayout(m_printTitle, this, DataView);
    // The model is cleared before the close is accepted; WA_DeleteOnClose then deletes the window.
    Data->Clear();
    event->accept();
}

bool TfrmPriceReport::eventFilter(QObject *watched, QEvent *event)
{
    // The message stays over the middle of the grid, whatever moves it.
    if (watched == DataView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceMessagePanel();
    // The event always goes on to the base filter, so the grid still receives its own resize and
    // move.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPriceReport::PlaceMessagePanel()
{
    const QRect grid = DataView->geometry();
    // The panel sits 1 pixel inside each side of the grid and is centred vertically: a grid at y
    // 30 and 300 high with a 41-high panel gives y = 30 + 129 = 159. The width never goes below 0
    // for a very narrow grid.
    MessagePanel->setGeometry(grid.x() + 1, grid.y() + (grid.height() - MessagePanel->height()) / 2,
                              std::max(0, grid.width() - 2), MessagePanel->height());
}

// --- 상품단가표 ---

TfrmPriceTable::TfrmPriceTable(QWidget *parent)
    : TfrmPriceReport(QStringLiteral("TfrmPriceTable"), QStringLiteral("상품단가표"),
                      QStringLiteral("상품단가표"), 20001,
                      {{QStringLiteral("Alias"), QStringLiteral("상품코드"), 64, false},
                       {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128},
                       {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128},
                       {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128},
                       {QStringLiteral("PurchasePrice"), QStringLiteral("입고가"), 64},
                       {QStringLiteral("WholesalePrice"), QStringLiteral("도매가"), 64},
                       {QStringLiteral("RetailPrice"), QStringLiteral("소매가"), 64}},
                      parent)
{
    // The price table has a single condition row and keeps the base MissingCondition, so it always
    // runs its query.
    lblItem = AddConditionLabel(QStringLiteral("검색상품:"), QStringLiteral("lblItem"));
}

QString TfrmPriceTable::Statement() const
{
    return PriceTableStatement(Conditions);
}

void TfrmPriceTable::ShowConditionLabels()
{
    lblItem->setText(ItemRangeLabel(Conditions.ItemFrom, Conditions.ItemTo));
}

bool TfrmPriceTable::EditConditions()
{
    return EditWithDialog<TfrmPriceCondition1>(this, Conditions);
}

// --- 업체별상품단가표 ---

TfrmPriceListForBusiPart::TfrmPriceListForBusiPart(QWidget *parent)
    : TfrmPriceReport(QStringLiteral("TfrmPriceListForBusiPart"), QStringLiteral("업체별 상품단가표"),
                      QStringLiteral("업체별상품단가표"), 20002,
                      {{QStringLiteral("Alias"), QStringLiteral("상품코드"), 64, false},
                       {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128},
                       {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128},
                       {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128},
                       {QStringLiteral("PriceType"), QStringLiteral("단가종류"), 64},
                       {QStringLiteral("Price"), QStringLiteral("단가"), 64},
                       {QStringLiteral("TransactDate"), QStringLiteral("최종일자"), DateWidth}},
                      parent)
{
    lblBusiPart = AddConditionLabel(QStringLiteral("검색업체:"), QStringLiteral("lblBusiPart"));
    lblItem = AddConditionLabel(QStringLiteral("검색상품:"), QStringLiteral("lblItem"));
}

QString TfrmPriceListForBusiPart::MissingCondition() const
{
    // The store is required; any key of zero or less shows the message over the grid instead of
    // running the query.
    return Conditions.BusiPart.PKId > 0 ? QString() : QStringLiteral("'검색조건입력'에서 업체를 선택하세요.");
}

QString TfrmPriceListForBusiPart::Statement() const
{
    return PriceListForBusiPartStatement(Conditions);
}

void TfrmPriceListForBusiPart::ShowConditionLabels()
{
    lblBusiPart->setText(BusiPartLabel(Conditions.BusiPart));
    lblItem->setText(ItemRangeLabel(Conditions.ItemFrom, Conditions.ItemTo));
}

bool TfrmPriceListForBusiPart::EditConditions()
{
    return EditWithDialog<TfrmPriceCondition2>(this, Conditions);
}

// --- 상품별업체단가표 ---

TfrmPriceListForItem::TfrmPriceListForItem(QWidget *parent)
    : TfrmPriceReport(QStringLiteral("TfrmPriceListForItem"), QStringLiteral("상품별업체단가표"),
                      QStringLiteral("상품별업체단가표"), 20002,
                      {{QStringLiteral("Alias"), QStringLiteral("업체코드"), 64, false},
                       {QStringLiteral("ShortName"), QStringLiteral("업체명"), 128},
                       {QStringLiteral("PriceType"), QStringLiteral("단가종류"), 64},
                       {QStringLiteral("Price"), QStringLiteral("단가"), 64},
                       {QStringLiteral("TransactDate"), QStringLiteral("최종일자"), DateWidth}},
                      parent)
{
    lblBusiPart = AddConditionLabel(QStringLiteral("검색업체:"), QStringLiteral("lblBusiPart"));
    lblItem = AddConditionLabel(QStringLiteral("검색상품:"), QStringLiteral("lblItem"));
}

QString TfrmPriceListForItem::MissingCondition() const
{
    // The item is required; any key of zero or less shows the message over the grid instead of
    // running the query.
    return Conditions.Item.PKId > 0 ? QString() : QStringLiteral("'검색조건입력'에서 상품을 선택하세요.");
}

QString TfrmPriceListForItem::Statement() const
{
    return PriceListForItemStatement(Conditions);
}

void TfrmPriceListForItem::ShowConditionLabels()
{
    // This window shows a range of stores but a single item, the reverse of the store window.
    lblBusiPart->setText(BusiPartRangeLabel(Conditions.BusiPartFrom, Conditions.BusiPartTo));
    lblItem->setText(ItemLabel(Conditions.Item));
}

bool TfrmPriceListForItem::EditConditions()
{
    return EditWithDialog<TfrmPriceListForItemCondition>(this, Conditions);
}

// --- openers ---

namespace {

void Open(TfrmPriceReport *window)
{
    // Build's result is not checked, so a window whose query failed is still shown after the error
    // box.
    window->Build();
    window->show();
}

} // namespace

void ShowPriceTable()
{
    // A refused right returns before any window is created.
    if (PermissionDenied(70101, false))
        return;
    Open(new TfrmPriceTable);
}

void ShowPriceListForBusiPart()
{
    // An id of 0 means no preset store, so the window opens showing its missing-condition message.
    ShowPriceListForBusiPartOf(0);
}

void ShowPriceListForBusiPartOf(int busiPartId)
{
    if (PermissionDenied(70201, false))
        return;
    auto *window = new TfrmPriceListForBusiPart;
    // The preset is applied after the constructor and before Open, so the first Build already sees
    // the loaded store.
    PresetRecord(window->Conditions.BusiPart, busiPartId, window->PrintTitle(),
                 [](const TdmBLL &bll, auto &busiPart) { return bll.LoadBusiPart(busiPart); });
    Open(window);
}

void ShowPriceListForItem()
{
    ShowPriceListForItemOf(0);
}

void ShowPriceListForItemOf(int itemId)
{
    if (PermissionDenied(70301, false))
        return;
    auto *window = new TfrmPriceListForItem;
    // As with the store window, the item is preset before the first Build, and a failed read
    // leaves it unset.
    PresetRecord(window->Conditions.Item, itemId, window->PrintTitle(),
                 [](const TdmBLL &bll, auto &item) { return bll.LoadItem(item); });
    Open(window);
}
