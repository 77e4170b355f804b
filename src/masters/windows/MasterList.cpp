/*
 * Implements the generic master list window that each kind of master record configures through
 * TMasterListConfig. The window's TRecordSet for the config's Kind feeds the grid through its
 * ShownRows proxy, and the grid's current row and the set's RecNo are kept in step in both
 * directions, with m_syncing stopping the echo. The constructor builds the actions, then the
 * menus, toolbars and status bar that place them. Start loads the layout, shows the window and
 * reads the rows, and closing saves the layout and closes the set. Editing, finding, filtering and
 * sorting act on the set, then refresh the status and sort marks, with new, edit and delete handed
 * to the config's callbacks.
 */
#include "masters/windows/MasterList.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/Employees.h"
#include "print/FormLayout.h"
#include "print/GridColumns.h"
#include "print/GridExport.h"
#include "print/PrinterSetup.h"
#include "print/PrtReport.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"
#include "windows/FilterString.h"
#include "windows/FormRoutines.h"
#include "windows/SortMarkHeader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Status text shown once a read or a search ends.
const QString DoneText = QStringLiteral("완료");

// These three helpers split the configured columns into parallel lists in column order, as the
// layout routines take them.
QStringList FieldNames(const QList<TMasterListColumn> &columns)
{
    QStringList names;
    for (const TMasterListColumn &column : columns)
        names << column.FieldName;
    return names;
}

QStringList Titles(const QList<TMasterListColumn> &columns)
{
    QStringList titles;
    for (const TMasterListColumn &column : columns)
        titles << column.Title;
    return titles;
}

QList<int> Widths(const QList<TMasterListColumn> &columns)
{
    QList<int> widths;
    for (const TMasterListColumn &column : columns)
        widths << column.Width;
    return widths;
}

bool IsEnter(const QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter count.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Suspends the grid's painting while rows are read, filtered or deleted.
class TGridSuspend
{
public:
    // The earlier state is kept and restored, so nested suspensions leave painting off until the
    // outermost one ends: an inner TGridSuspend sees false and restores false.
    explicit TGridSuspend(QTableView *grid)
        : m_grid(grid)
        , m_wasEnabled(grid->updatesEnabled())
    {
        m_grid->setUpdatesEnabled(false);
    }
    ~TGridSuspend() { m_grid->setUpdatesEnabled(m_wasEnabled); }
    TGridSuspend(const TGridSuspend &) = delete;
    TGridSuspend &operator=(const TGridSuspend &) = delete;

private:
    QTableView *m_grid;
    bool m_wasEnabled;
};

} // namespace

// With no NameColumn any column can be sorted; otherwise only "alias" and the name column.
TfrmMasterList::TfrmMasterList(TMasterListConfig config, QWidget *parent)
    : QMainWindow(parent)
    , m_config(std::move(config))
    , m_records(MasterListTable(m_config.Kind))
    , m_sort(m_config.NameColumn.isEmpty()
                 ? TMasterListSort::AnyColumn()
                 : TMasterListSort::OnlyColumns({QStringLiteral("alias"), m_config.NameColumn}))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    // The title is the config's Title, a dash, then the company's legal name.
    setWindowTitle(QStringLiteral("%1 - %2").arg(m_config.Title, CompanyLegalName));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    DataView = new QTableView(central);
    DataView->setObjectName(QStringLiteral("DataView"));
    // The grid shows the set's filtered and sorted proxy, so a grid row is a position among the
    // shown rows.
    DataView->setModel(m_records.ShownRows());
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setShowGrid(true);
    DataView->setWordWrap(false);
    DataView->setContextMenuPolicy(Qt::CustomContextMenu);
    DataView->verticalHeader()->hide();
    DataView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font with 2 pixels spare but never below 16; the header gets 6 spare
    // and at least 18.
    DataView->verticalHeader()->setDefaultSectionSize(std::max(16, DataView->fontMetrics().height() + 2));
    // The sort-mark header takes over the grid's horizontal header; its sections can be dragged,
    // which is why GridSections orders by visual index.
    QHeaderView *header = TSortMarkHeader::Install(DataView);
    header->setSectionsMovable(true);
    header->setFixedHeight(std::max(18, DataView->fontMetrics().height() + 6));
    layout->addWidget(DataView, 1);
    // The filter lets eventFilter take Enter, Insert, Delete and F6 before the grid handles them.
    DataView->installEventFilter(this);

    // Actions come first because the menus and toolbar place them.
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();

    connect(header, &QHeaderView::sectionClicked, this, &TfrmMasterList::DataViewTitleClick);
    connect(DataView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            actEditExecute();
    });
    connect(DataView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = DataView->indexAt(pos);
        // A right click on a row makes it current first, so the popup's edit and delete act on
        // that row; on empty space the current row stays.
        if (index.isValid())
            DataView->setCurrentIndex(index);
        mnuPopup->popup(DataView->viewport()->mapToGlobal(pos));
    });
    // The grid's current row is the set's: the user moves it in the grid, the editors with their
    // navigation labels.
    connect(&m_records, &TRecordSet::CurrentChanged, this, &TfrmMasterList::SyncGridToRecords);
    connect(DataView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid()) {
                    // RecNo counts from 1 and grid rows from 0, so grid row 0 is record 1. The
                    // guard makes the set's CurrentChanged, which calls SyncGridToRecords, return
                    // at once instead of moving the grid back.
                    const QScopedValueRollback<bool> guard(m_syncing, true);
                    m_records.SetRecNo(current.row() + 1);
                }
            });
    connect(&m_records, &TRecordSet::Changed, this, [this] {
        // Changes while the set is not open, as on close, leave the status alone.
        if (m_records.Active())
            UpdateStatus();
    });
    HelpShortcut(this, m_config.HelpContext);
    // Called during construction, this reaches the base version even in a subclass; the row
    // commands stay off until rows are read.
    EnableRowCommands(false);
}

