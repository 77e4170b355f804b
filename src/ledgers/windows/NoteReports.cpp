/*
 * Builds the four note report windows (the register, the due list, and the by-partner receivable
 * and payable lists), their filter dialogs, and the functions that open them. The register and the
 * due list share TfrmNoteDetailCondition and a shared bool for the note kind, which both the
 * descriptor and the dialog read and write. The by-partner lists use TfrmNoteReceivableCondition,
 * whose payable subclass changes only the partner pick filter. Both dialog types lay out the same
 * period and partner-range controls through BuildRangeControls and pass keys to ConditionKey. The
 * openers check a permission, seed the conditions with today, a period or six months for one
 * partner, and return the window only if Open succeeds.
 */
#include "ledgers/windows/NoteReports.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "services/BLL.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr int Left = 8;
constexpr int Width = 284;

// Returns whether the partner was found. The global business-data object is used when present,
// otherwise a temporary one.
bool LoadPartner(TBusiPartRecord &partner)
{
    if (dmBLL)
        return dmBLL->LoadBusiPart(partner);
    return TdmBLL().LoadBusiPart(partner);
}

// A pick that fails on the database tells the user and picks nothing.
bool PickPartner(const QString &filter, const QString &search, TBusiPartRecord &partner)
{
    // The pick fills a temporary record, so a cancel or a failure leaves the caller's partner
    // unchanged.
    TBusiPartRecord picked;
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), filter, search, true, picked); }))
        return false;
    partner = picked;
    return true;
}

// The controls both filter dialogs share: the period stacked under its caption, the partner range,
// "확인" and "취소".
struct TRangeControls
{
    QLabel *DateCaption, *DateTilde, *BpCaption;
    TDatePicker *From, *To;
    QLineEdit *BpFrom, *BpTo;
    QToolButton *FindFrom, *FindTo;
    QPushButton *Ok, *Cancel;
};

