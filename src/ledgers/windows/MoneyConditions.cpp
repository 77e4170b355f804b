/*
 * Builds the three modal filter dialogs for the cash book, the one-account statement and the
 * account balances, plus the Edit functions that copy a caller's conditions into a dialog, run it,
 * and copy them back only when it is accepted. Each dialog keeps its conditions in plain fields.
 * The date-change signals and the pick buttons update those fields while the dialog is open, and
 * showEvent pushes them back into the controls, so callers set the fields before exec. The
 * one-account dialog extends the cash dialog: it reuses the period rows and moves the buttons down
 * through m_top and PlaceButtons. Keys go through each dialog's eventFilter, where Enter moves
 * focus and F12 on an account edit runs the pick.
 */
#include "ledgers/windows/MoneyConditions.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Left margin and fixed dialog width in pixels; the row geometry and the button positions are all
// worked out from these two.
constexpr int Left = 8;
constexpr int Width = 260;

const Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Row geometry shared by every label, edit and pick button, with its widths derived from Width and
// Left (for example 260 - 2*8 - 24 = 220) so they follow a change of either.
constexpr TConditionRows Rows{Left, 200, 18, Width - 2 * Left - 24, 22, Width - Left - 22, 22};

// The picker starts at today, but showEvent always overwrites it from the dialog's date fields
// before the user sees it.
TDatePicker *MakeDate(QWidget *parent, const char *name, int top)
{
    auto *edit = new TDatePicker(QDate::currentDate(), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(Left, top, 140, 22);
    return edit;
}

// Creates both buttons through the reference parameters. OK is the default button, so Enter on a
// button, which the filter lets through, confirms.
void MakeButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("확인"), dialog);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("취소"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// Right-aligns two 75-pixel buttons with a 6-pixel gap. With Width 260, OK sits at x = 260 - 8 -
// 150 - 6 = 96 and Cancel at 177, and a top of 86 gives a fixed height of 86 + 25 + 8 = 119.
void PlaceButtons(QDialog *dialog, QPushButton *ok, QPushButton *cancel, int top)
{
    ok->setGeometry(Width - Left - 2 * 75 - 6, top, 75, 25);
    cancel->setGeometry(Width - Left - 75, top, 75, 25);
    dialog->setFixedSize(Width, top + 25 + 8);
}

// Enter in an edit moves to the next control (the default button still confirms); Escape cancels.
bool IsEnter(QObject *watched, QEvent *event)
{
    // Only key presses count, and push buttons are left out so that Enter on a focused button
    // still presses it.
    if (event->type() != QEvent::KeyPress || qobject_cast<QPushButton *>(watched))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A pick that fails on the database tells the user and picks nothing.
bool PickBankbook(QLineEdit *edit, TBankbookRecord &bankbook)
{
    edit->setFocus();
    TBankbookRecord picked;
    try {
        // The pick fills a temporary record, so a cancelled pick or a database error leaves the
        // caller's record and the edit's text unchanged.
        if (!SelectBankbook(QStringLiteral("계좌를 선택하세요."), QString(), edit->text(), true, picked))
            return false;
    } catch (const EDatabaseError &e) {
        ShowConditionError(e);
        return false;
    }
    bankbook = picked;
    edit->setText(BankbookText(bankbook));
    return true;
}

// Tells only whether the event is an F12 key press; the callers check which control it came from.
bool IsF12(QEvent *event)
{
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12;
}

} // namespace

// Both date fields start at today, and the Edit functions overwrite them before exec.
TfrmCashTrackCondition::TfrmCashTrackCondition(QWidget *parent)
    : QDialog(parent, DialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmCashTrackCondition"));
    lblDateFrom = Rows.Label(this, QStringLiteral("검색기간"), "lblDateFrom", 8);
    eDateFrom = MakeDate(this, "eDateFrom", 28);
    eDateTo = MakeDate(this, "eDateTo", 54);
    lblDateTo = Rows.Label(this, QStringLiteral("~"), "lblDateTo", 54);
    // The tilde label is created but hidden, so the second date sits directly under the first.
    lblDateTo->hide();
    MakeButtons(this, btnOk, btnCancel);
    // With 86 the buttons sit below the second date and the dialog is 119 high. The account dialog
    // raises this to 142.
    m_top = 86;
    PlaceButtons();
    // The fields follow the pickers, so when exec returns they hold whatever the user chose. The
    // Edit functions read only these fields, never the controls.
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });
    // The filter goes on the date pickers only, which is how Enter in them moves focus instead of
    // confirming.
    for (QWidget *edit : {static_cast<QWidget *>(eDateFrom), static_cast<QWidget *>(eDateTo)})
        edit->installEventFilter(this);
}

