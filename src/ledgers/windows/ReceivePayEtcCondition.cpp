/*
 * Implements the filter dialog of the other receivables and payables reports. The period lives in
 * DateFrom and DateTo, and the account and related-party ends live in Etc. showEvent copies these
 * into the controls, the pick buttons write picks back into Etc, and emptying an account edit
 * clears its end. A new account pick resets the related-party range, so the two ranges are chosen
 * in that order.
 */
#include "ledgers/windows/ReceivePayEtcCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "ledgers/windows/RefConditionParts.h"
#include "ledgers/windows/SelectReceivePayEtcAcc.h"
#include "masters/windows/ConditionParts.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int Left = 8;
constexpr int Width = 284;
constexpr int Height = 320;

// Derived from the dialog's width: a width of 284 and a margin of 8 give 268, 18, 242, 22, 254 and
// 22. The sum 254 + 22 ends at 276, which is the width less the margin.
constexpr TConditionRows Rows{Left, Width - 2 * Left, 18, Width - 2 * Left - 26, 22, Width - Left - 22, 22};

} // namespace

TfrmReceivePayEtcCondition::TfrmReceivePayEtcCondition(QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmReceivePayEtcCondition"));
    lblDate = Rows.Label(this, QStringLiteral("검색기간"), "lblDate", 8);
    MakeConditionDates(this, eDateFrom, eDateTo, DateFrom, DateTo, QRect(Left, 28, 140, 22), 26);

    lblAcc = Rows.Label(this, QStringLiteral("계정명"), "lblAcc", 84);
    eAccFrom = Rows.Edit(this, "eAccFrom", 104);
    btnFindAccFrom = Rows.PickButton(this, "btnFindAccFrom", 104);
    eAccTo = Rows.Edit(this, "eAccTo", 130);
    btnFindAccTo = Rows.PickButton(this, "btnFindAccTo", 130);

    MakeRefRow(this, Rows, 160, lblRef, eRefFrom, btnFindRefFrom, eRefTo, btnFindRefTo, Etc.RefFrom,
               Etc.RefTo);

    MakeDatedConditionButtons(this, btnOk, btnCancel, Width - Left, Height - 33, eDateFrom, eDateTo, DateFrom,
                              DateTo);
    setFixedSize(Width, Height);

    connect(btnFindAccFrom, &QToolButton::clicked, this, &TfrmReceivePayEtcCondition::btnFindAccFromClick);
    connect(btnFindAccTo, &QToolButton::clicked, this, &TfrmReceivePayEtcCondition::btnFindAccToClick);

    // Only emptying an edit changes its end; other typing waits for a pick.
    connect(eAccFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            Etc.AccFrom.clear();
    });
    connect(eAccTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            Etc.AccTo.clear();
    });

    for (QWidget *w : QList<QWidget *>{eDateFrom, eDateTo, eAccFrom, eAccTo, eRefFrom, eRefTo})
        w->installEventFilter(this);
}

void TfrmReceivePayEtcCondition::showEvent(QShowEvent *event)
{
    eDateFrom->setDate(DateFrom);
    eDateTo->setDate(DateTo);
    // Copies are taken first because each setText fires textChanged, whose handlers write to Etc.
    const QString from = Etc.AccFrom;
    const QString to = Etc.AccTo;
    eAccFrom->setText(from);
    eAccTo->setText(to);
    ShowRefEnd(eRefFrom, Etc.RefFrom);
    ShowRefEnd(eRefTo, Etc.RefTo);
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmReceivePayEtcCondition::eventFilter(QObject *watched, QEvent *event)
{
    // ConditionKey gets each account and related-party edit paired with its pick button. A true
    // answer means the key was handled and is not passed on.
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eAccFrom, btnFindAccFrom},
                      {eAccTo, btnFindAccTo},
                      {eRefFrom, btnFindRefFrom},
                      {eRefTo, btnFindRefTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmReceivePayEtcCondition::OpenRefEnds()
{
    // Both related-party ends go back to open, in the members and in their edits.
    Etc.RefFrom = TReceivePayEtcRef();
    Etc.RefTo = TReceivePayEtcRef();
    eRefFrom->clear();
    eRefTo->clear();
}

void TfrmReceivePayEtcCondition::PickAcc(bool fromEnd)
{
    QLineEdit *edit = fromEnd ? eAccFrom : eAccTo;
    edit->setFocus();
    // A cancelled pick leaves the end at what the edit shows.
    (fromEnd ? Etc.AccFrom : Etc.AccTo) = edit->text();
    QString picked;
    if (!RunConditionPick(
            [&picked] { return SelectReceivePayEtcAcc(QString(), QString(), QString(), true, picked); }))
        return;
    // The to end always takes the pick. Only a pick from the from end sets the from end too, so
    // that end's pick names one account on both ends.
    Etc.AccTo = picked;
    eAccTo->setText(picked);
    if (fromEnd) {
        Etc.AccFrom = picked;
        eAccFrom->setText(picked);
    }
    // Reached only after a confirmed pick; a cancel keeps the related-party range.
    OpenRefEnds();
}

void TfrmReceivePayEtcCondition::btnFindAccFromClick()
{
    PickAcc(true);
}

void TfrmReceivePayEtcCondition::btnFindAccToClick()
{
    PickAcc(false);
}

void TfrmReceivePayEtcCondition::btnFindRefFromClick()
{
    PickRefEnd(eRefFrom, Etc.RefFrom);
}

void TfrmReceivePayEtcCondition::btnFindRefToClick()
{
    PickRefEnd(eRefTo, Etc.RefTo);
}

bool EditReceivePayEtcConditions(const QString &caption, TReportConditions &conditions,
                                 TReceivePayEtcConditions &etc)
{
    // Only the dates and Etc go in and come back. The other condition fields are left untouched,
    // and a cancel writes nothing.
    TfrmReceivePayEtcCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.Etc = etc;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    etc = dialog.Etc;
    return true;
}
