/*
 * Lists the tax bills of a date range, for one customer or for all, and runs search, new, edit,
 * delete and print on the focused bill. TTaxBillListModel holds the loaded rows, the field shown
 * in each column and its caption. RefreshList loads the rows through LoadTaxBillList and applies
 * the current sort again. Clicking a header re-sorts the rows inside the model and keeps the
 * views' current and selected bills by key. The first load runs from a zero-delay timer after
 * construction. Every action that changes bills refreshes afterwards. The column layout is read
 * from and written to the INI section named by Section.
 */
#include "vouchers/windows/PublishTaxBill.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "print/FormLayout.h"
#include "print/GridColumns.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"
#include "vouchers/services/TaxBills.h"
#include "vouchers/windows/PublishTaxBillCondition.h"
#include "vouchers/windows/TaxBillEditor.h"
#include "vouchers/windows/TaxBillPrint.h"
#include "windows/SortMarkHeader.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int PublishTaxBillCode = 100103;
constexpr int HelpContext = 10001;
// Written with the layout on save and passed to ResetLayoutOnNewSerial when the layout is loaded.
constexpr int FormSerial = 2;
const QString Section = QStringLiteral("세금계산서관리");

// DefaultCaptions, DefaultWidths and DefaultVisibles are matched to TaxBillListFields by position.
const QStringList DefaultCaptions = {QStringLiteral("일련번호"),   QStringLiteral("발행일"),
                                     QStringLiteral("공급받는자"), QStringLiteral("공급가액"),
                                     QStringLiteral("세액"),       QStringLiteral("합계금액")};
const QList<int> DefaultWidths = {88, 75, 184, 84, 84, 84};
const QList<bool> DefaultVisibles = {true, true, true, true, true, true};

// A field the layout names in place of another keeps the caption of its own default column.
QString DefaultCaption(const QString &field)
{
    // The field is matched case-insensitively, and the caption at the same position is used. A
    // field not in the list becomes its own caption.
    const QStringList fields = TaxBillListFields();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return DefaultCaptions.at(i);
    }
    return field;
}

} // namespace

TTaxBillListModel::TTaxBillListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void TTaxBillListModel::SetFields(const QStringList &fields)
{
    // The model is reset because the number of columns can change. Captions are rebuilt from the
    // defaults, so any caption set earlier through setHeaderData is dropped.
    beginResetModel();
    m_fields = fields;
    m_captions.clear();
    for (const QString &field : fields)
        m_captions.append(DefaultCaption(field));
    endResetModel();
}