void TfrmCashTrackCondition::PlaceButtons()
{
    ::PlaceButtons(this, btnOk, btnCancel, m_top);
}

void TfrmCashTrackCondition::showEvent(QShowEvent *event)
{
    // The dates are copied first because setDate emits dateChanged, which writes back into the
    // same fields.
    const QDate from = DateFrom, to = DateTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    eDateFrom->setFocus();
    QDialog::showEvent(event);
}

bool TfrmCashTrackCondition::eventFilter(QObject *watched, QEvent *event)
{
    // A key that moves focus is consumed, so the default button does not also fire. Any other
    // event goes to the base filter.
    if (IsEnter(watched, event))
        return focusNextChild();
    return QDialog::eventFilter(watched, event);
}

// The base constructor has already built the period rows and the buttons. This one adds the
// account row at 86 and 106, moves the buttons to 142 (height 175), and fixes the tab chain.
TfrmBankbookTrackCondition::TfrmBankbookTrackCondition(QWidget *parent)
    : TfrmCashTrackCondition(parent)
{
    setObjectName(QStringLiteral("TfrmBankbookTrackCondition"));
    lblBankbook = Rows.Label(this, QStringLiteral("검색계좌"), "lblBankbook", 86);
    eBankbook = Rows.Edit(this, "eBankbook", 106);
    btnFindBankbook = Rows.PickButton(this, "btnFindBankbook", 106);
    eBankbook->installEventFilter(this);
    connect(btnFindBankbook, &QToolButton::clicked, this, &TfrmBankbookTrackCondition::btnFindBankbookClick);
    m_top = 142;
    PlaceButtons();
    // OK stays disabled until an account with a positive id is chosen. The pick handler and
    // showEvent both re-evaluate this.
    btnOk->setEnabled(false);
    // The account comes after the period and before the buttons, which were made first.
    ChainTabOrder({eDateFrom, eDateTo, eBankbook, btnOk, btnCancel});
}

void TfrmBankbookTrackCondition::btnFindBankbookClick()
{
    PickBankbook(eBankbook, Bankbook);
    // OK follows the record rather than the pick's result, so a cancelled pick keeps a previously
    // chosen account valid.
    btnOk->setEnabled(Bankbook.PKId > 0);
}

void TfrmBankbookTrackCondition::showEvent(QShowEvent *event)
{
    // An unset account leaves the edit as it is, which is empty on first show because the text can
    // only be set by picking.
    if (Bankbook.PKId > 0)
        eBankbook->setText(BankbookText(Bankbook));
    btnOk->setEnabled(Bankbook.PKId > 0);
    TfrmCashTrackCondition::showEvent(event);
}

bool TfrmBankbookTrackCondition::eventFilter(QObject *watched, QEvent *event)
{
    // F12 is handled only on the account edit and is consumed. Enter, and F12 anywhere else, go to
    // the base filter.
    if (watched == eBankbook && IsF12(event)) {
        btnFindBankbookClick();
        return true;
    }
    return TfrmCashTrackCondition::eventFilter(watched, event);
}

