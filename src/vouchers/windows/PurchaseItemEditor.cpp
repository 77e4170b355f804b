#include "vouchers/windows/PurchaseItemEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/FunctionOpeners.h"
#include "vouchers/windows/LastPurchaseOfItems.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("매입전표");
constexpr int HeaderWidth = 140;

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QToolButton *SmallButton(QWidget *parent, const QString &name, bool arrow)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    if (arrow)
        button->setArrowType(Qt::DownArrow);
    else
        button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget *WithButton(QWidget *parent, QWidget *box, QWidget *button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

TfrmPurchaseItemEditor::TfrmPurchaseItemEditor(TPurchaseLineSet &lines,
                                               std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                                               Currency taxRate, int taxType, TPurchaseTypeFactors factors,
                                               int &nextItemNo, int &nextSeqNo,
                                               std::function<void()> currentChanged, QWidget *parent)
    : QDialog(parent)
    , m_lines(lines)
    , m_itemInfoList(itemInfo)
    , m_supplierId(supplierId)
    , m_taxRate(taxRate)
    , m_taxType(taxType)
    , m_factors(std::move(factors))
    , m_nextItemNo(nextItemNo)
    , m_nextSeqNo(nextSeqNo)
    , m_currentChanged(std::move(currentChanged))
{
    setObjectName(QStringLiteral("frmPurchaseItemEditor"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    HelpShortcut(this, 6102);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);
    auto *header = new QWidget(this);
    header->setFixedHeight(29);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    auto *title = new QLabel(QStringLiteral("매입 상품"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lblHeaderItem = new QLabel(header);
    lblHeaderItem->setObjectName(QStringLiteral("lblHeaderItem"));
    headerLayout->addWidget(title);
    headerLayout->addSpacing(10);
    headerLayout->addWidget(lblHeaderItem);
    headerLayout->addStretch(1);
    outer->addWidget(header);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(12, 0, 12, 0);
    middle->setSpacing(12);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(5);
    const auto row = [fields, this](const QString &caption, QWidget *field) {
        const int r = fields->rowCount();
        if (!caption.isEmpty())
            fields->addWidget(new QLabel(caption, this), r, 0);
        fields->addWidget(field, r, 1);
    };
    eItem = new QLineEdit(this);
    eItem->setObjectName(QStringLiteral("eItem"));
    eItem->setMinimumWidth(200);
    btnFindItem = SmallButton(this, QStringLiteral("btnFindItem"), false);
    row(QStringLiteral("매입되는 상품은?"), WithButton(this, eItem, btnFindItem));
    eSubItem = new QLineEdit(this);
    eSubItem->setObjectName(QStringLiteral("eSubItem"));
    eSubItem->setPlaceholderText(QStringLiteral("규격"));
    row(QString(), eSubItem);
    eShortName = new QLineEdit(this);
    eShortName->setObjectName(QStringLiteral("eShortName"));
    eShortName->setPlaceholderText(QStringLiteral("상세규격"));
    row(QString(), eShortName);
    eQuantity = new QLineEdit(this);
    eQuantity->setObjectName(QStringLiteral("eQuantity"));
    eQuantity->setAlignment(Qt::AlignRight);
    lblStockUnit = new TClickLabel(QString(), this);
    lblStockUnit->setObjectName(QStringLiteral("lblStockUnit"));
    lblStockUnit->setMinimumWidth(40);
    {
        auto *quantityRow = new QWidget(this);
        auto *layout = new QHBoxLayout(quantityRow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(eQuantity, 1);
        layout->addWidget(lblStockUnit);
        row(QStringLiteral("매입수량은?"), quantityRow);
    }
    eUnitPrice = new QLineEdit(this);
    eUnitPrice->setObjectName(QStringLiteral("eUnitPrice"));
    eUnitPrice->setAlignment(Qt::AlignRight);
    row(QStringLiteral("매입단가는?"), eUnitPrice);
    ePurchaseType = new QLineEdit(this);
    ePurchaseType->setObjectName(QStringLiteral("ePurchaseType"));
    btnPurchaseType = SmallButton(this, QStringLiteral("btnPurchaseType"), true);
    row(QStringLiteral("입고형태구분?"), WithButton(this, ePurchaseType, btnPurchaseType));
    middle->addLayout(fields, 1);

    pnlItemInfo = new QFrame(this);
    pnlItemInfo->setObjectName(QStringLiteral("pnlItemInfo"));
    pnlItemInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlItemInfo->setAutoFillBackground(true);
    QPalette panelPalette = pnlItemInfo->palette();
    panelPalette.setColor(QPalette::Window, DarkenColor(panelPalette.color(QPalette::Button), 90));
    pnlItemInfo->setPalette(panelPalette);
    auto *infoLayout = new QGridLayout(pnlItemInfo);
    infoLayout->setContentsMargins(8, 6, 8, 6);
    infoLayout->setVerticalSpacing(4);
    const auto infoRow = [this, infoLayout](const QString &caption, const QString &name) {
        const int r = infoLayout->rowCount();
        auto *value = new QLabel(pnlItemInfo);
        value->setObjectName(name);
        value->setMinimumWidth(90);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        infoLayout->addWidget(new QLabel(caption, pnlItemInfo), r, 0);
        infoLayout->addWidget(value, r, 1);
        return value;
    };
    lblLastPurchaseDate = infoRow(QStringLiteral("최종매입: "), QStringLiteral("lblLastPurchaseDate"));
    lblLastPrice = infoRow(QStringLiteral("최종단가: "), QStringLiteral("lblLastPrice"));
    lblOnHand = infoRow(QStringLiteral("보유재고:"), QStringLiteral("lblOnHand"));
    lblOptimalStock = infoRow(QStringLiteral("적정재고:"), QStringLiteral("lblOptimalStock"));
    lblAverageCost = infoRow(QStringLiteral("평균원가:"), QStringLiteral("lblAverageCost"));
    infoLayout->setRowStretch(infoLayout->rowCount(), 1);
    middle->addWidget(pnlItemInfo);
    outer->addLayout(middle);

    NavBar = new QWidget(this);
    NavBar->setObjectName(QStringLiteral("NavBar"));
    auto *nav = new QHBoxLayout(NavBar);
    nav->setContentsMargins(12, 0, 12, 0);
    const auto navLink = [this, nav](const QString &text, const QString &name, TMove move) {
        auto *label = new TClickLabel(text, NavBar);
        label->setObjectName(name);
        connect(label, &TClickLabel::clicked, this, [this, move] { Navigate(move); });
        nav->addWidget(label);
        return label;
    };
    lblFirst = navLink(QStringLiteral("처음"), QStringLiteral("lblFirst"), TMove::First);
    nav->addWidget(new QLabel(QStringLiteral("|"), NavBar));
    lblPrior = navLink(QStringLiteral("이전"), QStringLiteral("lblPrior"), TMove::Prior);
    nav->addWidget(new QLabel(QStringLiteral("|"), NavBar));
    lblNext = navLink(QStringLiteral("다음"), QStringLiteral("lblNext"), TMove::Next);
    nav->addWidget(new QLabel(QStringLiteral("|"), NavBar));
    lblLast = navLink(QStringLiteral("마지막"), QStringLiteral("lblLast"), TMove::Last);
    nav->addStretch(1);
    outer->addWidget(NavBar);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 4, 12, 0);
    lblRelated = new TClickLabel(QStringLiteral("<u>관련항목 >></u>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    mnuRelated = new QMenu(this);
    mnuRelated->setObjectName(QStringLiteral("mnuRelated"));
    bottom->addWidget(lblRelated);
    bottom->addStretch(1);
    btnSaveAndNew = new QPushButton(QStringLiteral("저장후추가"), this);
    btnSaveAndNew->setObjectName(QStringLiteral("btnSaveAndNew"));
    btnSaveAndClose = new QPushButton(QStringLiteral("저장후 닫기"), this);
    btnSaveAndClose->setObjectName(QStringLiteral("btnSaveAndClose"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {btnSaveAndNew, btnSaveAndClose, btnCancel}) {
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    outer->addLayout(bottom);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(PurchaseTypes());
    ListBox1->hide();

    auto *saveAndClose = new QAction(this);
    saveAndClose->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F11)});
    addAction(saveAndClose);
    connect(saveAndClose, &QAction::triggered, this, &TfrmPurchaseItemEditor::btnSaveAndCloseClick);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmPurchaseItemEditor::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmPurchaseItemEditor::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPurchaseItemEditor::btnCancelClick);
    connect(btnFindItem, &QToolButton::clicked, this, [this] { PickItem(true); });
    connect(btnPurchaseType, &QToolButton::clicked, this, [this] {
        ePurchaseType->setFocus();
        ShowTypeList(!ListBox1->isVisible());
    });
    connect(lblStockUnit, &TClickLabel::clicked, this, [this] { eQuantity->setFocus(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { TakeTypeFromList(); });

    for (QWidget *field :
         {static_cast<QWidget *>(eItem), static_cast<QWidget *>(eSubItem), static_cast<QWidget *>(eShortName),
          static_cast<QWidget *>(eQuantity), static_cast<QWidget *>(eUnitPrice),
          static_cast<QWidget *>(ePurchaseType), static_cast<QWidget *>(ListBox1)})
        field->installEventFilter(this);

    connect(eItem, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        m_modified = true;
        if (m_pickedItemId > 0 && text != m_itemName) {
            ForgetPick();
            Showing([this] {
                eSubItem->clear();
                eShortName->clear();
            });
            ShowItemInfo();
        }
    });
    connect(eSubItem, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        m_modified = true;
        if (m_pickedItemId > 0 && text != m_subItemName) {
            ForgetPick();
            ShowItemInfo();
        }
    });
    connect(eShortName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        m_modified = true;
        if (m_pickedItemId > 0 && text != m_shortName) {
            ForgetPick();
            ShowItemInfo();
        }
    });
    connect(eQuantity, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        double value = 0;
        if (!ReadAmountText(text, value))
            value = 0;
        m_quantity = Currency::fromDouble(RoundAmountByOption(value));
        m_modified = true;
        ShowItemInfo();
    });
    connect(eUnitPrice, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        double value = 0;
        if (ReadAmountText(text, value))
            m_unitPrice = Currency::fromDouble(RoundAmountByOption(value));
        m_modified = true;
    });
    connect(ePurchaseType, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        m_purchaseType = text;
        m_modified = true;
        ShowItemInfo();
    });

    BuildRelatedMenu();
}

