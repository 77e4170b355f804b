#include "masters/windows/BillOfMaterialsEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/RecordEditor.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("구성품목 등록정보");
const QString LineCaption = QStringLiteral("조립에 추가할 상품");

enum TColumn { ColHidden = 0, ColNo, ColName, ColSpec, ColUnit, ColQuantity };

// The header band of the two dialogs: the picture and the bold text on the painted gradient.
QLabel *AddHeader(QDialog *dialog, QVBoxLayout *layout, const QString &text)
{
    auto *header = new QWidget(dialog);
    header->setFixedHeight(29);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    auto *picture = new QLabel(header);
    picture->setPixmap(dialog->style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    row->addWidget(picture);
    auto *label = new QLabel(text, header);
    label->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label, 1);
    layout->addWidget(header);
    return label;
}

QPushButton *AddButton(QDialog *dialog, QHBoxLayout *row, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
    row->addWidget(button);
    return button;
}

void SetLine(QTreeWidgetItem *item, const TBomLine &line)
{
    item->setText(ColNo, QString::number(line.No));
    item->setText(ColName, line.ItemName);
    item->setText(ColSpec, line.SubItemName);
    item->setText(ColUnit, line.StockUnit);
    item->setText(ColQuantity, QuantityText(line.Quantity));
    item->setData(ColHidden, Qt::UserRole, line.ComponentId);
    item->setData(ColQuantity, Qt::UserRole, QVariant::fromValue(line.Quantity.raw()));
    item->setTextAlignment(ColNo, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ColQuantity, Qt::AlignRight | Qt::AlignVCenter);
}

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

TClickLabel *AddCommand(QWidget *parent, QHBoxLayout *row, const char *name, const QString &text,
                        const QString &tip)
{
    auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(tip);
    row->addWidget(label);
    return label;
}

} // namespace

// --- the bill ---

