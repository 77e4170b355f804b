/*
 * The editor for one item line of a quote, bound by reference to the caller's line vector and
 * current index, so each save adds or replaces a TQuoteLine in them directly. Picking an item
 * fills its name, spec, unit and the last price for the customer. Enter and F12 in the item,
 * quantity and price boxes drive the picks and move the focus. SaveLine checks the figures,
 * computes the line for the tax type and emits LineSaved. AddQuoteLine and EditQuoteLine run the
 * dialog modally, and DeleteQuoteLine removes the current line after the delete question.
 */
#include "vouchers/windows/QuoteItemEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/UnitPricePicker.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "vouchers/windows/EditorParts.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("견적");

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Uses the shared dmBLL when it exists, otherwise a temporary TdmBLL; the date and price type it
// reports are dropped, and only the price is kept.
bool LastPrice(int customerId, int itemId, Currency &price)
{
    QDate date;
    QString priceType;
    if (dmBLL)
        return dmBLL->LastPrice(customerId, itemId, date, price, priceType);
    return TdmBLL().LastPrice(customerId, itemId, date, price, priceType);
}

} // namespace

// m_lines and m_current are references to the caller's vector and index, so they must outlive the
// dialog; saves write straight into them.
TfrmQuoteItemEditor::TfrmQuoteItemEditor(int customerId, int taxType, std::vector<TQuoteLine> &lines,
                                         int &current, QWidget *parent)
    : TLineDialog(parent)
    , m_customerId(customerId)
    , m_taxType(taxType)
    , m_lines(lines)
    , m_current(current)
{
    setObjectName(QStringLiteral("frmQuoteItemEditor"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(8);
    AddTitleHeader(this, outer, QStringLiteral("견적 상품"))->addStretch(1);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(12, 0, 12, 0);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    // Each call appends a caption and its field below the rows already in the grid, so the order
    // of the calls below sets the order on screen.
    const auto row = [fields, this](const QString &caption, QWidget *field) {
        const int r = fields->rowCount();
        fields->addWidget(new QLabel(caption, this), r, 0);
        fields->addWidget(field, r, 1);
    };
    eItem = new QLineEdit(this);
    eItem->setObjectName(QStringLiteral("eItem"));
    eItem->setMinimumWidth(240);
    btnFindItem = FieldButton(this, QStringLiteral("btnFindItem"), false);
    row(QStringLiteral("견적 상품은?"), WithButton(this, eItem, btnFindItem));
    eSubItem = new QLineEdit(this);
    eSubItem->setObjectName(QStringLiteral("eSubItem"));
    row(QStringLiteral("규격"), eSubItem);
    eQuantity = new QLineEdit(this);
    eQuantity->setObjectName(QStringLiteral("eQuantity"));
    eQuantity->setAlignment(Qt::AlignRight);
    lblStockUnit = new QLabel(this);
    lblStockUnit->setObjectName(QStringLiteral("lblStockUnit"));
    lblStockUnit->setMinimumWidth(40);
    row(QStringLiteral("견적수량은?"), WithUnit(this, eQuantity, lblStockUnit));
    eUnitPrice = new QLineEdit(this);
    eUnitPrice->setObjectName(QStringLiteral("eUnitPrice"));
    eUnitPrice->setAlignment(Qt::AlignRight);
    btnFindUnitPrice = FieldButton(this, QStringLiteral("btnFindUnitPrice"), false);
    row(QStringLiteral("견적단가는?"), WithButton(this, eUnitPrice, btnFindUnitPrice));
    outer->addLayout(fields);
    outer->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch(1);
    const TSaveButtons saveButtons =
        AddSaveButtons(this, buttons, QStringLiteral("btnSaveAndNew"), QStringLiteral("btnSaveAndClose"));
    btnSaveAndNew = saveButtons.SaveAndNew;
    btnSaveAndClose = saveButtons.SaveAndClose;
    btnCancel = saveButtons.Cancel;
    outer->addLayout(buttons);

    connect(btnFindItem, &QToolButton::clicked, this, [this] {
        eItem->setFocus();
        PickItem();
    });
    connect(btnFindUnitPrice, &QToolButton::clicked, this, [this] {
        eUnitPrice->setFocus();
        PickUnitPrice();
    });
    // A name typed over the picked item is an item of its own, not the one picked.
    connect(eItem, &QLineEdit::textEdited, this, [this] { m_itemId = 0; });
    // eItem also has the connection above, so typing a name both drops the picked item and marks
    // the line changed.
    for (QLineEdit *box : {eItem, eSubItem, eQuantity, eUnitPrice})
        connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmQuoteItemEditor::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmQuoteItemEditor::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only these three boxes get the key handling in eventFilter; eSubItem keeps the default keys.
    for (QWidget *field : {static_cast<QWidget *>(eItem), static_cast<QWidget *>(eQuantity),
                           static_cast<QWidget *>(eUnitPrice)})
        field->installEventFilter(this);
    // Both boxes use the same Amount rule that SaveLine reads them with.
    GuardFigureBox(eQuantity, TFigureRule::Amount());
    GuardFigureBox(eUnitPrice, TFigureRule::Amount());
    resize(420, 220);
}

// m_adding makes the next save append a line even when m_current points at an existing one; a new
// line starts at quantity 1 and price 0.
void TfrmQuoteItemEditor::InitNew()
{
    m_adding = true;
    m_itemId = 0;
    m_stockUnit.clear();
    eItem->clear();
    eSubItem->clear();
    lblStockUnit->clear();
    eQuantity->setText(QStringLiteral("1"));
    eUnitPrice->setText(QStringLiteral("0"));
    m_changed = false;
    eItem->setFocus();
}

// An index outside the vector falls back to a new line rather than failing.
void TfrmQuoteItemEditor::InitEdit()
{
    if (m_current < 0 || m_current >= int(m_lines.size())) {
        InitNew();
        return;
    }
    const TQuoteLine &line = m_lines.at(size_t(m_current));
    m_adding = false;
    m_itemId = line.ItemId;
    m_stockUnit = line.StockUnit;
    eItem->setText(line.ItemName);
    eSubItem->setText(line.SubItemName);
    lblStockUnit->setText(line.StockUnit);
    eQuantity->setText(FormatAmount(line.Quantity));
    eUnitPrice->setText(FormatAmount(line.UnitPrice));
    m_changed = false;
    eItem->setFocus();
}

// Searches with whatever is typed in eItem; a database error is shown and counts as no pick.
bool TfrmQuoteItemEditor::PickItem()
{
    TItemRecord item;
    try {
        if (!SelectItem(QString(), QString(), eItem->text(), true, item))
            return false;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return false;
    }
    eItem->setText(item.ItemName);
    eSubItem->setText(item.SubItemName);
    m_itemId = item.PKId;
    m_stockUnit = item.StockUnit;
    m_changed = true;
    lblStockUnit->setText(item.StockUnit);
    Currency price;
    // The price is replaced by the customer's last price for this item, or zero when LastPrice
    // reports none.
    if (!LastPrice(m_customerId, m_itemId, price))
        price = Currency();
    eUnitPrice->setText(price.toString());
    eQuantity->setFocus();
    eQuantity->selectAll();
    return true;
}

// m_itemId can be 0 here when the name was typed rather than picked.
void TfrmQuoteItemEditor::PickUnitPrice()
{
    QString priceType;
    Currency price;
    if (SelectUnitPrice(m_customerId, m_itemId, priceType, price)) {
        eUnitPrice->setText(FormatAmount(price));
        m_changed = true;
    }
}

// Both figures are read before anything else, so a refused quantity or price leaves the vector
// untouched.
bool TfrmQuoteItemEditor::SaveLine()
{
    TQuoteLine line;
    if (!ReadFigureBox(eQuantity, line.Quantity, TFigureRule::Amount()) ||
        !ReadFigureBox(eUnitPrice, line.UnitPrice, TFigureRule::Amount()))
        return false;
    // An amount that LineAmount cannot form is reported on the quantity box.
    if (const TFigure amount = LineAmount(line.Quantity, line.UnitPrice); !amount.Ok) {
        RefuseFigureBox(eQuantity, amount.Error);
        return false;
    }
    ComputeQuoteLine(line, m_taxType);
    // Editing also needs m_current in range; otherwise the line is appended.
    const bool editing = !m_adding && m_current >= 0 && m_current < int(m_lines.size());
    if (editing) {
        // The item number and the remark are not on this form, so an edited line keeps them from
        // the line it replaces.
        const TQuoteLine &kept = m_lines.at(size_t(m_current));
        line.ItemNo = kept.ItemNo;
        line.Remark = kept.Remark;
    }
    // Only appended lines reach here with ItemNo 0, and they take the next number from
    // NextQuoteLineNumber.
    if (line.ItemNo == 0)
        line.ItemNo = NextQuoteLineNumber(m_lines);
    line.ItemId = m_itemId;
    line.ItemName = eItem->text();
    line.SubItemName = eSubItem->text();
    line.StockUnit = m_stockUnit;
    if (editing) {
        m_lines[size_t(m_current)] = line;
    } else {
        m_lines.push_back(line);
        // Appending to three lines puts the new one at index 3, and m_current becomes 3 so the
        // caller can select it.
        m_current = int(m_lines.size()) - 1;
    }
    m_anythingSaved = true;
    m_changed = false;
    emit LineSaved();
    return true;
}

// m_adding is not reset by SaveLine, so after editing a line, "save and new" switches to adding
// through InitNew.
void TfrmQuoteItemEditor::btnSaveAndNewClick()
{
    if (SaveLine())
        InitNew();
}

void TfrmQuoteItemEditor::btnSaveAndCloseClick()
{
    if (SaveLine())
        accept();
}

// Enter in eItem moves on to the quantity only when an item was picked, and otherwise opens the
// item pick; Enter in the quantity goes to the price, Enter in the price moves the focus to the
// save-and-new button, and F12 opens the pick of the box it is pressed in.
bool TfrmQuoteItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TLineDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == eItem) {
        if (key->key() == Qt::Key_F12) {
            PickItem();
            return true;
        }
        if (IsEnter(key)) {
            if (m_itemId > 0) {
                eQuantity->setFocus();
                eQuantity->selectAll();
            } else {
                PickItem();
            }
            return true;
        }
    } else if (watched == eQuantity && IsEnter(key)) {
        eUnitPrice->setFocus();
        eUnitPrice->selectAll();
        return true;
    } else if (watched == eUnitPrice) {
        if (IsEnter(key)) {
            btnSaveAndNew->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_F12) {
            PickUnitPrice();
            return true;
        }
    }
    return TLineDialog::eventFilter(watched, event);
}

