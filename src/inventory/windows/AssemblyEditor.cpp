/*
 * Provides the dialog that edits an assembly/production voucher (date, remark and a list of
 * products with quantities), the dialog that edits one of its lines, and the two functions that
 * open a new or stored voucher. Each line lives only in its tree item: SetLine writes it and
 * LineOf reads it back, so Voucher() can rebuild the whole voucher from the widgets at any time.
 * HoldsChanges compares that rebuild with the snapshot m_shown taken when the dialog was filled.
 * The line dialog writes its result straight into the shared list through FillLine. btnOKClick
 * saves, refreshes the main window's voucher list and closes only when the save succeeds.
 */
#include "inventory/windows/AssemblyEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/BillOfMaterials.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "windows/CompanySwitch.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"
#include "windows/Main.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used as the window title of both dialogs and as the caption of every message box here.
const QString Caption = QStringLiteral("조립/생산");

// Column order of the line list; ColNo and ColQty also carry UserRole data beside their text.
enum TColumn { ColNo = 0, ColName, ColSpec, ColShortName, ColUnit, ColQty };

// Besides the visible text, the item id is kept on the No column and the raw quantity on the
// quantity column, so LineOf gets the exact value instead of parsing the formatted QuantityText.
void SetLine(QTreeWidgetItem *item, const TAssemblyLine &line)
{
    item->setText(ColNo, QString::number(line.No));
    item->setText(ColName, line.ItemName);
    item->setText(ColSpec, line.SubItemName);
    item->setText(ColShortName, line.ShortName);
    item->setText(ColUnit, line.StockUnit);
    item->setText(ColQty, QuantityText(line.Quantity));
    item->setData(ColNo, Qt::UserRole, line.ItemId);
    item->setData(ColQty, Qt::UserRole, QVariant::fromValue(line.Quantity.raw()));
    item->setTextAlignment(ColNo, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ColUnit, Qt::AlignCenter);
    item->setTextAlignment(ColQty, Qt::AlignRight | Qt::AlignVCenter);
}

// Inverse of SetLine; a tree item without the UserRole data gives item id 0 and quantity 0, since
// an invalid QVariant converts to 0.
TAssemblyLine LineOf(const QTreeWidgetItem *item)
{
    TAssemblyLine line;
    line.No = item->text(ColNo).toInt();
    line.ItemId = item->data(ColNo, Qt::UserRole).toInt();
    line.ItemName = item->text(ColName);
    line.SubItemName = item->text(ColSpec);
    line.ShortName = item->text(ColShortName);
    line.StockUnit = item->text(ColUnit);
    line.Quantity = Currency::fromRaw(item->data(ColQty, Qt::UserRole).toLongLong());
    return line;
}

// What a save writes of the voucher: its names and unit are copies that are not stored.
bool SameToSave(const TAssemblyVoucher &a, const TAssemblyVoucher &b)
{
    // Names, spec and unit are left out: only number, item id and quantity decide.
    const auto sameLine = [](const TAssemblyLine &x, const TAssemblyLine &y) {
        return x.No == y.No && x.ItemId == y.ItemId && x.Quantity == y.Quantity;
    };
    // The four-iterator std::equal is also false when the line counts differ, so adding or
    // deleting a line always counts as a change; the voucher id is not compared.
    return a.Entered == b.Entered && a.Remark == b.Remark &&
           std::equal(a.Lines.begin(), a.Lines.end(), b.Lines.begin(), b.Lines.end(), sameLine);
}

// Accepts both the main Return key and the keypad Enter.
bool IsEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// --- the voucher ---

