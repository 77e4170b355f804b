#include "masters/windows/PriceListWindows.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PriceConditions.h"
#include "masters/windows/PriceGridModel.h"
#include "print/FormLayout.h"
#include "print/GridExport.h"
#include "print/PrinterSetup.h"
#include "print/PrtReport.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Wide enough for "yyyy-mm-dd" in the grid's font.
constexpr int DateWidth = 76;

const QString BuildingText = QStringLiteral("보고서 작성 중...");
const QString DoneText = QStringLiteral("완료");

template<typename F> QStringList Collect(const QList<TPriceColumn> &columns, F field)
{
    QStringList list;
    for (const TPriceColumn &column : columns)
        list.append(column.*field);
    return list;
}

QList<int> Widths(const QList<TPriceColumn> &columns)
{
    QList<int> list;
    for (const TPriceColumn &column : columns)
        list.append(column.Width);
    return list;
}

QList<bool> Visibles(const QList<TPriceColumn> &columns)
{
    QList<bool> list;
    for (const TPriceColumn &column : columns)
        list.append(column.Visible);
    return list;
}

// The loaders of the shared data module, or of one of our own before it exists (tests).
template<typename Load> bool LoadRecord(const Load &load)
{
    if (dmBLL)
        return load(*dmBLL);
    const TdmBLL standalone;
    return load(standalone);
}

} // namespace

TfrmPriceReport::TfrmPriceReport(const QString &formClass, const QString &title, const QString &printTitle,
                                 int helpContext, const QList<TPriceColumn> &columns, QWidget *parent)
    : QMainWindow(parent)
    , m_printTitle(printTitle)
    , m_columns(columns)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(formClass);
    setWindowTitle(QStringLiteral("%1 - %2").arg(title, CompanyLegalName));
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    Panel2 = new QFrame(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setAutoFillBackground(true);
    QPalette palette = Panel2->palette();
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    Panel2->setPalette(palette);
    auto *panel = new QGridLayout(Panel2);
    panel->setContentsMargins(8, 4, 8, 4);
    panel->setHorizontalSpacing(6);
    panel->setVerticalSpacing(2);
    panel->setColumnStretch(1, 1);
    layout->addWidget(Panel2);

    Data = new TPriceGridModel(this);
    Data->setObjectName(QStringLiteral("Data"));
    // The grid's columns are those the layout names, whether or not a query has run yet.
    Data->SetColumns(LayoutFieldNames(m_printTitle, Collect(columns, &TPriceColumn::FieldName)),
                     Collect(columns, &TPriceColumn::Caption));
    DataView = new QTableView(central);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(Data);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setWordWrap(false);
    DataView->verticalHeader()->hide();
    DataView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DataView->verticalHeader()->setDefaultSectionSize(std::max(16, DataView->fontMetrics().height() + 2));
    DataView->horizontalHeader()->setSectionsMovable(true);
    DataView->horizontalHeader()->setSectionsClickable(true);
    DataView->horizontalHeader()->setHighlightSections(false);
    ApplyGridFormats(DataView);
    layout->addWidget(DataView, 1);
    connect(DataView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPriceReport::DataViewTitleBtnClick);

    MessagePanel = new QLabel(central);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    MessagePanel->setAlignment(Qt::AlignCenter);
    MessagePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    MessagePanel->setAutoFillBackground(true);
    MessagePanel->setFixedHeight(std::max(41, MessagePanel->fontMetrics().height() * 3));
    MessagePanel->hide();
    DataView->installEventFilter(this);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    BuildActions();
    BuildMenus(helpContext);
    HelpShortcut(this, helpContext);
}

TfrmPriceReport::~TfrmPriceReport() = default;

QLabel *TfrmPriceReport::AddConditionLabel(const QString &caption, const QString &objectName)
{
    auto *grid = static_cast<QGridLayout *>(Panel2->layout());
    const int row = int(m_labels.size());
    auto *captionLabel = new QLabel(caption, Panel2);
    captionLabel->setStyleSheet(QStringLiteral("color: #800000;"));
    auto *value = new QLabel(Panel2);
    value->setObjectName(objectName);
    value->setStyleSheet(QStringLiteral("color: black;"));
    grid->addWidget(captionLabel, row, 0);
    grid->addWidget(value, row, 1);
    m_captions.append(captionLabel);
    m_labels.append(value);
    return value;
}