void TfrmPurchaseItemEditor::BuildRelatedMenu()
{
    connect(lblRelated, &TClickLabel::clicked, this, [this] { PopupBelow(lblRelated, mnuRelated); });
    QAction *lastPurchases = mnuRelated->addAction(QStringLiteral("상품별 최종매입 내역"));
    lastPurchases->setObjectName(QStringLiteral("mnuLastPurchaseOfItems"));
    connect(lastPurchases, &QAction::triggered, this, [this] {
        if (m_supplierId > 0)
            ShowLastPurchaseOfItems(m_supplierId);
        else
            TDialogs::ShowMessage(QStringLiteral("매입처가 지정되지 않았습니다"));
    });
    struct TLink
    {
        const char *caption;
        const char *name;
        int code;
    };
    const TLink links[] = {{"업체별상품단가표", "mnuPriceListForBusiPart", 70201},
                           {"상품별업체단가표", "mnuPriceListForItem", 70301},
                           {"상품단가표", "mnuPriceTable", 70101}};
    QList<QPair<QAction *, int>> reports;
    for (const TLink &link : links) {
        QAction *action = mnuRelated->addAction(QString::fromUtf8(link.caption));
        action->setObjectName(QLatin1String(link.name));
        const int code = link.code;
        connect(action, &QAction::triggered, this, [this, code] {
            const int id = code == 70201 ? m_supplierId : code == 70301 ? m_itemId : 0;
            if (id > 0)
                OpenFunctionForRecord(code, id);
            else
                OpenFunction(code);
        });
        reports.append({action, code});
    }
    connect(mnuRelated, &QMenu::aboutToShow, this, [reports] {
        for (const auto &[action, code] : reports)
            action->setEnabled(HasFunctionOpener(code));
    });
}

