/*
 * Builds the filter dialog of the other stock detail reports: a period, five kind checkboxes, and
 * partner and item ranges on one page. The issues variant changes only the kind caption and the
 * first checkbox's text. Each range end is a record field paired with an edit; SetBp and SetItem
 * write the record and then the edit text with the edit's signals blocked, so the textChanged
 * handlers only see other changes, such as typing, and answer them by clearing that end. Ends get
 * values from the Load functions, called by key before the dialog is shown, or from the pick
 * buttons. showEvent copies DateFrom and DateTo into the pickers.
 */
#include "inventory/windows/InvEtcDetailCondition.h"

#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "services/BLL.h"
#include "windows/DatePicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Left margin shared by the range rows and the date pickers.
constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

// Fixed 64 by 20 boxes; the constructor places them 72 pixels apart (8, 80, 152 on one row, 8 and
// 80 on the next).
QCheckBox *MakeCheck(QWidget *page, const QString &text, const char *name, int left, int top)
{
    auto *check = new QCheckBox(text, page);
    check->setObjectName(QLatin1String(name));
    check->setGeometry(left, top, 64, 20);
    return check;
}

// Uses the shared dmBLL when one exists, otherwise a temporary TdmBLL for this one call;
// LoadItemRecord does the same for items.
bool LoadPartner(TBusiPartRecord &partner)
{
    return dmBLL ? dmBLL->LoadBusiPart(partner) : TdmBLL().LoadBusiPart(partner);
}

bool LoadItemRecord(TItemRecord &item)
{
    return dmBLL ? dmBLL->LoadItem(item) : TdmBLL().LoadItem(item);
}

} // namespace

TfrmInvEtcInDetailCondition::TfrmInvEtcInDetailCondition(QWidget *parent)
    : TfrmInvEtcInDetailCondition(QStringLiteral("입고구분"), QStringLiteral("환입"), parent)
{}

// Both dates start at today; EditConditions overwrites them with the stored period before the
// dialog is shown.
TfrmInvEtcInDetailCondition::TfrmInvEtcInDetailCondition(const QString &kindCaption,
                                                         const QString &returnCaption, QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmInvEtcDetailCondition"));
    auto *page = MakeConditionPage(this, PageControl1, 284, 360);
    lblDateFrom = Rows.Label(page, QStringLiteral("검색기간"), "lblDateFrom", 4);
    MakeConditionDates(page, eDateFrom, eDateTo, DateFrom, DateTo, QRect(Left, 20, 240, 20), 24);

    lblInoutType = Rows.Label(page, kindCaption, "lblInoutType", 68);
    eInoutType1 = MakeCheck(page, returnCaption, "eInoutType1", 8, 84);
    eInoutType2 = MakeCheck(page, QStringLiteral("기증"), "eInoutType2", 80, 84);
    eInoutType3 = MakeCheck(page, QStringLiteral("대여"), "eInoutType3", 152, 84);
    eInoutType4 = MakeCheck(page, QStringLiteral("샘플"), "eInoutType4", 8, 108);
    eInoutType5 = MakeCheck(page, QStringLiteral("지원"), "eInoutType5", 80, 108);
    // Only the first kind starts ticked; EditConditions then sets all five from the stored kinds.
    eInoutType1->setChecked(true);

    lblBp = Rows.Label(page, QStringLiteral("거래처"), "lblBp", 132);
    eBpFrom = Rows.Edit(page, "eBpFrom", 148);
    btnBpFrom = Rows.PickButton(page, "btnBpFrom", 148);
    eBpTo = Rows.Edit(page, "eBpTo", 172);
    btnBpTo = Rows.PickButton(page, "btnBpTo", 172);

    lblItem = Rows.Label(page, QStringLiteral("상품"), "lblItem", 196);
    eItemFrom = Rows.Edit(page, "eItemFrom", 212);
    btnItemFrom = Rows.PickButton(page, "btnItemFrom", 212);
    eItemTo = Rows.Edit(page, "eItemTo", 236);
    btnItemTo = Rows.PickButton(page, "btnItemTo", 236);

    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, 328);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    FollowConditionDates(eDateFrom, eDateTo, DateFrom, DateTo);

    // Typed text never stays: the end opens and its edit empties.
    connect(eBpFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Rewriting the edit's text after a reset goes through SetBp, whose signal blocker keeps
        // this handler from running a second time.
        if (text != PartnerText(BpFrom))
            SetBp(BpFrom, eBpFrom, TBusiPartRecord());
    });
    connect(eBpTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != PartnerText(BpTo))
            SetBp(BpTo, eBpTo, TBusiPartRecord());
    });
    connect(eItemFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemFrom))
            SetItem(ItemFrom, eItemFrom, TItemRecord());
    });
    connect(eItemTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemTo))
            SetItem(ItemTo, eItemTo, TItemRecord());
    });

    connect(btnBpFrom, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnBpFromClick);
    connect(btnBpTo, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnBpToClick);
    connect(btnItemFrom, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnItemFromClick);
    connect(btnItemTo, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnItemToClick);

    WatchConditionKeys(this, {eDateFrom, eDateTo, eInoutType1, eInoutType2, eInoutType3, eInoutType4,
                              eInoutType5, eBpFrom, eBpTo, eItemFrom, eItemTo});
    // The pick buttons are not in the chain; F12 reaches them from their edit.
    ChainTabOrder({eDateFrom, eDateTo, eInoutType1, eInoutType2, eInoutType3, eInoutType4, eInoutType5,
                   eBpFrom, eBpTo, eItemFrom, eItemTo, Button1, Button2});
}

