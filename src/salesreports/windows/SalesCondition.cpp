/*
 * Builds the condition dialog shared by the sales reports. It holds a period, a partner range and,
 * when the layout asks for them, an item range and an in-charge employee range, each range with
 * From and To edits and pick buttons. Rows stack downward from a running top, and every edit and
 * button goes into m_pickers, which later drives the tab order and the key handling. The dialog
 * keeps the conditions in its own fields: SetConditions loads them, showEvent copies them into the
 * edits, the pick buttons set them and Conditions returns them. EditSalesConditions runs this
 * cycle and writes back only when the dialog run succeeds.
 */
#include "salesreports/windows/SalesCondition.h"

#include "masters/windows/ConditionParts.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

} // namespace

TfrmSalesCondition::TfrmSalesCondition(const TSalesConditionLayout &layout, QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
    , m_layout(layout)
{
    setObjectName(layout.FormClass);
    auto *page = MakeConditionPage(this, PageControl1, 284, layout.Height);
    Rows.Label(page, QStringLiteral("검색기간"), QStringLiteral("lblDate"), 4);
    MakeConditionDates(page, eDateFrom, eDateTo, DateFrom, DateTo, QRect(Left, 20, 240, 20), 24);
    FollowConditionDates(eDateFrom, eDateTo, DateFrom, DateTo);

    // Each AddRange call moves top down by one caption row of 16 and two edit rows of 24, 64 in
    // all. The partner range starts at 68, the items at 132 when shown, and the employees after
    // whichever came last.
    int top = 68;
    ePartnerFrom =
        AddRange(page, QStringLiteral("검색업체"), layout.PartnerEdits, top, ePartnerTo,
                 &TfrmSalesCondition::btnFindPartnerFromClick, &TfrmSalesCondition::btnFindPartnerToClick);
    // Partner edits get OpenEndOnTyping only when the layout asks for it; item and employee edits
    // get it whenever they are shown.
    if (layout.PartnerChangeRule) {
        OpenEndOnTyping(ePartnerFrom, BpFrom);
        OpenEndOnTyping(ePartnerTo, BpTo);
    }
    if (layout.Items) {
        eItemFrom =
            AddRange(page, QStringLiteral("검색상품"), QStringLiteral("Item"), top, eItemTo,
                     &TfrmSalesCondition::btnFindItemFromClick, &TfrmSalesCondition::btnFindItemToClick);
        OpenEndOnTyping(eItemFrom, ItemFrom);
        OpenEndOnTyping(eItemTo, ItemTo);
    }
    if (layout.Employees) {
        eInchargeFrom = AddRange(page, QStringLiteral("담당사원"), QStringLiteral("Incharge"), top,
                                 eInchargeTo, &TfrmSalesCondition::btnFindInchargeFromClick,
                                 &TfrmSalesCondition::btnFindInchargeToClick);
        OpenEndOnTyping(eInchargeFrom, InChargeFrom);
        OpenEndOnTyping(eInchargeTo, InChargeTo);
    }

    // The buttons sit 32 above the layout's height, so each layout must set a height that fits its
    // rows. Only Button1 is connected here, to accept.
    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, layout.Height - 32);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // The tab order runs through the dates, then every range edit in the order the rows were
    // added, then the two buttons; the key watch gets the same list without the buttons.
    QList<QWidget *> order = {eDateFrom, eDateTo};
    for (const auto &[edit, button] : std::as_const(m_pickers))
        order << edit;
    order << Button1 << Button2;
    ChainTabOrder(order);
    WatchConditionKeys(this, order.mid(0, order.size() - 2));
}

QLineEdit *TfrmSalesCondition::AddRange(QWidget *page, const QString &caption, const QString &name, int &top,
                                        QLineEdit *&to, void (TfrmSalesCondition::*fromPick)(),
                                        void (TfrmSalesCondition::*toPick)())
{
    Rows.Label(page, caption, QStringLiteral("lbl") + name, top);
    top += 16;
    // The loop makes the From row and then the To row, each edit with a pick button, and appends
    // each pair to m_pickers. m_pickers thus holds From then To for every range, in the order the
    // ranges were added.
    QLineEdit *edits[2] = {nullptr, nullptr};
    const QString ends[2] = {QStringLiteral("From"), QStringLiteral("To")};
    void (TfrmSalesCondition::*picks[2])() = {fromPick, toPick};
    for (int i = 0; i < 2; ++i) {
        auto *edit = Rows.Edit(page, QStringLiteral("e") + name + ends[i], top);
        auto *button = Rows.PickButton(page, QStringLiteral("btnFind") + name + ends[i], top);
        connect(button, &QToolButton::clicked, this, picks[i]);
        m_pickers.append({edit, button});
        edits[i] = edit;
        top += 24;
    }
    // The To edit comes back through the reference and the From edit as the result.
    to = edits[1];
    return edits[0];
}