// The height sets both the fixed dialog size and the button row at height - 33. For example 250
// puts the buttons at 217 and 204 puts them at 171.
TRangeControls BuildRangeControls(QDialog *dialog, const char *bpCaption, const char *bpFrom,
                                  const char *findFrom, const char *bpTo, const char *findTo, int height)
{
    TRangeControls c{};
    constexpr TConditionRows rows{Left, 240, 18, 244, 22, Left + 246, 22};
    c.DateCaption = rows.Label(dialog, QStringLiteral("검색기간"), QStringLiteral("lblDateFrom"), 8);
    MakeConditionDates(dialog, c.From, c.To, QDate::currentDate(), QDate::currentDate(),
                       QRect(Left, 28, 240, 22), 26);
    c.DateTilde = rows.Label(dialog, QStringLiteral("~"), QStringLiteral("lblDateTo"), 54);
    // The tilde label is hidden, so the two dates stand stacked under one caption.
    c.DateTilde->hide();
    c.BpCaption = rows.Label(dialog, QString::fromUtf8(bpCaption), QStringLiteral("lblBp"), 86);
    c.BpFrom = rows.Edit(dialog, QLatin1String(bpFrom), 106);
    c.FindFrom = rows.PickButton(dialog, QLatin1String(findFrom), 106);
    c.BpTo = rows.Edit(dialog, QLatin1String(bpTo), 132);
    c.FindTo = rows.PickButton(dialog, QLatin1String(findTo), 132);
    MakeConditionButtons(dialog, c.Ok, c.Cancel, "btnOk", "btnCancel", Width - Left, height - 33);
    QObject::connect(c.Ok, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->setFixedSize(Width, height);
    // The filter is installed on the dialog itself, so its eventFilter override sees the keys of
    // both dates and both partner edits.
    for (QWidget *w : {static_cast<QWidget *>(c.From), static_cast<QWidget *>(c.To),
                       static_cast<QWidget *>(c.BpFrom), static_cast<QWidget *>(c.BpTo)})
        w->installEventFilter(dialog);
    return c;
}

// The register and the due list share the dialog, the kind of note travelling both ways.
bool EditNoteConditions(const QString &title, TReportConditions &conditions, bool &selfPublished)
{
    TfrmNoteDetailCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.SelfPublished = selfPublished;
    // Partners travel in by id only, so the dialog reloads each one and shows its current short
    // name. An id that is not found, or is not positive, leaves that end open.
    dialog.SetBpFrom(conditions.BpFrom.PKId);
    dialog.SetBpTo(conditions.BpTo.PKId);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    conditions.BpFrom = dialog.BpFrom;
    conditions.BpTo = dialog.BpTo;
    // The note kind is written back only on acceptance, together with the other conditions.
    selfPublished = dialog.SelfPublished;
    return true;
}

// Shared by the receivable and payable dialogs. Unlike the note dialog, the full partner records
// go in and out unchanged.
template<typename Dialog> bool EditPartnerConditions(const QString &title, TReportConditions &conditions)
{
    Dialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.BpFrom = conditions.BpFrom;
    dialog.BpTo = conditions.BpTo;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    conditions.BpFrom = dialog.BpFrom;
    conditions.BpTo = dialog.BpTo;
    return true;
}

// The dialog title is the report's Title, while the money reports use DialogCaption.
TReportDescriptor WithNoteDialog(TReportDescriptor report, const std::shared_ptr<bool> &selfPublished)
{
    const QString title = report.Title;
    report.EditConditions = [title, selfPublished](TReportConditions &conditions) {
        return EditNoteConditions(title, conditions, *selfPublished);
    };
    return report;
}

TReportDescriptor NotesByPartner(bool payable)
{
    TReportDescriptor report = NotesByPartnerReport(payable);
    const QString title = report.Title;
    // The payable flag chooses the dialog type, and with it the partner filter the pick uses.
    report.EditConditions = [title, payable](TReportConditions &conditions) {
        return payable ? EditPartnerConditions<TfrmNotePayableCondition>(title, conditions)
                       : EditPartnerConditions<TfrmNoteReceivableCondition>(title, conditions);
    };
    return report;
}

template<typename Form> Form *OpenForm(Form *form, const TReportConditions &conditions)
{
    // The conditions are set before Open, so the first build already uses them.
    form->Conditions() = conditions;
    return form->Open() ? form : nullptr;
}

TReportConditions Period(const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = from;
    conditions.DateTo = to;
    return conditions;
}

// Six months up to today for one partner; a partner that cannot be loaded leaves every partner.
TReportConditions PartnerHalfYear(int partnerId)
{
    // For example, opening on any day runs from the same day six months earlier up to today.
    TReportConditions conditions = Period(QDate::currentDate().addMonths(-6), QDate::currentDate());
    TBusiPartRecord partner;
    partner.PKId = partnerId;
    try {
        // A database error is shown and the range stays on every partner; a partner that is not
        // found leaves it open without a message.
        if (partnerId > 0 && LoadPartner(partner)) {
            conditions.BpFrom = partner;
            conditions.BpTo = partner;
        }
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), QApplication::applicationName(), TDialogs::Critical);
    }
    return conditions;
}

} // namespace

TfrmNoteDetail::TfrmNoteDetail(QWidget *parent)
    : TfrmNoteDetail(std::make_shared<bool>(false), parent)
{}

// The same bool object goes to both the descriptor and m_selfPublished, so SelfPublished() and the
// dialog change what the report uses.
TfrmNoteDetail::TfrmNoteDetail(std::shared_ptr<bool> selfPublished, QWidget *parent)
    : TfrmReport(WithNoteDialog(NoteDetailReport(selfPublished), selfPublished), parent)
    , m_selfPublished(std::move(selfPublished))
{}

TfrmNoteDue::TfrmNoteDue(QWidget *parent)
    : TfrmNoteDue(std::make_shared<bool>(false), parent)
{}

TfrmNoteDue::TfrmNoteDue(std::shared_ptr<bool> selfPublished, QWidget *parent)
    : TfrmReport(WithNoteDialog(NoteDueReport(selfPublished), selfPublished), parent)
    , m_selfPublished(std::move(selfPublished))
{}