void TfrmPriceReport::BuildActions()
{
    const auto make = [this](const QString &name, const QString &caption, QStyle::StandardPixmap icon,
                             const QString &hint) {
        auto *action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(name);
        action->setToolTip(hint.isEmpty() ? caption : hint);
        action->setStatusTip(hint);
        return action;
    };
    actChangeCondition = make(QStringLiteral("actChangeCondition"), QStringLiteral("검색조건입력"),
                              QStyle::SP_FileDialogContentsView, QStringLiteral("검색조건을 입력합니다."));
    actPreview = make(QStringLiteral("actPreview"), QStringLiteral("미리보기"),
                      QStyle::SP_FileDialogDetailedView, QStringLiteral("인쇄물을 미리보실 수 있습니다."));
    actRefresh = make(QStringLiteral("actRefresh"), QStringLiteral("새로고침"), QStyle::SP_BrowserReload,
                      QStringLiteral("최신자료로 갱신합니다."));
    actPrint =
        make(QStringLiteral("actPrint"), QStringLiteral("인쇄(&P)"), QStyle::SP_DialogSaveButton, QString());
    actPrinterSetup = make(QStringLiteral("actPrinterSetup"), QStringLiteral("인쇄설정"),
                           QStyle::SP_FileDialogListView, QString());
    actWindowClose = make(QStringLiteral("actWindowClose"), QStringLiteral("닫기(&C)"),
                          QStyle::SP_DialogCloseButton, QString());
    connect(actChangeCondition, &QAction::triggered, this, &TfrmPriceReport::actChangeConditionExecute);
    connect(actPreview, &QAction::triggered, this, &TfrmPriceReport::actPreviewExecute);
    connect(actRefresh, &QAction::triggered, this, &TfrmPriceReport::actRefreshExecute);
    connect(actPrint, &QAction::triggered, this, &TfrmPriceReport::actPrintExecute);
    connect(actPrinterSetup, &QAction::triggered, this, [] { PrinterSetup(); });
    connect(actWindowClose, &QAction::triggered, this, &QWidget::close);

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->addAction(actChangeCondition);
    ToolBar1->addAction(actPreview);
    ToolBar1->addAction(actRefresh);
    for (QAction *action : ToolBar1->actions()) {
        if (QWidget *button = ToolBar1->widgetForAction(action))
            button->setCursor(Qt::PointingHandCursor);
    }
}

void TfrmPriceReport::BuildMenus(int helpContext)
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("파일"));
    QMenu *save = file->addMenu(QStringLiteral("파일로 저장..."));
    txt1 = save->addAction(QStringLiteral("텍스트 문서(*.txt)"));
    txt1->setObjectName(QStringLiteral("txt1"));
    N5 = save->addAction(QString::fromUtf8(ExcelFileFilter));
    N5->setObjectName(QStringLiteral("N5"));
    connect(save, &QMenu::aboutToShow, this, [this] { N5->setEnabled(ExcelAvailable); });
    connect(txt1, &QAction::triggered, this, [this] { ExportGridToText(DataView); });
    connect(N5, &QAction::triggered, this, [this] { ExportGridToExcel(DataView); });
    file->addSeparator();
    file->addAction(actPrint);
    file->addAction(actPreview);
    file->addAction(actPrinterSetup);
    file->addSeparator();
    file->addAction(actWindowClose);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("편집"));
    edit->addAction(actChangeCondition);
    edit->addSeparator();
    edit->addAction(actRefresh);

    QMenu *view = menuBar()->addMenu(QStringLiteral("보기"));
    view->setObjectName(QStringLiteral("N2"));
    mnuFields = view->addMenu(QStringLiteral("표시할 내용"));
    mnuFields->setObjectName(QStringLiteral("mnuFields"));
    connect(view, &QMenu::aboutToShow, this, &TfrmPriceReport::FillFieldsMenu);

    QAction *help = menuBar()->addAction(QStringLiteral("도움말"));
    help->setObjectName(QStringLiteral("N3"));
    connect(help, &QAction::triggered, this, [helpContext] { ShowHelp(helpContext); });
}

void TfrmPriceReport::FillFieldsMenu()
{
    mnuFields->clear();
    QHeaderView *header = DataView->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        QAction *item = mnuFields->addAction(Data->headerData(section, Qt::Horizontal).toString());
        item->setCheckable(true);
        item->setChecked(!header->isSectionHidden(section));
        connect(item, &QAction::triggered, this,
                [header, section] { header->setSectionHidden(section, !header->isSectionHidden(section)); });
    }
}

bool TfrmPriceReport::Build()
{
    const QString missing = MissingCondition();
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
            QCoreApplication::processEvents();
        }
        const auto restore = qScopeGuard([this] {
            if (StatusTexts())
                statusBar()->showMessage(DoneText);
        });
        ShowConditionLabels();
        try {
            Data->Load(Statement());
        } catch (const EDatabaseError &e) {
            failure = e.Message();
        }
        if (Data->rowCount() > 0) {
            int column = 0;
            while (column < Data->columnCount() - 1 && DataView->isColumnHidden(column))
                ++column;
            DataView->setCurrentIndex(Data->index(0, column));
            DataView->scrollToTop();
        }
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
    for (int i = 0; i < m_labels.size(); ++i)
        lines.append(m_captions.at(i)->text() + QLatin1Char(' ') + m_labels.at(i)->text());
    return lines;
}