QString TfrmSalesCondition::ItemText(const TItemRecord &item)
{
    return ConditionItemText(item);
}

void TfrmSalesCondition::SetConditions(const TReportConditions &conditions)
{
    DateFrom = conditions.DateFrom;
    DateTo = conditions.DateTo;
    BpFrom = conditions.BpFrom;
    BpTo = conditions.BpTo;
    ItemFrom = conditions.ItemFrom;
    ItemTo = conditions.ItemTo;
    InChargeFrom = conditions.InChargeFrom;
    InChargeTo = conditions.InChargeTo;
}

TReportConditions TfrmSalesCondition::Conditions() const
{
    TReportConditions conditions;
    conditions.DateFrom = DateFrom;
    conditions.DateTo = DateTo;
    conditions.BpFrom = BpFrom;
    conditions.BpTo = BpTo;
    // Ranges the layout did not show stay at their TReportConditions defaults even when
    // SetConditions loaded values for them; the partner range is always copied.
    if (m_layout.Items) {
        conditions.ItemFrom = ItemFrom;
        conditions.ItemTo = ItemTo;
    }
    if (m_layout.Employees) {
        conditions.InChargeFrom = InChargeFrom;
        conditions.InChargeTo = InChargeTo;
    }
    return conditions;
}

void TfrmSalesCondition::showEvent(QShowEvent *event)
{
    // The edits show what the fields hold; open ends stay empty.
    eDateFrom->setDate(DateFrom);
    eDateTo->setDate(DateTo);
    ePartnerFrom->setText(ShownEndText(BpFrom));
    ePartnerTo->setText(ShownEndText(BpTo));
    // These checks skip the ranges the layout did not add.
    if (eItemFrom) {
        eItemFrom->setText(ShownEndText(ItemFrom));
        eItemTo->setText(ShownEndText(ItemTo));
    }
    if (eInchargeFrom) {
        eInchargeFrom->setText(ShownEndText(InChargeFrom));
        eInchargeTo->setText(ShownEndText(InChargeTo));
    }
    // The dialog is centred and shown before focus is set, so the From date edit takes focus on a
    // visible dialog.
    CenterConditionDialog(this);
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmSalesCondition::eventFilter(QObject *watched, QEvent *event)
{
    // The pairs are rebuilt on every event into the QPair list that ConditionKey takes; when it
    // handles the event, the event goes no further.
    QList<QPair<QObject *, QToolButton *>> pickers;
    for (const auto &[edit, button] : std::as_const(m_pickers))
        pickers.append({edit, button});
    if (ConditionKey(
            this, watched, event, [this] { focusNextChild(); }, pickers))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmSalesCondition::btnFindPartnerFromClick()
{
    // A pick on the From end also passes the To edit and field, while a pick on the To end passes
    // only its own end.
    PickPartnerEnd(ePartnerFrom, BpFrom, m_layout.PartnerFilter, ePartnerTo, &BpTo);
}

void TfrmSalesCondition::btnFindPartnerToClick()
{
    PickPartnerEnd(ePartnerTo, BpTo, m_layout.PartnerFilter);
}

void TfrmSalesCondition::btnFindItemFromClick()
{
    PickItemEnd(eItemFrom, ItemFrom, eItemTo, &ItemTo);
}

void TfrmSalesCondition::btnFindItemToClick()
{
    PickItemEnd(eItemTo, ItemTo);
}

void TfrmSalesCondition::btnFindInchargeFromClick()
{
    // The employee picks also pass the edit's current text.
    PickEmployeeEnd(eInchargeFrom, InChargeFrom, eInchargeFrom->text(), eInchargeTo, &InChargeTo);
}

void TfrmSalesCondition::btnFindInchargeToClick()
{
    PickEmployeeEnd(eInchargeTo, InChargeTo, eInchargeTo->text());
}

bool EditSalesConditions(const TSalesConditionLayout &layout, const QString &caption,
                         TReportConditions &conditions)
{
    // The dialog lives on the stack for this call only, with the active window as its parent.
    TfrmSalesCondition dialog(layout, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    if (!RunConditionDialog(dialog, caption))
        return false;
    // On a failed run, the return above leaves the caller's conditions untouched.
    conditions = dialog.Conditions();
    return true;
}
