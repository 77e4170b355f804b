/*
 * Runs the filter dialog for the expense and income reports and copies its values in and out
 * through EditInoutConditions. The constructor lays out fixed rows and wires the edits to Inout:
 * picking a group or item writes Inout and the edit together, while typing only clears what no
 * longer matches. m_showing guards the group handler while code, not the user, sets its text.
 * showEvent loads Inout into the edits each time the dialog opens.
 */
#include "ledgers/windows/InoutCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "ledgers/windows/RefConditionParts.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int Left = 8;
constexpr int Width = 284;
constexpr int Height = 372;
constexpr int RefRowHeight = 74;

// The derived numbers are 268 (the width inside both margins), 242 (that less 26) and 254 (22 left
// of the right margin).
constexpr TConditionRows Rows{Left, Width - 2 * Left, 18, Width - 2 * Left - 26, 22, Width - Left - 22, 22};

} // namespace

TfrmInoutDetailCondition::TfrmInoutDetailCondition(QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmInoutDetailCondition"));
    lblDate = Rows.Label(this, QStringLiteral("검색기간"), "lblDate", 8);
    MakeConditionDates(this, eDateFrom, eDateTo, DateFrom, DateTo, QRect(Left, 28, 140, 22), 26);

    lblAcct = Rows.Label(this, QStringLiteral("항목구분"), "lblAcct", 84);
    eAcct = new QComboBox(this);
    eAcct->setObjectName(QStringLiteral("eAcct"));
    eAcct->addItems({QStringLiteral("비용"), QStringLiteral("수익")});
    eAcct->setGeometry(Left, 104, 140, 22);

    lblGroupName = Rows.Label(this, QStringLiteral("입출금그룹"), "lblGroupName", 134);
    eGroupName = Rows.Edit(this, "eGroupName", 154);
    btnFindGroupName = Rows.PickButton(this, "btnFindGroupName", 154);

    lblInoutAccount = Rows.Label(this, QStringLiteral("입출금항목"), "lblInoutAccount", 184);
    eInoutAccountFrom = Rows.Edit(this, "eInoutAccountFrom", 204);
    btnFindInoutAccountFrom = Rows.PickButton(this, "btnFindInoutAccountFrom", 204);
    eInoutAccountTo = Rows.Edit(this, "eInoutAccountTo", 230);
    btnFindInoutAccountTo = Rows.PickButton(this, "btnFindInoutAccountTo", 230);

    MakeRefRow(this, Rows, 260, lblRef, eRefFrom, btnFindRefFrom, eRefTo, btnFindRefTo, Inout.RefFrom,
               Inout.RefTo);

    MakeDatedConditionButtons(this, btnOk, btnCancel, Width - Left, Height - 33, eDateFrom, eDateTo, DateFrom,
                              DateTo);
    setFixedSize(Width, Height);

    connect(eAcct, &QComboBox::activated, this, &TfrmInoutDetailCondition::eAcctChange);
    connect(btnFindGroupName, &QToolButton::clicked, this, &TfrmInoutDetailCondition::btnFindGroupNameClick);
    connect(btnFindInoutAccountFrom, &QToolButton::clicked, this,
            &TfrmInoutDetailCondition::btnFindInoutAccountFromClick);
    connect(btnFindInoutAccountTo, &QToolButton::clicked, this,
            &TfrmInoutDetailCondition::btnFindInoutAccountToClick);

    // m_showing is set by showEvent and by a group pick, so those text changes skip this handler
    // and do not wipe the item ends.
    connect(eGroupName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        // Typing names no group; only a pick does. Any change makes the item ends meaningless.
        if (text.isEmpty())
            Inout.GroupName.clear();
        OpenItemEnds();
    });
    // An item end stays set only while its edit shows exactly the picked name; any other text
    // resets its id to 0 and its name to empty.
    const auto itemRule = [this](QLineEdit *edit, TInOutAccount &end) {
        connect(edit, &QLineEdit::textChanged, this, [&end](const QString &text) {
            if (text != end.Name) {
                end.PKId = 0;
                end.Name.clear();
            }
        });
    };
    itemRule(eInoutAccountFrom, Inout.InoutAccountFrom);
    itemRule(eInoutAccountTo, Inout.InoutAccountTo);

    // Each of these fields routes its key events through eventFilter, where ConditionKey gets them
    // first.
    for (QWidget *w : QList<QWidget *>{eDateFrom, eDateTo, eAcct, eGroupName, eInoutAccountFrom,
                                       eInoutAccountTo, eRefFrom, eRefTo})
        w->installEventFilter(this);
}