TfrmNoteReceivable::TfrmNoteReceivable(QWidget *parent)
    : TfrmNoteReceivable(false, parent)
{}

// TfrmNotePayable reaches this constructor with true, which changes only the descriptor and its
// dialog.
TfrmNoteReceivable::TfrmNoteReceivable(bool payable, QWidget *parent)
    : TfrmReport(NotesByPartner(payable), parent)
{}

TfrmNotePayable::TfrmNotePayable(QWidget *parent)
    : TfrmNoteReceivable(true, parent)
{}

TfrmNoteDetailCondition::TfrmNoteDetailCondition(QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmNoteDetailCondition"));
    const TRangeControls c =
        BuildRangeControls(this, "검색업체", "eBpFrom", "btnBpFrom", "eBpTo", "btnBpTo", 250);
    lblDateFrom = c.DateCaption;
    eDateFrom = c.From;
    lblDateTo = c.DateTilde;
    eDateTo = c.To;
    lblBp = c.BpCaption;
    eBpFrom = c.BpFrom;
    btnBpFrom = c.FindFrom;
    eBpTo = c.BpTo;
    btnBpTo = c.FindTo;
    btnOk = c.Ok;
    btnCancel = c.Cancel;
    // The note kind rows sit below the partner range (164 and 184), which is why this dialog asks
    // for a height of 250.
    lblNoteType = new QLabel(QStringLiteral("어음종류"), this);
    lblNoteType->setObjectName(QStringLiteral("lblNoteType"));
    lblNoteType->setGeometry(Left, 164, 240, 18);
    eNotSelfPublished = new QRadioButton(QStringLiteral("받을어음"), this);
    eNotSelfPublished->setObjectName(QStringLiteral("eNotSelfPublished"));
    eNotSelfPublished->setGeometry(Left, 184, 110, 22);
    // Receivable notes are the default. SelfPublished changes only through eSelfPublished's
    // toggled signal, which also fires when the other radio unchecks it.
    eNotSelfPublished->setChecked(true);
    eSelfPublished = new QRadioButton(QStringLiteral("지급어음"), this);
    eSelfPublished->setObjectName(QStringLiteral("eSelfPublished"));
    eSelfPublished->setGeometry(Left + 120, 184, 110, 22);
    eNotSelfPublished->installEventFilter(this);
    eSelfPublished->installEventFilter(this);
    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, eBpFrom);
    setTabOrder(eBpFrom, eBpTo);
    setTabOrder(eBpTo, eNotSelfPublished);
    // The kinds were made after the buttons: both before them, so that Shift+Tab from the first date
    // reaches "취소" and Tab from "취소" the first date.
    setTabOrder(eNotSelfPublished, eSelfPublished);
    setTabOrder(eSelfPublished, btnOk);
    setTabOrder(btnOk, btnCancel);

    FollowConditionDates(eDateFrom, eDateTo, DateFrom, DateTo);
    connect(eSelfPublished, &QRadioButton::toggled, this, [this](bool on) { SelfPublished = on; });
    connect(btnBpFrom, &QToolButton::clicked, this, &TfrmNoteDetailCondition::btnBpFromClick);
    connect(btnBpTo, &QToolButton::clicked, this, &TfrmNoteDetailCondition::btnBpToClick);
    // Ends are set only through the pick buttons: whatever is typed opens the end again.
    connect(eBpFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpFrom.ShortName || BpFrom.PKId <= 0)
            SetBpFrom(0);
    });
    connect(eBpTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpTo.ShortName || BpTo.PKId <= 0)
            SetBpTo(0);
    });
}

namespace {

// An end by id: found, its short name; otherwise open and empty.
void LookUpEnd(int id, TBusiPartRecord &end, QLineEdit *edit)
{
    TBusiPartRecord partner;
    partner.PKId = id;
    bool found = false;
    if (id > 0) {
        try {
            found = LoadPartner(partner);
        } catch (const EDatabaseError &e) {
            ShowConditionError(e);
        }
    }
    end = found ? partner : TBusiPartRecord();
    const QSignalBlocker blocker(edit);
    edit->setText(found ? end.ShortName : QString());
}

} // namespace