// Only an as-of date is kept here. The conditions' start date passes through
// EditBankbookSummaryConditions untouched.
TfrmBankbookSummaryCondition::TfrmBankbookSummaryCondition(QWidget *parent)
    : QDialog(parent, DialogFlags)
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmBankbookSummaryCondition"));
    lblDateTo = Rows.Label(this, QStringLiteral("검색기간"), "lblDateTo", 8);
    eDateTo = MakeDate(this, "eDateTo", 28);
    lblBankbook = Rows.Label(this, QStringLiteral("검색계좌"), "lblBankbook", 60);
    eBankbookFrom = Rows.Edit(this, "eBankbookFrom", 80);
    btnFindBankbookFrom = Rows.PickButton(this, "btnFindBankbookFrom", 80);
    eBankbookTo = Rows.Edit(this, "eBankbookTo", 106);
    btnFindBankbookTo = Rows.PickButton(this, "btnFindBankbookTo", 106);
    MakeButtons(this, btnOk, btnCancel);
    ::PlaceButtons(this, btnOk, btnCancel, 142);
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });
    connect(btnFindBankbookFrom, &QToolButton::clicked, this,
            &TfrmBankbookSummaryCondition::btnFindBankbookFromClick);
    connect(btnFindBankbookTo, &QToolButton::clicked, this,
            &TfrmBankbookSummaryCondition::btnFindBankbookToClick);
    // Enter and F12 handling both need the filter on these three edits.
    for (QWidget *edit : {static_cast<QWidget *>(eDateTo), static_cast<QWidget *>(eBankbookFrom),
                          static_cast<QWidget *>(eBankbookTo)})
        edit->installEventFilter(this);
}

void TfrmBankbookSummaryCondition::btnFindBankbookFromClick()
{
    // A successful from pick also sets the to end, so one pick gives a single-account range, which
    // the to button can then widen.
    if (PickBankbook(eBankbookFrom, Range.From)) {
        Range.To = Range.From;
        eBankbookTo->setText(eBankbookFrom->text());
    }
}

void TfrmBankbookSummaryCondition::btnFindBankbookToClick()
{
    // Picking the to end leaves the from end as it was.
    PickBankbook(eBankbookTo, Range.To);
}

void TfrmBankbookSummaryCondition::showEvent(QShowEvent *event)
{
    eDateTo->setDate(DateTo);
    // Ends without a positive id keep whatever text the edits already hold.
    if (Range.From.PKId > 0)
        eBankbookFrom->setText(BankbookText(Range.From));
    if (Range.To.PKId > 0)
        eBankbookTo->setText(BankbookText(Range.To));
    eDateTo->setFocus();
    QDialog::showEvent(event);
}

bool TfrmBankbookSummaryCondition::eventFilter(QObject *watched, QEvent *event)
{
    // F12 is checked before Enter, and a pick on either account edit consumes the key.
    if (IsF12(event) && watched == eBankbookFrom) {
        btnFindBankbookFromClick();
        return true;
    }
    if (IsF12(event) && watched == eBankbookTo) {
        btnFindBankbookToClick();
        return true;
    }
    if (IsEnter(watched, event))
        return focusNextChild();
    return QDialog::eventFilter(watched, event);
}

bool EditCashTrackConditions(const QString &caption, TReportConditions &conditions)
{
    // The dialog is parented to the active window and lives on the stack, so it is destroyed when
    // the function returns.
    TfrmCashTrackCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    // On cancel the caller's conditions are left exactly as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    return true;
}

bool EditBankbookTrackConditions(const QString &caption, TReportConditions &conditions,
                                 TBankbookRecord &bankbook)
{
    TfrmBankbookTrackCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.Bankbook = bankbook;
    // Acceptance without an account still returns false, and the caller's conditions and record
    // are left untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.Bankbook.PKId <= 0)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    bankbook = dialog.Bankbook;
    return true;
}

bool EditBankbookSummaryConditions(const QString &caption, TReportConditions &conditions,
                                   TBankbookRange &range)
{
    TfrmBankbookSummaryCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    // Only the end date is exchanged, and the caller's start date is never read or written.
    dialog.DateTo = conditions.DateTo;
    dialog.Range = range;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateTo = dialog.DateTo;
    range = dialog.Range;
    return true;
}
