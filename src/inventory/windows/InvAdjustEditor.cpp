/*
 * Edits the stock adjustment of one date in a grid with one row per item (or only the adjusted
 * items), showing the current quantity, the adjusted quantity, the price and the resulting
 * quantity. LoadStockAdjustmentGrid reads the rows and the remark for the picker's date inside a
 * report snapshot and fills the grid. Edits to quantity and price cells are parsed, stored as raw
 * Currency values and the resulting quantity is recomputed. SaveStockAdjustment checks every
 * figure, asks before overwriting the adjustment of another date, writes through the service and
 * accepts the dialog. The ToSave state taken after the first load is kept in m_shown and compared
 * with the current one to tell whether anything is unsaved, while m_updating keeps the cell
 * handler out of the code's own cell writes.
 */
#include "inventory/windows/InvAdjustEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/ModallessDlg.h"
#include "services/ReportSnapshot.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

const QString Caption = QStringLiteral("재고조정");

const QStringList Titles{QString(),
                         QStringLiteral("상품코드"),
                         QStringLiteral("품목명"),
                         QStringLiteral("규격"),
                         QStringLiteral("상세규격"),
                         QStringLiteral("현재수량"),
                         QStringLiteral("조정수량"),
                         QStringLiteral("단가"),
                         QStringLiteral("조정후수량")};
// Titles and Widths are indexed by the column constants, one entry per grid column; the hidden
// item id column's width is never applied.
const int Widths[] = {0, 66, 136, 136, 64, 64, 64, 64, 64};

// The cell editors take quantities and prices: digits, not Hangul composition.
class TNumberDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The base editor is kept and only its input method is switched off, so typing a figure
        // does not start in Hangul composition.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        ImeOff(editor);
        return editor;
    }
};

// The number a cell holds is its raw Currency in Qt::UserRole, not its text; a missing item counts
// as zero.
Currency CellValue(const QTableWidgetItem *item)
{
    return item ? Currency::fromRaw(item->data(Qt::UserRole).toLongLong()) : Currency();
}

} // namespace

TfrmInvAdjustEditor::TfrmInvAdjustEditor(const QDate &openedFor, QWidget *parent)
    : TChangeHoldingDialog(parent)
    , m_openedFor(openedFor)
{
    setObjectName(QStringLiteral("frmInvAdjustEditor"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new QLabel(QStringLiteral("조정일자"), this));
    // A new adjustment (invalid date) starts at today.
    Entered = new TDatePicker(openedFor.isValid() ? openedFor : QDate::currentDate(), this);
    Entered->setObjectName(QStringLiteral("Entered"));
    Entered->setFixedWidth(110);
    head->addWidget(Entered);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("적요(조정사유)"), this));
    Remark = new QLineEdit(this);
    Remark->setObjectName(QStringLiteral("Remark"));
    head->addWidget(Remark, 1);
    head->addSpacing(12);
    lblFind = new TClickLabel(QStringLiteral("<u>품목 찾기</u>"), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    lblFind->setToolTip(QStringLiteral("품목을 찾습니다. (Ctrl+F)"));
    head->addWidget(lblFind);

    ItemView = new QTableWidget(0, ColumnCount, this);
    ItemView->setObjectName(QStringLiteral("ItemView"));
    ItemView->setHorizontalHeaderLabels(Titles);
    ItemView->setColumnHidden(ColItemId, true);
    for (int column = ColAlias; column < ColumnCount; ++column)
        ItemView->setColumnWidth(column, Widths[column]);
    ItemView->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit, but only the quantity and price cells get the
    // editable flag, so the other cells ignore it.
    ItemView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    ItemView->setWordWrap(false);
    ItemView->verticalHeader()->hide();
    ItemView->verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
    ItemView->horizontalHeader()->setSectionsClickable(true);
    ItemView->horizontalHeader()->setHighlightSections(false);
    ItemView->setItemDelegate(new TNumberDelegate(ItemView));
    ItemView->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("확인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(ItemView, 1);
    layout->addLayout(buttons);
    resize(740, 520);

    // The grid follows the dates entered, not those a date passes through while it is typed.
    connect(Entered, &TDatePicker::DateEntered, this, [this](const QDate &date) {
        // Before the first load the signal is ignored, and the date already loaded is not read
        // again; a reload replaces the grid and drops any figures typed for the previous date.
        if (m_loaded && date != m_loadedDate)
            LoadStockAdjustmentGrid();
    });
    connect(ItemView, &QTableWidget::itemChanged, this, &TfrmInvAdjustEditor::ItemViewCellChanged);
    connect(ItemView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmInvAdjustEditor::SortByColumn);
    connect(lblFind, &TClickLabel::clicked, this, &TfrmInvAdjustEditor::FindItem);
    auto *find = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), ItemView);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &TfrmInvAdjustEditor::FindItem);
    auto *again = new QShortcut(QKeySequence(Qt::Key_F3), ItemView);
    again->setContext(Qt::WidgetWithChildrenShortcut);
    connect(again, &QShortcut::activated, this, &TfrmInvAdjustEditor::FindNext);
    connect(btnOK, &QPushButton::clicked, this, &TfrmInvAdjustEditor::SaveStockAdjustment);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInvAdjustEditor::CloseUnasked);
}