// Must run before the dialog is shown, since it resizes the fixed dialog: 372 - 74 = 298 pixels
// high.
void TfrmInoutDetailCondition::HideRefRow()
{
    for (QWidget *w : {static_cast<QWidget *>(lblRef), static_cast<QWidget *>(eRefFrom),
                       static_cast<QWidget *>(btnFindRefFrom), static_cast<QWidget *>(eRefTo),
                       static_cast<QWidget *>(btnFindRefTo)})
        w->hide();
    // No gap where the row was.
    btnOk->move(btnOk->x(), btnOk->y() - RefRowHeight);
    btnCancel->move(btnCancel->x(), btnCancel->y() - RefRowHeight);
    setFixedSize(Width, Height - RefRowHeight);
}

void TfrmInoutDetailCondition::showEvent(QShowEvent *event)
{
    // The group text is set under the guard, before the item texts, so loading it does not clear
    // the item ends that are loaded next.
    m_showing = true;
    eDateFrom->setDate(DateFrom);
    eDateTo->setDate(DateTo);
    // Acct 6 shows the second entry; any other value shows the first without changing Acct.
    eAcct->setCurrentIndex(Inout.Acct == 6 ? 1 : 0);
    eGroupName->setText(Inout.GroupName);
    m_showing = false;
    // Setting a text equal to the end's name keeps the end.
    eInoutAccountFrom->setText(Inout.InoutAccountFrom.PKId > 0 ? Inout.InoutAccountFrom.Name : QString());
    eInoutAccountTo->setText(Inout.InoutAccountTo.PKId > 0 ? Inout.InoutAccountTo.Name : QString());
    ShowRefEnd(eRefFrom, Inout.RefFrom);
    ShowRefEnd(eRefTo, Inout.RefTo);
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmInoutDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    // Each edit is paired with its pick button; an event ConditionKey takes is consumed here, any
    // other goes on to QDialog.
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eGroupName, btnFindGroupName},
                      {eInoutAccountFrom, btnFindInoutAccountFrom},
                      {eInoutAccountTo, btnFindInoutAccountTo},
                      {eRefFrom, btnFindRefFrom},
                      {eRefTo, btnFindRefTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmInoutDetailCondition::OpenItemEnds()
{
    // Clearing the edits after resetting the ends means the item text handlers see matching empty
    // names and change nothing further.
    Inout.InoutAccountFrom = TInOutAccount();
    Inout.InoutAccountTo = TInOutAccount();
    eInoutAccountFrom->clear();
    eInoutAccountTo->clear();
}

void TfrmInoutDetailCondition::eAcctChange(int index)
{
    // Combo index 0 gives Acct 5, index 1 gives Acct 6; the old item ends may belong to the other
    // kind, so they are opened.
    Inout.Acct = index + 5;
    OpenItemEnds();
}

void TfrmInoutDetailCondition::btnFindGroupNameClick()
{
    QString group;
    const QString filter = QStringLiteral("Acct=%1").arg(Inout.Acct);
    // A cancelled pick leaves the group and both item ends unchanged.
    if (!RunConditionPick([&] { return SelectInoutAccountGroup(QString(), filter, QString(), true, group); }))
        return;
    // The guarded text change skips the handler; the name and the opened ends are then set here
    // directly.
    m_showing = true;
    eGroupName->setText(group);
    m_showing = false;
    Inout.GroupName = group;
    OpenItemEnds();
}

void TfrmInoutDetailCondition::PickInoutAccount(QLineEdit *edit, TInOutAccount &end)
{
    QString filter = QStringLiteral("Acct=%1").arg(Inout.Acct);
    // The group is typed text: quoted, never pasted into the statement.
    if (!eGroupName->text().isEmpty())
        filter += QStringLiteral(" and groupname = ") + TSQLStatement::QuotedString(eGroupName->text());
    TInOutAccount picked;
    if (!RunConditionPick([&] { return SelectInOutAccount(QString(), filter, QString(), true, picked); }))
        return;
    // The end is assigned before the text, so the text handler finds the picked name and keeps the
    // id.
    end = picked;
    edit->setText(picked.Name);
}

void TfrmInoutDetailCondition::btnFindInoutAccountFromClick()
{
    PickInoutAccount(eInoutAccountFrom, Inout.InoutAccountFrom);
}

void TfrmInoutDetailCondition::btnFindInoutAccountToClick()
{
    PickInoutAccount(eInoutAccountTo, Inout.InoutAccountTo);
}

void TfrmInoutDetailCondition::btnFindRefFromClick()
{
    PickRefEnd(eRefFrom, Inout.RefFrom);
}

void TfrmInoutDetailCondition::btnFindRefToClick()
{
    PickRefEnd(eRefTo, Inout.RefTo);
}

bool EditInoutConditions(const QString &caption, TReportConditions &conditions, TInoutConditions &inout,
                         bool withRef)
{
    // The dialog works on copies; the caller's conditions and inout change only when OK closes it,
    // so Cancel leaves them as they were.
    TfrmInoutDetailCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.Inout = inout;
    if (!withRef)
        dialog.HideRefRow();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    inout = dialog.Inout;
    return true;
}