void TfrmPurchaseItemEditor::Showing(const std::function<void()> &show)
{
    const bool before = m_showing;
    m_showing = true;
    show();
    m_showing = before;
}

void TfrmPurchaseItemEditor::ForgetPick()
{
    m_pickedItemId = 0;
}

void TfrmPurchaseItemEditor::NewLine()
{
    m_newLine = true;
    m_lineKey = 0;
    m_itemId = 0;
    m_pickedItemId = 0;
    m_itemName.clear();
    m_subItemName.clear();
    m_shortName.clear();
    m_stockUnit.clear();
    m_quantity = Currency(1);
    m_unitPrice = Currency();
    m_purchaseType = QStringLiteral("매입");
    m_priceType = QStringLiteral("매입단가");
    m_state = lsUnchanged;
    m_info = TPurchaseItemInfo();
    m_info.ItemId = 0;
    ShowLine();
    m_modified = false;
    m_posted = false;
    eItem->setFocus();
}

void TfrmPurchaseItemEditor::LoadLine()
{
    const TPurchaseLine *line = m_lines.CurrentLine();
    if (!line) {
        NewLine();
        return;
    }
    m_newLine = false;
    m_lineKey = line->PKId;
    m_itemId = line->ItemId;
    // The line's item counts as picked: Enter in the item box goes on to the quantity.
    m_pickedItemId = line->ItemId;
    m_itemName = line->ItemName;
    m_subItemName = line->SubItemName;
    m_shortName = line->ShortName;
    m_stockUnit = line->StockUnit;
    m_quantity = line->Quantity;
    m_unitPrice = line->UnitPrice;
    m_purchaseType = line->PurchaseType;
    m_priceType = line->PriceType;
    m_state = line->State;
    if (const TPurchaseItemInfo *info = FindPurchaseItemInfo(m_itemInfoList, m_itemId)) {
        m_info = *info;
    } else {
        // Only the item's figures: a price proposal would change a line the user did not touch.
        m_info = TPurchaseItemInfo();
        m_info.ItemId = m_itemId;
        m_info.BusiPartId = m_supplierId;
        m_info.InfoFlags = TPurchaseItemInfo::LoadItem;
    }
    ShowLine();
    m_modified = false;
    m_posted = false;
    eItem->setFocus();
}

