/*
 * Lists the vouchers of one date and one kind in a table that can be sorted, opened and deleted.
 * The constructor builds a header row (date picker, kind combo box, refresh button), the model and
 * view, and the guide strip. A date change, a kind change or the refresh button all call
 * Refresh(0). Refresh reads the rows through ReadVoucherList, applies the remembered sort and
 * selects a row. The sort field and direction survive each refresh. Enter, double click and Delete
 * all go through CurrentVoucher, which takes the id and type from the sort data of the first
 * column and a hidden column.
 */
#include "windows/DayVoucherList.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/VoucherList.h"
#include "services/VoucherOpeners.h"
#include "windows/DatePicker.h"
#include "windows/SortMarkHeader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexes are positional: ReadVoucherList takes query->value(c) for each of these in order, so the
// statement's columns must come in this order.
enum Column {
    ColPkid,
    ColBusiPartId,
    ColBusiPartName,
    ColInChargeId,
    ColInChargeName,
    ColType,
    ColTypeName,
    ColAmount,
    ColRemark
};
// Field name of each column, in Column order; the sort is remembered by field name and ApplySort
// maps it back to a column.
const char *const ColumnFields[] = {"pkid",        "busipartid",   "busipartname",
                                    "inchargeid",  "inchargename", "transacttype",
                                    "trstypename", "amount",       "remark"};
// Holds each cell's typed value and is the model's sort role, so numbers sort as numbers: ids 9
// and 10 sort 9, 10 rather than "10", "9" as text would.
constexpr int SortRole = Qt::UserRole + 1;

// Pairs the shown text with the value used for sorting; every cell is read-only.
QStandardItem *Cell(const QVariant &value, const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setData(value, SortRole);
    item->setEditable(false);
    return item;
}

} // namespace

TDayVoucherList::TDayVoucherList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TrsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);

    auto *header = new QHBoxLayout();
    ListDateEdit = new TDatePicker(QDate::currentDate(), this);
    ListDateEdit->setObjectName(QStringLiteral("ListDate"));
    ListDateEdit->SetTypingAllowed(false); // picked from the calendar, never typed
    header->addWidget(ListDateEdit);
    header->addWidget(new QLabel(QStringLiteral("에 일어난 "), this));
    ListTransactType = new QComboBox(this);
    ListTransactType->setObjectName(QStringLiteral("ListTransactType"));
    ListTransactType->addItems(VoucherListTypeNames);
    header->addWidget(ListTransactType);
    header->addWidget(new QLabel(QStringLiteral("은 다음과 같습니다."), this));
    header->addStretch();
    auto *refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("btnRefresh"));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(QStringLiteral("최신자료로 갱신합니다"));
    header->addWidget(refresh);
    layout->addLayout(header);
    // Before a company database is open, a date change queries nothing.
    connect(ListDateEdit, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (date.isValid() && DbConnection().isOpen())
            Refresh(0);
    });
    // Same guard as the date: no query while the database is closed.
    connect(ListTransactType, &QComboBox::currentIndexChanged, this, [this] {
        if (DbConnection().isOpen())
            Refresh(0);
    });
    connect(refresh, &QToolButton::clicked, this, [this] { Refresh(0); });

    // Nine columns, one per Column value; the sort role must be set here for ApplySort's sort to
    // use the typed values.
    TransactLogData = new QStandardItemModel(0, 9, this);
    TransactLogData->setObjectName(QStringLiteral("TransactLogData"));
    TransactLogData->setSortRole(SortRole);
    const QStringList titles = {
        QStringLiteral("전표번호"), QString(), QStringLiteral("거래처명"), QString(),
        QStringLiteral("담당자명"), QString(), QStringLiteral("거래구분"), QStringLiteral("금액"),
        QStringLiteral("메모사항")};
    TransactLogData->setHorizontalHeaderLabels(titles);
    TransactView = new QTableView(this);
    TransactView->setObjectName(QStringLiteral("TransactView"));
    TransactView->setModel(TransactLogData);
    TransactView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TransactView->setSelectionMode(QAbstractItemView::SingleSelection);
    TransactView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TransactView->verticalHeader()->hide();
    TransactView->verticalHeader()->setDefaultSectionSize(18);
    TSortMarkHeader::Install(TransactView);
    // The id and type columns stay in the model because CurrentVoucher and Refresh read their sort
    // data.
    for (const int hidden : {ColBusiPartId, ColInChargeId, ColType})
        TransactView->setColumnHidden(hidden, true);
    const QList<QPair<int, int>> widths = {{ColPkid, 71},      {ColBusiPartName, 157}, {ColInChargeName, 92},
                                           {ColTypeName, 107}, {ColAmount, 104},       {ColRemark, 262}};
    for (const auto &[column, width] : widths)
        TransactView->setColumnWidth(column, width);
    // Sorting runs through SortByColumn, which keeps the field and direction for later refreshes,
    // rather than through the view's own sorting.
    connect(TransactView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TDayVoucherList::SortByColumn);
    connect(TransactView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            OpenCurrentVoucher();
    });
    // WidgetShortcut: Return and Delete act only while the table has the focus.
    auto *enter =
        new QShortcut(QKeySequence(Qt::Key_Return), TransactView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &TDayVoucherList::OpenCurrentVoucher);
    auto *del =
        new QShortcut(QKeySequence(Qt::Key_Delete), TransactView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TDayVoucherList::DeleteCurrentVoucher);
    // The view only emits customContextMenuRequested; no menu is connected in this class.
    TransactView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(TransactView);
    layout->addWidget(BuildGuideStrip());
}

