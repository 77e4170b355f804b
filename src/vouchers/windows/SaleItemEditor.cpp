#include "vouchers/windows/SaleItemEditor.h"

#include "base/Dialogs.h"
#include "masters/windows/LastSaleOfItems.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/UnitPricePicker.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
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

const QString Caption = QStringLiteral("매출전표");
constexpr int HeaderWidth = 140;

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The sale kind as the line's field holds it: four bytes, a Korean letter taking two.
QString KindField(const QString &text)
{
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int width = text.at(i).unicode() < 128 ? 1 : 2;
        if (used + width > 4)
            return text.left(i);
        used += width;
    }
    return text;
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

QWidget *Joined(QWidget *parent, QWidget *a, QWidget *b)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(a, 1);
    layout->addWidget(b);
    return row;
}

} // namespace

TfrmSaleItemEditor::TfrmSaleItemEditor(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId,
                                       int taxType, Currency taxRate, int &nextSeqNo, int &nextItemNo,
                                       std::function<void()> linesChanged, QWidget *parent)
    : QDialog(parent)
    , m_lines(lines)
    , m_itemInfoList(itemInfo)
    , m_customerId(customerId)
    , m_taxType(taxType)
    , m_taxRate(taxRate)
    , m_nextSeqNo(nextSeqNo)
    , m_nextItemNo(nextItemNo)
    , m_linesChanged(std::move(linesChanged))
{
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    HelpShortcut(this, 6002);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);
    auto *header = new QWidget(this);
    header->setFixedHeight(29);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    auto *title = new QLabel(QStringLiteral("매출 상품"), header);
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
        fields->addWidget(new QLabel(caption, this), r, 0);
        fields->addWidget(field, r, 1);
    };
    eItemName = new QLineEdit(this);
    eItemName->setObjectName(QStringLiteral("eItemName"));
    eItemName->setMinimumWidth(200);
    btnFindItem = SmallButton(this, QStringLiteral("btnFindItem"), false);
    row(QStringLiteral("품목명"), Joined(this, eItemName, btnFindItem));
    eSubItemName = new QLineEdit(this);
    eSubItemName->setObjectName(QStringLiteral("eSubItemName"));
    row(QStringLiteral("규격"), eSubItemName);
    eShortName = new QLineEdit(this);
    eShortName->setObjectName(QStringLiteral("eShortName"));
    row(QStringLiteral("상세규격"), eShortName);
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
        row(QStringLiteral("수량"), quantityRow);
    }
    eUnitPrice = new QLineEdit(this);
    eUnitPrice->setObjectName(QStringLiteral("eUnitPrice"));
    eUnitPrice->setAlignment(Qt::AlignRight);
    btnFindUnitPrice = SmallButton(this, QStringLiteral("btnFindUnitPrice"), false);
    row(QStringLiteral("단가"), Joined(this, eUnitPrice, btnFindUnitPrice));
    eSaleType = new QLineEdit(this);
    eSaleType->setObjectName(QStringLiteral("eSaleType"));
    btnSaleType = SmallButton(this, QStringLiteral("btnSaleType"), true);
    row(QStringLiteral("구분"), Joined(this, eSaleType, btnSaleType));
    middle->addLayout(fields, 1);

    auto *info = new QGroupBox(QStringLiteral("상품정보"), this);
    info->setObjectName(QStringLiteral("grpItemInfo"));
    auto *infoLayout = new QGridLayout(info);
    infoLayout->setVerticalSpacing(4);
    const auto infoRow = [info, infoLayout](const QString &caption, const QString &name) {
        const int r = infoLayout->rowCount();
        auto *captionLabel = new QLabel(caption, info);
        auto *value = new QLabel(info);
        value->setObjectName(name);
        value->setMinimumWidth(90);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        infoLayout->addWidget(captionLabel, r, 0);
        infoLayout->addWidget(value, r, 1);
        return std::pair{captionLabel, value};
    };
    lblLastSaleDate = infoRow(QStringLiteral("최종매출: "), QStringLiteral("lblLastSaleDate")).second;
    lblLastPriceType = infoRow(QStringLiteral("최종단가종류: "), QStringLiteral("lblLastPriceType")).second;
    lblLastPrice = infoRow(QStringLiteral("최종단가: "), QStringLiteral("lblLastPrice")).second;
    lblOnHand = infoRow(QStringLiteral("보유재고:"), QStringLiteral("lblOnHand")).second;
    lblOptimalStock = infoRow(QStringLiteral("적정재고:"), QStringLiteral("lblOptimalStock")).second;
    std::tie(lblAverageCostCaption, lblAverageCost) =
        infoRow(QStringLiteral("평균원가:"), QStringLiteral("lblAverageCost"));
    infoLayout->setRowStretch(infoLayout->rowCount(), 1);
    middle->addWidget(info);
    outer->addLayout(middle);

    auto *nav = new QHBoxLayout;
    nav->setContentsMargins(12, 0, 12, 0);
    const auto navLink = [this, nav](const QString &text, const QString &name, TMove move) {
        auto *label = new TClickLabel(text, this);
        label->setObjectName(name);
        connect(label, &TClickLabel::clicked, this, [this, move] { Navigate(move); });
        nav->addWidget(label);
        return label;
    };
    lblFirst = navLink(QStringLiteral("처음"), QStringLiteral("lblFirst"), TMove::First);
    nav->addWidget(new QLabel(QStringLiteral("|"), this));
    lblPrior = navLink(QStringLiteral("이전"), QStringLiteral("lblPrior"), TMove::Prior);
    nav->addWidget(new QLabel(QStringLiteral("|"), this));
    lblNext = navLink(QStringLiteral("다음"), QStringLiteral("lblNext"), TMove::Next);
    nav->addWidget(new QLabel(QStringLiteral("|"), this));
    lblLast = navLink(QStringLiteral("마지막"), QStringLiteral("lblLast"), TMove::Last);
    nav->addStretch(1);
    outer->addLayout(nav);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 4, 12, 0);
    lblRelated = new TClickLabel(QStringLiteral("<u>관련항목 >></u>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    mnuRelated = new QMenu(this);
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

    lstSaleType = new QListWidget(this);
    lstSaleType->setObjectName(QStringLiteral("lstSaleType"));
    lstSaleType->addItems(SaleKinds());
    lstSaleType->hide();

    auto *saveAndClose = new QAction(this);
    saveAndClose->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F11)});
    addAction(saveAndClose);
    connect(saveAndClose, &QAction::triggered, this, &TfrmSaleItemEditor::btnSaveAndCloseClick);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmSaleItemEditor::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmSaleItemEditor::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSaleItemEditor::btnCancelClick);
    connect(btnFindItem, &QToolButton::clicked, this, &TfrmSaleItemEditor::PickItem);
    connect(btnFindUnitPrice, &QToolButton::clicked, this, &TfrmSaleItemEditor::PickUnitPrice);
    connect(btnSaleType, &QToolButton::clicked, this, [this] {
        eSaleType->setFocus();
        ShowKindList(!lstSaleType->isVisible());
    });
    connect(lblStockUnit, &TClickLabel::clicked, this, [this] { eQuantity->setFocus(); });
    connect(lstSaleType, &QListWidget::itemDoubleClicked, this, [this] { TakeKindFromList(); });

    for (QWidget *field : {static_cast<QWidget *>(eItemName), static_cast<QWidget *>(eSubItemName),
                           static_cast<QWidget *>(eShortName), static_cast<QWidget *>(eQuantity),
                           static_cast<QWidget *>(eUnitPrice), static_cast<QWidget *>(eSaleType),
                           static_cast<QWidget *>(lstSaleType)})
        field->installEventFilter(this);

    connect(eItemName, &QLineEdit::textEdited, this, [this] {
        m_itemPicked = false;
        eSubItemName->clear();
        eShortName->clear();
        m_changed = true;
    });
    for (QLineEdit *edit : {eSubItemName, eShortName}) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_itemPicked = false;
            m_changed = true;
        });
    }
    connect(eQuantity, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        double value = 0;
        if (!ReadAmountText(text, value))
            value = 0;
        m_quantity = Currency::fromDouble(RoundAmountByOption(value));
        m_changed = true;
    });
    connect(eUnitPrice, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        double value = 0;
        if (ReadAmountText(text, value))
            m_unitPrice = Currency::fromDouble(RoundAmountByOption(value));
        if (m_priceType.isEmpty())
            m_priceType = QStringLiteral("최종단가");
        m_changed = true;
    });
    connect(eSaleType, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        m_kind = text;
        m_changed = true;
    });

    // The related menu.
    connect(lblRelated, &TClickLabel::clicked, this, [this] { PopupBelow(lblRelated, mnuRelated); });
    QAction *lastSales = mnuRelated->addAction(QStringLiteral("상품별 최종매출 내역"));
    lastSales->setObjectName(QStringLiteral("mnuLastSaleOfItems"));
    connect(lastSales, &QAction::triggered, this, [this] {
        if (m_customerId > 0)
            ShowLastSaleOfItems(m_customerId);
        else
            TDialogs::ShowMessage(QStringLiteral("매출처가 지정되지 않았습니다"));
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
            const int id = code == 70201 ? m_customerId : code == 70301 ? m_itemId : 0;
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

void TfrmSaleItemEditor::SetShowing(const std::function<void()> &show)
{
    const bool before = m_showing;
    m_showing = true;
    show();
    m_showing = before;
}

void TfrmSaleItemEditor::InitNew()
{
    m_adding = true;
    m_pkid = 0;
    m_itemId = 0;
    m_itemPicked = false;
    m_itemName.clear();
    m_subItemName.clear();
    m_shortName.clear();
    m_stockUnit.clear();
    m_quantity = Currency(1);
    m_unitPrice = Currency();
    m_kind = QStringLiteral("매출");
    m_priceType = QStringLiteral("최종단가");
    m_state = lsUnchanged;
    m_info = TItemInfo();
    m_hasInfo = false;
    ShowFields();
    m_changed = false;
    eItemName->setFocus();
}

void TfrmSaleItemEditor::InitEdit()
{
    m_adding = false;
    const TSaleLine *line = m_lines.CurrentLine();
    if (!line) {
        InitNew();
        return;
    }
    m_pkid = line->PKId;
    m_itemId = line->ItemId;
    m_itemPicked = line->ItemId > 0;
    m_itemName = line->ItemName;
    m_subItemName = line->SubItemName;
    m_shortName = line->ShortName;
    m_stockUnit = line->StockUnit;
    m_quantity = line->Quantity;
    m_unitPrice = line->UnitPrice;
    m_kind = line->SaleType;
    m_priceType = line->PriceType;
    m_state = line->State;
    m_hasInfo = false;
    m_info = TItemInfo();
    if (const TItemInfo *info = FindItemInfo(m_itemInfoList, m_itemId)) {
        m_info = *info;
        m_hasInfo = true;
    }
    ShowFields();
    m_changed = false;
    eItemName->setFocus();
}

void TfrmSaleItemEditor::ShowFields()
{
    const bool hideCost = HideSaleEditorCost == 1;
    lblAverageCostCaption->setVisible(!hideCost);
    lblAverageCost->setVisible(!hideCost);
    UpdateNavLinks();
    ShowHeader();
    SetShowing([this] {
        eItemName->setText(m_itemName);
        eSubItemName->setText(m_subItemName);
        eShortName->setText(m_shortName);
        eQuantity->setText(m_quantity.toString());
        eUnitPrice->setText(m_unitPrice.toString());
        eSaleType->setText(m_kind);
    });
    lblStockUnit->setText(m_stockUnit);
    ShowItemInfo();
}

void TfrmSaleItemEditor::ShowHeader()
{
    QString header = QStringList{m_itemName, m_subItemName, m_shortName}.join(QLatin1Char(' ')).trimmed();
    if (m_itemId <= 0 && header.isEmpty())
        header = QStringLiteral("새 매출상품");
    lblHeaderItem->setText(lblHeaderItem->fontMetrics().elidedText(header, Qt::ElideRight, HeaderWidth));
}

void TfrmSaleItemEditor::UpdateNavLinks()
{
    const int current = m_lines.Current;
    const int count = m_lines.VisibleCount();
    const bool editing = !m_adding;
    lblFirst->setEnabled(editing && current > 0);
    lblPrior->setEnabled(editing && current > 0);
    lblNext->setEnabled(editing && current >= 0 && current < count - 1);
    lblLast->setEnabled(editing && current >= 0 && current < count - 1);
}

bool TfrmSaleItemEditor::PickItem()
{
    eItemName->setFocus();
    TItemRecord item;
    if (!SelectItem(QStringLiteral("출고되는 상품"), QString(), eItemName->text(), true, item) ||
        item.PKId <= 0)
        return false;
    m_itemId = item.PKId;
    m_itemPicked = true;
    m_itemName = item.ItemName;
    m_subItemName = item.SubItemName;
    m_shortName = item.ShortName;
    m_stockUnit = item.StockUnit;
    SetShowing([this] {
        eItemName->setText(m_itemName);
        eSubItemName->setText(m_subItemName);
        eShortName->setText(m_shortName);
    });
    lblStockUnit->setText(m_stockUnit);
    ShowHeader();
    if (!m_hasInfo || m_info.ItemId != m_itemId) {
        if (const TItemInfo *info = FindItemInfo(m_itemInfoList, m_itemId)) {
            m_info = *info;
        } else {
            m_info = TItemInfo();
            m_info.ItemId = m_itemId;
            m_info.BusiPartId = m_customerId;
        }
        m_hasInfo = true;
    }
    m_info.BusiPartId = m_customerId;
    m_info.InfoFlags |= TItemInfo::LoadPrice | TItemInfo::LoadItem;
    ShowItemInfo();
    eQuantity->setFocus();
    m_changed = true;
    return true;
}

void TfrmSaleItemEditor::PickUnitPrice()
{
    eUnitPrice->setFocus();
    QString priceType = m_priceType;
    Currency price = m_unitPrice;
    if (!SelectUnitPrice(m_customerId, m_itemId, priceType, price))
        return;
    m_priceType = priceType;
    m_unitPrice = price;
    SetShowing([this] { eUnitPrice->setText(m_unitPrice.toString()); });
    m_changed = true;
}

void TfrmSaleItemEditor::ShowItemInfo()
{
    for (QLabel *label :
         {lblLastSaleDate, lblLastPriceType, lblLastPrice, lblOnHand, lblOptimalStock, lblAverageCost})
        label->clear();
    if (!m_hasInfo)
        return;
    QApplication::processEvents();
    if (m_info.InfoFlags & TItemInfo::LoadPrice) {
        m_info.BusiPartId = m_customerId;
        TItemInfo priceOnly = m_info;
        priceOnly.InfoFlags = TItemInfo::LoadPrice;
        LoadItemInfo(priceOnly);
        m_info.LastSaleDate = priceOnly.LastSaleDate;
        m_info.LastPriceType = priceOnly.LastPriceType;
        m_info.LastPrice = priceOnly.LastPrice;
        m_info.InfoFlags &= ~TItemInfo::LoadPrice;
        // The latest price is taken exactly, without the option's rounding.
        if (!m_info.LastSaleDate.isEmpty()) {
            m_unitPrice = m_info.LastPrice;
            m_priceType = m_info.LastPriceType;
        } else {
            m_unitPrice = Currency();
        }
        SetShowing([this] { eUnitPrice->setText(m_unitPrice.toString()); });
    }
    QApplication::processEvents();
    LoadItemInfo(m_info);
    lblLastSaleDate->setText(m_info.LastSaleDate.isEmpty() ? QStringLiteral("(거래없음)")
                                                           : m_info.LastSaleDate);
    lblLastPriceType->setText(m_info.LastPriceType);
    lblLastPrice->setText(FormatAmount(m_info.LastPrice.toDouble()));
    lblOnHand->setText(FormatAmount(m_info.OnHand.toDouble()));
    lblOptimalStock->setText(FormatAmount(m_info.OptimalStock.toDouble()));
    lblAverageCost->setText(FormatAmount(m_info.AverageCost.toDouble()));
}

bool TfrmSaleItemEditor::SaveLine()
{
    if (m_itemId <= 0) {
        TDialogs::MessageBox(QStringLiteral("매출할 상품이 입력되지 않았습니다."), Caption,
                             TDialogs::Warning);
        eItemName->setFocus();
        return false;
    }
    if (!m_changed)
        return true;
    Currency supply;
    Currency tax;
    LineAmounts(m_quantity, m_unitPrice, m_taxType, m_taxRate, supply, tax);
    const int state = m_pkid != 0 ? lsChanged : lsNew;
    const QString kind = KindField(m_kind);
    int stockFactor = -1;
    int priceFactor = 1;
    SaleKindFactors(kind, stockFactor, priceFactor);

    TSaleLine *line = nullptr;
    if (m_adding) {
        TSaleLine added;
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
    line->QuantityIn = Currency();
    line->QuantityOut = -m_quantity * Currency(stockFactor);
    line->UnitPrice = m_unitPrice;
    line->SaleType = kind;
    line->PriceType = m_priceType;
    line->SupplyPrice = supply;
    line->Tax = tax;
    line->StockFactor = stockFactor;
    line->PriceFactor = priceFactor;
    line->State = state;
    m_pkid = line->PKId;
    m_state = state;

    if (TItemInfo *info = FindItemInfo(m_itemInfoList, m_itemId)) {
        info->OnHand = m_info.OnHand;
        info->AverageCost = m_info.AverageCost;
        info->InfoFlags &= ~(TItemInfo::LoadPrice | TItemInfo::LoadItem);
    } else if (m_hasInfo) {
        TItemInfo added = m_info;
        added.InfoFlags &= ~(TItemInfo::LoadPrice | TItemInfo::LoadItem);
        m_itemInfoList.push_back(added);
    }
    m_anythingSaved = true;
    m_changed = false;
    if (m_linesChanged)
        m_linesChanged();
    return true;
}

void TfrmSaleItemEditor::Navigate(TMove move)
{
    if (m_adding)
        return;
    if (m_changed) {
        const TDialogs::Button answer = TDialogs::MessageBox(
            QStringLiteral("변경된 내용을 저장하시겠습니까?"), Caption, TDialogs::Question,
            TDialogs::Yes | TDialogs::No | TDialogs::Cancel, TDialogs::Yes);
        if (answer == TDialogs::Cancel)
            return;
        if (answer == TDialogs::Yes && !SaveLine())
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
    if (m_linesChanged)
        m_linesChanged();
    InitEdit();
}

void TfrmSaleItemEditor::btnSaveAndNewClick()
{
    if (!SaveLine())
        return;
    InitNew();
}

void TfrmSaleItemEditor::btnSaveAndCloseClick()
{
    if (!SaveLine())
        return;
    accept();
}

void TfrmSaleItemEditor::btnCancelClick()
{
    m_changed = false;
    reject();
}

void TfrmSaleItemEditor::ShowKindList(bool show)
{
    if (!show) {
        lstSaleType->hide();
        return;
    }
    const QPoint below = eSaleType->mapTo(this, QPoint(0, eSaleType->height()));
    const int count = int(lstSaleType->count());
    const int height = count >= 4 ? 45 : 15 * count;
    lstSaleType->setGeometry(below.x(), below.y(), eSaleType->width() + btnSaleType->width() + 1,
                             height + 2 * lstSaleType->frameWidth());
    lstSaleType->show();
    lstSaleType->raise();
}

void TfrmSaleItemEditor::TakeKindFromList()
{
    if (QListWidgetItem *item = lstSaleType->currentItem())
        eSaleType->setText(item->text());
    lstSaleType->hide();
    eSaleType->setFocus();
}

bool TfrmSaleItemEditor::KeyInField(QWidget *field, QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = IsEnter(event);
    if (field == lstSaleType) {
        if (enter) {
            TakeKindFromList();
            return true;
        }
        if (key == Qt::Key_Escape) {
            lstSaleType->hide();
            eSaleType->setFocus();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        if (field == eSaleType && lstSaleType->isVisible()) {
            lstSaleType->hide();
            return true;
        }
        btnCancelClick();
        return true;
    }
    if (field == eItemName) {
        if (enter) {
            if (m_itemId > 0 && m_itemPicked)
                eQuantity->setFocus();
            else
                PickItem();
            return true;
        }
        if (key == Qt::Key_Down) {
            eSubItemName->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            PickItem();
            return true;
        }
    } else if (field == eSubItemName || field == eShortName) {
        if (enter || key == Qt::Key_Down) {
            (field == eSubItemName ? static_cast<QWidget *>(eShortName) : eQuantity)->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            (field == eSubItemName ? eItemName : eSubItemName)->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            PickItem();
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
            eSaleType->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            eQuantity->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            PickUnitPrice();
            return true;
        }
    } else if (field == eSaleType) {
        const auto toButton = [this] {
            QPushButton *target = m_adding ? btnSaveAndNew : btnSaveAndClose;
            (target->isEnabled() ? target : btnCancel)->setFocus();
        };
        if (enter) {
            toButton();
            return true;
        }
        if (key == Qt::Key_Down) {
            if (lstSaleType->isVisible()) {
                lstSaleType->setFocus();
                if (!lstSaleType->currentItem())
                    lstSaleType->setCurrentRow(0);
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
            ShowKindList(!lstSaleType->isVisible());
            return true;
        }
    }
    return false;
}

bool TfrmSaleItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && event->type() == QEvent::KeyPress) {
        if (KeyInField(widget, static_cast<QKeyEvent *>(event)))
            return true;
    } else if (widget && event->type() == QEvent::FocusIn) {
        if (widget == eItemName || widget == eQuantity || widget == eUnitPrice || widget == eSaleType) {
            if (widget != eSaleType)
                lstSaleType->hide();
        }
        if (widget == eQuantity || widget == eUnitPrice)
            ImeOff(widget);
    } else if (widget && event->type() == QEvent::FocusOut) {
        if (widget == eQuantity || widget == eUnitPrice)
            ImeRestore(widget);
        if (widget == lstSaleType && QApplication::focusWidget() != eSaleType)
            lstSaleType->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSaleItemEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

void NewSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int, int &nextSeqNo,
                 int &nextItemNo, int taxType, Currency taxRate, bool &modified,
                 const std::function<void()> &linesChanged)
{
    TfrmSaleItemEditor dialog(lines, itemInfo, customerId, taxType, taxRate, nextSeqNo, nextItemNo,
                              linesChanged, QApplication::activeWindow());
    dialog.InitNew();
    dialog.exec();
    modified = modified || dialog.AnythingSaved();
}

void EditSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int &nextSeqNo,
                  int &nextItemNo, int taxType, Currency taxRate, bool &modified, bool startOnUnitPrice,
                  const std::function<void()> &linesChanged)
{
    TfrmSaleItemEditor dialog(lines, itemInfo, customerId, taxType, taxRate, nextSeqNo, nextItemNo,
                              linesChanged, QApplication::activeWindow());
    dialog.InitEdit();
    if (startOnUnitPrice)
        dialog.eUnitPrice->setFocus();
    dialog.exec();
    modified = modified || dialog.AnythingSaved();
}

void DeleteSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &, bool &modified)
{
    if (lines.VisibleCount() == 0 || !lines.CurrentLine() || !ConfirmDelete())
        return;
    lines.DeleteCurrent();
    modified = true;
}