void TfrmPurchaseItemEditor::ShowLine()
{
    const bool existing = !m_newLine;
    const int position = m_lines.Current; // 0-based among the visible lines
    const int count = m_lines.VisibleCount();
    lblFirst->setEnabled(existing && position > 0);
    lblPrior->setEnabled(existing && position > 0);
    lblNext->setEnabled(existing && position >= 0 && position < count - 1);
    lblLast->setEnabled(existing && position >= 0 && position < count - 1);
    NavBar->setEnabled(existing);
    ShowHeader();
    Showing([this] {
        eItem->setText(m_itemName);
        eSubItem->setText(m_subItemName);
        eShortName->setText(m_shortName);
        eQuantity->setText(m_quantity.toString());
        eUnitPrice->setText(m_unitPrice.toString());
        ePurchaseType->setText(m_purchaseType);
    });
    lblStockUnit->setText(m_stockUnit);
    ShowItemInfo();
}

void TfrmPurchaseItemEditor::ShowHeader()
{
    QString header = QStringList{m_itemName, m_subItemName, m_shortName}.join(QLatin1Char(' ')).trimmed();
    if (m_itemId <= 0)
        header = QStringLiteral("새 매입상품");
    lblHeaderItem->setText(lblHeaderItem->fontMetrics().elidedText(header, Qt::ElideRight, HeaderWidth));
}

