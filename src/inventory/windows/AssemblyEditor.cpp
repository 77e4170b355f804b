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
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("조립/생산");

enum TColumn { ColNo = 0, ColName, ColSpec, ColShortName, ColUnit, ColQty };

// The header band: the picture and the bold text on the painted gradient, and beside it the number.
QLabel *AddHeader(QDialog *dialog, QVBoxLayout *layout, const QString &text, QLabel **number = nullptr)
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
    row->addWidget(label);
    if (number) {
        *number = new QLabel(header);
        (*number)->setObjectName(QStringLiteral("lblNumber"));
        row->addWidget(*number);
    }
    row->addStretch(1);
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

TClickLabel *AddCommand(QWidget *parent, QHBoxLayout *row, const char *name, const QString &text,
                        const QString &tip)
{
    auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(tip);
    row->addWidget(label);
    return label;
}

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

bool IsEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

Qt::WindowFlags DialogFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

} // namespace

// --- the voucher ---

TfrmAssemblyEditor::TfrmAssemblyEditor(const TAssemblyVoucher &voucher, QWidget *parent)
    : QDialog(parent, DialogFlags())
    , PickItem([](const QString &search, TItemRecord &item) {
        return SelectItem(QString(), QStringLiteral("pkid in (select distinct itemid from itemasm)"), search,
                          true, item);
    })
    , m_voucher(voucher)
{
    setObjectName(QStringLiteral("frmAssemblyEditor"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(6);
    AddHeader(this, layout, QStringLiteral("조립/생산전표"), &lblNumber);
    lblNumber->setText(m_voucher.Id > 0 ? QStringLiteral("(전표번호: %1)").arg(m_voucher.Id)
                                        : QStringLiteral("(새로등록)"));

    auto *general = new QGroupBox(QStringLiteral("일반"), this);
    auto *generalGrid = new QGridLayout(general);
    generalGrid->addWidget(new QLabel(QStringLiteral("등록일자"), general), 0, 0);
    eDate = new TDatePicker(m_voucher.Entered.isValid() ? m_voucher.Entered : QDate::currentDate(), general);
    eDate->setObjectName(QStringLiteral("eDate"));
    eDate->setFixedWidth(110);
    eDate->installEventFilter(this);
    generalGrid->addWidget(eDate, 0, 1, Qt::AlignLeft);
    generalGrid->addWidget(new QLabel(QStringLiteral("설명"), general), 1, 0);
    eRemark = new QLineEdit(m_voucher.Remark.left(AssemblyRemarkLength), general);
    eRemark->setObjectName(QStringLiteral("eRemark"));
    eRemark->setMaxLength(AssemblyRemarkLength);
    eRemark->installEventFilter(this);
    generalGrid->addWidget(eRemark, 1, 1);
    generalGrid->setColumnStretch(1, 1);
    layout->addWidget(general);

    auto *products = new QGroupBox(QStringLiteral("조립상품"), this);
    auto *productsLayout = new QVBoxLayout(products);
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    lblAdd = AddCommand(products, commands, "lblAdd", QStringLiteral("추가"),
                        QStringLiteral("상품을 \"입력\" 합니다."));
    commands->addWidget(new QLabel(QStringLiteral("|"), products));
    lblEdit = AddCommand(products, commands, "lblEdit", QStringLiteral("수정"),
                         QStringLiteral("상품을 \"수정\" 합니다."));
    commands->addWidget(new QLabel(QStringLiteral("|"), products));
    lblDelete = AddCommand(products, commands, "lblDelete", QStringLiteral("삭제"),
                           QStringLiteral("상품을 \"삭제\" 합니다."));
    productsLayout->addLayout(commands);
    ListView1 = new QTreeWidget(products);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(6);
    ListView1->setHeaderLabels({QStringLiteral("No"), QStringLiteral("품목명"), QStringLiteral("규격"),
                                QStringLiteral("상세규격"), QStringLiteral("단위"), QStringLiteral("수량")});
    ListView1->headerItem()->setTextAlignment(ColNo, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->headerItem()->setTextAlignment(ColUnit, Qt::AlignCenter);
    ListView1->headerItem()->setTextAlignment(ColQty, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnWidth(ColNo, 40);
    ListView1->setColumnWidth(ColName, 150);
    ListView1->setColumnWidth(ColSpec, 100);
    ListView1->setColumnWidth(ColShortName, 100);
    ListView1->setColumnWidth(ColUnit, 50);
    ListView1->setColumnWidth(ColQty, 70);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setMinimumSize(540, 200);
    ListView1->installEventFilter(this);
    productsLayout->addWidget(ListView1, 1);
    layout->addWidget(products, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = AddButton(this, buttons, "btnOK", QStringLiteral("저장"));
    btnCancel = AddButton(this, buttons, "btnCancel", QStringLiteral("취소"));
    layout->addLayout(buttons);

    for (const TAssemblyLine &line : std::as_const(m_voucher.Lines))
        SetLine(new QTreeWidgetItem(ListView1), line);
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));

    connect(lblAdd, &TClickLabel::clicked, this, &TfrmAssemblyEditor::AppendAssemblyLine);
    connect(lblEdit, &TClickLabel::clicked, this, &TfrmAssemblyEditor::ModifyAssemblyLine);
    connect(lblDelete, &TClickLabel::clicked, this, &TfrmAssemblyEditor::DeleteAssemblyLine);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { EditLine(item); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmAssemblyEditor::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    eDate->setFocus();
}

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

void TfrmAssemblyEditor::EditLine(QTreeWidgetItem *line)
{
    TfrmAssemblyItemEditor editor(ListView1, line, PickItem, this);
    editor.exec();
}

void TfrmAssemblyEditor::AppendAssemblyLine()
{
    EditLine(nullptr);
}

void TfrmAssemblyEditor::ModifyAssemblyLine()
{
    if (QTreeWidgetItem *line = ListView1->currentItem(); line && line->isSelected())
        EditLine(line);
}

void TfrmAssemblyEditor::DeleteAssemblyLine()
{
    QTreeWidgetItem *line = ListView1->currentItem();
    if (!line || !line->isSelected() || !ConfirmDelete())
        return;
    const int at = ListView1->indexOfTopLevelItem(line);
    delete ListView1->takeTopLevelItem(at);
    if (const int count = ListView1->topLevelItemCount(); count > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(std::min(at, count - 1)));
}

bool TfrmAssemblyEditor::btnOKClick()
{
    TAssemblyVoucher voucher = Voucher();
    try {
        const TWaitCursor wait;
        SaveAssemblyVoucher(voucher);
    } catch (const EAssemblyRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        if (QTreeWidgetItem *line = ListView1->topLevelItem(e.Line()))
            ListView1->setCurrentItem(line);
        ListView1->setFocus();
        return false;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), Caption,
            TDialogs::Warning);
        return false;
    }
    RefreshMainList(voucher);
    m_voucher = voucher;
    accept();
    return true;
}

void TfrmAssemblyEditor::RefreshMainList(const TAssemblyVoucher &saved) const
{
    auto *main = qobject_cast<TfrmMain *>(MainWindow());
    if (!main)
        return;
    const QDate listDate = main->ListDate();
    if (saved.Entered == listDate)
        main->RefreshVoucherList(saved.Id);
    else if (m_voucher.Id > 0 && m_voucher.Entered == listDate)
        main->RefreshVoucherList(0); // moved away from the list's date: its row must go
}

bool TfrmAssemblyEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((watched == eDate || watched == eRemark) && IsEnter(key)) {
        focusNextChild();
        return true;
    }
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

void TfrmAssemblyEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

// --- one line ---

TfrmAssemblyItemEditor::TfrmAssemblyItemEditor(QTreeWidget *lines, QTreeWidgetItem *line,
                                               TPickProduct pickItem, QWidget *parent)
    : QDialog(parent, DialogFlags())
    , m_lines(lines)
    , m_line(line)
    , m_pickItem(std::move(pickItem))
{
    setObjectName(QStringLiteral("frmAssemblyItemEditor"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(6);
    AddHeader(this, layout, QStringLiteral("조립상품"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->addWidget(new QLabel(QStringLiteral("조립 상품은?"), this), 0, 0);
    eItem = new QLineEdit(this);
    eItem->setObjectName(QStringLiteral("eItem"));
    eItem->setFixedWidth(180);
    eItem->installEventFilter(this);
    btnFindItem = new QToolButton(this);
    btnFindItem->setObjectName(QStringLiteral("btnFindItem"));
    btnFindItem->setText(QStringLiteral("..."));
    btnFindItem->setToolTip(QStringLiteral("상품 찾기 (F12)"));
    btnFindItem->setFocusPolicy(Qt::NoFocus);
    connect(btnFindItem, &QToolButton::clicked, this, &TfrmAssemblyItemEditor::btnFindItemClick);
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
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSaveAndNew = AddButton(this, buttons, "btnSaveAndNew", QStringLiteral("저장후추가"));
    btnSaveAndClose = AddButton(this, buttons, "btnSaveAndClose", QStringLiteral("저장후닫기"));
    btnCancel = AddButton(this, buttons, "btnCancel", QStringLiteral("취소"));
    layout->addLayout(buttons);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmAssemblyItemEditor::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmAssemblyItemEditor::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A typed name is no longer the product picked: Enter picks again.
    connect(eItem, &QLineEdit::textEdited, this, [this] { m_productId = 0; });

    if (m_line) {
        const TAssemblyLine current = LineOf(m_line);
        eItem->setText(current.ItemName);
        eSubItem->setText(current.SubItemName);
        eShortName->setText(current.ShortName);
        lblUnit->setText(current.StockUnit);
        eQty->setText(QuantityText(current.Quantity));
        m_productId = current.ItemId;
    } else {
        StartNewLine();
    }
    eItem->setFocus();
}

void TfrmAssemblyItemEditor::StartNewLine()
{
    m_line = nullptr;
    m_productId = 0;
    eItem->clear();
    eSubItem->clear();
    eShortName->clear();
    lblUnit->clear();
    eQty->setText(QStringLiteral("0"));
    eItem->setFocus();
}

void TfrmAssemblyItemEditor::btnFindItemClick()
{
    TItemRecord item;
    if (!m_pickItem || !m_pickItem(eItem->text(), item) || item.PKId <= 0)
        return;
    eItem->setText(item.ItemName);
    eSubItem->setText(item.SubItemName);
    eShortName->setText(item.ShortName);
    lblUnit->setText(item.StockUnit);
    m_productId = item.PKId;
    eQty->setFocus();
    eQty->selectAll();
}

bool TfrmAssemblyItemEditor::WriteLine()
{
    if (m_productId <= 0) {
        TDialogs::MessageBox(QStringLiteral("조립할 상품을 선택하십시오."), Caption, TDialogs::Warning);
        eItem->setFocus();
        return false;
    }
    Currency quantity;
    if (!ReadQuantity(eQty->text(), quantity)) {
        TDialogs::MessageBox(QStringLiteral("수량을 숫자로 입력하십시오."), Caption, TDialogs::Warning);
        eQty->setFocus();
        eQty->selectAll();
        return false;
    }
    QTreeWidgetItem *item = m_line ? m_line : new QTreeWidgetItem(m_lines);
    TAssemblyLine line;
    line.No = m_lines->indexOfTopLevelItem(item) + 1;
    line.ItemId = m_productId;
    line.ItemName = eItem->text();
    line.SubItemName = eSubItem->text();
    line.ShortName = eShortName->text();
    line.StockUnit = lblUnit->text();
    line.Quantity = quantity;
    SetLine(item, line);
    m_lines->setCurrentItem(item);
    return true;
}

bool TfrmAssemblyItemEditor::btnSaveAndNewClick()
{
    if (!WriteLine())
        return false;
    StartNewLine();
    return true;
}

bool TfrmAssemblyItemEditor::btnSaveAndCloseClick()
{
    if (!WriteLine())
        return false;
    accept();
    return true;
}

bool TfrmAssemblyItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == eItem) {
        if (key->key() == Qt::Key_F12 || (IsEnter(key) && m_productId <= 0)) {
            btnFindItemClick();
            return true;
        }
        if (IsEnter(key) || key->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
    } else if ((watched == eSubItem || watched == eShortName || watched == eQty) && IsEnter(key)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAssemblyItemEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

// --- openers ---

void NewAssemblyVoucher()
{
    if (PermissionDenied(AssemblyVoucherType))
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
        if (!LoadAssemblyVoucher(id, voucher)) {
            TDialogs::MessageBox(QStringLiteral("전표를 찾을 수 없습니다. (전표번호: %1)").arg(id), Caption,
                                 TDialogs::Warning);
            return;
        }
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             Caption, TDialogs::Warning);
        return;
    }
    TfrmAssemblyEditor editor(voucher, QApplication::activeWindow());
    editor.exec();
}