// The base show runs first; the grid is read here only when EditStockAdjustment or a print has not
// already read it.
void TfrmInvAdjustEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        LoadStockAdjustmentGrid();
}

// The item must already exist at row and column; both the raw value and its formatted text are
// written so that Rows and StringGrid agree.
void TfrmInvAdjustEditor::SetNumber(int row, int column, Currency value)
{
    QTableWidgetItem *item = ItemView->item(row, column);
    item->setData(Qt::UserRole, QVariant::fromValue(value.raw()));
    item->setText(FormatAmount(value));
}

bool TfrmInvAdjustEditor::LoadStockAdjustmentGrid()
{
    // m_loaded and m_loadedDate are set before reading, so a DateEntered for the same date during
    // the read does not start a second load.
    m_loaded = true;
    const QDate date = Entered->date();
    m_loadedDate = date;
    QList<TInvAdjustRow> rows;
    bool failed = false;
    {
        // The progress window and wait cursor live only in this block, so they are gone before the
        // grid is filled or returned to.
        TModallessDlg progress;
        progress.Show(Caption, QStringLiteral("재고목록을 읽고 있습니다.\n잠시만 기다려 주십시오."));
        const TWaitCursor wait;
        try {
            // The stock comes from the kept stock totals: one taken away is made again as the reports do.
            QString remark;
            bool stored = false;
            BuildReportInSnapshot([&] {
                stored = ReadStockAdjustmentRemark(date, remark);
                rows = LoadStockAdjustmentRows(date, m_adjustedOnly);
            });
            // The remark is replaced only when one is stored for the date; otherwise the typed
            // text stays.
            if (stored)
                Remark->setText(remark);
        } catch (const EDatabaseError &e) {
            progress.Close();
            TDialogs::MessageBox(
                QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), Caption,
                TDialogs::Warning);
            // After an error rows stays empty, so the grid below is cleared and the load returns
            // false.
            failed = true;
        }
    }

    const QColor tint = DarkenColor(palette().color(QPalette::Button), 90);
    // Suppresses ItemViewCellChanged while the cells are created and filled.
    m_updating = true;
    // Setting the count to 0 first deletes every old item, so each row gets fresh items with the
    // flags set below.
    ItemView->setRowCount(0);
    ItemView->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TInvAdjustRow &row = rows.at(r);
        const QStringList texts{QString::number(row.ItemId), row.Alias, row.ItemName, row.SubItemName,
                                row.ShortName};
        for (int column = 0; column < ColumnCount; ++column) {
            // The first five columns take the text of the record; the four number columns start
            // empty and are filled by SetNumber.
            auto *item = new QTableWidgetItem(column < int(texts.size()) ? texts.at(column) : QString());
            const bool editable = column == ColQuantity || column == ColPrice;
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (editable)
                item->setBackground(tint);
            if (column >= ColBefore)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ItemView->setItem(r, column, item);
        }
        SetNumber(r, ColBefore, row.Before);
        SetNumber(r, ColQuantity, row.Quantity);
        SetNumber(r, ColPrice, row.Price);
        SetNumber(r, ColAfter, row.After());
    }
    m_updating = false;
    // The rows come back in the service's order, so the next header click sorts ascending.
    m_sortColumn = -1;
    if (ItemView->rowCount() > 0)
        ItemView->setCurrentCell(0, ColAlias);
    // Taken once, after the first load; later loads for another date are compared against that
    // first state.
    if (!m_shown)
        m_shown = ToSave();
    return !failed;
}

void TfrmInvAdjustEditor::ItemViewCellChanged(QTableWidgetItem *item)
{
    // Only quantity and price cells are handled, and not while the code itself writes cells.
    if (m_updating || !item || (item->column() != ColQuantity && item->column() != ColPrice))
        return;
    const TFigure typed = ParseFigure(item->text(), TFigureRule::Amount());
    if (!typed.Ok) {
        // The typed text stays in the cell, and the save refuses it until it is corrected.
        TDialogs::MessageBox(typed.Error, Caption, TDialogs::Warning);
        ItemView->setCurrentItem(item);
        return;
    }
    // SetNumber rewrites the text, which raises itemChanged again; m_updating stops that from
    // being parsed a second time.
    m_updating = true;
    const int row = item->row();
    const Currency value = typed.Value;
    SetNumber(row, item->column(), value);
    if (item->column() == ColQuantity)
        SetNumber(row, ColAfter, CellValue(ItemView->item(row, ColBefore)) + value);
    m_updating = false;
}