TfrmMasterList::~TfrmMasterList() = default;

QAction *TfrmMasterList::MakeAction(const QString &name, const QString &caption, QStyle::StandardPixmap icon,
                                    const QString &hint)
{
    auto *action = new QAction(style()->standardIcon(icon), caption, this);
    action->setObjectName(name);
    // Without a hint the tooltip is the caption without its mnemonic marks, e.g. "인쇄(&P)" becomes
    // "인쇄(P)".
    action->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
    return action;
}

void TfrmMasterList::BuildActions()
{
    actNew = MakeAction(QStringLiteral("actNew"), m_config.NewCaption, QStyle::SP_FileIcon);
    actEdit = MakeAction(QStringLiteral("actEdit"), m_config.EditCaption, QStyle::SP_FileDialogDetailedView);
    actDelete = MakeAction(QStringLiteral("actDelete"), m_config.DeleteCaption, QStyle::SP_TrashIcon);
    actPopupNew = MakeAction(QStringLiteral("actPopupNew"), m_config.PopupNewCaption, QStyle::SP_FileIcon);
    actPopupEdit = MakeAction(QStringLiteral("actPopupEdit"), m_config.PopupEditCaption,
                              QStyle::SP_FileDialogDetailedView);
    actPopupDelete =
        MakeAction(QStringLiteral("actPopupDelete"), m_config.PopupDeleteCaption, QStyle::SP_TrashIcon);
    actDeleteAll =
        MakeAction(QStringLiteral("actDeleteAll"), m_config.DeleteAllEntry, QStyle::SP_DialogDiscardButton);
    actGoToFind = MakeAction(QStringLiteral("actGoToFind"), QStringLiteral("찾아보기"),
                             QStyle::SP_FileDialogContentsView);
    actFindNext =
        MakeAction(QStringLiteral("actFindNext"), QStringLiteral("다음자료 찾기"), QStyle::SP_ArrowDown);
    actFindNext->setShortcut(Qt::Key_F3);
    actFindPrior =
        MakeAction(QStringLiteral("actFindPrior"), QStringLiteral("이전자료 찾기"), QStyle::SP_ArrowUp);
    actShowAll =
        MakeAction(QStringLiteral("actShowAll"), m_config.ShowAllEntry, QStyle::SP_DialogResetButton);
    actFilter = MakeAction(QStringLiteral("actFilter"), QStringLiteral("조건입력..."),
                           QStyle::SP_FileDialogContentsView);
    actPrint = MakeAction(QStringLiteral("actPrint"), m_config.PrintCaption, QStyle::SP_DialogSaveButton);
    // Ctrl+P only when the config asks for it.
    if (m_config.PrintShortcut)
        actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPreview = MakeAction(QStringLiteral("actPreview"), QStringLiteral("미리보기"),
                            QStyle::SP_FileDialogInfoView, QStringLiteral("인쇄물을 미리보실 수 있습니다."));
    actPrinterSetup = MakeAction(QStringLiteral("actPrinterSetup"), m_config.PrinterSetupCaption,
                                 QStyle::SP_FileDialogListView);
    actRefresh = MakeAction(QStringLiteral("actRefresh"), QStringLiteral("새로고침"),
                            QStyle::SP_BrowserReload, QStringLiteral("최신자료로 갱신합니다"));
    actExportText = MakeAction(QStringLiteral("actExportText"), QStringLiteral("텍스트 문서 (*.txt)"),
                               QStyle::SP_FileIcon);
    actExportExcel =
        MakeAction(QStringLiteral("actExportExcel"), QString::fromUtf8(ExcelFileFilter), QStyle::SP_FileIcon);
    actClose =
        MakeAction(QStringLiteral("actClose"), QStringLiteral("닫기(&C)"), QStyle::SP_DialogCloseButton);

    // The menu and popup variants of new, edit and delete share one slot each.
    for (QAction *action : {actNew, actPopupNew})
        connect(action, &QAction::triggered, this, &TfrmMasterList::actNewExecute);
    for (QAction *action : {actEdit, actPopupEdit})
        connect(action, &QAction::triggered, this, &TfrmMasterList::actEditExecute);
    for (QAction *action : {actDelete, actPopupDelete})
        connect(action, &QAction::triggered, this, &TfrmMasterList::actDeleteExecute);
    connect(actDeleteAll, &QAction::triggered, this, &TfrmMasterList::actDeleteAllExecute);
    connect(actGoToFind, &QAction::triggered, this, &TfrmMasterList::actGoToFindExecute);
    connect(actFindNext, &QAction::triggered, this, [this] { Find(true); });
    connect(actFindPrior, &QAction::triggered, this, [this] { Find(false); });
    connect(actShowAll, &QAction::triggered, this, &TfrmMasterList::actShowAllExecute);
    connect(actFilter, &QAction::triggered, this, &TfrmMasterList::actFilterExecute);
    connect(actPrint, &QAction::triggered, this, &TfrmMasterList::actPrintExecute);
    connect(actPreview, &QAction::triggered, this, &TfrmMasterList::actPreviewExecute);
    connect(actPrinterSetup, &QAction::triggered, this, [] { PrinterSetup(); });
    connect(actRefresh, &QAction::triggered, this, &TfrmMasterList::actRefreshExecute);
    connect(actExportText, &QAction::triggered, this, [this] { ExportGridToText(DataView); });
    connect(actExportExcel, &QAction::triggered, this, [this] { ExportGridToExcel(DataView); });
    connect(actClose, &QAction::triggered, this, &QWidget::close);
}