TfrmAssemblyEditor::TfrmAssemblyEditor(const TAssemblyVoucher &voucher, QWidget *parent)
    : TChangeHoldingDialog(QStringLiteral("조립/생산전표"), parent)
    , PickItem([](const QString &search, TItemRecord &item) {
        // The picker offers only items that have rows in itemasm, searching with the text typed
        // into the line dialog.
        return SelectItem(QString(), QStringLiteral("pkid in (select distinct itemid from itemasm)"), search,
                          true, item);
    })
    , m_voucher(voucher)
{
    setObjectName(QStringLiteral("frmAssemblyEditor"));
    setWindowTitle(Caption);
    lblNumber = new QLabel(lblHeader->parentWidget());
    lblNumber->setObjectName(QStringLiteral("lblNumber"));
    HeaderRow->addWidget(lblNumber);
    HeaderRow->addStretch(1);
    // An id above 0 shows the voucher number; 0 or below marks a voucher not yet saved.
    lblNumber->setText(m_voucher.Id > 0 ? QStringLiteral("(전표번호: %1)").arg(m_voucher.Id)
                                        : QStringLiteral("(새로등록)"));

    auto *general = new QGroupBox(QStringLiteral("일반"), this);
    auto *generalGrid = new QGridLayout(general);
    generalGrid->addWidget(new QLabel(QStringLiteral("등록일자"), general), 0, 0);
    // A voucher without a valid date opens on today.
    eDate = new TDatePicker(m_voucher.Entered.isValid() ? m_voucher.Entered : QDate::currentDate(), general);
    eDate->setObjectName(QStringLiteral("eDate"));
    eDate->setFixedWidth(110);
    eDate->installEventFilter(this);
    generalGrid->addWidget(eDate, 0, 1, Qt::AlignLeft);
    generalGrid->addWidget(new QLabel(QStringLiteral("설명"), general), 1, 0);
    // The stored remark is cut to AssemblyRemarkLength, and because m_shown is taken later, the
    // shortened text is the baseline HoldsChanges compares against.
    eRemark = new QLineEdit(m_voucher.Remark.left(AssemblyRemarkLength), general);
    eRemark->setObjectName(QStringLiteral("eRemark"));
    eRemark->setMaxLength(AssemblyRemarkLength);
    eRemark->installEventFilter(this);
    generalGrid->addWidget(eRemark, 1, 1);
    generalGrid->setColumnStretch(1, 1);
    DialogLayout->addWidget(general);

    auto *products = new QGroupBox(QStringLiteral("조립상품"), this);
    auto *productsLayout = new QVBoxLayout(products);
    AddLineCommands(products, productsLayout, QStringLiteral("상품을 \"입력\" 합니다."),
                    QStringLiteral("상품을 \"수정\" 합니다."), QStringLiteral("상품을 \"삭제\" 합니다."));
    AddLineList(products, productsLayout,
                {QStringLiteral("No"), QStringLiteral("품목명"), QStringLiteral("규격"),
                 QStringLiteral("상세규격"), QStringLiteral("단위"), QStringLiteral("수량")},
                {40, 150, 100, 100, 50, 70}, QSize(540, 200));
    // Header alignment matches what SetLine gives the cells of the same columns.
    ListView1->headerItem()->setTextAlignment(ColNo, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->headerItem()->setTextAlignment(ColUnit, Qt::AlignCenter);
    ListView1->headerItem()->setTextAlignment(ColQty, Qt::AlignRight | Qt::AlignVCenter);
    // Routes the list's Enter, Insert and Delete keys to the line commands (see eventFilter).
    ListView1->installEventFilter(this);
    DialogLayout->addWidget(products, 1);
    AddSaveButtons();

    // std::as_const keeps the range-for from detaching the QList.
    for (const TAssemblyLine &line : std::as_const(m_voucher.Lines))
        SetLine(new QTreeWidgetItem(ListView1), line);
    SelectFirstLine();
    // Taken after every widget is filled, so a date defaulted to today does not count as a change.
    m_shown = Voucher();

    connect(lblAdd, &TClickLabel::clicked, this, &TfrmAssemblyEditor::AppendAssemblyLine);
    connect(lblEdit, &TClickLabel::clicked, this, &TfrmAssemblyEditor::ModifyAssemblyLine);
    connect(lblDelete, &TClickLabel::clicked, this, &TfrmAssemblyEditor::DeleteAssemblyLine);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAssemblyEditor::btnOKClick);
    eDate->setFocus();
}

// The id comes from m_voucher, everything else from the widgets; lines follow the list's current
// order.
TAssemblyVoucher TfrmAssemblyEditor::Voucher() const
{
    TAssemblyVoucher voucher;
    voucher.Id = m_voucher.Id;
    voucher.Entered = eDate->date();
    voucher.Remark = eRemark->text();
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        voucher.Lines << LineOf(ListView1->topLevelItem(i));
    return voucher;
}

bool TfrmAssemblyEditor::HoldsChanges() const
{
    return !SameToSave(Voucher(), m_shown);
}

void TfrmAssemblyEditor::EditLine(QTreeWidgetItem *line)
{
    // Runs modally; the line editor fills the tree item itself, so nothing is returned here.
    TfrmAssemblyItemEditor editor(ListView1, line, PickItem, this);
    editor.exec();
}