void TfrmNoteDetailCondition::SetBpFrom(int id)
{
    LookUpEnd(id, BpFrom, eBpFrom);
}

void TfrmNoteDetailCondition::SetBpTo(int id)
{
    LookUpEnd(id, BpTo, eBpTo);
}

void TfrmNoteDetailCondition::btnBpFromClick()
{
    TBusiPartRecord picked;
    // The current text of the edit is handed to the pick as its search text.
    if (!PickPartner(QString(), eBpFrom->text(), picked))
        return;
    // The from end also closes the range on the same partner.
    BpFrom = BpTo = picked;
    // Both edits are blocked so the textChanged handlers do not reopen the ends that were just
    // picked.
    const QSignalBlocker blockFrom(eBpFrom), blockTo(eBpTo);
    eBpFrom->setText(picked.ShortName);
    eBpTo->setText(picked.ShortName);
}

void TfrmNoteDetailCondition::btnBpToClick()
{
    TBusiPartRecord picked;
    if (!PickPartner(QString(), eBpTo->text(), picked))
        return;
    BpTo = picked;
    const QSignalBlocker blocker(eBpTo);
    eBpTo->setText(picked.ShortName);
}

void TfrmNoteDetailCondition::showEvent(QShowEvent *event)
{
    // Values are copied first because setDate and setChecked emit signals that write into these
    // fields. They are then assigned back, so the fields end as the caller set them.
    const QDate from = DateFrom, to = DateTo;
    const bool selfPublished = SelfPublished;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    (selfPublished ? eSelfPublished : eNotSelfPublished)->setChecked(true);
    DateFrom = from;
    DateTo = to;
    SelfPublished = selfPublished;
    QDialog::showEvent(event);
}