void TfrmMasterList::BuildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QMenu *save =
        file->addMenu(style()->standardIcon(QStyle::SP_DialogSaveButton), m_config.ExportMenuCaption);
    save->setObjectName(QStringLiteral("mnuExport"));
    save->addAction(actExportText);
    save->addAction(actExportExcel);
    // The Excel entry's state is set from ExcelAvailable each time the export menu opens.
    connect(save, &QMenu::aboutToShow, this, [this] { actExportExcel->setEnabled(ExcelAvailable); });
    file->addSeparator();
    file->addAction(actPrint);
    file->addAction(actPreview);
    file->addAction(actPrinterSetup);
    file->addSeparator();
    file->addAction(actClose);

    mnuEdit = menuBar()->addMenu(QStringLiteral("편집(&E)"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(actNew);
    mnuEdit->addAction(actEdit);
    mnuEdit->addAction(actDelete);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actDeleteAll);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actGoToFind);
    mnuEdit->addAction(actFindNext);
    mnuEdit->addAction(actFindPrior);

    mnuView = menuBar()->addMenu(QStringLiteral("보기(&V)"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuFields = mnuView->addMenu(QStringLiteral("표시할 항목"));
    mnuFields->setObjectName(QStringLiteral("mnuFields"));
    // The column menu is rebuilt each time the view menu opens, so it follows hidden columns and
    // dragged order.
    connect(mnuView, &QMenu::aboutToShow, this, &TfrmMasterList::FillColumnMenu);
    QMenu *filter = mnuView->addMenu(QStringLiteral("필터"));
    filter->setObjectName(QStringLiteral("mnuFilter"));
    filter->addAction(actShowAll);
    filter->addAction(actFilter);
    QMenu *sort = mnuView->addMenu(m_config.SortMenuCaption);
    sort->setObjectName(QStringLiteral("mnuSort"));
    for (int i = 0; i < m_config.SortEntries.size(); ++i) {
        const TMasterListSortEntry &entry = m_config.SortEntries.at(i);
        QAction *action = sort->addAction(entry.Caption);
        action->setObjectName(QStringLiteral("actSort%1").arg(i));
        // Each entry's column is captured by value for its own action; an entry with an empty
        // column passes an empty string to SortBy.
        const QString column = entry.Column;
        connect(action, &QAction::triggered, this, [this, column] { SortBy(column); });
    }

    QAction *help = menuBar()->addAction(QStringLiteral("도움말(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // The help context is copied into the lambda, which then needs nothing of the config when
    // triggered.
    const int context = m_config.HelpContext;
    connect(help, &QAction::triggered, this, [context] { ShowHelp(context); });

    // The popup the grid's context menu shows; subclasses insert their own entries into it and
    // into mnuEdit.
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuPopup->addAction(actPopupNew);
    mnuPopup->addAction(actPopupEdit);
    mnuPopup->addAction(actPopupDelete);
}

void TfrmMasterList::BuildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Makes a toolbar button bound to the action but showing the short caption given here, named
    // so that subclasses can find it, as they do btnNew and btnDelete.
    const auto add = [this](QAction *action, const QString &caption, const QString &name) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(name);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setText(caption);
        button->setCursor(Qt::PointingHandCursor);
        // The button keeps its short caption when the action's state changes.
        connect(action, &QAction::changed, button, [button, caption] { button->setText(caption); });
        ToolBar1->addWidget(button);
        return button;
    };
    add(actNew, QStringLiteral("등록"), QStringLiteral("btnNew"));
    add(actEdit, QStringLiteral("수정"), QStringLiteral("btnEdit"));
    add(actDelete, QStringLiteral("삭제"), QStringLiteral("btnDelete"));
    ToolBar1->addSeparator();
    add(actPreview, QStringLiteral("미리보기"), QStringLiteral("btnPreview"));
    add(actRefresh, QStringLiteral("새로고침"), QStringLiteral("btnRefresh"));

    // The find band has a row of its own: beside the buttons it would be pushed out of a narrow window.
    addToolBarBreak();
    QToolBar *findBar = addToolBar(QStringLiteral("FindBar"));
    findBar->setObjectName(QStringLiteral("FindBar"));
    findBar->setMovable(false);
    auto *band = new QWidget(findBar);
    band->setObjectName(QStringLiteral("FindBand"));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    auto *caption = new QLabel(QStringLiteral("찾아보기"), band);
    row->addWidget(caption);
    row->addSpacing(4);
    eSearch = new QLineEdit(band);
    eSearch->setObjectName(QStringLiteral("eSearch"));
    eSearch->setPlaceholderText(m_config.SearchPrompt);
    // At least 230 pixels, or wider so the whole prompt fits with 16 to spare.
    eSearch->setMinimumWidth(
        std::max(230, eSearch->fontMetrics().horizontalAdvance(m_config.SearchPrompt) + 16));
    eSearch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    eSearch->setClearButtonEnabled(true);
    // Enter in the field finds forward, as F3 does.
    connect(eSearch, &QLineEdit::returnPressed, this, [this] { Find(true); });
    row->addWidget(eSearch);
    for (QAction *action : {actFindNext, actFindPrior}) {
        auto *button = new QToolButton(band);
        button->setObjectName(action == actFindNext ? QStringLiteral("btnFindNext")
                                                    : QStringLiteral("btnFindPrior"));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        row->addWidget(button);
    }
    band->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    findBar->addWidget(band);
}

void TfrmMasterList::BuildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);
    const auto panel = [this](const QString &name) {
        auto *label = new QLabel(statusBar());
        label->setObjectName(name);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        return label;
    };
    StatusPanel0 = panel(QStringLiteral("StatusPanel0"));
    StatusPanel1 = panel(QStringLiteral("StatusPanel1"));
    StatusPanel2 = panel(QStringLiteral("StatusPanel2"));
    StatusPanel3 = panel(QStringLiteral("StatusPanel3"));
    // Panel 0 takes the spare width for messages; panels 1 to 3 stay at the right, sized by
    // UpdateStatus.
    statusBar()->addWidget(StatusPanel0, 1);
    statusBar()->addPermanentWidget(StatusPanel1);
    statusBar()->addPermanentWidget(StatusPanel2);
    statusBar()->addPermanentWidget(StatusPanel3);
}