void TfrmPriceReport::actChangeConditionExecute()
{
    if (EditConditions())
        Build();
}

void TfrmPriceReport::actRefreshExecute()
{
    Build();
}

void TfrmPriceReport::actPrintExecute()
{
    PrintGrid(m_printTitle, DataView, QString(), true, HeaderLines());
}

void TfrmPriceReport::actPreviewExecute()
{
    PrintGrid(m_printTitle, DataView, QString(), false, HeaderLines());
}

void TfrmPriceReport::DataViewTitleBtnClick(int section)
{
    Q_UNUSED(section)
    TDialogs::MessageBox(QStringLiteral("이 보고서에서는 정렬기능을 사용할 수 없습니다."), m_printTitle,
                         TDialogs::Information);
}

void TfrmPriceReport::showEvent(QShowEvent *event)
{
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        LoadFormLayout(m_printTitle, this, 480, 350, DataView, Collect(m_columns, &TPriceColumn::FieldName),
                       Collect(m_columns, &TPriceColumn::Caption), Widths(m_columns), Visibles(m_columns));
    }
    QMainWindow::showEvent(event);
    PlaceMessagePanel();
}

void TfrmPriceReport::closeEvent(QCloseEvent *event)
{
    if (m_layoutRestored)
        SaveFormLayout(m_printTitle, this, DataView);
    Data->Clear();
    event->accept();
}

bool TfrmPriceReport::eventFilter(QObject *watched, QEvent *event)
{
    // The message stays over the middle of the grid, whatever moves it.
    if (watched == DataView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceMessagePanel();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPriceReport::PlaceMessagePanel()
{
    const QRect grid = DataView->geometry();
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
    TfrmPriceCondition1 dialog(this);
    dialog.SetConditions(Conditions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Conditions = dialog.Conditions();
    return true;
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
    TfrmPriceCondition2 dialog(this);
    dialog.SetConditions(Conditions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Conditions = dialog.Conditions();
    return true;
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
    return Conditions.Item.PKId > 0 ? QString() : QStringLiteral("'검색조건입력'에서 상품을 선택하세요.");
}

QString TfrmPriceListForItem::Statement() const
{
    return PriceListForItemStatement(Conditions);
}

void TfrmPriceListForItem::ShowConditionLabels()
{
    lblBusiPart->setText(BusiPartRangeLabel(Conditions.BusiPartFrom, Conditions.BusiPartTo));
    lblItem->setText(ItemLabel(Conditions.Item));
}

bool TfrmPriceListForItem::EditConditions()
{
    TfrmPriceListForItemCondition dialog(this);
    dialog.SetConditions(Conditions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Conditions = dialog.Conditions();
    return true;
}

// --- openers ---

namespace {

void Open(TfrmPriceReport *window)
{
    window->Build();
    window->show();
}

} // namespace

void ShowPriceTable()
{
    if (PermissionDenied(70101, false))
        return;
    Open(new TfrmPriceTable);
}

void ShowPriceListForBusiPart()
{
    ShowPriceListForBusiPartOf(0);
}

void ShowPriceListForBusiPartOf(int busiPartId)
{
    if (PermissionDenied(70201, false))
        return;
    auto *window = new TfrmPriceListForBusiPart;
    if (busiPartId > 0) {
        window->Conditions.BusiPart.PKId = busiPartId;
        try {
            if (!LoadRecord(
                    [window](const TdmBLL &bll) { return bll.LoadBusiPart(window->Conditions.BusiPart); }))
                window->Conditions.BusiPart.PKId = 0;
        } catch (const EDatabaseError &e) {
            window->Conditions.BusiPart.PKId = 0;
            TDialogs::MessageBox(e.Message(), window->PrintTitle(), TDialogs::Critical);
        }
    }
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
    if (itemId > 0) {
        window->Conditions.Item.PKId = itemId;
        try {
            if (!LoadRecord([window](const TdmBLL &bll) { return bll.LoadItem(window->Conditions.Item); }))
                window->Conditions.Item.PKId = 0;
        } catch (const EDatabaseError &e) {
            window->Conditions.Item.PKId = 0;
            TDialogs::MessageBox(e.Message(), window->PrintTitle(), TDialogs::Critical);
        }
    }
    Open(window);
}
