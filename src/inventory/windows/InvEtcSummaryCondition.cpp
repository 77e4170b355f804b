/*
 * Builds the filter dialog of the other stock summary reports: a period, an item range with pick
 * buttons, and a combo of kinds. The issues variant passes its own caption and the issues kind
 * list. InoutType follows the combo through currentTextChanged, and showEvent selects it in the
 * combo again. Typing into an item edit is handed to OpenEndOnTyping. Picks go through
 * PickItemEnd; the From button also passes the To end, while the To button passes only its own.
 */
#include "inventory/windows/InvEtcSummaryCondition.h"

#include "inventory/services/InvEtcDetail.h"
#include "masters/windows/ConditionParts.h"
#include "windows/DatePicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

} // namespace

TfrmInvEtcInSummaryCondition::TfrmInvEtcInSummaryCondition(QWidget *parent)
    : TfrmInvEtcInSummaryCondition(QStringLiteral("입고구분"), InvEtcKindNames(false), parent)
{}

// InoutType starts at kinds.first(), so the list must not be empty; it matches index 0 of the
// combo filled below.
TfrmInvEtcInSummaryCondition::TfrmInvEtcInSummaryCondition(const QString &kindCaption,
                                                           const QStringList &kinds, QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
    , InoutType(kinds.first())
{
    setObjectName(QStringLiteral("TfrmInvEtcSummaryCondition"));
    auto *page = MakeConditionPage(this, PageControl1, 284, 320);
    lblDateFrom = Rows.Label(page, QStringLiteral("검색기간"), "lblDateFrom", 4);
    MakeConditionDates(page, eDateFrom, eDateTo, DateFrom, DateTo, QRect(Left, 20, 240, 20), 24);

    lblItem = Rows.Label(page, QStringLiteral("검색상품"), "lblItem", 68);
    eItemFrom = Rows.Edit(page, "eItemFrom", 84);
    btnFindItemFrom = Rows.PickButton(page, "btnFindItemFrom", 84);
    eItemTo = Rows.Edit(page, "eItemTo", 108);
    btnFindItemTo = Rows.PickButton(page, "btnFindItemTo", 108);

    lblInoutType = Rows.Label(page, kindCaption, "lblInoutType", 132);
    eInoutType = new QComboBox(page);
    eInoutType->setObjectName(QStringLiteral("eInoutType"));
    eInoutType->setGeometry(Left, 148, 240, 20);
    // Items keep the list's order, so index 0 is the default kind.
    eInoutType->addItems(kinds);

    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, 288);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    FollowConditionDates(eDateFrom, eDateTo, DateFrom, DateTo);
    // Every combo change is copied at once, so InoutType always holds what the combo shows once
    // the dialog is open.
    connect(eInoutType, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { InoutType = text; });
    // The typed text stays and is not searched.
    OpenEndOnTyping(eItemFrom, ItemFrom);
    OpenEndOnTyping(eItemTo, ItemTo);
    connect(btnFindItemFrom, &QToolButton::clicked, this,
            &TfrmInvEtcInSummaryCondition::btnFindItemFromClick);
    connect(btnFindItemTo, &QToolButton::clicked, this, &TfrmInvEtcInSummaryCondition::btnFindItemToClick);

    WatchConditionKeys(this, {eDateFrom, eDateTo, eItemFrom, eItemTo, eInoutType});
    ChainTabOrder({eDateFrom, eDateTo, eItemFrom, eItemTo, eInoutType, Button1, Button2});
}

QString TfrmInvEtcInSummaryCondition::ItemText(const TItemRecord &item)
{
    return ConditionItemText(item);
}

void TfrmInvEtcInSummaryCondition::btnFindItemFromClick()
{
    PickItemEnd(eItemFrom, ItemFrom, eItemTo, &ItemTo);
}

void TfrmInvEtcInSummaryCondition::btnFindItemToClick()
{
    PickItemEnd(eItemTo, ItemTo);
}

void TfrmInvEtcInSummaryCondition::showEvent(QShowEvent *event)
{
    {
        const QSignalBlocker from(eDateFrom);
        const QSignalBlocker to(eDateTo);
        eDateFrom->setDate(DateFrom);
        eDateTo->setDate(DateTo);
    }
    // An open end leaves its edit as it is.
    if (ItemFrom.PKId > 0)
        eItemFrom->setText(ItemText(ItemFrom));
    if (ItemTo.PKId > 0)
        eItemTo->setText(ItemText(ItemTo));
    {
        const QSignalBlocker kind(eInoutType);
        // findText gives -1 for a kind not in the list; std::max turns that into 0. Example: a
        // stored kind missing from the list shows the first kind.
        eInoutType->setCurrentIndex(std::max(0, eInoutType->findText(InoutType)));
    }
    // The blocker suppressed currentTextChanged, so InoutType is read back here; without this it
    // could keep a kind the combo does not show.
    InoutType = eInoutType->currentText();
    CenterConditionDialog(this);
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmInvEtcInSummaryCondition::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next widget, and each item edit is paired with its pick button for
    // ConditionKey.
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eItemFrom, btnFindItemFrom}, {eItemTo, btnFindItemTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Passes the issues caption and the issues kind list; the layout is the same as the receipts
// dialog.
TfrmInvEtcOutSummaryCondition::TfrmInvEtcOutSummaryCondition(QWidget *parent)
    : TfrmInvEtcInSummaryCondition(QStringLiteral("출고구분"), InvEtcKindNames(true), parent)
{}