void TfrmMasterList::SetStatusText(const QString &text)
{
    StatusPanel0->setText(text);
}

void TfrmMasterList::ShowError(const QString &text) const
{
    TDialogs::MessageBox(text, m_config.ShortTitle, TDialogs::Critical);
}

// --- opening and closing ---

bool TfrmMasterList::Start()
{
    // The layout is loaded before the first show so the window appears at its stored size; the
    // grid's columns are mapped again in OpenData once they exist.
    LoadLayout();
    show();
    // Rows are read with the window already on screen; false means the read failed and the window
    // is closing.
    return OpenData();
}

void TfrmMasterList::LoadLayout()
{
    const QList<TMasterListColumn> &columns = m_config.Columns;
    // Every column starts visible unless a stored layout says otherwise.
    const QList<bool> visibles(columns.size(), true);
    // A positive FormSerial goes to the versioned loader with that serial; 0 or below uses the
    // plain one.
    if (m_config.FormSerial > 0)
        LoadFormLayoutVersioned(m_config.ShortTitle, this, 600, 400, DataView, FieldNames(columns),
                                Titles(columns), Widths(columns), visibles, m_config.FormSerial);
    else
        LoadFormLayout(m_config.ShortTitle, this, 600, 400, DataView, FieldNames(columns), Titles(columns),
                       Widths(columns), visibles);
    // The grid's own columns: the fields the layout names, each once; the set's other fields stay hidden.
    m_gridSections.clear();
    const QAbstractItemModel *model = DataView->model();
    for (const QString &name : LayoutFieldNames(m_config.ShortTitle, FieldNames(columns))) {
        const int section = GridFieldIndex(model, name);
        // Fields missing from the model, or named twice, are skipped, so m_gridSections holds each
        // model column at most once.
        if (section >= 0 && !m_gridSections.contains(section))
            m_gridSections.append(section);
    }
}

