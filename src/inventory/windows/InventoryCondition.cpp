/*
 * Builds and runs the filter dialog of the stock reports. The constructor lays out fixed-position
 * rows on one page through the shared condition helpers. It wires each pick button to a picker
 * that writes both a range field and its edit, and lets typing over a picked end clear it.
 * SetConditions puts the caller's conditions into the dialog's own fields, showEvent copies those
 * fields into the edits, and Conditions copies them back on OK. EditInventoryConditions runs that
 * round trip, with optional hooks before the dialog shows and after it is accepted.
 */
#include "inventory/windows/InventoryCondition.h"

#include "masters/windows/ConditionParts.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Left margin shared by the range rows and by the summary-type combo box placed by hand below.
constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

} // namespace

// Both period ends start at today; SetConditions normally overwrites them before the dialog shows.
TfrmInventoryCondition::TfrmInventoryCondition(QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmInventoryCondition"));
    auto *page = MakeConditionPage(this, PageControl1, 284, 360);
    lblDateFrom = Rows.Label(page, QStringLiteral("검색기간"), "lblDateFrom", 4);
    MakeConditionDates(page, eDateFrom, eDateTo, DateFrom, DateTo, QRect(Left, 20, 240, 20), 24);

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

    // The display filter sits at the same heights (132 and 148) as the employee rows. It starts
    // hidden, and the stock status shows it only after calling HideEmployeeAndPartner, so the two
    // never show together.
    lblSummaryType = Rows.Label(page, QStringLiteral("상품표시"), "lblSummaryType", 132);
    eSummaryType = new QComboBox(page);
    eSummaryType->setObjectName(QStringLiteral("eSummaryType"));
    eSummaryType->setGeometry(Left, 148, 220, 20);
    // The index of these five entries is what the stock status stores as its display filter, 0 to
    // 4.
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

    FollowConditionDates(eDateFrom, eDateTo, DateFrom, DateTo);
    OpenEndOnTyping(eItemFrom, ItemFrom);
    OpenEndOnTyping(eItemTo, ItemTo);
    OpenEndOnTyping(eInChargeFrom, InChargeFrom);
    OpenEndOnTyping(eInChargeTo, InChargeTo);
    OpenEndOnTyping(eBpFrom, BpFrom);
    OpenEndOnTyping(eBpTo, BpTo);

    connect(btnFindItemFrom, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindItemFromClick);
    connect(btnFindItemTo, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindItemToClick);
    connect(btnFindInChargeFrom, &QToolButton::clicked, this,
            &TfrmInventoryCondition::btnFindInChargeFromClick);
    connect(btnFindInchargeTo, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindInchargeToClick);
    connect(btnFindBpFrom, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindBpFromClick);
    connect(btnFindBpTo, &QToolButton::clicked, this, &TfrmInventoryCondition::btnFindBpToClick);

    // Every input gets the dialog as its key filter, the combo box included; eventFilter decides
    // what each key does.
    WatchConditionKeys(this, {eDateFrom, eDateTo, eItemFrom, eItemTo, eInChargeFrom, eInChargeTo,
                              eSummaryType, eBpFrom, eBpTo});
    // The combo box keeps its place between the employee and partner rows in the chain; Qt skips
    // hidden widgets when moving focus, so the order also holds when rows are hidden.
    ChainTabOrder({eDateFrom, eDateTo, eItemFrom, eItemTo, eInChargeFrom, eInChargeTo, eSummaryType, eBpFrom,
                   eBpTo, Button1, Button2});
}

QString TfrmInventoryCondition::ItemText(const TItemRecord &item)
{
    return ConditionItemText(item);
}

// Only the period and the three ranges are carried in and out.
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

// A fresh TReportConditions is built, so any member other than these eight holds its default in
// the result that EditInventoryConditions assigns back to the caller.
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

// Only the widgets are hidden. The fields keep what SetConditions gave them, so Conditions still
// returns any employee or partner ends that were passed in.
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
    eItemFrom->setText(ShownEndText(ItemFrom));
    eItemTo->setText(ShownEndText(ItemTo));
    eInChargeFrom->setText(ShownEndText(InChargeFrom));
    eInChargeTo->setText(ShownEndText(InChargeTo));
    eBpFrom->setText(ShownEndText(BpFrom));
    eBpTo->setText(ShownEndText(BpTo));
}

// The edits are refilled from the fields on every show, so SetConditions and adjust hooks that run
// after construction are reflected. Focus goes to the start date after the base handler.
void TfrmInventoryCondition::showEvent(QShowEvent *event)
{
    FormShow();
    CenterConditionDialog(this);
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

// ConditionKey gets the action that moves focus to the next field and each edit's pick button.
// When it reports the event handled, the event is consumed; otherwise QDialog's filter sees it.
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

// The From pick also receives the To edit and field, which the shared picker may fill; the To pick
// touches only its own end.
void TfrmInventoryCondition::btnFindItemFromClick()
{
    PickItemEnd(eItemFrom, ItemFrom, eItemTo, &ItemTo);
}

void TfrmInventoryCondition::btnFindItemToClick()
{
    PickItemEnd(eItemTo, ItemTo);
}

// Employee picks pass an empty string and no opposite end, unlike item and partner picks.
void TfrmInventoryCondition::btnFindInChargeFromClick()
{
    PickEmployeeEnd(eInChargeFrom, InChargeFrom, QString());
}

void TfrmInventoryCondition::btnFindInchargeToClick()
{
    PickEmployeeEnd(eInChargeTo, InChargeTo, QString());
}

// Like the item pair, the From partner pick is also handed the To end.
void TfrmInventoryCondition::btnFindBpFromClick()
{
    PickPartnerEnd(eBpFrom, BpFrom, QString(), eBpTo, &BpTo);
}

void TfrmInventoryCondition::btnFindBpToClick()
{
    PickPartnerEnd(eBpTo, BpTo, QString());
}

// The short form: no adjustment before showing and nothing read on OK besides the conditions.
bool EditInventoryConditions(const QString &caption, TReportConditions &conditions)
{
    return EditInventoryConditions(caption, conditions, {}, {});
}

bool EditInventoryConditions(const QString &caption, TReportConditions &conditions,
                             const std::function<void(TfrmInventoryCondition &dialog)> &adjust,
                             const std::function<void(const TfrmInventoryCondition &dialog)> &accepted)
{
    // A stack dialog parented to the active window, gone when this function returns.
    TfrmInventoryCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    // adjust runs after SetConditions and before the dialog runs, so widgets it hides or shows,
    // and values it sets, are in place when showEvent fills the edits.
    if (adjust)
        adjust(dialog);
    // On cancel the caller's conditions stay untouched and accepted is not called.
    if (!RunConditionDialog(dialog, caption))
        return false;
    // accepted runs after the conditions are written back, while the dialog still exists; for
    // example, the stock status reads the combo index here.
    conditions = dialog.Conditions();
    if (accepted)
        accepted(dialog);
    return true;
}
