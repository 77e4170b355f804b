/*
 * Builds and runs the modal VAT treatment picker: one table row per entry of TaxTypeRows(), a
 * read-only search box the caller fills, and F3 to jump to the next match. SelectTaxType opens the
 * dialog on the caller's 1-based row, runs FindNext first when a search text is given, and on
 * acceptance writes the 1-based current row back. TTaxTypeDelegate draws each cell's text itself
 * so the text can be inset and the rate right-aligned. keyPressEvent makes Enter accept unless
 * "취소" has the focus.
 */
#include "masters/windows/SelectTaxType.h"

#include "base/Dialogs.h"
#include "masters/services/PickLists.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The third column; the delegate's alignment test and the item fill both use this index.
constexpr int RateColumn = 2;

// Cells drawn 2 pixels in from the left (the rate from the right) and 2 below the top.
class TTaxTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The copy is filled from the model so its text can be kept and then cleared. The style
        // then draws the background, selection and focus without text, and the text is drawn once
        // below instead of twice.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        // On a selected row the highlighted-text colour keeps the text readable against the
        // selection background.
        const bool selected = option.state & QStyle::State_Selected;
        // Saved and restored so the pen set here does not carry over to later painting of other
        // cells.
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Insets 2 pixels left, top and right and none at the bottom: a cell at (0,0) sized 40 by
        // 20 draws its text from (2,2) in an area 36 wide and 18 high.
        const QRect area = option.rect.adjusted(2, 2, -2, 0);
        const Qt::Alignment align = index.column() == RateColumn ? Qt::AlignRight : Qt::AlignLeft;
        painter->drawText(area, int(align | Qt::AlignTop), text);
        painter->restore();
    }
};

} // namespace

TfrmSelectTaxType::TfrmSelectTaxType(const QString &title, const QString &search, int row, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectTaxType"));
    setWindowTitle(QStringLiteral("세액처리방법 선택"));
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    lblPrompt = new QLabel(title.isEmpty() ? QStringLiteral("부가세계산방법을 선택하세요.") : title, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    eFind = new QLineEdit(search, this);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setReadOnly(true);
    eFind->setFocusPolicy(Qt::NoFocus);

    const QList<TTaxTypeRow> &rows = TaxTypeRows();
    DataView = new QTableWidget(int(rows.size()), 3, this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->horizontalHeader()->hide();
    DataView->verticalHeader()->hide();
    // This row height of 20 is also used for the table's fixed height below.
    DataView->verticalHeader()->setDefaultSectionSize(20);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setTabKeyNavigation(false);
    DataView->setItemDelegate(new TTaxTypeDelegate(DataView));
    // No scroll bars: the fixed size below shows every row and column at once.
    DataView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DataView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < int(rows.size()); ++r) {
        DataView->setItem(r, 0, new QTableWidgetItem(rows.at(r).Code));
        DataView->setItem(r, 1, new QTableWidgetItem(rows.at(r).Name));
        DataView->setItem(r, RateColumn, new QTableWidgetItem(rows.at(r).Rate));
    }
    DataView->setColumnWidth(0, 40);
    DataView->setColumnWidth(1, 140);
    DataView->setColumnWidth(RateColumn, 80);
    // Width is the three column widths, 40 + 140 + 80 = 260, plus the frame on both sides; height
    // is 20 per row plus the frame, since both headers are hidden. With a frame width of 1, five
    // rows give 262 by 102.
    DataView->setFixedSize(40 + 140 + 80 + 2 * DataView->frameWidth(),
                           int(rows.size()) * 20 + 2 * DataView->frameWidth());
    // The caller's row is 1-based: row 3 makes table row 2 current; 0, a negative row or one past
    // the last row falls back to the first row.
    DataView->setCurrentCell(row > 0 && row <= int(rows.size()) ? row - 1 : 0, 0);
    connect(DataView, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // Neither button takes Enter as an auto-default; keyPressEvent decides what Enter does.
    btnSelect->setAutoDefault(false);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Active anywhere in the dialog, since the search box itself cannot take the focus.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TfrmSelectTaxType::FindNext);

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("검색:"), this));
    findRow->addWidget(eFind, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    // The dialog is held at its layout's size, which follows the table's fixed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblPrompt);
    layout->addLayout(findRow);
    layout->addWidget(DataView);
    layout->addLayout(buttons);

    DataView->setFocus();
}

void TfrmSelectTaxType::FindNext()
{
    // A negative result means no row holds the text; the current row is then left as it was.
    const int found = FindNextTaxType(DataView->currentRow(), eFind->text());
    if (found < 0) {
        TDialogs::ShowMessage(QStringLiteral("일치하는 자료를 찾을 수 없습니다."));
        return;
    }
    // Keeps the current column when there is one, else column 0.
    DataView->setCurrentCell(found, DataView->currentColumn() < 0 ? 0 : DataView->currentColumn());
    DataView->setFocus();
}

int TfrmSelectTaxType::SelectedRow() const
{
    // Turns the 0-based table row into the 1-based numbering the constructor takes; with no
    // current row this gives 0.
    return DataView->currentRow() + 1;
}

void TfrmSelectTaxType::keyPressEvent(QKeyEvent *event)
{
    // Enter picks, from the list or from "선택"; on "취소" it cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter on "취소" cancels; anywhere else it accepts the current row.
        if (btnCancel->hasFocus())
            reject();
        else
            accept();
        return;
    }
    // Other keys, Escape among them, get the standard dialog handling.
    QDialog::keyPressEvent(event);
}

// row is read for the preselection and written only when the dialog is accepted; the second
// parameter is ignored.
bool SelectTaxType(const QString &title, const QString & /*unused*/, const QString &search, int &row)
{
    TfrmSelectTaxType form(title, search, row, QApplication::activeWindow());
    // Searched before the dialog shows, starting from the preselected row; with no match the
    // message appears first.
    if (!search.isEmpty())
        form.FindNext();
    if (form.exec() != QDialog::Accepted)
        return false;
    row = form.SelectedRow();
    return true;
}
