/*
 * Builds and runs the filter dialog of the receivables and payables reports: one date or a period,
 * a partner range filled only through the pick dialog, and a display-filter combo. The public
 * fields DateFrom, DateTo, BpFrom and BpTo hold the dialog's state. The date edits write into them
 * as they change and the pick handlers write the partner records. showEvent copies the fields back
 * into the widgets, so a caller sets the fields before showing. EditReceivePayConditions loads the
 * fields from the conditions, runs the dialog and copies them back only on Ok.
 */
#include "ledgers/windows/ReceivePaySummaryCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "ledgers/services/ReceivePaySummary.h"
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
constexpr int Width = 240;

constexpr TConditionRows Rows{Left, Width, 16, 220, 20, Left + 220, 20};

} // namespace

TfrmReceivePaySummaryCondition::TfrmReceivePaySummaryCondition(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmReceivePaySummaryCondition"));
    QTabWidget *tabs = nullptr;
    QWidget *page = MakeConditionPage(this, tabs, 284, 320);
    page->setObjectName(QStringLiteral("TabSheet1"));

    Label1 = Rows.Label(page, QStringLiteral("검색기간"), QStringLiteral("Label1"), 8);
    eDateFrom = new TDatePicker(DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 26, Width, 22);
    // The tilde and the second date start hidden. EditReceivePayConditions shows only the second
    // date, and only when a period is asked for.
    lblTilde = Rows.Label(page, QStringLiteral("~"), QStringLiteral("lblTilde"), 50);
    lblTilde->hide();
    eDateTo = new TDatePicker(DateTo, page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 52, Width, 22);
    eDateTo->hide();

    Label2 = Rows.Label(page, QStringLiteral("검색업체"), QStringLiteral("Label2"), 84);
    // Each partner edit leaves its right 22 pixels to the pick button: with Left 8 and Width 240
    // the edit spans 8 to 226 and the button 226 to 248. The button takes no focus, so tabbing
    // goes from edit to edit.
    const auto partnerBox = [page](const QString &edit, const QString &button, int top, QToolButton *&pick) {
        auto *box = new QLineEdit(page);
        box->setObjectName(edit);
        box->setGeometry(Left, top, Width - 22, 22);
        pick = new QToolButton(page);
        pick->setObjectName(button);
        pick->setText(QStringLiteral("..."));
        pick->setGeometry(Left + Width - 22, top, 22, 22);
        pick->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    eBusipartFrom = partnerBox(QStringLiteral("eBusipartFrom"), QStringLiteral("btnFindBusipartFrom"), 102,
                               btnFindBusipartFrom);
    eBusipartTo = partnerBox(QStringLiteral("eBusipartTo"), QStringLiteral("btnFindBusipartTo"), 128,
                             btnFindBusipartTo);

    Label3 = Rows.Label(page, QStringLiteral("업체표시"), QStringLiteral("Label3"), 160);
    eSummaryType = new QComboBox(page);
    eSummaryType->setObjectName(QStringLiteral("eSummaryType"));
    eSummaryType->setGeometry(Left, 178, Width, 22);
    // The combo's index is the display filter handed back to the caller; it starts at the first
    // entry.
    eSummaryType->addItems(ReceivePayDisplayFilters());
    eSummaryType->setCurrentIndex(0);

    MakeConditionButtons(this, btnOk, btnCancel, "btnOk", "btnCancel", 284 - 8, 320 - 33);
    // Ok only accepts, because the dates are already in the fields through dateChanged and the
    // partners through the pick handlers.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFindBusipartFrom, &QToolButton::clicked, this,
            &TfrmReceivePaySummaryCondition::btnFindBusipartFromClick);
    connect(btnFindBusipartTo, &QToolButton::clicked, this,
            &TfrmReceivePaySummaryCondition::btnFindBusipartToClick);
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });

    // A date picker may hold an inner line edit that receives the keys itself, so the filter goes
    // on that child as well as on the control.
    for (QWidget *control :
         std::initializer_list<QWidget *>{eDateFrom, eDateTo, eBusipartFrom, eBusipartTo, eSummaryType}) {
        control->installEventFilter(this);
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, eBusipartFrom);
    setTabOrder(eBusipartFrom, eBusipartTo);
    setTabOrder(eBusipartTo, eSummaryType);
    setTabOrder(eSummaryType, btnOk);
    setTabOrder(btnOk, btnCancel);
}