TfrmItemAssemblyEditor::TfrmItemAssemblyEditor(const TBillOfMaterials &bill, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , PickItem([](const QString &search, TItemRecord &item) {
        return SelectItem(QString(), QString(), search, true, item);
    })
    , m_bill(bill)
{
    setObjectName(QStringLiteral("frmItemAssemblyEditor"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(6);
    lblHeader = AddHeader(this, layout, m_bill.Header);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    lblAdd =
        AddCommand(page, commands, "lblAdd", QStringLiteral("추가"), QStringLiteral("새 상품을 입력합니다."));
    commands->addWidget(new QLabel(QStringLiteral("|"), page));
    lblEdit = AddCommand(page, commands, "lblEdit", QStringLiteral("수정"),
                         QStringLiteral("선택된 상품을 수정합니다."));
    commands->addWidget(new QLabel(QStringLiteral("|"), page));
    lblDelete = AddCommand(page, commands, "lblDelete", QStringLiteral("삭제"),
                           QStringLiteral("선택된 상품을 삭제합니다."));
    pageLayout->addLayout(commands);
    ListView1 = new QTreeWidget(page);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(6);
    ListView1->setHeaderLabels({QString(), QStringLiteral("No"), QStringLiteral("품목명"),
                                QStringLiteral("규격"), QStringLiteral("단위"), QStringLiteral("수량")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnHidden(ColHidden, true);
    ListView1->setColumnWidth(ColNo, 40);
    ListView1->setColumnWidth(ColName, 160);
    ListView1->setColumnWidth(ColSpec, 120);
    ListView1->setColumnWidth(ColUnit, 50);
    ListView1->setColumnWidth(ColQuantity, 70);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setMinimumSize(480, 220);
    pageLayout->addWidget(ListView1, 1);
    chkAutoAsm = new QCheckBox(QStringLiteral("출고시 자동으로 구성품목의 재고처리를 합니다."), page);
    chkAutoAsm->setObjectName(QStringLiteral("chkAutoAsm"));
    chkAutoAsm->setChecked(m_bill.AutoAsm);
    pageLayout->addWidget(chkAutoAsm);
    tabs->addTab(page, QStringLiteral("구성하는 품목"));
    layout->addWidget(tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = AddButton(this, buttons, "btnOK", QStringLiteral("저장"));
    btnCancel = AddButton(this, buttons, "btnCancel", QStringLiteral("취소"));
    layout->addLayout(buttons);

    for (const TBomLine &line : std::as_const(m_bill.Lines))
        SetLine(new QTreeWidgetItem(ListView1), line);
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));

    connect(lblAdd, &TClickLabel::clicked, this, &TfrmItemAssemblyEditor::lblAddClick);
    connect(lblEdit, &TClickLabel::clicked, this, &TfrmItemAssemblyEditor::lblEditClick);
    connect(lblDelete, &TClickLabel::clicked, this, &TfrmItemAssemblyEditor::lblDeleteClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { EditLine(item); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmItemAssemblyEditor::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<TBomLine> TfrmItemAssemblyEditor::Lines() const
{
    QList<TBomLine> lines;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        lines << LineOf(ListView1->topLevelItem(i));
    return lines;
}

std::optional<bool> TfrmItemAssemblyEditor::AutoAsmToStore() const
{
    // A bill shown without lines shows the box cleared whatever is stored; untouched, it says nothing.
    if (ListView1->topLevelItemCount() == 0 && chkAutoAsm->isChecked() == m_bill.AutoAsm)
        return std::nullopt;
    return chkAutoAsm->isChecked();
}

void TfrmItemAssemblyEditor::EditLine(QTreeWidgetItem *line)
{
    TfrmItemAssemblyItemEditor editor(ListView1, line, PickItem, this);
    editor.exec();
}

void TfrmItemAssemblyEditor::lblAddClick()
{
    EditLine(nullptr);
}

void TfrmItemAssemblyEditor::lblEditClick()
{
    if (QTreeWidgetItem *line = ListView1->currentItem(); line && line->isSelected())
        EditLine(line);
}

void TfrmItemAssemblyEditor::lblDeleteClick()
{
    QTreeWidgetItem *line = ListView1->currentItem();
    if (!line || !line->isSelected() || !ConfirmDelete())
        return;
    const int at = ListView1->indexOfTopLevelItem(line);
    delete ListView1->takeTopLevelItem(at);
    for (int i = at; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setText(ColNo, QString::number(i + 1));
    const int count = ListView1->topLevelItemCount();
    if (count > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(std::min(at, count - 1)));
}

void TfrmItemAssemblyEditor::btnOKClick()
{
    try {
        SaveBillOfMaterials(m_bill.ItemId, Lines(), AutoAsmToStore());
    } catch (const EBillRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        if (QTreeWidgetItem *line = ListView1->topLevelItem(e.Line()))
            ListView1->setCurrentItem(line);
        ListView1->setFocus();
        return;
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return;
    }
    accept();
}

void TfrmItemAssemblyEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

// --- one line ---

TfrmItemAssemblyItemEditor::TfrmItemAssemblyItemEditor(
    QTreeWidget *lines, QTreeWidgetItem *line, std::function<bool(const QString &, TItemRecord &)> pickItem,
    QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_lines(lines)
    , m_line(line)
    , m_pickItem(std::move(pickItem))
{
    setObjectName(QStringLiteral("frmItemAssemblyItemEditor"));
    setWindowTitle(LineCaption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(6);
    AddHeader(this, layout, LineCaption);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("추가할 상품은?"), this), 0, 0);
    eItemName = new QLineEdit(this);
    eItemName->setObjectName(QStringLiteral("eItemName"));
    eItemName->setFixedWidth(180);
    eItemName->installEventFilter(this);
    btnFindItem = new QToolButton(this);
    btnFindItem->setObjectName(QStringLiteral("btnFindItem"));
    btnFindItem->setText(QStringLiteral("찾기"));
    btnFindItem->setToolTip(QStringLiteral("상품 찾기 (F12)"));
    btnFindItem->setFocusPolicy(Qt::NoFocus);
    connect(btnFindItem, &QToolButton::clicked, this, &TfrmItemAssemblyItemEditor::btnFindItemClick);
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
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSaveAndNew = AddButton(this, buttons, "btnSaveAndNew", QStringLiteral("저장후추가"));
    btnSaveAndClose = AddButton(this, buttons, "btnSaveAndClose", QStringLiteral("저장후닫기"));
    btnCancel = AddButton(this, buttons, "btnCancel", QStringLiteral("취소"));
    layout->addLayout(buttons);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmItemAssemblyItemEditor::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmItemAssemblyItemEditor::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (m_line) {
        const TBomLine current = LineOf(m_line);
        eItemName->setText(current.ItemName);
        eSubItemName->setText(current.SubItemName);
        lblUnit->setText(current.StockUnit);
        eQuantity->setText(QuantityText(current.Quantity));
        m_componentId = current.ComponentId;
    } else {
        StartNewLine();
    }
    eItemName->setFocus();
}

void TfrmItemAssemblyItemEditor::StartNewLine()
{
    m_line = nullptr;
    m_componentId = 0;
    eItemName->clear();
    eSubItemName->clear();
    lblUnit->clear();
    eQuantity->setText(QStringLiteral("0"));
    eItemName->setFocus();
}

void TfrmItemAssemblyItemEditor::btnFindItemClick()
{
    TItemRecord item;
    if (!m_pickItem || !m_pickItem(eItemName->text(), item))
        return;
    eItemName->setText(item.ItemName);
    eSubItemName->setText(item.SubItemName);
    lblUnit->setText(item.StockUnit);
    m_componentId = item.PKId;
}

bool TfrmItemAssemblyItemEditor::WriteLine()
{
    Currency quantity;
    if (!ReadQuantity(eQuantity->text(), quantity)) {
        TDialogs::MessageBox(QStringLiteral("수량을 숫자로 입력하십시오."), LineCaption, TDialogs::Warning);
        eQuantity->setFocus();
        eQuantity->selectAll();
        return false;
    }
    QTreeWidgetItem *item = m_line ? m_line : new QTreeWidgetItem(m_lines);
    TBomLine line;
    line.No = m_lines->indexOfTopLevelItem(item) + 1;
    line.ComponentId = m_componentId;
    line.ItemName = eItemName->text();
    line.SubItemName = eSubItemName->text();
    line.StockUnit = lblUnit->text();
    line.Quantity = quantity;
    SetLine(item, line);
    m_lines->setCurrentItem(item);
    return true;
}

bool TfrmItemAssemblyItemEditor::btnSaveAndNewClick()
{
    if (!WriteLine())
        return false;
    StartNewLine();
    return true;
}

bool TfrmItemAssemblyItemEditor::btnSaveAndCloseClick()
{
    if (!WriteLine())
        return false;
    accept();
    return true;
}

bool TfrmItemAssemblyItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eItemName && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12) {
        btnFindItemClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmItemAssemblyItemEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

void EditBillOfMaterials(int itemId)
{
    TBillOfMaterials bill;
    try {
        bill = LoadBillOfMaterials(itemId);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return;
    }
    TfrmItemAssemblyEditor dialog(bill, QApplication::activeWindow());
    dialog.exec();
}
