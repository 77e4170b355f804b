/*
 * Edits one item's bill of materials in memory. The main dialog lists the component lines in a
 * tree widget, and the line dialog adds or changes one line at a time by writing straight into
 * that tree. Each line lives entirely in its tree item: the component id sits in the hidden
 * column's user data and the quantity in the quantity column's user data as a raw Currency.
 * SetLine and LineOf must therefore stay each other's inverse. Nothing is stored until btnOKClick
 * passes the whole list and the auto-assembly flag to SaveBillOfMaterials, and HoldsChanges
 * compares against the bill as it was loaded.
 */
#include "masters/windows/BillOfMaterialsEditor.h"

#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/RecordEditor.h"
#include "services/Common.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("구성품목 등록정보");
const QString LineCaption = QStringLiteral("조립에 추가할 상품");

// ColHidden is hidden in the list and only carries the component id.
enum TColumn { ColHidden = 0, ColNo, ColName, ColSpec, ColUnit, ColQuantity };

void SetLine(QTreeWidgetItem *item, const TBomLine &line)
{
    item->setText(ColNo, QString::number(line.No));
    item->setText(ColName, line.ItemName);
    item->setText(ColSpec, line.SubItemName);
    item->setText(ColUnit, line.StockUnit);
    item->setText(ColQuantity, QuantityText(line.Quantity));
    item->setData(ColHidden, Qt::UserRole, line.ComponentId);
    // The raw value is kept beside the text so LineOf restores the exact Currency instead of
    // parsing the displayed text.
    item->setData(ColQuantity, Qt::UserRole, QVariant::fromValue(line.Quantity.raw()));
    item->setTextAlignment(ColNo, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ColQuantity, Qt::AlignRight | Qt::AlignVCenter);
}

// The number, names and unit are read from the visible texts; the id and quantity are read from
// user data.
TBomLine LineOf(const QTreeWidgetItem *item)
{
    TBomLine line;
    line.No = item->text(ColNo).toInt();
    line.ComponentId = item->data(ColHidden, Qt::UserRole).toInt();
    line.ItemName = item->text(ColName);
    line.SubItemName = item->text(ColSpec);
    line.StockUnit = item->text(ColUnit);
    line.Quantity = Currency::fromRaw(item->data(ColQuantity, Qt::UserRole).toLongLong());
    return line;
}

// What a save writes of the lines: the components in their order with their quantities (the numbers are
// written 1, 2, 3 ... anyway).
bool SameToSave(const QList<TBomLine> &a, const QList<TBomLine> &b)
{
    // With four iterators, lists of different lengths compare unequal; a reordering counts as a
    // difference because positions are compared pairwise.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TBomLine &x, const TBomLine &y) {
        return x.ComponentId == y.ComponentId && x.Quantity == y.Quantity;
    });
}

} // namespace

// --- the bill ---

TfrmItemAssemblyEditor::TfrmItemAssemblyEditor(const TBillOfMaterials &bill, QWidget *parent)
    : TChangeHoldingDialog(bill.Header, parent)
    , PickItem([](const QString &search, TItemRecord &item) {
        // The default picker hands the typed text to SelectItem as the search; the line dialog
        // calls it from btnFindItemClick.
        return SelectItem(QString(), QString(), search, true, item);
    })
    , m_bill(bill)
{
    setObjectName(QStringLiteral("frmItemAssemblyEditor"));
    setWindowTitle(Caption);
    HeaderRow->setStretchFactor(lblHeader, 1);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    AddLineCommands(page, pageLayout, QStringLiteral("새 상품을 입력합니다."),
                    QStringLiteral("선택된 상품을 수정합니다."), QStringLiteral("선택된 상품을 삭제합니다."));
    AddLineList(page, pageLayout,
                {QString(), QStringLiteral("No"), QStringLiteral("품목명"), QStringLiteral("규격"),
                 QStringLiteral("단위"), QStringLiteral("수량")},
                {0, 40, 160, 120, 50, 70}, QSize(480, 220));
    // Column 0 has width 0 and is also hidden.
    ListView1->setColumnHidden(ColHidden, true);
    chkAutoAsm = new QCheckBox(QStringLiteral("출고시 자동으로 구성품목의 재고처리를 합니다."), page);
    chkAutoAsm->setObjectName(QStringLiteral("chkAutoAsm"));
    chkAutoAsm->setChecked(m_bill.AutoAsm);
    pageLayout->addWidget(chkAutoAsm);
    tabs->addTab(page, QStringLiteral("구성하는 품목"));
    DialogLayout->addWidget(tabs, 1);
    AddSaveButtons();

    // One tree item per loaded line, in stored order.
    for (const TBomLine &line : std::as_const(m_bill.Lines))
        SetLine(new QTreeWidgetItem(ListView1), line);
    SelectFirstLine();
    // Taken after the lines are in the tree, because AutoAsmToStore depends on the line count.
    m_shownAutoAsm = AutoAsmToStore();

    connect(lblAdd, &TClickLabel::clicked, this, &TfrmItemAssemblyEditor::lblAddClick);
    connect(lblEdit, &TClickLabel::clicked, this, &TfrmItemAssemblyEditor::lblEditClick);
    connect(lblDelete, &TClickLabel::clicked, this, &TfrmItemAssemblyEditor::lblDeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmItemAssemblyEditor::btnOKClick);
}

QList<TBomLine> TfrmItemAssemblyEditor::Lines() const
{
    QList<TBomLine> lines;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        lines << LineOf(ListView1->topLevelItem(i));
    return lines;
}