TfrmInvAdjustEditor::TToSave TfrmInvAdjustEditor::ToSave() const
{
    TToSave toSave;
    toSave.Remark = Remark->text();
    for (const TInvAdjustRow &row : Rows()) {
        // Only lines with a non-zero adjustment count, so rows left at zero never make the dialog
        // hold changes.
        if (row.Quantity != Currency())
            toSave.Lines.append({row.ItemId, row.Quantity.raw(), row.Price.raw()});
    }
    // The order of the grid is only how it is looked at.
    std::sort(toSave.Lines.begin(), toSave.Lines.end());
    // The date is kept only with at least one line, so changing the date of an empty adjustment is
    // not a change.
    if (!toSave.Lines.isEmpty())
        toSave.Date = Entered->date();
    return toSave;
}

bool TfrmInvAdjustEditor::HoldsChanges() const
{
    // Before the first load there is no snapshot, and nothing counts as changed.
    return m_shown && ToSave() != *m_shown;
}

bool TfrmInvAdjustEditor::ConfirmClose()
{
    // The editor open in the current cell (the grid places no other widgets in its cells).
    if (QWidget *editor = ItemView->indexWidget(ItemView->currentIndex()))
        emit ItemView->itemDelegate()->commitData(editor);
    return TChangeHoldingDialog::ConfirmClose();
}

QList<TInvAdjustRow> TfrmInvAdjustEditor::Rows() const
{
    QList<TInvAdjustRow> rows;
    for (int r = 0; r < ItemView->rowCount(); ++r) {
        TInvAdjustRow row;
        // The item id is read from the hidden column's text and the figures from the raw values,
        // so a cell whose typed text was refused still holds its last accepted number.
        row.ItemId = ItemView->item(r, ColItemId)->text().toInt();
        row.Alias = ItemView->item(r, ColAlias)->text();
        row.ItemName = ItemView->item(r, ColItemName)->text();
        row.SubItemName = ItemView->item(r, ColSubItemName)->text();
        row.ShortName = ItemView->item(r, ColShortName)->text();
        row.Before = CellValue(ItemView->item(r, ColBefore));
        row.Quantity = CellValue(ItemView->item(r, ColQuantity));
        row.Price = CellValue(ItemView->item(r, ColPrice));
        rows << row;
    }
    return rows;
}

std::unique_ptr<QStandardItemModel> TfrmInvAdjustEditor::StringGrid() const
{
    // One row more than the grid: row 0 takes the titles and each grid row r goes to r + 1, the
    // hidden id column included.
    auto grid = std::make_unique<QStandardItemModel>(ItemView->rowCount() + 1, int(ColumnCount));
    for (int column = 0; column < ColumnCount; ++column) {
        grid->setData(grid->index(0, column), Titles.at(column));
        for (int r = 0; r < ItemView->rowCount(); ++r)
            grid->setData(grid->index(r + 1, column), ItemView->item(r, column)->text());
    }
    return grid;
}

bool TfrmInvAdjustEditor::FiguresReadable()
{
    for (int r = 0; r < ItemView->rowCount(); ++r) {
        // Each quantity and price text is parsed again with an optional rule; the first that fails
        // is reported and made current, and the save stops there.
        for (const int column : {ColQuantity, ColPrice}) {
            QTableWidgetItem *item = ItemView->item(r, column);
            const TFigure typed =
                ParseFigure(item ? item->text() : QString(), TFigureRule::Amount().Optional());
            if (!typed.Ok) {
                TDialogs::MessageBox(typed.Error, Caption, TDialogs::Warning);
                ItemView->setFocus();
                ItemView->setCurrentItem(item);
                return false;
            }
        }
    }
    return true;
}