bool TfrmAssemblyEditor::btnOKClick()
{
    // The voucher read before saving is the one used afterwards for the refresh and kept as
    // m_voucher.
    TAssemblyVoucher voucher = Voucher();
    try {
        const TWaitCursor wait;
        SaveAssemblyVoucher(voucher);
    } catch (const EAssemblyRefused &e) {
        // A refused line is pointed out and the dialog stays open with the edits intact.
        ShowRefusedLine(e.Message(), Caption, e.Line());
        return false;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), Caption,
            TDialogs::Warning);
        return false;
    }
    // Must run before m_voucher is replaced: RefreshMainList needs the date the voucher had before
    // this save.
    RefreshMainList(voucher);
    m_voucher = voucher;
    accept();
    return true;
}

void TfrmAssemblyEditor::RefreshMainList(const TAssemblyVoucher &saved) const
{
    // Without a main window of this type there is no list to refresh.
    auto *main = qobject_cast<TfrmMain *>(MainWindow());
    if (!main)
        return;
    const QDate listDate = main->ListDate();
    // Example: a voucher stored on the list's date and moved to the next day fails the first test,
    // meets the second, and the list is reloaded with 0 so its row disappears.
    if (saved.Entered == listDate)
        main->RefreshVoucherList(saved.Id);
    else if (m_voucher.Id > 0 && m_voucher.Entered == listDate)
        main->RefreshVoucherList(0); // moved away from the list's date: its row must go
}