// Each of the six numbered buttons opens the guide page at its own anchor, e.g. button 3 opens
// "/board2/freeboard_guide.asp#3".
QWidget *TDayVoucherList::BuildGuideStrip()
{
    auto *Panel13 = new QWidget(this);
    Panel13->setObjectName(QStringLiteral("Panel13"));
    Panel13->setAutoFillBackground(true);
    QPalette palette = Panel13->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xD9, 0x88));
    palette.setColor(QPalette::WindowText, Qt::black);
    Panel13->setPalette(palette);
    auto *layout = new QHBoxLayout(Panel13);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(QStringLiteral("처음 사용자를 위한 "), Panel13));
    auto *maker = new QLabel(QStringLiteral("<b>Larkmoor</b>"), Panel13);
    layout->addWidget(maker);
    layout->addWidget(new QLabel(QStringLiteral("활용 6 단계"), Panel13));
    for (int step = 1; step <= 6; ++step) {
        auto *button = new QToolButton(Panel13);
        button->setText(QString::number(step));
        button->setProperty("Tag", step);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [step] {
            OpenInBrowser(MakerPage(QStringLiteral("/board2/freeboard_guide.asp#%1").arg(step)));
        });
        layout->addWidget(button);
    }
    layout->addStretch();
    auto *shop = new QToolButton(Panel13);
    shop->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    shop->setAutoRaise(true);
    connect(shop, &QToolButton::clicked, this,
            [] { OpenInBrowser(MakerPage(QStringLiteral("/purchase/mallcatalog.asp"))); });
    layout->addWidget(shop);
    return Panel13;
}

QDate TDayVoucherList::ListDate() const
{
    return ListDateEdit->date();
}

// Appends one row per record, columns 0 to ColRemark. The amount is shown formatted as currency
// and sorted as a double. The id and type columns sort as 64-bit integers, and the other columns
// sort by their raw value. A database error part way leaves rows partly filled with items no model
// owns yet.
void TDayVoucherList::ReadVoucherList(QList<QList<QStandardItem *>> &rows) const
{
    const auto query = OpenDataSet(BuildVoucherListStatement(ListDate(), ListTransactType->currentIndex()));
    while (NextRow(*query)) {
        QList<QStandardItem *> row;
        for (int c = 0; c <= ColRemark; ++c) {
            const QVariant value = query->value(c);
            QString text = value.toString();
            QVariant sortValue = value;
            if (c == ColAmount) {
                text = FormatFigure(QStringLiteral(",0."), Currency::fromVariant(value));
                sortValue = value.toDouble();
            } else if (c == ColPkid || c == ColType || c == ColBusiPartId || c == ColInChargeId) {
                sortValue = value.toLongLong();
            }
            QStandardItem *item = Cell(sortValue, text);
            if (c == ColAmount || c == ColPkid)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        rows.append(row);
    }
}

// The table is disabled while reading, and the scope guard enables it again on every return, the
// error path included.
void TDayVoucherList::Refresh(int selectId)
{
    const TWaitCursor wait;
    TransactView->setEnabled(false);
    const auto enable = qScopeGuard([this] { TransactView->setEnabled(true); });
    // The old rows go first, so a failed read leaves the list empty rather than stale.
    TransactLogData->removeRows(0, TransactLogData->rowCount());
    QList<QList<QStandardItem *>> rows;
    try {
        ReadVoucherList(rows);
    } catch (const EDatabaseError &e) {
        // Half a day's list would pass for the whole of it: show none.
        for (const QList<QStandardItem *> &row : std::as_const(rows))
            qDeleteAll(row);
        TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             QStringLiteral("Quillbrook"), TDialogs::Critical);
        return;
    }
    for (const QList<QStandardItem *> &row : std::as_const(rows))
        TransactLogData->appendRow(row);
    // Only the first refresh sets the default sort, id ascending; later ones keep the user's
    // choice.
    if (m_sortField.isEmpty()) {
        m_sortField = QStringLiteral("pkid");
        m_sortAscending = true;
    }
    ApplySort();
    // The wanted id is matched against the id column's sort data; when it is absent, no row is
    // selected here.
    if (selectId > 0) {
        for (int r = 0; r < TransactLogData->rowCount(); ++r) {
            if (TransactLogData->item(r, ColPkid)->data(SortRole).toInt() == selectId) {
                TransactView->selectRow(r);
                break;
            }
        }
    } else if (TransactLogData->rowCount() > 0) {
        TransactView->selectRow(0);
    }
    // The focus moves to the table only when the list itself is enabled.
    if (isEnabled())
        TransactView->setFocus();
}