bool TfrmInvAdjustEditor::SaveStockAdjustment()
{
    if (!FiguresReadable())
        return false;
    const QList<TInvAdjustRow> rows = Rows();
    const QDate date = Entered->date();
    // A save needs at least one row with an adjusted quantity.
    if (CountAdjustedRows(rows) == 0) {
        TDialogs::MessageBox(QStringLiteral("조정수량을 입력한 상품이 없어 저장할 내용이 없습니다."), Caption,
                             TDialogs::Warning);
        ItemView->setFocus();
        return false;
    }
    int count = 0;
    QString failure;
    try {
        // Only a save to a date other than the one opened can overwrite another adjustment;
        // refusing closes the dialog without asking, and what was entered is not saved.
        if (date != m_openedFor && StockAdjustmentExists(date) &&
            TDialogs::MessageBox(
                QStringLiteral("같은 조정일자의 재고조정자료가 있습니다.\n겹쳐쓰시겠습니까?"),
                QStringLiteral("겹쳐쓰기 확인"), TDialogs::Warning,
                TDialogs::Yes | TDialogs::No) != TDialogs::Yes) {
            CloseUnasked();
            return false;
        }
        TModallessDlg progress;
        progress.Show(
            Caption,
            QStringLiteral("다음 상품에 대한 재고조정 자료를 작성하고 있습니다.\n잠시만 기다려 주십시오."));
        // The service receives both the date opened and the date chosen, with the rows, and
        // reports each row it writes so the progress window shows its code and names.
        count = ::SaveStockAdjustment(
            m_openedFor, date, Remark->text(), rows, [&progress](const TInvAdjustRow &row) {
                progress.SetStatus(QStringLiteral("(%1)%2 %3").arg(row.Alias, row.ItemName, row.SubItemName));
            });
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    }
    if (!failure.isEmpty()) {
        TDialogs::MessageBox(QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(failure),
                             Caption, TDialogs::Warning);
        return false;
    }
    // Set before accept so that OpenedFor gives EditStockAdjustment the date just saved; the
    // dialog hides before the count is shown.
    m_openedFor = date;
    accept();
    TDialogs::MessageBox(QStringLiteral("%1개 상품 재고조정되었습니다.\n\n정확한 원가산출을 위해, "
                                        "조정이 된 상품은 상품원가재계산을 실행하기를 권장합니다.")
                             .arg(count),
                         Caption, TDialogs::Information);
    return true;
}

void TfrmInvAdjustEditor::FindItem()
{
    // The input starts from the last search text; cancelling leaves everything as it was.
    QString text = m_lastSearch;
    if (!ShowInputDialog(QStringLiteral("상품 찾기"),
                         QStringLiteral("검색할 상품의 코드나 품목명,규격을 입력하세요."), text))
        return;
    Find(text);
}

void TfrmInvAdjustEditor::FindNext()
{
    if (m_lastSearch.isEmpty())
        FindItem();
    else
        Find(m_lastSearch);
}

bool TfrmInvAdjustEditor::Find(const QString &text)
{
    m_lastSearch = text;
    // The search runs from the row after the current one to the end without wrapping,
    // case-sensitive, over the id, code, name and specification joined with '|'.
    for (int r = ItemView->currentRow() + 1; r < ItemView->rowCount(); ++r) {
        const QString line =
            QStringList{ItemView->item(r, ColItemId)->text(), ItemView->item(r, ColAlias)->text(),
                        ItemView->item(r, ColItemName)->text(), ItemView->item(r, ColSubItemName)->text()}
                .join(QLatin1Char('|'));
        if (line.contains(text, Qt::CaseSensitive)) {
            ItemView->setCurrentCell(r, ColAlias);
            ItemView->scrollToItem(ItemView->item(r, ColAlias));
            return true;
        }
    }
    // Nothing found leaves the current cell where it was.
    TDialogs::MessageBox(QStringLiteral("'%1'을(를) 찾을 수 없습니다.").arg(text), Caption,
                         TDialogs::Information);
    return false;
}

void TfrmInvAdjustEditor::SortByColumn(int column)
{
    // Only the code, name and specification columns sort.
    if (column < ColAlias || column > ColSubItemName)
        return;
    // A second click on the same column turns ascending into descending, and any other click
    // starts ascending: code, code, code gives ascending, descending, ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    ItemView->sortItems(column, m_sortOrder);
}

bool TfrmInvAdjustEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ItemView) {
        if (event->type() == QEvent::FocusIn) {
            ImeOff(ItemView);
            // Gaining focus moves the current cell off the hidden id column onto the code of the
            // same row, or of row 0 when none is current.
            if (ItemView->rowCount() > 0 && ItemView->currentColumn() < ColAlias)
                ItemView->setCurrentCell(std::max(0, ItemView->currentRow()), ColAlias);
        } else if (event->type() == QEvent::FocusOut) {
            ImeRestore(ItemView);
        }
    }
    return QDialog::eventFilter(watched, event);
}

int EditStockAdjustment(const QDate &date, QDate *saved)
{
    // An invalid date opens the editor for a new adjustment.
    TfrmInvAdjustEditor editor(date, QApplication::activeWindow());
    // Read before the window shows: its progress window would otherwise run events in the middle of the
    // show.
    editor.LoadStockAdjustmentGrid();
    const int result = editor.exec();
    // The saved date is the one written on acceptance and invalid otherwise.
    if (saved)
        *saved = result == QDialog::Accepted ? editor.OpenedFor() : QDate();
    return result;
}