void TfrmPurchaseItemEditor::ShowItemInfo()
{
    for (QLabel *label : {lblLastPurchaseDate, lblLastPrice, lblOnHand, lblOptimalStock, lblAverageCost})
        label->clear();
    if (m_info.ItemId <= 0)
        return;
    try {
        if (m_info.InfoFlags & TPurchaseItemInfo::LoadPrice) {
            m_info.BusiPartId = m_supplierId;
            TPurchaseItemInfo priceOnly = m_info;
            priceOnly.InfoFlags = TPurchaseItemInfo::LoadPrice;
            LoadPurchaseItemInfo(priceOnly);
            m_info.LastPurchaseDate = priceOnly.LastPurchaseDate;
            m_info.LastPrice = priceOnly.LastPrice;
            m_info.InfoFlags &= ~TPurchaseItemInfo::LoadPrice;
            // The proposal goes through the box, as typing it would.
            eUnitPrice->setText(m_info.LastPurchaseDate.isEmpty() ? QStringLiteral("0")
                                                                  : m_info.LastPrice.toString());
        }
        LoadPurchaseItemInfo(m_info);
    } catch (const EDatabaseError &) {
        // Only informative; read again with the next change.
        return;
    }
    lblLastPurchaseDate->setText(m_info.LastPurchaseDate.isEmpty() ? QStringLiteral("(거래없음)")
                                                                   : m_info.LastPurchaseDate);
    lblLastPrice->setText(FormatAmount(m_info.LastPrice.toDouble()));
    lblOnHand->setText(FormatAmount(m_info.OnHand.toDouble()));
    lblOptimalStock->setText(FormatAmount(m_info.OptimalStock.toDouble()));
    lblAverageCost->setText(FormatAmount(m_info.AverageCost.toDouble()));
}

bool TfrmPurchaseItemEditor::PickItem(bool force)
{
    eItem->setFocus();
    TItemRecord item;
    if (!SelectItem(QStringLiteral("입고되는 상품"), QString(), eItem->text(), force, item) || item.PKId <= 0)
        return false;
    m_itemId = item.PKId;
    m_pickedItemId = item.PKId;
    m_itemName = item.ItemName;
    m_subItemName = item.SubItemName;
    m_shortName = item.ShortName;
    m_stockUnit = item.StockUnit;
    Showing([this] {
        eItem->setText(m_itemName);
        eSubItem->setText(m_subItemName);
        eShortName->setText(m_shortName);
    });
    lblStockUnit->setText(m_stockUnit);
    ShowHeader();
    if (m_info.ItemId != m_itemId) {
        if (const TPurchaseItemInfo *info = FindPurchaseItemInfo(m_itemInfoList, m_itemId)) {
            m_info = *info;
        } else {
            m_info = TPurchaseItemInfo();
            m_info.ItemId = m_itemId;
        }
    }
    m_info.BusiPartId = m_supplierId;
    m_info.InfoFlags = TPurchaseItemInfo::NewFlags;
    m_modified = true;
    ShowItemInfo();
    eQuantity->setFocus();
    return true;
}