// Cases: no lines and the box left as loaded gives nullopt; no lines with the box toggled gives
// the box's value; any lines give the box's value.
std::optional<bool> TfrmItemAssemblyEditor::AutoAsmToStore() const
{
    // A bill shown without lines shows the box cleared whatever is stored; untouched, it says nothing.
    if (ListView1->topLevelItemCount() == 0 && chkAutoAsm->isChecked() == m_bill.AutoAsm)
        return std::nullopt;
    return chkAutoAsm->isChecked();
}

bool TfrmItemAssemblyEditor::HoldsChanges() const
{
    // Adding the first line to an empty bill counts as a change even with the box untouched,
    // because AutoAsmToStore goes from nullopt to the box's value.
    return !SameToSave(Lines(), m_bill.Lines) || AutoAsmToStore() != m_shownAutoAsm;
}

void TfrmItemAssemblyEditor::EditLine(QTreeWidgetItem *line)
{
    // The line dialog gets the tree itself and writes into it; a null line means a new one.
    TfrmItemAssemblyItemEditor editor(ListView1, line, PickItem, this);
    editor.exec();
}

void TfrmItemAssemblyEditor::lblDeleteClick()
{
    const int at = DeleteSelectedLine();
    // A negative result means nothing was deleted, so nothing is renumbered.
    if (at < 0)
        return;
    for (int i = at; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setText(ColNo, QString::number(i + 1));
}

bool TfrmItemAssemblyEditor::btnOKClick()
{
    try {
        // On a refusal the named line is shown and the dialog stays open; the false result lets
        // SaveChanges report that the save failed.
        SaveBillOfMaterials(m_bill.ItemId, Lines(), AutoAsmToStore());
    } catch (const EBillRefused &e) {
        ShowRefusedLine(e.Message(), Caption, e.Line());
        return false;
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
    // The dialog closes only after a successful save.
    accept();
    return true;
}

// --- one line ---

TfrmItemAssemblyItemEditor::TfrmItemAssemblyItemEditor(QTreeWidget *lines, QTreeWidgetItem *line,
                                                       TPickItem pickItem, QWidget *parent)
    : TItemLineDialog(LineCaption, lines, line, std::move(pickItem), parent)
{
    setObjectName(QStringLiteral("frmItemAssemblyItemEditor"));
    setWindowTitle(LineCaption);
    HeaderRow->setStretchFactor(lblHeader, 1);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("추가할 상품은?"), this), 0, 0);
    eItemName = new QLineEdit(this);
    eItemName->setObjectName(QStringLiteral("eItemName"));
    eItemName->setFixedWidth(180);
    AddFindButton(eItemName, QStringLiteral("찾기"));
    eSubItemName = new QLineEdit(this);
    eSubItemName->setObjectName(QStringLiteral("eSubItemName"));
    eSubItemName->setFixedWidth(120);
    auto *itemRow = new QHBoxLayout;
    itemRow->setSpacing(2);
    itemRow->addWidget(eItemName);
    itemRow->addWidget(btnFindItem);
    itemRow->addWidget(eSubItemName);
    grid->addLayout(itemRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("추가수량은?"), this), 1, 0);
    eQuantity = new QLineEdit(this);
    eQuantity->setObjectName(QStringLiteral("eQuantity"));
    eQuantity->setFixedWidth(100);
    eQuantity->setAlignment(Qt::AlignRight);
    lblUnit = new QLabel(this);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    auto *quantityRow = new QHBoxLayout;
    quantityRow->addWidget(eQuantity);
    quantityRow->addWidget(lblUnit);
    quantityRow->addStretch(1);
    grid->addLayout(quantityRow, 1, 1);
    DialogLayout->addLayout(grid);
    AddSaveButtons();

    // For an existing line, m_itemId keeps its component, so editing only the quantity leaves the
    // component as it was.
    if (m_line) {
        const TBomLine current = LineOf(m_line);
        eItemName->setText(current.ItemName);
        eSubItemName->setText(current.SubItemName);
        lblUnit->setText(current.StockUnit);
        eQuantity->setText(QuantityText(current.Quantity));
        m_itemId = current.ComponentId;
    } else {
        StartNewLine();
    }
    eItemName->setFocus();
}

void TfrmItemAssemblyItemEditor::ClearFields()
{
    eItemName->clear();
    eSubItemName->clear();
    lblUnit->clear();
    // The quantity resets to "0", not to an empty text.
    eQuantity->setText(QStringLiteral("0"));
    eItemName->setFocus();
}

void TfrmItemAssemblyItemEditor::btnFindItemClick()
{
    TItemRecord item;
    // With no picker, or a pick that returns false, the fields and m_itemId stay as they were.
    if (!m_pickItem || !m_pickItem(eItemName->text(), item))
        return;
    eItemName->setText(item.ItemName);
    eSubItemName->setText(item.SubItemName);
    lblUnit->setText(item.StockUnit);
    // This id becomes the line's ComponentId when FillLine runs.
    m_itemId = item.PKId;
}

bool TfrmItemAssemblyItemEditor::LineReady(Currency &quantity)
{
    // The quantity is read from eQuantity; a false result means the line is not written.
    return ReadQuantityOf(eQuantity, quantity);
}

void TfrmItemAssemblyItemEditor::FillLine(QTreeWidgetItem *item, int no, const Currency &quantity)
{
    TBomLine line;
    line.No = no;
    line.ComponentId = m_itemId;
    line.ItemName = eItemName->text();
    line.SubItemName = eSubItemName->text();
    // The unit comes from the label, set by the last pick or by the loaded line.
    line.StockUnit = lblUnit->text();
    line.Quantity = quantity;
    SetLine(item, line);
}

void EditBillOfMaterials(int itemId)
{
    TBillOfMaterials bill;
    try {
        // A load failure is shown and no dialog opens.
        bill = LoadBillOfMaterials(itemId);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return;
    }
    TfrmItemAssemblyEditor dialog(bill, QApplication::activeWindow());
    dialog.exec();
}