bool TfrmMasterList::OpenData()
{
    // An open set is not read again, and Start on an active window succeeds at once.
    if (m_records.Active())
        return true;
    SetStatusText(m_config.ReadingText);
    // Lets the reading text paint before the blocking read.
    QCoreApplication::processEvents();
    QString failure;
    {
        // The wait cursor and the suspension end with this block, before any error box appears.
        const TWaitCursor wait;
        const TGridSuspend suspend(DataView);
        try {
            AddMasterListFields(m_records, m_config.Kind);
            m_records.Open();
            // Grid formats are applied only when the config asks for them.
            if (m_config.FormatGrid)
                ApplyGridFormats(DataView);
            SetFilterLabels();
            // The columns exist only now that the rows are read.
            LoadLayout();
            // The default sort is applied only now that the columns are known.
            if (!m_config.DefaultSort.isEmpty()) {
                m_sort.SetColumn(m_config.DefaultSort);
                m_records.SetSort(m_sort.SortText());
            }
            m_records.First();
            // The first row is made current in the grid, and the status and row commands follow
            // the row count.
            SyncGridToRecords();
            UpdateStatus();
        } catch (const EDatabaseError &e) {
            failure = e.Message();
        }
    }
    SetStatusText(DoneText);
    if (!failure.isEmpty()) {
        ShowError(QStringLiteral("데이터를 읽을 수 없습니다. 오류를 수정한 후 다시 시도하십시오.\n\n") +
                  failure);
        // Closing frees the window through WA_DeleteOnClose, and ShowMasterList then returns null.
        close();
        return false;
    }
    return true;
}

void TfrmMasterList::SetFilterLabels()
{
    TFilterProxyModel *shown = m_records.ShownRows();
    QList<TFilterField> fields = shown->Fields();
    for (TFilterField &field : fields) {
        for (const TMasterListColumn &column : std::as_const(m_config.Columns)) {
            // Names match case-insensitively; a field's filter label is the column's Label when
            // set, else its Title, and fields with no configured column keep theirs.
            if (column.FieldName.compare(field.Name, Qt::CaseInsensitive) == 0) {
                field.DisplayName = column.Label.isEmpty() ? column.Title : column.Label;
                break;
            }
        }
    }
    shown->SetFields(fields);
}

void TfrmMasterList::closeEvent(QCloseEvent *event)
{
    // The layout is saved before the set closes, also for a window whose read failed.
    SaveFormLayout(m_config.ShortTitle, this, DataView);
    m_records.Close();
    event->accept();
}

// --- status ---