// The gradient header is drawn after the base painting, so it lies over it.
void TfrmQuoteItemEditor::paintEvent(QPaintEvent *event)
{
    TLineDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

// The saved callback runs after each save while the dialog stays open. The result is true when any
// line was saved, even if the dialog was closed afterwards with cancel.
bool AddQuoteLine(int customerId, int taxType, std::vector<TQuoteLine> &lines, int &current,
                  const std::function<void()> &saved)
{
    TfrmQuoteItemEditor dialog(customerId, taxType, lines, current, QApplication::activeWindow());
    if (saved)
        QObject::connect(&dialog, &TfrmQuoteItemEditor::LineSaved, &dialog, saved);
    dialog.InitNew();
    dialog.exec();
    return dialog.AnythingSaved();
}

// An index outside the vector returns false without opening the dialog.
bool EditQuoteLine(int customerId, int taxType, std::vector<TQuoteLine> &lines, int &current,
                   const std::function<void()> &saved)
{
    if (current < 0 || current >= int(lines.size()))
        return false;
    TfrmQuoteItemEditor dialog(customerId, taxType, lines, current, QApplication::activeWindow());
    if (saved)
        QObject::connect(&dialog, &TfrmQuoteItemEditor::LineSaved, &dialog, saved);
    dialog.InitEdit();
    dialog.exec();
    return dialog.AnythingSaved();
}

// After the erase the index is clamped to the last line. Deleting index 2 of three lines leaves
// two lines and index 1; deleting the only line leaves -1.
bool DeleteQuoteLine(std::vector<TQuoteLine> &lines, int &current)
{
    if (current < 0 || current >= int(lines.size()))
        return false;
    if (!ConfirmDelete())
        return false;
    lines.erase(lines.begin() + current);
    if (current >= int(lines.size()))
        current = int(lines.size()) - 1;
    return true;
}