void TfrmReceivePaySummaryCondition::showEvent(QShowEvent *event)
{
    // Both dates are copied before either setDate, since each setDate writes back into its field
    // through dateChanged.
    const QDate from = DateFrom;
    const QDate to = DateTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    // An end with no picked partner (PKId not above zero) shows an empty edit.
    eBusipartFrom->setText(BpFrom.PKId > 0 ? BpFrom.ShortName : QString());
    eBusipartTo->setText(BpTo.PKId > 0 ? BpTo.ShortName : QString());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmReceivePaySummaryCondition::eventFilter(QObject *watched, QEvent *event)
{
    // ConditionKey gets the move-to-next-control action and the edit-to-pick-button pairs. A key
    // it reports as handled stops here.
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eBusipartFrom, btnFindBusipartFrom}, {eBusipartTo, btnFindBusipartTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TfrmReceivePaySummaryCondition::Pick(QLineEdit *edit, TBusiPartRecord &picked)
{
    // The edit takes the focus before the pick opens. The pick always shows the list (force true),
    // with no preset search.
    edit->setFocus();
    return RunConditionPick(
        [&picked] { return SelectBusiPart(QString(), QString(), QString(), true, picked); });
}

void TfrmReceivePaySummaryCondition::btnFindBusipartFromClick()
{
    // The pick runs on a copy, so a cancelled or failed pick leaves BpFrom as it was.
    TBusiPartRecord picked = BpFrom;
    if (!Pick(eBusipartFrom, picked))
        return;
    // A first pick names one partner; the "to" end can widen the range afterwards.
    BpFrom = picked;
    BpTo = picked;
    eBusipartFrom->setText(picked.ShortName);
    eBusipartTo->setText(picked.ShortName);
}

void TfrmReceivePaySummaryCondition::btnFindBusipartToClick()
{
    // Only the to end changes here; nothing checks that it lies after the from end.
    TBusiPartRecord picked = BpTo;
    if (!Pick(eBusipartTo, picked))
        return;
    BpTo = picked;
    eBusipartTo->setText(picked.ShortName);
}

bool EditReceivePayConditions(const QString &caption, bool showDateTo, TReportConditions &conditions,
                              int &displayFilter)
{
    TfrmReceivePaySummaryCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    // showDateTo chooses between a single date and a period. The fields copied in below reach the
    // edits through showEvent.
    dialog.eDateTo->setVisible(showDateTo);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.BpFrom = conditions.BpFrom;
    dialog.BpTo = conditions.BpTo;
    dialog.eSummaryType->setCurrentIndex(displayFilter);
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    // The answer carries the display filter's index, so a scripted answer can choose one too.
    const TDialogAnswer answer = TDialogs::RunInput(
        request, dialog, [&dialog] { return QString::number(dialog.eSummaryType->currentIndex()); });
    // Cancel or any other non-Ok answer leaves conditions and displayFilter untouched.
    if (answer.button != TDialogs::Ok)
        return false;
    // The answer's value becomes the filter when it is an integer inside the combo's range;
    // otherwise the combo's own index is used. With four entries "2" gives 2, while "7" or "x"
    // fall back to the current index.
    bool isIndex = false;
    const int chosen = answer.value.toInt(&isIndex);
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    conditions.BpFrom = dialog.BpFrom;
    conditions.BpTo = dialog.BpTo;
    displayFilter = isIndex && chosen >= 0 && chosen < dialog.eSummaryType->count()
                        ? chosen
                        : dialog.eSummaryType->currentIndex();
    return true;
}