void TfrmMasterList::EnableRowCommands(bool rowsShown)
{
    // actNew is not among these, so a new record can be made on an empty list.
    for (QAction *action :
         {actEdit, actDelete, actPopupEdit, actPopupDelete, actDeleteAll, actPrint, actPreview})
        action->setEnabled(rowsShown);
}

void TfrmMasterList::UpdateStatus()
{
    const int shown = m_records.RecordCount();
    // Row commands follow the shown count, not the total, so a filter that passes nothing disables
    // them.
    EnableRowCommands(shown > 0);
    StatusPanel1->setText(TotalCountText(m_records.TotalCount()));
    StatusPanel2->setText(ShownCountText(shown));
    const QFontMetrics metrics(statusBar()->font());
    // Each count panel is fixed to its text's width plus 8 + 6 pixels; the last panel is always
    // 48.
    StatusPanel1->setFixedWidth(metrics.horizontalAdvance(StatusPanel1->text()) + 8 + 6);
    StatusPanel2->setFixedWidth(metrics.horizontalAdvance(StatusPanel2->text()) + 8 + 6);
    StatusPanel3->setFixedWidth(48);
    UpdateSortMarks();
}

// --- the current row ---

void TfrmMasterList::TakeGridRow()
{
    const QModelIndex current = DataView->currentIndex();
    // With no current grid cell the set keeps its row.
    if (current.isValid())
        m_records.SetRecNo(current.row() + 1);
}

void TfrmMasterList::SyncGridToRecords()
{
    // Re-entry from the grid's own row change is ignored, the guard covering both directions.
    if (m_syncing)
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    const int recNo = m_records.RecNo();
    const QAbstractItemModel *model = DataView->model();
    // RecNo 0 means no current record, and the grid then loses its current cell too, as it does
    // when the model has no columns.
    if (recNo == 0 || model->columnCount() == 0) {
        DataView->setCurrentIndex(QModelIndex());
        return;
    }
    // The current column is kept when it is visible; otherwise the first visible column in the
    // order shown is used, e.g. logical column 3 when it has been dragged to the front. If all are
    // hidden, column 0 is used.
    int column = DataView->currentIndex().isValid() ? DataView->currentIndex().column() : -1;
    if (column < 0 || DataView->isColumnHidden(column)) {
        column = 0;
        const QHeaderView *header = DataView->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            if (!header->isSectionHidden(header->logicalIndex(visual))) {
                column = header->logicalIndex(visual);
                break;
            }
        }
    }
    const QModelIndex index = model->index(recNo - 1, column);
    if (DataView->currentIndex() != index)
        DataView->setCurrentIndex(index);
    // Scrolls even when the index was already current, so a row moved by an editor comes into
    // view.
    DataView->scrollTo(index);
}

// --- editing ---

void TfrmMasterList::actNewExecute()
{
    // Taking the grid row first lets the New callback see the row the user is on.
    TakeGridRow();
    if (m_config.New)
        m_config.New(m_records);
}

void TfrmMasterList::actEditExecute()
{
    TakeGridRow();
    // No current record or no Edit callback does nothing; Delete below follows the same rule.
    if (m_records.RecNo() == 0 || !m_config.Edit)
        return;
    m_config.Edit(m_records);
}

void TfrmMasterList::actDeleteExecute()
{
    TakeGridRow();
    if (m_records.RecNo() == 0 || !m_config.Delete)
        return;
    m_config.Delete(m_records);
}

void TfrmMasterList::actDeleteAllExecute()
{
    // An empty list asks nothing.
    if (m_records.IsEmpty())
        return;
    TDeleteAllPlan plan;
    try {
        // The plan is built before any question; a database error while planning ends the command
        // with its message.
        plan = PlanDeleteAll(m_records, m_config.Kind);
    } catch (const EDatabaseError &e) {
        ShowError(e.Message());
        return;
    }
    if (!plan.Refusal.isEmpty()) {
        TDialogs::MessageBox(plan.Refusal, m_config.DeleteAllCaption, TDialogs::Warning);
        return;
    }
    // No deletable keys: the user is told only when some rows were kept, and otherwise nothing is
    // said.
    if (plan.Keys.isEmpty()) {
        if (plan.Kept > 0)
            TDialogs::MessageBox(QStringLiteral("삭제할 수 없는 시스템 항목입니다."),
                                 m_config.DeleteAllCaption, TDialogs::Information);
        return;
    }
    // Two confirmations: the general ConfirmDelete, then the plan's own question, where Yes is the
    // default and anything but Yes stops.
    if (!ConfirmDelete())
        return;
    if (TDialogs::MessageBox(DeleteAllQuestion(plan), m_config.DeleteAllCaption, TDialogs::Warning,
                             TDialogs::Yes | TDialogs::No, TDialogs::Yes) != TDialogs::Yes)
        return;
    QString failure;
    {
        const TWaitCursor wait;
        const TGridSuspend suspend(DataView);
        try {
            DeleteAllShown(m_records, m_config.Kind, plan);
        } catch (const EEmployeeRefused &e) {
            failure = e.Message();
        } catch (const EDatabaseError &e) {
            failure =
                QStringLiteral("삭제하지 못했습니다. 아무 자료도 삭제되지 않았습니다.\n\n") + e.Message();
        }
    }
    if (!failure.isEmpty())
        ShowError(failure);
}