bool TfrmPurchaseItemEditor::PostLine()
{
    if (m_itemId <= 0) {
        TDialogs::MessageBox(QStringLiteral("매입할 상품이 입력되지 않았습니다."), Caption,
                             TDialogs::Warning);
        eItem->setFocus();
        return false;
    }
    if (!m_modified)
        return true;
    TPurchaseLine *line = nullptr;
    if (m_newLine) {
        TPurchaseLine added;
        added.SeqNo = m_nextSeqNo++;
        added.ItemNo = m_nextItemNo++;
        m_lines.Append(added);
        line = m_lines.CurrentLine();
    } else {
        line = m_lines.CurrentLine();
        if (!line)
            return false;
    }
    line->ItemId = m_itemId;
    line->ItemName = m_itemName;
    line->SubItemName = m_subItemName;
    line->ShortName = m_shortName;
    line->StockUnit = m_stockUnit;
    line->Quantity = m_quantity;
    line->UnitPrice = m_unitPrice;
    line->PurchaseType = PurchaseTypeField(m_purchaseType);
    line->PriceType = m_priceType;
    SetPurchaseLineFigures(*line, m_factors, m_taxType, m_taxRate);
    line->State = m_lineKey == 0 ? lsNew : lsChanged;
    m_lineKey = line->PKId;
    m_state = line->State;

    if (TPurchaseItemInfo *info = FindPurchaseItemInfo(m_itemInfoList, m_itemId)) {
        info->OnHand = m_info.OnHand;
        info->AverageCost = m_info.AverageCost;
        info->InfoFlags = 0;
    } else {
        TPurchaseItemInfo added = m_info;
        added.ItemId = m_itemId;
        added.InfoFlags = 0;
        m_itemInfoList.push_back(added);
    }
    m_modified = false;
    m_posted = true;
    m_anythingPosted = true;
    if (m_currentChanged)
        m_currentChanged();
    return true;
}

void TfrmPurchaseItemEditor::Navigate(TMove move)
{
    if (m_newLine)
        return;
    if (m_modified && !m_posted) {
        const TDialogs::Button answer = TDialogs::MessageBox(
            QStringLiteral("변경된 내용을 저장하시겠습니까?"), Caption, TDialogs::Question,
            TDialogs::Yes | TDialogs::No | TDialogs::Cancel, TDialogs::Yes);
        if (answer == TDialogs::Cancel)
            return;
        if (answer == TDialogs::Yes && !PostLine())
            return;
    }
    const int count = m_lines.VisibleCount();
    if (count == 0)
        return;
    int target = m_lines.Current;
    switch (move) {
    case TMove::First:
        target = 0;
        break;
    case TMove::Prior:
        target = qMax(0, target - 1);
        break;
    case TMove::Next:
        target = qMin(count - 1, target + 1);
        break;
    case TMove::Last:
        target = count - 1;
        break;
    }
    m_lines.Current = target;
    // The window's grid and item panel follow first, so that the line is shown with its facts loaded.
    if (m_currentChanged)
        m_currentChanged();
    LoadLine();
}

void TfrmPurchaseItemEditor::btnSaveAndNewClick()
{
    if (PostLine())
        NewLine();
}

void TfrmPurchaseItemEditor::btnSaveAndCloseClick()
{
    if (PostLine())
        accept();
}

void TfrmPurchaseItemEditor::btnCancelClick()
{
    m_modified = false;
    m_posted = true;
    reject();
}

void TfrmPurchaseItemEditor::ShowTypeList(bool show)
{
    if (!show) {
        ListBox1->hide();
        return;
    }
    const QPoint below = ePurchaseType->mapTo(this, QPoint(0, ePurchaseType->height()));
    const int count = int(ListBox1->count());
    const int height = count >= 4 ? 45 : 15 * count;
    ListBox1->setGeometry(below.x(), below.y(), ePurchaseType->width() + btnPurchaseType->width() + 1,
                          height + 2 * ListBox1->frameWidth());
    ListBox1->show();
    ListBox1->raise();
}

void TfrmPurchaseItemEditor::TakeTypeFromList()
{
    if (QListWidgetItem *item = ListBox1->currentItem())
        ePurchaseType->setText(item->text());
    ListBox1->hide();
    ePurchaseType->setFocus();
}

