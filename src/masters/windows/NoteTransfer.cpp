/*
 * A modal list of opening-balance notes backed by TNoteTransferModel. Its buttons open
 * TfrmNoteTransferEditor to add or change a note, and its delete goes straight to
 * DeleteOpeningNote. Reload reads every line through ReadOpeningNotes, replaces the model's rows,
 * re-applies the last sort and restores the selection by payment id. Each successful add, edit or
 * delete ends in Reload. The window holds the sort state (m_sortColumn, m_ascending); the model
 * applies it with a stable sort over the per-column values that SortValue gives. ShowNoteTransfer
 * checks right 4105 and shows the window only when the first read succeeds.
 */
#include "masters/windows/NoteTransfer.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "masters/windows/NoteTransferEditor.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Permission.h"
#include "windows/SortMarkHeader.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("어음이월처리");

// This order indexes NoteColumns and SortValue. ColumnCount is last, so it counts the columns.
enum { ColNoteType, ColTransactDate, ColNoteNumber, ColAmount, ColPayDate, ColBusiPartName, ColumnCount };

struct TNoteColumn
{
    const char *FieldName;
    const char *Caption;
    int WidthChars;
};

// WidthChars is multiplied by the font's average character width in the constructor, plus 12
// pixels.
constexpr TNoteColumn NoteColumns[ColumnCount] = {
    {"NoteType", "어음구분", 8}, {"TransactDate", "수취/지급일", 10}, {"NoteNumber", "어음번호", 15},
    {"Amount", "액면가", 12},    {"PayDate", "만기일", 10},           {"busipartname", "수취/지급거래처", 20},
};

// Gives the typed value each column sorts by, and the display value of every column but Amount.
// Amount is a double, so 900 sorts before 1000, where a text compare would put "1000" first.
QVariant SortValue(const TOpeningNoteLine &line, int column)
{
    switch (column) {
    case ColNoteType:
        return line.NoteType();
    case ColTransactDate:
        return line.TransactDate;
    case ColNoteNumber:
        return line.NoteNumber;
    case ColAmount:
        return line.Amount.toDouble();
    case ColPayDate:
        return line.PayDate;
    case ColBusiPartName:
        return line.BusiPartName;
    default:
        // Out-of-range columns give an invalid QVariant.
        return {};
    }
}

} // namespace

void TNoteTransferModel::SetLines(const QList<TOpeningNoteLine> &lines)
{
    // A full reset drops the view's current index. Reload restores it by id afterwards.
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

// Linear scan by payment id; returns the first matching row, or -1 when no line has that id.
int TNoteTransferModel::RowOf(qint64 paymentId) const
{
    for (int row = 0; row < m_lines.size(); ++row) {
        if (m_lines.at(row).PKId == paymentId)
            return row;
    }
    return -1;
}

int TNoteTransferModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: valid parents have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int TNoteTransferModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TNoteTransferModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TOpeningNoteLine &line = m_lines.at(index.row());
    // Amount is right-aligned and every other column left-aligned, all vertically centred.
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColAmount ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Amount is shown through FormatAmount rather than as the raw double that SortValue returns
    // for sorting.
    if (index.column() == ColAmount)
        return FormatAmount(line.Amount);
    return SortValue(line, index.column());
}

QVariant TNoteTransferModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions are given; the row header is hidden by the window.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(NoteColumns[section].Caption);
}

void TNoteTransferModel::sort(int column, Qt::SortOrder order)
{
    // Out-of-range columns leave the order unchanged and emit nothing.
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged();
    // stable_sort keeps rows with equal keys in their previous order, so sorting by type after
    // sorting by date leaves each type's rows in date order. Values that QVariant::compare cannot
    // order count as neither less nor greater.
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [column, order](const TOpeningNoteLine &a, const TOpeningNoteLine &b) {
                         const QVariant x = SortValue(a, column);
                         const QVariant y = SortValue(b, column);
                         const QPartialOrdering c = QVariant::compare(x, y);
                         // Descending tests Greater instead of negating the ascending result,
                         // which keeps the comparator a strict ordering.
                         return order == Qt::AscendingOrder ? c == QPartialOrdering::Less
                                                            : c == QPartialOrdering::Greater;
                     });
    emit layoutChanged();
}