bool TfrmAssemblyEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled; everything else goes to the standard filter.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter in the date or remark moves on like Tab and is consumed.
    if ((watched == eDate || watched == eRemark) && IsEnter(key)) {
        focusNextChild();
        return true;
    }
    // On the list, Enter edits the current line, Insert adds one and Delete removes one; each key
    // is consumed.
    if (watched == ListView1) {
        if (IsEnter(key)) {
            ModifyAssemblyLine();
            return true;
        }
        if (key->key() == Qt::Key_Insert) {
            AppendAssemblyLine();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            DeleteAssemblyLine();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- one line ---

TfrmAssemblyItemEditor::TfrmAssemblyItemEditor(QTreeWidget *lines, QTreeWidgetItem *line,
                                               TPickProduct pickItem, QWidget *parent)
    : TItemLineDialog(QStringLiteral("조립상품"), lines, line, std::move(pickItem), parent)
{
    setObjectName(QStringLiteral("frmAssemblyItemEditor"));
    setWindowTitle(Caption);
    HeaderRow->addStretch(1);

    // The grid holds the product row, its read-only spec row and the quantity row.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("조립 상품은?"), this), 0, 0);
    eItem = new QLineEdit(this);
    eItem->setObjectName(QStringLiteral("eItem"));
    eItem->setFixedWidth(180);
    AddFindButton(eItem, QStringLiteral("..."));
    auto *itemRow = new QHBoxLayout;
    itemRow->setSpacing(2);
    itemRow->addWidget(eItem);
    itemRow->addWidget(btnFindItem);
    itemRow->addStretch(1);
    grid->addLayout(itemRow, 0, 1);
    // Shown from the pick; only the product's id is stored.
    eSubItem = new QLineEdit(this);
    eSubItem->setObjectName(QStringLiteral("eSubItem"));
    eSubItem->setReadOnly(true);
    eSubItem->setFixedWidth(120);
    eSubItem->installEventFilter(this);
    eShortName = new QLineEdit(this);
    eShortName->setObjectName(QStringLiteral("eShortName"));
    eShortName->setReadOnly(true);
    eShortName->setFixedWidth(120);
    eShortName->installEventFilter(this);
    lblUnit = new QLabel(this);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    lblUnit->setMinimumWidth(40);
    auto *specRow = new QHBoxLayout;
    specRow->setSpacing(2);
    specRow->addWidget(eSubItem);
    specRow->addWidget(eShortName);
    specRow->addWidget(lblUnit);
    specRow->addStretch(1);
    grid->addLayout(specRow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("조립수량은?"), this), 2, 0);
    eQty = new QLineEdit(this);
    eQty->setObjectName(QStringLiteral("eQty"));
    eQty->setFixedWidth(100);
    eQty->setAlignment(Qt::AlignRight);
    eQty->installEventFilter(this);
    grid->addWidget(eQty, 2, 1, Qt::AlignLeft);
    DialogLayout->addLayout(grid);
    AddSaveButtons();
    // A typed name is no longer the product picked: Enter picks again.
    connect(eItem, &QLineEdit::textEdited, this, [this] { m_itemId = 0; });

    // An existing line fills the fields from its tree item; m_itemId comes from its UserRole data,
    // so Enter in the name field moves on instead of picking again.
    if (m_line) {
        const TAssemblyLine current = LineOf(m_line);
        eItem->setText(current.ItemName);
        eSubItem->setText(current.SubItemName);
        eShortName->setText(current.ShortName);
        lblUnit->setText(current.StockUnit);
        eQty->setText(QuantityText(current.Quantity));
        m_itemId = current.ItemId;
    } else {
        StartNewLine();
    }
    eItem->setFocus();
}

// Resets for the next line: quantity back to "0" and focus on the product name.
void TfrmAssemblyItemEditor::ClearFields()
{
    eItem->clear();
    eSubItem->clear();
    eShortName->clear();
    lblUnit->clear();
    eQty->setText(QStringLiteral("0"));
    eItem->setFocus();
}

// The typed name is the search text; a cancelled pick or an id of 0 or below leaves every field as
// it was.
void TfrmAssemblyItemEditor::btnFindItemClick()
{
    TItemRecord item;
    if (!m_pickItem || !m_pickItem(eItem->text(), item) || item.PKId <= 0)
        return;
    eItem->setText(item.ItemName);
    eSubItem->setText(item.SubItemName);
    eShortName->setText(item.ShortName);
    lblUnit->setText(item.StockUnit);
    m_itemId = item.PKId;
    // After a pick the quantity is selected so typing replaces it.
    eQty->setFocus();
    eQty->selectAll();
}

// A product must be picked first; otherwise the result is whatever ReadQuantityOf decides for the
// quantity field.
bool TfrmAssemblyItemEditor::LineReady(Currency &quantity)
{
    if (m_itemId <= 0) {
        TDialogs::MessageBox(QStringLiteral("조립할 상품을 선택하십시오."), Caption, TDialogs::Warning);
        eItem->setFocus();
        return false;
    }
    return ReadQuantityOf(eQty, quantity);
}

// The names and unit are copies for display; SetLine stores the id and quantity that the save
// uses.
void TfrmAssemblyItemEditor::FillLine(QTreeWidgetItem *item, int no, const Currency &quantity)
{
    TAssemblyLine line;
    line.No = no;
    line.ItemId = m_itemId;
    line.ItemName = eItem->text();
    line.SubItemName = eSubItem->text();
    line.ShortName = eShortName->text();
    line.StockUnit = lblUnit->text();
    line.Quantity = quantity;
    SetLine(item, line);
}

bool TfrmAssemblyItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TItemLineDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == eItem) {
        // F12 picks as in every line dialog (the base's filter).
        if (IsEnter(key) && m_itemId <= 0) {
            btnFindItemClick();
            return true;
        }
        // With a product chosen, Enter or Down moves to the next field.
        if (IsEnter(key) || key->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
    } else if ((watched == eSubItem || watched == eShortName || watched == eQty) && IsEnter(key)) {
        focusNextChild();
        return true;
    }
    return TItemLineDialog::eventFilter(watched, event);
}

// --- openers ---

void NewAssemblyVoucher()
{
    // A new voucher also needs the data to be writable; opening a stored one only checks the
    // permission.
    if (PermissionDenied(AssemblyVoucherType) || ReadOnlyRefused())
        return;
    TAssemblyVoucher voucher;
    voucher.Entered = QDate::currentDate();
    TfrmAssemblyEditor editor(voucher, QApplication::activeWindow());
    editor.exec();
}

void OpenAssemblyVoucher(int id)
{
    if (PermissionDenied(AssemblyVoucherType))
        return;
    TAssemblyVoucher voucher;
    try {
        const TWaitCursor wait;
        // A false result means no voucher with that id; the message names the id and no editor
        // opens.
        if (!LoadAssemblyVoucher(id, voucher)) {
            TDialogs::MessageBox(QStringLiteral("전표를 찾을 수 없습니다. (전표번호: %1)").arg(id), Caption,
                                 TDialogs::Warning);
            return;
        }
    } catch (const EDatabaseError &e) {
        // A failing read is reported with the database's message and no editor opens.
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             Caption, TDialogs::Warning);
        return;
    }
    // The loaded voucher becomes both the editor's starting state and its change baseline.
    TfrmAssemblyEditor editor(voucher, QApplication::activeWindow());
    editor.exec();
}