// --- finding ---

void TfrmMasterList::actGoToFindExecute()
{
    eSearch->setFocus();
    if (m_config.SelectSearchText)
        eSearch->selectAll();
}

bool TfrmMasterList::Find(bool forward)
{
    // Focus goes to the search field first, so after a blank or failed search the user can type at
    // once.
    eSearch->setFocus();
    const QString text = eSearch->text();
    // Blank or whitespace-only text searches nothing and returns false.
    if (text.trimmed().isEmpty())
        return false;
    bool found = false;
    {
        const TWaitCursor wait;
        SetStatusText(QStringLiteral("'") + text + QStringLiteral("' 찾는 중..."));
        QCoreApplication::processEvents();
        // The search fields are passed as one newline-separated string.
        found = SearchDataSet(DataView, text, m_config.SearchFields.join(QLatin1Char('\n')),
                              forward ? TSearchDirection::Forward : TSearchDirection::Backward);
        SetStatusText(DoneText);
        if (found) {
            // A found row is taken into the set, and focus moves to the grid to act on it.
            TakeGridRow();
            DataView->setFocus();
        }
    }
    return found;
}

// --- filtering ---

void TfrmMasterList::actShowAllExecute()
{
    {
        const TWaitCursor wait;
        const TGridSuspend suspend(DataView);
        // Painting resumes when the block ends, before UpdateStatus recounts.
        m_records.SetFilter(QString());
    }
    UpdateStatus();
}

void TfrmMasterList::actFilterExecute()
{
    QString filter;
    // A cancelled dialog or an empty condition leaves the filter as it was.
    if (!ShowFilterDialog(*m_records.ShownRows(), filter) || filter.isEmpty())
        return;
    ApplyConditionFilter(filter);
}

void TfrmMasterList::ApplyConditionFilter(const QString &filter)
{
    // The previous filter is kept to restore when the new one passes no rows.
    const QString kept = m_records.Filter();
    bool nothingPassed = false;
    {
        const TWaitCursor wait;
        const TGridSuspend suspend(DataView);
        // A condition that SetFilter refuses clears the filter and shows every row; one that
        // passes nothing is undone after the message unless KeepEmptyFilter, e.g. with it false a
        // filter matching 0 rows brings back kept.
        if (!m_records.SetFilter(filter))
            m_records.SetFilter(QString());
        else if (m_records.IsEmpty() && !m_config.KeepEmptyFilter)
            nothingPassed = true;
    }
    if (nothingPassed) {
        TDialogs::MessageBox(QStringLiteral("조건에 맞는 결과가 없습니다"), QStringLiteral("조건검색"),
                             TDialogs::Information);
        m_records.SetFilter(kept);
    }
    UpdateStatus();
}

// --- sorting ---

void TfrmMasterList::SortBy(const QString &column)
{
    const TWaitCursor wait;
    // The marks follow at once, without the full status update.
    m_sort.SetColumn(column);
    m_records.SetSort(m_sort.SortText());
    UpdateSortMarks();
}

void TfrmMasterList::DataViewTitleClick(int section)
{
    const QString field = GridFieldName(DataView->model(), section);
    // TitleClick says whether the click changed the sort; a column outside an OnlyColumns sort
    // leaves the rows as they are.
    if (m_sort.TitleClick(field)) {
        const TWaitCursor wait;
        m_records.SetSort(m_sort.SortText());
    }
    // The header flips its mark on a click by itself; the list's sort decides what it shows.
    UpdateSortMarks();
}

