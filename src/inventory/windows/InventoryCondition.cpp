#include "inventory/windows/InventoryCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

} // namespace

TfrmInventoryCondition::TfrmInventoryCondition(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmInventoryCondition"));
    setFixedSize(284, 360);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 276, 316);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("검색조건"));

    lblDateFrom = Rows.Label(page, QStringLiteral("검색기간"), "lblDateFrom", 4);
    eDateFrom = new TDatePicker(DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 20, 240, 20);
    eDateTo = new TDatePicker(DateTo, page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 44, 240, 20);

    lblItem = Rows.Label(page, QStringLiteral("검색상품"), "lblItem", 68);
    eItemFrom = Rows.Edit(page, "eItemFrom", 84);
    btnFindItemFrom = Rows.PickButton(page, "btnFindItemFrom", 84);
    eItemTo = Rows.Edit(page, "eItemTo", 108);
    btnFindItemTo = Rows.PickButton(page, "btnFindItemTo", 108);

    lblInchargeFrom = Rows.Label(page, QStringLiteral("담당사원"), "lblInchargeFrom", 132);
    eInChargeFrom = Rows.Edit(page, "eInChargeFrom", 148);
    btnFindInChargeFrom = Rows.PickButton(page, "btnFindInChargeFrom", 148);
    eInChargeTo = Rows.Edit(page, "eInChargeTo", 172);
    btnFindInchargeTo = Rows.PickButton(page, "btnFindInchargeTo", 172);

    lblSummaryType = Rows.Label(page, QStringLiteral("상품표시"), "lblSummaryType", 132);
    eSummaryType = new QComboBox(page);
    eSummaryType->setObjectName(QStringLiteral("eSummaryType"));
    eSummaryType->setGeometry(Left, 148, 220, 20);
    eSummaryType->addItems({QStringLiteral("모든 상품을 표시"), QStringLiteral("재고가 없는 상품만 표시"),
                            QStringLiteral("재고가 있는 상품만 표시"),
                            QStringLiteral("재고에 변동이 있는 상품만 표시"),
                            QStringLiteral("적정재고 미만의 상품만 표시")});
    lblSummaryType->hide();
    eSummaryType->hide();

    lblBp = Rows.Label(page, QStringLiteral("검색업체"), "lblBp", 196);
    eBpFrom = Rows.Edit(page, "eBpFrom", 212);
    btnFindBpFrom = Rows.PickButton(page, "btnFindBpFrom", 212);
    eBpTo = Rows.Edit(page, "eBpTo", 236);
    btnFindBpTo = Rows.PickButton(page, "btnFindBpTo", 236);

    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, 328);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });

    // Typing over a picked end opens it; only a pick sets it again.
    connect(eItemFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemFrom))
            ItemFrom.PKId = 0;
    });
    connect(eItemTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemTo))
            ItemTo.PKId = 0;
    });
    connect(eInChargeFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != InChargeFrom.FullName)
            InChargeFrom.PKId = 0;
    });
    connect(eInChargeTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != InChargeTo.FullName)
            InChargeTo.PKId = 0;
    });
    connect(eBpFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpFrom.ShortName)
            BpFrom.PKId = 0;
    });
    connect(eBpTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpTo.ShortName)
            BpTo.PKId = 0;
    });

    connect(btnFindItemFrom, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindItemFromClick);
    connect(btnFindItemTo, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindItemToClick);
    connect(btnFindInChargeFrom, &QToolButton::clicked, this,
            &TfrmInventoryCondition::btnFindInChargeFromClick);
    connect(btnFindInchargeTo, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindInchargeToClick);
    connect(btnFindBpFrom, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindBpFromClick);
    connect(btnFindBpTo, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindBpToClick);

    for (QWidget *control :
         std::initializer_list<QWidget *>{eDateFrom, eDateTo, eItemFrom, eItemTo, eInChargeFrom, eInChargeTo,
                                          eSummaryType, eBpFrom, eBpTo}) {
        control->installEventFilter(this);
        // The date edits type into an inner line edit, which sees the keys first.
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, eItemFrom);
    setTabOrder(eItemFrom, eItemTo);
    setTabOrder(eItemTo, eInChargeFrom);
    setTabOrder(eInChargeFrom, eInChargeTo);
    setTabOrder(eInChargeTo, eSummaryType);
    setTabOrder(eSummaryType, eBpFrom);
    setTabOrder(eBpFrom, eBpTo);
    setTabOrder(eBpTo, Button1);
    setTabOrder(Button1, Button2);
}

QString TfrmInventoryCondition::ItemText(const TItemRecord &item)
{
    return ConditionItemText(item);
}

void TfrmInventoryCondition::SetConditions(const TReportConditions &conditions)
{
    DateFrom = conditions.DateFrom;
    DateTo = conditions.DateTo;
    ItemFrom = conditions.ItemFrom;
    ItemTo = conditions.ItemTo;
    InChargeFrom = conditions.InChargeFrom;
    InChargeTo = conditions.InChargeTo;
    BpFrom = conditions.BpFrom;
    BpTo = conditions.BpTo;
}