bool TfrmNoteDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the note kind goes to OK, not round the dialog again.
    const bool onKind = watched == eNotSelfPublished || watched == eSelfPublished;
    // Runs when ConditionKey decides focus should move on.
    const auto next = [this, onKind] {
        if (onKind)
            btnOk->setFocus();
        else
            focusNextChild();
    };
    // Each partner edit is paired with its pick button for ConditionKey. A handled key is
    // consumed.
    if (ConditionKey(this, watched, event, next, {{eBpFrom, btnBpFrom}, {eBpTo, btnBpTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The default pick filter leaves out partners of one role, and the payable subclass passes a
// filter that leaves out the other.
TfrmNoteReceivableCondition::TfrmNoteReceivableCondition(QWidget *parent)
    : TfrmNoteReceivableCondition(QStringLiteral("PartnerRoll <> '매입처'"), parent)
{}

TfrmNoteReceivableCondition::TfrmNoteReceivableCondition(const QString &pickFilter, QWidget *parent)
    : QDialog(parent, ConditionDialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
    , m_pickFilter(pickFilter)
{
    setObjectName(QStringLiteral("TfrmNoteReceivableCondition"));
    const TRangeControls c = BuildRangeControls(this, "검색업체", "eBusiPartFrom", "btnFindBusipartFrom",
                                                "eBusipartTo", "btnFindBusipartTo", 204);
    lblDateFrom = c.DateCaption;
    eDateFrom = c.From;
    lblDateTo = c.DateTilde;
    eDateTo = c.To;
    lblBusipart = c.BpCaption;
    lblBusipart->setObjectName(QStringLiteral("lblBusipart"));
    eBusiPartFrom = c.BpFrom;
    btnFindBusipartFrom = c.FindFrom;
    eBusipartTo = c.BpTo;
    btnFindBusipartTo = c.FindTo;
    btnOk = c.Ok;
    btnCancel = c.Cancel;
    FollowConditionDates(eDateFrom, eDateTo, DateFrom, DateTo);
    connect(btnFindBusipartFrom, &QToolButton::clicked, this,
            &TfrmNoteReceivableCondition::btnFindBusipartFromClick);
    connect(btnFindBusipartTo, &QToolButton::clicked, this,
            &TfrmNoteReceivableCondition::btnFindBusipartToClick);
}

void TfrmNoteReceivableCondition::btnFindBusipartFromClick()
{
    TBusiPartRecord picked;
    // Picks here get an empty search text, unlike the note dialog, and this dialog has no
    // textChanged handler to clear picked ends.
    if (!PickPartner(m_pickFilter, QString(), picked))
        return;
    BpFrom = BpTo = picked;
    eBusiPartFrom->setText(picked.ShortName);
    eBusipartTo->setText(picked.ShortName);
}

void TfrmNoteReceivableCondition::btnFindBusipartToClick()
{
    TBusiPartRecord picked;
    if (!PickPartner(m_pickFilter, QString(), picked))
        return;
    BpTo = picked;
    eBusipartTo->setText(picked.ShortName);
}

void TfrmNoteReceivableCondition::showEvent(QShowEvent *event)
{
    const QDate from = DateFrom, to = DateTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    DateFrom = from;
    DateTo = to;
    // Ends without a positive id show an empty edit.
    eBusiPartFrom->setText(BpFrom.PKId > 0 ? BpFrom.ShortName : QString());
    eBusipartTo->setText(BpTo.PKId > 0 ? BpTo.ShortName : QString());
    QDialog::showEvent(event);
}

bool TfrmNoteReceivableCondition::eventFilter(QObject *watched, QEvent *event)
{
    // The same key handling as the note dialog, except that Enter always moves on to the next
    // control.
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eBusiPartFrom, btnFindBusipartFrom}, {eBusipartTo, btnFindBusipartTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

TfrmNotePayableCondition::TfrmNotePayableCondition(QWidget *parent)
    : TfrmNoteReceivableCondition(QStringLiteral("PartnerRoll <> '매출처'"), parent)
{
    // Only the object name and the pick filter differ from the receivable dialog.
    setObjectName(QStringLiteral("TfrmNotePayableCondition"));
}

TfrmNoteDetail *ShowNoteDetail()
{
    // The register opens on receivable notes for today.
    return ShowNoteDetailForPeriod(false, QDate::currentDate(), QDate::currentDate());
}

TfrmNoteDetail *ShowNoteDetailForPeriod(bool selfPublished, const QDate &from, const QDate &to)
{
    if (PermissionDenied(NoteDetailReportCode, false))
        return nullptr;
    auto *form = new TfrmNoteDetail;
    // Written through the shared bool before Open, so the first build already uses the requested
    // kind.
    form->SelfPublished() = selfPublished;
    return OpenForm(form, Period(from, to));
}

TfrmNoteDue *ShowNoteDue()
{
    if (PermissionDenied(NoteDueReportCode, false))
        return nullptr;
    return OpenForm(new TfrmNoteDue, TodayConditions());
}

TfrmNoteReceivable *ShowNoteReceivable()
{
    if (PermissionDenied(NoteReceivableReportCode, false))
        return nullptr;
    return OpenForm(new TfrmNoteReceivable, TodayConditions());
}

TfrmNoteReceivable *ShowNoteReceivableForPartner(int partnerId)
{
    if (PermissionDenied(NoteReceivableReportCode, false))
        return nullptr;
    // A partner that cannot be loaded still opens the window, covering six months for every
    // partner.
    return OpenForm(new TfrmNoteReceivable, PartnerHalfYear(partnerId));
}

TfrmNotePayable *ShowNotePayable()
{
    if (PermissionDenied(NotePayableReportCode, false))
        return nullptr;
    return OpenForm(new TfrmNotePayable, TodayConditions());
}

TfrmNotePayable *ShowNotePayableForPartner(int partnerId)
{
    if (PermissionDenied(NotePayableReportCode, false))
        return nullptr;
    // Same as the receivable opener, but under the payable right and using the payable dialog's
    // partner filter.
    return OpenForm(new TfrmNotePayable, PartnerHalfYear(partnerId));
}