void TfrmMasterList::UpdateSortMarks()
{
    QHeaderView *header = DataView->horizontalHeader();
    const QAbstractItemModel *model = DataView->model();
    // Signals are blocked so setting the mark does not report a new sort indicator back.
    const QSignalBlocker blocker(header);
    for (int section = 0; section < model->columnCount(); ++section) {
        // Only the first marked section gets the mark; when none is marked, -1 clears it.
        if (m_sort.Marks(GridFieldName(model, section))) {
            ShowSortMark(header, section, m_sort.Ascending());
            return;
        }
    }
    ShowSortMark(header, -1, true);
}

// --- columns ---

QList<int> TfrmMasterList::GridSections() const
{
    // In the order the user sees them: the columns may have been dragged about.
    QList<int> sections = m_gridSections;
    const QHeaderView *header = DataView->horizontalHeader();
    // Sorted by visual index: a column dragged to the front comes first.
    std::sort(sections.begin(), sections.end(),
              [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    return sections;
}

void TfrmMasterList::FillColumnMenu()
{
    mnuFields->clear();
    const QList<int> sections = GridSections();
    const QHeaderView *header = DataView->horizontalHeader();
    const QAbstractItemModel *model = DataView->model();
    // Menu entry i is column i in the shown order; ColumnMenuClick maps the index back through
    // GridSections, which matches because the menu is refilled each time it opens.
    for (int i = 0; i < sections.size(); ++i) {
        const int section = sections.at(i);
        QString label = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString field = GridFieldName(model, section);
        for (const TMasterListColumn &column : std::as_const(m_config.Columns)) {
            // A configured Label overrides the header's text, the last matching column winning.
            if (!column.Label.isEmpty() && column.FieldName.compare(field, Qt::CaseInsensitive) == 0)
                label = column.Label;
        }
        QAction *item = mnuFields->addAction(label);
        item->setCheckable(true);
        item->setChecked(!header->isSectionHidden(section));
        connect(item, &QAction::triggered, this, [this, i] { ColumnMenuClick(i); });
    }
}

void TfrmMasterList::ColumnMenuClick(int index)
{
    const QList<int> sections = GridSections();
    // An index outside the grid's columns does nothing.
    if (index < 0 || index >= sections.size())
        return;
    QHeaderView *header = DataView->horizontalHeader();
    const int section = sections.at(index);
    // Toggles the column; hiding it leaves it in m_gridSections, so it stays in the menu.
    header->setSectionHidden(section, !header->isSectionHidden(section));
}

// --- print, refresh ---

void TfrmMasterList::actPrintExecute()
{
    // The fourth argument chooses printing (false) or the preview (true), as in actPreviewExecute.
    PrintGrid(m_config.ShortTitle, DataView, QString(), false, {});
}

void TfrmMasterList::actPreviewExecute()
{
    PrintGrid(m_config.ShortTitle, DataView, QString(), true, {});
}

void TfrmMasterList::actRefreshExecute()
{
    // Before the set is open there is nothing to refresh.
    if (!m_records.Active())
        return;
    try {
        const TWaitCursor wait;
        m_records.Refresh();
    } catch (const EDatabaseError &e) {
        ShowError(e.Message());
    }
}

// --- keys ---

bool TfrmMasterList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DataView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl or Alt combinations pass through untouched, so shortcuts such as Ctrl+P still work
        // from the grid.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return QMainWindow::eventFilter(watched, event);
        if (IsEnter(key)) {
            actEditExecute();
            return true;
        }
        if (key->key() == Qt::Key_Insert) {
            actNewExecute();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            actDeleteExecute();
            return true;
        }
        // F6 moves to the search field only when the config allows it; otherwise the grid handles
        // it.
        if (key->key() == Qt::Key_F6 && m_config.F6ToSearch) {
            eSearch->setFocus();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- opener ---

TfrmMasterList *ShowMasterList(int functionCode, const char *className,
                               const std::function<TfrmMasterList *()> &create)
{
    // A denied right opens nothing.
    if (PermissionDenied(functionCode, false))
        return nullptr;
    // An open window of the kind is found by its class name.
    auto *open = qobject_cast<TfrmMasterList *>(FindOpenForm(QString::fromLatin1(className)));
    // A window that is closing is gone already as far as the user is concerned.
    if (open && open->isVisible()) {
        // A minimized window is restored and made active before it is raised.
        if (open->isMinimized())
            open->setWindowState((open->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    TfrmMasterList *window = create();
    // A new window that fails to read closes itself, and null is returned.
    return window->Start() ? window : nullptr;
}