TReportConditions TfrmInventoryCondition::Conditions() const
{
    TReportConditions conditions;
    conditions.DateFrom = DateFrom;
    conditions.DateTo = DateTo;
    conditions.ItemFrom = ItemFrom;
    conditions.ItemTo = ItemTo;
    conditions.InChargeFrom = InChargeFrom;
    conditions.InChargeTo = InChargeTo;
    conditions.BpFrom = BpFrom;
    conditions.BpTo = BpTo;
    return conditions;
}

void TfrmInventoryCondition::HideEmployeeAndPartner()
{
    for (QWidget *control : std::initializer_list<QWidget *>{lblInchargeFrom, eInChargeFrom, eInChargeTo,
                                                             btnFindInChargeFrom, btnFindInchargeTo, lblBp,
                                                             eBpFrom, eBpTo, btnFindBpFrom, btnFindBpTo})
        control->hide();
}

void TfrmInventoryCondition::FormShow()
{
    // The edits show what the fields hold; open ends stay empty.
    eDateFrom->setDate(DateFrom);
    eDateTo->setDate(DateTo);
    eItemFrom->setText(ItemFrom.PKId > 0 ? ItemText(ItemFrom) : QString());
    eItemTo->setText(ItemTo.PKId > 0 ? ItemText(ItemTo) : QString());
    eInChargeFrom->setText(InChargeFrom.PKId > 0 ? InChargeFrom.FullName : QString());
    eInChargeTo->setText(InChargeTo.PKId > 0 ? InChargeTo.FullName : QString());
    eBpFrom->setText(BpFrom.PKId > 0 ? BpFrom.ShortName : QString());
    eBpTo->setText(BpTo.PKId > 0 ? BpTo.ShortName : QString());
}

void TfrmInventoryCondition::showEvent(QShowEvent *event)
{
    FormShow();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmInventoryCondition::eventFilter(QObject *watched, QEvent *event)
{
    const QList<QPair<QObject *, QToolButton *>> pickers = {
        {eItemFrom, btnFindItemFrom},     {eItemTo, btnFindItemTo}, {eInChargeFrom, btnFindInChargeFrom},
        {eInChargeTo, btnFindInchargeTo}, {eBpFrom, btnFindBpFrom}, {eBpTo, btnFindBpTo}};
    if (ConditionKey(
            this, watched, event, [this] { focusNextChild(); }, pickers))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmInventoryCondition::btnFindItemFromClick()
{
    eItemFrom->setFocus();
    TItemRecord picked = ItemFrom;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    ItemFrom = picked;
    eItemFrom->setText(ItemText(ItemFrom));
    ItemTo = ItemFrom;
    eItemTo->setText(ItemText(ItemTo));
}

void TfrmInventoryCondition::btnFindItemToClick()
{
    eItemTo->setFocus();
    TItemRecord picked = ItemTo;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    ItemTo = picked;
    eItemTo->setText(ItemText(ItemTo));
}

void TfrmInventoryCondition::btnFindInChargeFromClick()
{
    eInChargeFrom->setFocus();
    TEmployee picked = InChargeFrom;
    if (!RunConditionPick(
            [&picked] { return SelectEmployee(QString(), QString(), QString(), true, picked); }))
        return;
    InChargeFrom = picked;
    eInChargeFrom->setText(InChargeFrom.FullName);
}

void TfrmInventoryCondition::btnFindInchargeToClick()
{
    eInChargeTo->setFocus();
    TEmployee picked = InChargeTo;
    if (!RunConditionPick(
            [&picked] { return SelectEmployee(QString(), QString(), QString(), true, picked); }))
        return;
    InChargeTo = picked;
    eInChargeTo->setText(InChargeTo.FullName);
}

void TfrmInventoryCondition::btnFindBpFromClick()
{
    eBpFrom->setFocus();
    TBusiPartRecord picked = BpFrom;
    if (!RunConditionPick(
            [&picked] { return SelectBusiPart(QString(), QString(), QString(), true, picked); }))
        return;
    BpFrom = picked;
    eBpFrom->setText(BpFrom.ShortName);
    BpTo = BpFrom;
    eBpTo->setText(BpTo.ShortName);
}

void TfrmInventoryCondition::btnFindBpToClick()
{
    eBpTo->setFocus();
    TBusiPartRecord picked = BpTo;
    if (!RunConditionPick(
            [&picked] { return SelectBusiPart(QString(), QString(), QString(), true, picked); }))
        return;
    BpTo = picked;
    eBpTo->setText(BpTo.ShortName);
}

bool EditInventoryConditions(const QString &caption, TReportConditions &conditions)
{
    return EditInventoryConditions(caption, conditions, {}, {});
}

bool EditInventoryConditions(const QString &caption, TReportConditions &conditions,
                             const std::function<void(TfrmInventoryCondition &dialog)> &adjust,
                             const std::function<void(const TfrmInventoryCondition &dialog)> &accepted)
{
    TfrmInventoryCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    if (adjust)
        adjust(dialog);
    if (!RunConditionDialog(dialog, caption))
        return false;
    conditions = dialog.Conditions();
    if (accepted)
        accepted(dialog);
    return true;
}