bool TfrmPurchaseItemEditor::KeyInField(QWidget *field, QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = IsEnter(event);
    if (field == ListBox1) {
        if (enter) {
            TakeTypeFromList();
            return true;
        }
        if (key == Qt::Key_Escape) {
            ListBox1->hide();
            ePurchaseType->setFocus();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        if (field == ePurchaseType && ListBox1->isVisible()) {
            ListBox1->hide();
            return true;
        }
        btnCancelClick();
        return true;
    }
    if (field == eItem) {
        if (enter) {
            if (m_pickedItemId > 0)
                eQuantity->setFocus();
            else
                PickItem(false);
            return true;
        }
        if (key == Qt::Key_Down) {
            eSubItem->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            PickItem(true);
            return true;
        }
    } else if (field == eSubItem || field == eShortName) {
        if (enter || key == Qt::Key_Down) {
            (field == eSubItem ? static_cast<QWidget *>(eShortName) : eQuantity)->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            (field == eSubItem ? eItem : eSubItem)->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            PickItem(true);
            return true;
        }
    } else if (field == eQuantity) {
        if (enter || key == Qt::Key_Down) {
            eUnitPrice->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            eShortName->setFocus();
            return true;
        }
    } else if (field == eUnitPrice) {
        if (enter || key == Qt::Key_Down) {
            ePurchaseType->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            eQuantity->setFocus();
            return true;
        }
    } else if (field == ePurchaseType) {
        const auto toButton = [this] {
            QPushButton *target = m_newLine ? btnSaveAndNew : btnSaveAndClose;
            (target->isEnabled() ? target : btnCancel)->setFocus();
        };
        if (enter) {
            toButton();
            return true;
        }
        if (key == Qt::Key_Down) {
            if (ListBox1->isVisible()) {
                ListBox1->setFocus();
                if (!ListBox1->currentItem())
                    ListBox1->setCurrentRow(0);
            } else {
                toButton();
            }
            return true;
        }
        if (key == Qt::Key_Up) {
            eUnitPrice->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            ShowTypeList(!ListBox1->isVisible());
            return true;
        }
    }
    return false;
}

bool TfrmPurchaseItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && event->type() == QEvent::KeyPress) {
        if (KeyInField(widget, static_cast<QKeyEvent *>(event)))
            return true;
    } else if (widget && event->type() == QEvent::FocusIn) {
        if (widget == eItem || widget == eQuantity || widget == eUnitPrice)
            ListBox1->hide();
        if (widget == eQuantity || widget == eUnitPrice)
            ImeOff(widget);
    } else if (widget && event->type() == QEvent::FocusOut) {
        if (widget == eQuantity || widget == eUnitPrice)
            ImeRestore(widget);
        if (widget == ListBox1 && QApplication::focusWidget() != ePurchaseType)
            ListBox1->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPurchaseItemEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

// --- the openers ---

namespace {

bool ReadFactors(TPurchaseTypeFactors &factors)
{
    try {
        factors = TPurchaseTypeFactors::Load();
        return true;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             Caption, TDialogs::Warning);
        return false;
    }
}

} // namespace

bool AppendPurchaseLine(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                        Currency taxRate, int taxType, int &nextItemNo, int &nextSeqNo,
                        const std::function<void()> &currentChanged)
{
    TPurchaseTypeFactors factors;
    if (!ReadFactors(factors))
        return false;
    TfrmPurchaseItemEditor dialog(lines, itemInfo, supplierId, taxRate, taxType, std::move(factors),
                                  nextItemNo, nextSeqNo, currentChanged, QApplication::activeWindow());
    dialog.NewLine();
    dialog.exec();
    return dialog.AnythingPosted();
}

bool EditPurchaseLine(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                      bool startOnPrice, Currency taxRate, int taxType, int &nextItemNo, int &nextSeqNo,
                      const std::function<void()> &currentChanged)
{
    TPurchaseTypeFactors factors;
    if (!ReadFactors(factors))
        return false;
    TfrmPurchaseItemEditor dialog(lines, itemInfo, supplierId, taxRate, taxType, std::move(factors),
                                  nextItemNo, nextSeqNo, currentChanged, QApplication::activeWindow());
    dialog.LoadLine();
    if (startOnPrice)
        dialog.eUnitPrice->setFocus();
    dialog.exec();
    return dialog.AnythingPosted();
}

bool DeletePurchaseLine(TPurchaseLineSet &lines)
{
    if (!lines.CurrentLine() || !ConfirmDelete())
        return false;
    lines.DeleteCurrent();
    return true;
}