void TTaxBillListModel::SetRows(const QList<TTaxBillListRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void TTaxBillListModel::Sort(const QString &field, bool ascending)
{
    // A layout change is used instead of a reset so the views keep their state. Every persistent
    // index is remembered by its bill key before the sort and moved to the row holding that key
    // afterwards, in the same column. A key no longer found gets an invalid index. Each lookup
    // scans all rows.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<int> ids;
    for (const QModelIndex &index : before)
        ids.append(m_rows.value(index.row()).PKId);
    SortTaxBillList(m_rows, field, ascending);
    // The views keep their current and selected bills, wherever they moved.
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        int row = -1;
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows.at(r).PKId == ids.at(i)) {
                row = r;
                break;
            }
        }
        after.append(row < 0 ? QModelIndex() : index(row, before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int TTaxBillListModel::rowCount(const QModelIndex &parent) const
{
    // The rows form a flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TTaxBillListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TTaxBillListModel::data(const QModelIndex &index, int role) const
{
    // Cells outside the rows or fields give no data. The text depends on the column's current
    // field, so changing a field through setHeaderData changes what the cells show.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return QVariant();
    const QString &field = m_fields.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return TaxBillListText(m_rows.at(index.row()), field);
    case Qt::TextAlignmentRole:
        return int(IsTaxBillListAmountField(field) ? Qt::AlignRight | Qt::AlignVCenter
                                                   : Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TTaxBillListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and unknown sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_captions.at(section);
    case Qt::ToolTipRole:
    // The tooltip and FieldNameRole both give the field name behind the column, whatever its
    // caption says.
    case FieldNameRole:
        return m_fields.at(section);
    case Qt::TextAlignmentRole:
        return int(IsTaxBillListAmountField(m_fields.at(section)) ? Qt::AlignRight | Qt::AlignVCenter
                                                                  : Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool TTaxBillListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                      int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return false;
    // Only captions (display or edit role) and field names can be set; other roles return false.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        m_captions[section] = value.toString();
    else if (role == FieldNameRole)
        m_fields[section] = value.toString();
    else
        return false;
    // Emitting this signal makes the header repaint the changed section.
    emit headerDataChanged(orientation, section, section);
    return true;
}

TfrmPublishTaxBill::TfrmPublishTaxBill(QWidget *parent)
    : QMainWindow(parent)
{
    // The default range is the current month: DateFrom is the 1st, and DateTo is one month later
    // minus one day. For any day in a 30-day month, that is the 1st to the 30th.
    const QDate today = QDate::currentDate();
    DateFrom = QDate(today.year(), today.month(), 1);
    DateTo = DateFrom.addMonths(1).addDays(-1);

    // Closing the window deletes it, so the destructor is what saves the layout.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmPublishTaxBill"));
    setWindowTitle(QStringLiteral("세금계산서 관리"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    layout->addWidget(BuildStrip());

    Data = new TTaxBillListModel(this);
    Data->setObjectName(QStringLiteral("Data"));
    DataView = new QTableView(central);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(Data);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setShowGrid(true);
    DataView->setWordWrap(false);
    DataView->setSortingEnabled(false);
    DataView->verticalHeader()->hide();
    DataView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is fixed at the font height plus 4, but never below 18.
    DataView->verticalHeader()->setDefaultSectionSize(std::max(18, DataView->fontMetrics().height() + 4));
    QHeaderView *header = TSortMarkHeader::Install(DataView);
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    layout->addWidget(DataView, 1);
    connect(header, &QHeaderView::sectionClicked, this, &TfrmPublishTaxBill::DataViewHeaderClick);
    // A double-click edits only when actEdit is enabled, which happens only when the list has
    // rows.
    connect(DataView, &QTableView::doubleClicked, this, [this] {
        if (actEdit->isEnabled())
            actEditExecute();
    });

    // The actions must exist before BuildMenus and EnableRowActions use them. LoadLayout needs
    // both Data and DataView.
    BuildActions();
    BuildMenus();
    EnableRowActions();
    HelpShortcut(this, HelpContext);
    LoadLayout();
    // The first load waits until control returns to the event loop, so ShowPublishTaxBill can show
    // the window before the query runs.
    QTimer::singleShot(0, this, [this] { RefreshList(); });
}

TfrmPublishTaxBill::~TfrmPublishTaxBill()
{
    SaveLayout();
}

QWidget *TfrmPublishTaxBill::BuildStrip()
{
    // The strip above the list shows the current search condition. RefreshList fills lblDate and
    // lblBusiPart.
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel2"));
    strip->setFrameStyle(QFrame::Panel | QFrame::Raised);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    strip->setPalette(palette);

    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    auto *square = new QLabel(strip);
    square->setFixedSize(7, 7);
    square->setStyleSheet(QStringLiteral("background-color: black;"));
    row->addWidget(square);
    row->addWidget(new QLabel(QStringLiteral("검색결과 -"), strip));
    const auto caption = [strip](const QString &text) {
        auto *label = new QLabel(text, strip);
        label->setStyleSheet(QStringLiteral("color: #800000;"));
        return label;
    };
    row->addSpacing(6);
    row->addWidget(caption(QStringLiteral("발행일자:")));
    lblDate = new QLabel(strip);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    row->addWidget(lblDate);
    row->addSpacing(12);
    row->addWidget(caption(QStringLiteral("거래처:")));
    lblBusiPart = new QLabel(strip);
    lblBusiPart->setObjectName(QStringLiteral("lblBusiPart"));
    row->addWidget(lblBusiPart);
    row->addStretch(1);
    return strip;
}

void TfrmPublishTaxBill::BuildActions()
{
    // Each action's caption is the long text used in menus. setIconText gives the shorter text
    // shown under the toolbar icon.
    const auto make = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    actChangeCondition =
        make("actChangeCondition", QStringLiteral("검색조건입력"), QStyle::SP_FileDialogContentsView);
    actRefresh = make("actRefresh", QStringLiteral("새로고침"), QStyle::SP_BrowserReload);
    actNew = make("actNew", QStringLiteral("새 세금계산서 작성"), QStyle::SP_FileIcon);
    actNew->setIconText(QStringLiteral("새로 발행"));
    actEdit = make("actEdit", QStringLiteral("선택한 세금계산서 수정"), QStyle::SP_FileDialogDetailedView);
    actEdit->setIconText(QStringLiteral("수정"));
    actDelete = make("actDelete", QStringLiteral("선택한 세금계산서 삭제"), QStyle::SP_TrashIcon);
    actDelete->setIconText(QStringLiteral("삭제"));
    actPrint = make("actPrint", QStringLiteral("선택한 세금계산서 인쇄"), QStyle::SP_DialogSaveButton);
    actPrint->setIconText(QStringLiteral("세금계산서 인쇄"));
    actClose = make("actClose", QStringLiteral("닫기(&C)"), QStyle::SP_DialogCloseButton);
    actHelp = make("actHelp", QStringLiteral("도움말(&H)"), QStyle::SP_DialogHelpButton);

    connect(actChangeCondition, &QAction::triggered, this, &TfrmPublishTaxBill::actChangeConditionExecute);
    connect(actRefresh, &QAction::triggered, this, &TfrmPublishTaxBill::actRefreshExecute);
    connect(actNew, &QAction::triggered, this, &TfrmPublishTaxBill::actNewExecute);
    connect(actEdit, &QAction::triggered, this, &TfrmPublishTaxBill::actEditExecute);
    connect(actDelete, &QAction::triggered, this, &TfrmPublishTaxBill::actDeleteExecute);
    connect(actPrint, &QAction::triggered, this, &TfrmPublishTaxBill::actPrintExecute);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    connect(actHelp, &QAction::triggered, this, [] { ShowHelp(HelpContext); });

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->addAction(actChangeCondition);
    ToolBar1->addAction(actRefresh);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actNew);
    ToolBar1->addAction(actEdit);
    ToolBar1->addAction(actDelete);
    ToolBar1->addAction(actPrint);
    // Every toolbar button shows a pointing-hand cursor.
    for (QAction *action : ToolBar1->actions()) {
        if (QWidget *button = ToolBar1->widgetForAction(action))
            button->setCursor(Qt::PointingHandCursor);
    }
}

void TfrmPublishTaxBill::BuildMenus()
{
    // The menus share the actions with the toolbar, so enabling or disabling an action affects
    // both places.
    QMenu *file = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    file->addSeparator();
    file->addAction(actClose);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("편집(&E)"));
    edit->addAction(actNew);
    edit->addAction(actEdit);
    edit->addAction(actDelete);
    edit->addSeparator();
    edit->addAction(actPrint);
    QMenu *help = menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    help->addAction(actHelp);
}

void TfrmPublishTaxBill::LoadLayout()
{
    ResetLayoutOnNewSerial(Section, FormSerial);
    const QStringList defaults = TaxBillListFields();
    // The columns come from the saved layout. TaxBillListFields is used when nothing is saved.
    Data->SetFields(LayoutFieldNames(Section, defaults));
    // The number, the date and an eleven-digit amount must show whole in the font at hand, which may run
    // wider than the widths were made for.
    QList<int> widths = DefaultWidths;
    const QFontMetrics metrics(DataView->font());
    // A width is only ever raised, to the sample text plus 14 pixels. If "99,999,999,999" measures
    // 90, each amount column (3 to 5) becomes max(84, 104) = 104. Column 2 keeps 184.
    const auto atLeast = [&](int column, const QString &widest) {
        widths[column] = std::max(widths[column], metrics.horizontalAdvance(widest) + 14);
    };
    atLeast(0, QStringLiteral("0000-00-0000"));
    atLeast(1, QStringLiteral("0000-00-00"));
    for (int amount = 3; amount < widths.size(); ++amount)
        atLeast(amount, QStringLiteral("99,999,999,999"));
    LoadFormLayout(Section, this, 480, 350, DataView, defaults, DefaultCaptions, widths, DefaultVisibles);
}

void TfrmPublishTaxBill::SaveLayout()
{
    // The form serial and column count are stored next to the form layout, and UpdateFile writes
    // them to disk.
    SaveFormLayout(Section, this, DataView);
    TIniFile ini(CustomIniFile());
    ini.WriteInteger(Section, QStringLiteral("FormSerial"), FormSerial);
    ini.WriteInteger(Section, QStringLiteral("ColCount"), Data->columnCount());
    ini.UpdateFile();
}

bool TfrmPublishTaxBill::RefreshList()
{
    // The focused bill's key is read before SetRows, because the model reset clears the current
    // index.
    const TWaitCursor wait;
    lblDate->setText(QStringLiteral("%1  부터  %2  까지").arg(DateToYmd(DateFrom), DateToYmd(DateTo)));
    // A customer key of 0 or below means all customers. The filter gets the same key.
    lblBusiPart->setText(BusiPart.PKId > 0 ? BusiPart.ShortName : QStringLiteral("(전체업체)"));
    const int focused = FocusedTaxBillId();

    TTaxBillListFilter filter;
    filter.DateFrom = DateFrom;
    filter.DateTo = DateTo;
    filter.CustomerId = BusiPart.PKId;
    QList<TTaxBillListRow> rows;
    try {
        rows = LoadTaxBillList(filter);
    } catch (const EDatabaseError &e) {
        Data->SetRows({});
        EnableRowActions();
        TDialogs::MessageBox(e.Message(), windowTitle(), TDialogs::Critical);
        return false;
    }
    Data->SetRows(rows);
    // The new rows are sorted again by the last chosen field and direction.
    ShowSort();
    // The bill worked on stays current; otherwise the first one.
    int current = Data->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < Data->rowCount(); ++r) {
        if (focused > 0 && Data->Rows().at(r).PKId == focused)
            current = r;
    }
    if (current >= 0) {
        // Sections can be moved, so visual position 0 is mapped to its logical column. The current
        // cell lands in the leftmost shown column, and a missing section (-1) becomes column 0.
        const int column = DataView->horizontalHeader()->logicalIndex(0);
        DataView->setCurrentIndex(Data->index(current, std::max(0, column)));
    }
    EnableRowActions();
    return true;
}

void TfrmPublishTaxBill::ShowSort()
{
    // The rows are re-sorted only when SortField gives a non-negative section. The sort mark is
    // given the section either way.
    const int section = GridFieldIndex(Data, SortField);
    if (section >= 0)
        Data->Sort(SortField, SortAscending);
    ShowSortMark(DataView->horizontalHeader(), section, SortAscending);
}

void TfrmPublishTaxBill::DataViewHeaderClick(int section)
{
    // The clicked section is a logical column, so its field is found wherever the column has been
    // dragged.
    const QString field = Data->Field(section);
    if (field.isEmpty())
        return;
    // Clicking the same field flips the direction; a different field starts ascending. SortField
    // is stored in lower case and compared case-insensitively.
    if (field.compare(SortField, Qt::CaseInsensitive) == 0) {
        SortAscending = !SortAscending;
    } else {
        SortField = field.toLower();
        SortAscending = true;
    }
    ShowSort();
    // The current bill may have moved during the sort, so the view scrolls to keep it visible.
    if (DataView->currentIndex().isValid())
        DataView->scrollTo(DataView->currentIndex());
}

void TfrmPublishTaxBill::EnableRowActions()
{
    // Edit, delete and print need at least one row. Whether a row is selected is not checked here;
    // the handlers check the focused key.
    const bool rows = Data->rowCount() > 0;
    actEdit->setEnabled(rows);
    actDelete->setEnabled(rows);
    actPrint->setEnabled(rows);
}

int TfrmPublishTaxBill::FocusedTaxBillId() const
{
    const QModelIndex current = DataView->currentIndex();
    // Returns 0 when no bill is focused, and every row action treats a key of 0 or below as
    // nothing to do.
    if (!current.isValid() || current.row() >= Data->rowCount())
        return 0;
    return Data->Rows().at(current.row()).PKId;
}

void TfrmPublishTaxBill::actChangeConditionExecute()
{
    TfrmPublishTaxbillCondition dialog(this);
    dialog.setWindowTitle(windowTitle());
    dialog.DateFrom = DateFrom;
    dialog.DateTo = DateTo;
    dialog.BusiPart = BusiPart;
    // The dialog works on copies of the condition. Cancelling leaves the condition and the list as
    // they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    DateFrom = dialog.DateFrom;
    DateTo = dialog.DateTo;
    BusiPart = dialog.BusiPart;
    RefreshList();
}

void TfrmPublishTaxBill::actRefreshExecute()
{
    RefreshList();
}

void TfrmPublishTaxBill::actNewExecute()
{
    // The list is refreshed after the new-bill window returns, whatever happened in it.
    NewTaxBill(this);
    RefreshList();
}

void TfrmPublishTaxBill::actEditExecute()
{
    const int id = FocusedTaxBillId();
    if (id <= 0)
        return;
    EditTaxBill(id, this);
    RefreshList();
}

void TfrmPublishTaxBill::actDeleteExecute()
{
    const int id = FocusedTaxBillId();
    if (id <= 0)
        return;
    // Deleting needs an explicit Yes. Any other answer leaves the bill in place.
    if (TDialogs::MessageBox(QStringLiteral("정말 삭제하시겠습니까?"), windowTitle(), TDialogs::Warning,
                             TDialogs::Yes | TDialogs::No) != TDialogs::Yes)
        return;
    try {
        DeleteTaxBill(id);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("세금계산서를 삭제하지 못했습니다.\n\n%1").arg(e.Message()),
                             windowTitle(), TDialogs::Critical);
    }
    // The list is refreshed even after a failed delete, so it shows what the database holds.
    RefreshList();
}

void TfrmPublishTaxBill::actPrintExecute()
{
    const int id = FocusedTaxBillId();
    if (id <= 0)
        return;
    // Printing changes no list data, so no refresh follows.
    PrintTaxBill(id);
}

TfrmPublishTaxBill *ShowPublishTaxBill()
{
    // When PermissionDenied reports true for this window's code, no window is made. Otherwise the
    // new window is shown and deletes itself on close, so the returned pointer is only good until
    // the user closes it.
    if (PermissionDenied(PublishTaxBillCode, false))
        return nullptr;
    auto *form = new TfrmPublishTaxBill;
    form->show();
    return form;
}