// An unknown field name leaves column 0, the id, as the sort column.
void TDayVoucherList::ApplySort()
{
    int column = 0;
    for (int c = 0; c <= ColRemark; ++c) {
        if (QLatin1String(ColumnFields[c]) == m_sortField)
            column = c;
    }
    const Qt::SortOrder order = m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    TransactLogData->sort(column, order);
    ShowSortMark(TransactView->horizontalHeader(), column, m_sortAscending);
}

// A click on the sorted column reverses its direction, and a click on another column starts
// ascending: amount clicked twice sorts up, then down.
void TDayVoucherList::SortByColumn(int column)
{
    const TWaitCursor wait;
    const QString field = QLatin1String(ColumnFields[column]);
    if (field != m_sortField) {
        m_sortField = field;
        m_sortAscending = true;
    } else {
        m_sortAscending = !m_sortAscending;
    }
    ApplySort();
}

// Without a valid current index, id and type are left untouched and false is returned.
bool TDayVoucherList::CurrentVoucher(int &id, int &type) const
{
    const QModelIndex current = TransactView->currentIndex();
    if (TransactLogData->rowCount() == 0 || !current.isValid())
        return false;
    id = TransactLogData->item(current.row(), ColPkid)->data(SortRole).toInt();
    type = TransactLogData->item(current.row(), ColType)->data(SortRole).toInt();
    return true;
}

// The type code chooses the dmBLL editor. Code 70 goes through its registered opener, and only if
// that opener has OpenVoucher. Unknown codes, no current row or a null dmBLL open nothing.
void TDayVoucherList::OpenCurrentVoucher()
{
    int id = 0;
    int type = 0;
    if (!CurrentVoucher(id, type) || !dmBLL)
        return;
    switch (type) {
    case 10:
        dmBLL->EditSale(id);
        break;
    case 20:
        dmBLL->EditPurchase(id);
        break;
    case 30:
        dmBLL->EditReceipt(id);
        break;
    case 40:
        dmBLL->EditPayment(id);
        break;
    case 50:
        dmBLL->EditInOut(id);
        break;
    case 60:
        dmBLL->EditNoteVoucher(id);
        break;
    case 70:
        if (const TVoucherOpener *opener = VoucherOpener(70); opener && opener->OpenVoucher)
            opener->OpenVoucher(id);
        break;
    default:
        break;
    }
}

void TDayVoucherList::DeleteCurrentVoucher()
{
    int id = 0;
    int type = 0;
    // Nothing happens without a current row, a dmBLL or the user's confirmation.
    if (!CurrentVoucher(id, type) || !dmBLL || !ConfirmDelete())
        return;
    // A delete that failed has said so; the list stays as it was.
    if (dmBLL->DeleteVoucher(id, type))
        Refresh(0);
}

void TDayVoucherList::NewVoucher(int type) const
{
    // Types without an opener, or with one that has no NewVoucher, open nothing.
    const TVoucherOpener *opener = VoucherOpener(type);
    if (opener && opener->NewVoucher)
        opener->NewVoucher(0, ListDate());
}
