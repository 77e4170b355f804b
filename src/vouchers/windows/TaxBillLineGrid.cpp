#include "vouchers/windows/TaxBillLineGrid.h"

#include "base/Dialogs.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

constexpr int RowCount = 4;
constexpr int RowHeight = 22;
const int ColumnWidths[TaxBillColumnCount] = {24, 24, 170, 50, 66, 74, 66};

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The line's text of the column; const for a const line.
template<typename TLine> auto *Cell(TLine &line, int column)
{
    decltype(&line.Month) const texts[TaxBillColumnCount] = {
        &line.Month, &line.Date, &line.Name, &line.Quantity, &line.UnitPrice, &line.Price, &line.Tax};
    return texts[column];
}

} // namespace

// The grid's cell editor hands its keys to the grid first: Enter, Tab and Esc lead out of the cell as the
// grid decides, not from cell to cell as a table does.
class TTaxBillCellDelegate : public QStyledItemDelegate
{
public:
    using TKeyHandler = std::function<bool(QWidget *editor, QKeyEvent *key)>;

    TTaxBillCellDelegate(QObject *parent, TKeyHandler onKey)
        : QStyledItemDelegate(parent)
        , m_onKey(std::move(onKey))
    {}

    // The editor's text goes into its cell and the editor closes.
    void Finish(QWidget *editor)
    {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *editor = qobject_cast<QWidget *>(object);
            if (editor && m_onKey(editor, static_cast<QKeyEvent *>(event)))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TKeyHandler m_onKey;
};

TTaxBillLineGrid::TTaxBillLineGrid(const QString &caption, QWidget *parent)
    : QTableWidget(RowCount, TaxBillColumnCount, parent)
    , m_caption(caption)
{
    setHorizontalHeaderLabels({QStringLiteral("월"), QStringLiteral("일"), QStringLiteral("품목규격"),
                               QStringLiteral("수량"), QStringLiteral("단가"), QStringLiteral("공급가액"),
                               QStringLiteral("세액")});
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < TaxBillColumnCount; ++column)
        setColumnWidth(column, ColumnWidths[column]);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(horizontalHeader()->sizeHint().height() + RowCount * RowHeight + 2 * frameWidth());
    // Tab leaves the grid for the next field; Enter moves from cell to cell.
    setTabKeyNavigation(false);
    m_cellDelegate = new TTaxBillCellDelegate(
        this, [this](QWidget *editor, QKeyEvent *key) { return CellEditorKey(editor, key); });
    setItemDelegate(m_cellDelegate);
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < TaxBillColumnCount; ++column)
            setItem(row, column, new QTableWidgetItem);
    for (int column = ColQuantity; column <= ColTax; ++column)
        for (int row = 0; row < RowCount; ++row)
            item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *changed) {
        if (changed->column() >= ColQuantity)
            m_uncheckedCell = {changed->row(), changed->column()};
    });
}

void TTaxBillLineGrid::SetFigureTaker(TFigureTaker taker)
{
    m_takeFigure = std::move(taker);
}

void TTaxBillLineGrid::ShowLines(const TTaxBillLines &bill)
{
    // Lines shown are no typing to check.
    const QSignalBlocker quiet(this);
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < TaxBillColumnCount; ++column)
            item(row, column)->setText(*Cell(bill.Lines[row], column));
}

void TTaxBillLineGrid::ReadLines(TTaxBillLines &bill) const
{
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < TaxBillColumnCount; ++column)
            *Cell(bill.Lines[row], column) = item(row, column)->text();
}

bool TTaxBillLineGrid::TakeCell(int row, int column)
{
    m_uncheckedCell = {-1, -1};
    if (column < ColQuantity || !m_takeFigure)
        return true;
    const QString refused = m_takeFigure(row, column);
    if (refused.isEmpty())
        return true;
    m_uncheckedCell = {row, column};
    TDialogs::MessageBox(refused, m_caption, TDialogs::Warning);
    EditCell(row, column); // the typed text stays in the cell
    return false;
}

void TTaxBillLineGrid::CommitOpenCell()
{
    const QModelIndex at = currentIndex();
    if (QWidget *editor = at.isValid() ? indexWidget(at) : nullptr)
        m_cellDelegate->Finish(editor);
}

bool TTaxBillLineGrid::FinishCellEdit()
{
    CommitOpenCell();
    // A figure typed and left by any key other than Enter is checked and computed as Enter does.
    if (m_uncheckedCell.first < 0)
        return true;
    return TakeCell(m_uncheckedCell.first, m_uncheckedCell.second);
}

void TTaxBillLineGrid::ForgetTyping()
{
    m_uncheckedCell = {-1, -1};
}

bool TTaxBillLineGrid::CellEditorKey(QWidget *editor, QKeyEvent *key)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return false;
    if (IsEnter(key)) {
        m_cellDelegate->Finish(editor);
        EnterInCell(at.row(), at.column());
        return true;
    }
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (tab && (key->modifiers() & Qt::ControlModifier)) {
        emit PageStepAsked(forward ? 1 : -1);
        return true;
    }
    if (tab) {
        m_cellDelegate->Finish(editor);
        if (TakeCell(at.row(), at.column()))
            focusNextPrevChild(forward);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        m_cellDelegate->Finish(editor);
        emit CloseAsked();
        return true;
    }
    return false;
}

void TTaxBillLineGrid::EnterInCell(int row, int column)
{
    if (!TakeCell(row, column))
        return;
    if (column < TaxBillColumnCount - 1)
        ++column;
    else if (row < RowCount - 1) {
        ++row;
        column = 0;
    }
    EditCell(row, column);
}

void TTaxBillLineGrid::EditCell(int row, int column)
{
    // The focus first: the grid taking it back from an editor opened before would close that editor.
    setFocus();
    setCurrentCell(row, column);
    OpenCellEditor();
    // The editor just closed is released only after this returns; should it have taken the new one with it,
    // the cell is opened again then.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            OpenCellEditor();
    });
}

void TTaxBillLineGrid::OpenCellEditor()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return;
    if (!indexWidget(at))
        edit(at);
    if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(at))) {
        editor->setFocus();
        editor->selectAll();
    }
}

void TTaxBillLineGrid::keyPressEvent(QKeyEvent *event)
{
    if (!IsEnter(event)) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    const QModelIndex at = currentIndex();
    if (at.isValid())
        EnterInCell(at.row(), at.column());
}

void TTaxBillLineGrid::focusInEvent(QFocusEvent *event)
{
    // Reached by Tab or Shift+Tab, the grid opens its current cell for typing, as Enter does.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        if (!currentIndex().isValid())
            setCurrentCell(0, 0);
        OpenCellEditor();
    }
    QTableWidget::focusInEvent(event);
}
