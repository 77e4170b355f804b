/*
 * Edits the opening balances of the other receivables and payables in a modal dialog with one tab
 * and one grid per account type. Each type keeps its rows in m_rows, index 0 for type 1 and index
 * 1 for type 2, and the matching grid is redrawn from that list by Fill. Add and edit go through
 * the editor dialog and then AddRow or ChangeRow, which normalise the row, reject duplicates and
 * write it to the database before touching the list; delete writes first in the same way. LoadRows
 * must succeed before exec, as ShowReceivePayEtcTransfer does.
 */
#include "masters/windows/ReceivePayEtcTransfer.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "masters/windows/ReceivePayEtcTransferEditor.h"
#include "services/Permission.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("기타채권/채무 이월처리");

// The order of this enum is the column order, and it must match the fields and titles lists in
// MakeGrid; ColumnCount is the number of columns.
enum {
    ColGroupName,
    ColRefType,
    ColRefId,
    ColRefAlias,
    ColRefName,
    ColTrsDate,
    ColAmt,
    ColRecState,
    ColumnCount
};

QTableWidget *MakeGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableWidget(0, ColumnCount, parent);
    grid->setObjectName(QLatin1String(name));
    const QStringList fields = {QStringLiteral("groupname"), QStringLiteral("reftype"),
                                QStringLiteral("refid"),     QStringLiteral("refalias"),
                                QStringLiteral("refname"),   QStringLiteral("trsdate"),
                                QStringLiteral("amt"),       QStringLiteral("recstate")};
    const QStringList titles = {QStringLiteral("그룹명(계정)"), QStringLiteral("관련항목유형"),
                                QStringLiteral("관련항목번호"), QStringLiteral("관련항목코드"),
                                QStringLiteral("관련항목명"),   QStringLiteral("이월일자"),
                                QStringLiteral("금액"),         QStringLiteral("상태")};
    for (int column = 0; column < ColumnCount; ++column) {
        auto *title = new QTableWidgetItem(titles.at(column));
        // Each header item also carries its field name in the user role.
        title->setData(Qt::UserRole, fields.at(column));
        grid->setHorizontalHeaderItem(column, title);
    }
    // The type, the id and the state stay in the grid as hidden columns.
    for (const int hidden : {int(ColRefType), int(ColRefId), int(ColRecState)})
        grid->setColumnHidden(hidden, true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the editor dialog.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

void SetCell(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only the amount column is right-aligned.
    if (column == ColAmt)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

} // namespace

TfrmReceivePayEtcTransfer::TfrmReceivePayEtcTransfer(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReceivePayEtcTransfer"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(4);
    btnAdd = new QPushButton(QStringLiteral("추가"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = new QPushButton(QStringLiteral("수정"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete = new QPushButton(QStringLiteral("삭제"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton *button : {btnAdd, btnEdit, btnDelete}) {
        // With auto-default off, pressing Enter in the dialog does not trigger any of these
        // buttons.
        button->setAutoDefault(false);
        bar->addWidget(button);
    }
    bar->addStretch(1);
    layout->addLayout(bar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    grdReceivable = MakeGrid(PageControl1, "grdReceivable");
    grdPayable = MakeGrid(PageControl1, "grdPayable");
    PageControl1->addTab(grdReceivable, QStringLiteral("기타채권"));
    PageControl1->addTab(grdPayable, QStringLiteral("기타채무"));
    layout->addWidget(PageControl1, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmReceivePayEtcTransfer::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmReceivePayEtcTransfer::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmReceivePayEtcTransfer::btnDeleteClick);
    for (QTableWidget *grid : {grdReceivable, grdPayable}) {
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
            // The blank row of an empty list has no data, so double-clicking it opens nothing; the
            // check on btnEdit also keeps read-only books from opening the editor.
            if (!Rows(ActiveAccType()).isEmpty() && btnEdit->isEnabled())
                btnEditClick();
        });
    }
    // Books that can only be read show their balances; nothing can be entered, changed or deleted.
    for (QPushButton *button : {btnAdd, btnEdit, btnDelete})
        button->setEnabled(!DbReadOnly());
    resize(680, 420);
}

bool TfrmReceivePayEtcTransfer::LoadRows()
{
    try {
        // Both lists are read before either grid is filled, so a failure in the second read leaves
        // both grids unfilled and returns false.
        RowsOf(1) = ReadOtherBalances(1);
        RowsOf(2) = ReadOtherBalances(2);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return false;
    }
    Fill(1);
    Fill(2);
    return true;
}

int TfrmReceivePayEtcTransfer::ActiveAccType() const
{
    // Tab index 1 is the payables tab; any other index, including -1, counts as type 1.
    return PageControl1->currentIndex() == 1 ? 2 : 1;
}

QTableWidget *TfrmReceivePayEtcTransfer::ActiveGrid() const
{
    return GridOf(ActiveAccType());
}

void TfrmReceivePayEtcTransfer::Fill(int accType)
{
    QTableWidget *grid = GridOf(accType);
    const QList<TOtherBalanceRow> &rows = Rows(accType);
    // An empty list keeps one blank row whose state cell is empty.
    grid->clearContents();
    grid->setRowCount(qMax(1, int(rows.size())));
    for (int i = 0; i < rows.size(); ++i) {
        const TOtherBalanceRow &row = rows.at(i);
        SetCell(grid, i, ColGroupName, row.GroupName);
        SetCell(grid, i, ColRefType, QString::number(row.RefType));
        SetCell(grid, i, ColRefId, QString::number(row.RefId));
        SetCell(grid, i, ColRefAlias, row.RefAlias);
        SetCell(grid, i, ColRefName, row.RefName);
        SetCell(grid, i, ColTrsDate, row.TransactDate);
        SetCell(grid, i, ColAmt, row.Amount.toString());
        // Each filled row gets the state text "0".
        SetCell(grid, i, ColRecState, QStringLiteral("0"));
    }
    grid->resizeColumnsToContents();
    for (int column = 0; column < ColumnCount; ++column) {
        if (!grid->isColumnHidden(column))
            grid->setColumnWidth(column, grid->columnWidth(column) + 8);
    }
}

void TfrmReceivePayEtcTransfer::SelectRow(int accType, int index)
{
    QTableWidget *grid = GridOf(accType);
    // Indexes outside the grid are ignored, so -1 selects nothing.
    if (index >= 0 && index < grid->rowCount()) {
        grid->setCurrentCell(index, ColGroupName);
        grid->selectRow(index);
    }
}

int TfrmReceivePayEtcTransfer::SelectedIndex() const
{
    const int row = ActiveGrid()->currentRow();
    // On an empty list the grid still has its blank row 0, but 0 is not below a size of 0, so -1
    // is returned and nothing is edited or deleted.
    return row >= 0 && row < Rows(ActiveAccType()).size() ? row : -1;
}

bool TfrmReceivePayEtcTransfer::AddRow(TOtherBalanceRow row)
{
    const int accType = ActiveAccType();
    // The row is normalised before the duplicate check, so the comparison uses the stored form.
    NormalizeOtherBalance(row);
    // -1 excludes no row from the comparison; on a match the existing row is selected instead.
    const int duplicate = FindOtherBalanceDuplicate(Rows(accType), row, -1);
    if (duplicate >= 0) {
        TDialogs::ShowMessage(QStringLiteral("중복"));
        SelectRow(accType, duplicate);
        return false;
    }
    try {
        InsertOtherBalance(accType, row);
    } catch (const EOpeningRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        return false;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(OpeningSaveError(e.Message()), Caption, TDialogs::Critical);
        return false;
    }
    // The list changes only after the write has succeeded, so the grid never shows a row the
    // database does not hold.
    RowsOf(accType).append(row);
    Fill(accType);
    SelectRow(accType, int(Rows(accType).size()) - 1);
    return true;
}

bool TfrmReceivePayEtcTransfer::ChangeRow(int index, TOtherBalanceRow row)
{
    const int accType = ActiveAccType();
    if (index < 0 || index >= Rows(accType).size())
        return false;
    NormalizeOtherBalance(row);
    // The row being edited is excluded, so saving it unchanged does not count as a duplicate of
    // itself.
    const int duplicate = FindOtherBalanceDuplicate(Rows(accType), row, index);
    if (duplicate >= 0) {
        TDialogs::ShowMessage(QStringLiteral("중복"));
        SelectRow(accType, duplicate);
        return false;
    }
    // The stored row's key is kept whatever key the entered row holds, so the update targets the
    // row that was selected.
    row.PKId = Rows(accType).at(index).PKId;
    try {
        UpdateOtherBalance(accType, row);
    } catch (const EOpeningRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        return false;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(OpeningSaveError(e.Message()), Caption, TDialogs::Critical);
        return false;
    }
    RowsOf(accType)[index] = row;
    Fill(accType);
    SelectRow(accType, index);
    return true;
}

void TfrmReceivePayEtcTransfer::btnAddClick()
{
    TfrmReceivePayEtcTransferEditor editor(ActiveAccType(), this);
    editor.SetupNew();
    if (editor.exec() == QDialog::Accepted)
        AddRow(editor.Entered());
}

void TfrmReceivePayEtcTransfer::btnEditClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    TfrmReceivePayEtcTransferEditor editor(ActiveAccType(), this);
    // The editor starts from the selected row; the tab cannot change while the modal editor is
    // open.
    editor.SetupEdit(Rows(ActiveAccType()).at(index));
    if (editor.exec() == QDialog::Accepted)
        ChangeRow(index, editor.Entered());
}

void TfrmReceivePayEtcTransfer::btnDeleteClick()
{
    const int accType = ActiveAccType();
    const int index = SelectedIndex();
    if (index < 0)
        return;
    try {
        // The row is removed from the database by its key before it is removed from the list and
        // the grid.
        DeleteOtherBalance(Rows(accType).at(index).PKId);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.\n%1").arg(e.Message()),
                             Caption, TDialogs::Critical);
        return;
    }
    RowsOf(accType).removeAt(index);
    Fill(accType);
    // The selection stays at the same index, or moves to the new last row: deleting index 2 of 3
    // rows selects 1, and deleting the only row gives -1, so nothing is selected.
    SelectRow(accType, qMin(index, int(Rows(accType).size()) - 1));
}

void ShowReceivePayEtcTransfer()
{
    if (PermissionDenied(4107))
        return;
    // The dialog lives on the stack under the active window and is destroyed on return; exec runs
    // only when both lists could be read.
    TfrmReceivePayEtcTransfer window(QApplication::activeWindow());
    if (window.LoadRows())
        window.exec();
}