QString TfrmInvEtcInDetailCondition::PartnerText(const TBusiPartRecord &partner)
{
    return ShownEndText(partner);
}

QString TfrmInvEtcInDetailCondition::ItemText(const TItemRecord &item)
{
    return ShownEndText(item);
}

// The end is assigned before the text is built, so PartnerText reads the new record; without the
// blocker the rewrite would reach the textChanged handler and reset the end just set.
void TfrmInvEtcInDetailCondition::SetBp(TBusiPartRecord &end, QLineEdit *edit, const TBusiPartRecord &partner)
{
    end = partner;
    const QSignalBlocker blocker(edit);
    edit->setText(PartnerText(end));
}

void TfrmInvEtcInDetailCondition::SetItem(TItemRecord &end, QLineEdit *edit, const TItemRecord &item)
{
    end = item;
    const QSignalBlocker blocker(edit);
    edit->setText(ItemText(end));
}

// A key of 0 or below skips the lookup, and a failed lookup also falls back to an empty record; in
// both cases the edit is rewritten for an open end. Example: id 0 gives an empty partner, so that
// end has no limit.
void TfrmInvEtcInDetailCondition::LoadBp(TBusiPartRecord &end, QLineEdit *edit, int id)
{
    TBusiPartRecord partner;
    partner.PKId = id;
    if (id <= 0 || !RunConditionPick([&partner] { return LoadPartner(partner); }))
        partner = TBusiPartRecord();
    SetBp(end, edit, partner);
}

void TfrmInvEtcInDetailCondition::LoadItem(TItemRecord &end, QLineEdit *edit, int id)
{
    TItemRecord item;
    item.PKId = id;
    if (id <= 0 || !RunConditionPick([&item] { return LoadItemRecord(item); }))
        item = TItemRecord();
    SetItem(end, edit, item);
}

void TfrmInvEtcInDetailCondition::LoadBpFrom(int id)
{
    LoadBp(BpFrom, eBpFrom, id);
}

void TfrmInvEtcInDetailCondition::LoadBpTo(int id)
{
    LoadBp(BpTo, eBpTo, id);
}

void TfrmInvEtcInDetailCondition::LoadItemFrom(int id)
{
    LoadItem(ItemFrom, eItemFrom, id);
}

void TfrmInvEtcInDetailCondition::LoadItemTo(int id)
{
    LoadItem(ItemTo, eItemTo, id);
}

// The edit's current text is passed as the search. A cancelled pick changes nothing; a pick on the
// From end also sets the To end to the same partner, giving a one-partner range, while the To
// button sets only To.
void TfrmInvEtcInDetailCondition::btnBpFromClick()
{
    eBpFrom->setFocus();
    TBusiPartRecord picked = BpFrom;
    const QString search = eBpFrom->text();
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), QString(), search, true, picked); }))
        return;
    SetBp(BpFrom, eBpFrom, picked);
    SetBp(BpTo, eBpTo, picked);
}

void TfrmInvEtcInDetailCondition::btnBpToClick()
{
    eBpTo->setFocus();
    TBusiPartRecord picked = BpTo;
    const QString search = eBpTo->text();
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), QString(), search, true, picked); }))
        return;
    SetBp(BpTo, eBpTo, picked);
}

// Unlike the partner pick, no search text is passed, so what the edit shows is not used; a pick
// sets both ends to the same item.
void TfrmInvEtcInDetailCondition::btnItemFromClick()
{
    eItemFrom->setFocus();
    TItemRecord picked = ItemFrom;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    SetItem(ItemFrom, eItemFrom, picked);
    SetItem(ItemTo, eItemTo, picked);
}

void TfrmInvEtcInDetailCondition::btnItemToClick()
{
    eItemTo->setFocus();
    TItemRecord picked = ItemTo;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    SetItem(ItemTo, eItemTo, picked);
}

// The pickers are set with their signals blocked, so no handler connected to them runs on this
// copy of DateFrom and DateTo.
void TfrmInvEtcInDetailCondition::showEvent(QShowEvent *event)
{
    {
        const QSignalBlocker from(eDateFrom);
        const QSignalBlocker to(eDateTo);
        eDateFrom->setDate(DateFrom);
        eDateTo->setDate(DateTo);
    }
    CenterConditionDialog(this);
    QDialog::showEvent(event);
    // Focus goes to the first date after the base showEvent has run.
    eDateFrom->setFocus();
}

bool TfrmInvEtcInDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    // The range edits move on with Enter and pick with F12, as in every other filter dialog (Enter would
    // otherwise confirm the dialog from the middle of it).
    if (ConditionKey(
            this, watched, event, [this] { focusNextChild(); },
            {{eBpFrom, btnBpFrom}, {eBpTo, btnBpTo}, {eItemFrom, btnItemFrom}, {eItemTo, btnItemTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Same layout as the receipts dialog; only the kind caption and the first checkbox's text differ.
TfrmInvEtcOutDetailCondition::TfrmInvEtcOutDetailCondition(QWidget *parent)
    : TfrmInvEtcInDetailCondition(QStringLiteral("출고구분"), QStringLiteral("환출"), parent)
{}