TfrmNoteTransfer::TfrmNoteTransfer(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNoteTransfer"));
    setWindowTitle(Caption);
    // Resizable and maximizable, unlike the fixed-size editor.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    HelpShortcut(this, 3003);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("파일"));
    QAction *close = file->addAction(QStringLiteral("닫기"));
    close->setObjectName(QStringLiteral("actClose"));
    connect(close, &QAction::triggered, this, &QDialog::close);
    QAction *help = menus->addAction(QStringLiteral("도움말"));
    // The help item opens the same topic number that HelpShortcut gets.
    connect(help, &QAction::triggered, this, [] { ShowHelp(3003); });
    layout->setMenuBar(menus);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(4);
    btnNew = new QPushButton(QStringLiteral("등록"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnEdit = new QPushButton(QStringLiteral("수정"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete = new QPushButton(QStringLiteral("삭제"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton *button : {btnNew, btnEdit, btnDelete}) {
        // With autoDefault off, Enter in the dialog presses none of these buttons.
        button->setAutoDefault(false);
        bar->addWidget(button);
    }
    bar->addStretch(1);
    layout->addLayout(bar);

    Data = new TNoteTransferModel(this);
    DataView = new QTableView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(Data);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font height plus 6 pixels.
    DataView->verticalHeader()->setDefaultSectionSize(DataView->fontMetrics().height() + 6);
    DataView->verticalHeader()->hide();
    TSortMarkHeader::Install(DataView);
    const int charWidth = AverageCharSize(DataView->font()).width();
    // For example, with an average character width of 7, the 15-character note number column is
    // 7*15+12 = 117 pixels.
    for (int column = 0; column < ColumnCount; ++column)
        DataView->setColumnWidth(column, charWidth * NoteColumns[column].WidthChars + 12);
    DataView->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DataView, 1);

    connect(btnNew, &QPushButton::clicked, this, &TfrmNoteTransfer::NewNoteOpening);
    // An empty list does nothing. EditNoteOpening also returns when no row is current.
    connect(btnEdit, &QPushButton::clicked, this, [this] {
        if (Data->rowCount() > 0)
            EditNoteOpening();
    });
    connect(btnDelete, &QPushButton::clicked, this, &TfrmNoteTransfer::DeleteNoteOpening);
    connect(DataView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // Double-click edits only while btnEdit is enabled, so read-only books cannot open the
        // editor this way either.
        if (index.isValid() && Data->rowCount() > 0 && btnEdit->isEnabled())
            EditNoteOpening();
    });
    // Books that can only be read show their notes; nothing can be entered, changed or deleted.
    for (QPushButton *button : {btnNew, btnEdit, btnDelete})
        button->setEnabled(!DbReadOnly());
    // Header clicks drive the window's own SortBy, which tracks the direction.
    connect(DataView->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmNoteTransfer::SortBy);
    resize(640, 400);
}

bool TfrmNoteTransfer::Reload()
{
    // The current id is read before SetLines resets the model and drops the current index.
    const qint64 current = CurrentId();
    QList<TOpeningNoteLine> lines;
    try {
        lines = ReadOpeningNotes();
    } catch (const EDatabaseError &e) {
        // A failed read leaves the model as it was and reports false to the caller.
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return false;
    }
    Data->SetLines(lines);
    // Re-applies m_sortColumn and m_ascending when the header has a sort section, so fresh rows
    // keep the user's order.
    if (DataView->horizontalHeader()->sortIndicatorSection() >= 0)
        Data->sort(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Select falls back to the first row when the old id is gone.
    Select(current);
    return true;
}

void TfrmNoteTransfer::SortBy(int column)
{
    // For example, clicking Amount twice gives ascending, then descending; clicking Date next
    // starts Date ascending.
    if (column == m_sortColumn)
        m_ascending = !m_ascending;
    else
        m_ascending = true;
    m_sortColumn = column;
    const qint64 current = CurrentId();
    // Updates are off while sorting and setting the mark, so the view repaints once.
    const TWaitCursor wait;
    DataView->setUpdatesEnabled(false);
    const Qt::SortOrder order = m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    Data->sort(column, order);
    ShowSortMark(DataView->horizontalHeader(), column, m_ascending);
    DataView->setUpdatesEnabled(true);
    Select(current);
}

qint64 TfrmNoteTransfer::CurrentId() const
{
    const QModelIndex index = DataView->currentIndex();
    // 0 means no current line. The row bound guards an index left over from a longer list.
    return index.isValid() && index.row() < Data->rowCount() ? Data->Lines().at(index.row()).PKId : 0;
}

void TfrmNoteTransfer::Select(qint64 paymentId)
{
    // An unknown id, including 0, falls back to row 0; an empty list selects nothing.
    int row = Data->RowOf(paymentId);
    if (row < 0 && Data->rowCount() > 0)
        row = 0;
    if (row >= 0)
        DataView->setCurrentIndex(Data->index(row, 0));
}

bool TfrmNoteTransfer::NewNoteOpening()
{
    TfrmNoteTransferEditor editor(this);
    editor.SetupNew();
    if (editor.exec() != QDialog::Accepted)
        return false;
    // Pending events are handled before the reload runs.
    QCoreApplication::processEvents();
    Reload();
    // The saved line is selected by the id the editor reports, not by the old row.
    Select(editor.SavedPaymentId());
    return true;
}

bool TfrmNoteTransfer::EditNoteOpening()
{
    const qint64 id = CurrentId();
    if (id == 0)
        return false;
    TfrmNoteTransferEditor editor(this);
    // CurrentId came from a row of Data, so RowOf finds a row here. SetupEdit can refuse, for
    // example on a bad stored date, and then nothing opens.
    if (!editor.SetupEdit(Data->Lines().at(Data->RowOf(id))))
        return false;
    if (editor.exec() != QDialog::Accepted)
        return false;
    QCoreApplication::processEvents();
    Reload();
    Select(editor.SavedPaymentId());
    return true;
}

void TfrmNoteTransfer::DeleteNoteOpening()
{
    const qint64 id = CurrentId();
    // Nothing happens when there is no current line or the user declines ConfirmDelete.
    if (id == 0 || !ConfirmDelete())
        return;
    try {
        DeleteOpeningNote(id);
    } catch (const EOpeningRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.\n%1").arg(e.Message()),
                             Caption, TDialogs::Critical);
        return;
    }
    // The row is taken before Reload, then clamped. For example, deleting row 4 of 5 leaves 4 rows
    // and selects row 3.
    const int row = DataView->currentIndex().row();
    Reload();
    if (Data->rowCount() > 0)
        DataView->setCurrentIndex(Data->index(qMin(row, Data->rowCount() - 1), 0));
}

void ShowNoteTransfer()
{
    // Same right code that the 4105 opener registers for this window.
    if (PermissionDenied(4105))
        return;
    TfrmNoteTransfer window(QApplication::activeWindow());
    // If the first read fails, the error has been shown and the window never opens.
    if (window.Reload())
        window.exec();
}
