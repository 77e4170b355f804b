/*
 * Provides the card sales report window and its filter dialog. The window's constructor creates
 * one TCardRange, gives it to the report descriptor through Report and keeps its own share. As a
 * result, the report's fill, the condition editor and Range() all see the same range. The
 * condition editor copies the dates and the range into the dialog and copies them back only when
 * the dialog is accepted. The dialog shows its values when it opens and keeps them current while
 * the user edits or picks.
 */
#include "ledgers/windows/CardDetail.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Left margin shared by every control of the dialog.
constexpr int Left = 8;

// Works on the dialog's copies, so a cancelled dialog leaves both the conditions and the range
// untouched.
bool EditConditions(TReportConditions &conditions, TCardRange &range)
{
    TfrmCardDetailCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("매출카드현황"));
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.Range = range;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    range = dialog.Range;
    return true;
}

TReportDescriptor Report(const std::shared_ptr<TCardRange> &range)
{
    TReportDescriptor report = CardDetailReport(range);
    // The lambda holds a share of the range, so the dialog always edits the range that the window
    // and the fill use.
    report.EditConditions = [range](TReportConditions &conditions) {
        return EditConditions(conditions, *range);
    };
    return report;
}

// A pick that fails on the database tells the user and picks nothing.
void PickCard(QLineEdit *edit, TCreditCardRecord &card)
{
    // Picks into a temporary, so a cancelled or failed pick leaves both the stored card and the
    // edit's text as they were.
    TCreditCardRecord picked;
    try {
        if (!SelectCard(QString(), QString(), QString(), true, picked))
            return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), QApplication::applicationName(), TDialogs::Critical);
        return;
    }
    // The card is stored before the text is set: the textChanged handler compares the new text
    // with the stored name, finds them equal and keeps the PKId. In the reverse order the handler
    // would clear the id of the card just picked.
    card = picked;
    edit->setText(card.Name);
}

} // namespace

// Each window made this way gets a fresh range of its own.
TfrmCardDetail::TfrmCardDetail(QWidget *parent)
    : TfrmCardDetail(std::make_shared<TCardRange>(), parent)
{}

// The base is built before m_range, so Report still receives the intact pointer before range is
// moved into the member.
TfrmCardDetail::TfrmCardDetail(std::shared_ptr<TCardRange> range, QWidget *parent)
    : TfrmReport(Report(range), parent)
    , m_range(std::move(range))
{}

// Both dates start at today until the caller sets them before exec.
TfrmCardDetailCondition::TfrmCardDetailCondition(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmCardDetailCondition"));
    setFixedSize(284, 320);
    const auto label = [this](const QString &text, const char *name, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(Left, top, 240, 18);
        return l;
    };
    const auto date = [this](const char *name, int top) {
        auto *e = new TDatePicker(QDate::currentDate(), this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(Left, top, 240, 22);
        return e;
    };
    const auto edit = [this](const char *name, int top) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(Left, top, 244, 22);
        return e;
    };
    const auto button = [this](const char *name, int top) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        b->setGeometry(Left + 246, top, 22, 22);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    lblDateFrom = label(QStringLiteral("검색기간"), "lblDateFrom", 8);
    eDateFrom = date("eDateFrom", 28);
    eDateTo = date("eDateTo", 54);
    lblCard = label(QStringLiteral("검색카드"), "lblCard", 86);
    eCardFrom = edit("eCardFrom", 106);
    btnFindCardFrom = button("btnFindCardFrom", 106);
    eCardTo = edit("eCardTo", 132);
    btnFindCardTo = button("btnFindCardTo", 132);
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // OK sits at 284 - 8 - 150 - 6 = 120 and Cancel at 284 - 8 - 75 = 201, both 33 pixels above
    // the bottom edge.
    btnOk->setGeometry(284 - Left - 2 * 75 - 6, 320 - 33, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setGeometry(284 - Left - 75, 320 - 33, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // DateFrom and DateTo follow the pickers as they change, so they are current when the dialog
    // is accepted.
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &d) { DateFrom = d; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &d) { DateTo = d; });
    connect(btnFindCardFrom, &QToolButton::clicked, this, &TfrmCardDetailCondition::btnFindCardFromClick);
    connect(btnFindCardTo, &QToolButton::clicked, this, &TfrmCardDetailCondition::btnFindCardToClick);
    // Typing anything but the picked name clears the id, so that end no longer counts as picked,
    // though its name stays stored. For example, editing a picked "A" to "AB" sets From.PKId to 0.
    connect(eCardFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != Range.From.Name)
            Range.From.PKId = 0;
    });
    connect(eCardTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != Range.To.Name)
            Range.To.PKId = 0;
    });
    WatchConditionKeys(this, {eDateFrom, eDateTo, eCardFrom, eCardTo});
}

bool TfrmCardDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    // ConditionKey gets a next-focus action and each card edit paired with its pick button; a key
    // it handles is consumed here.
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eCardFrom, btnFindCardFrom}, {eCardTo, btnFindCardTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmCardDetailCondition::btnFindCardFromClick()
{
    PickCard(eCardFrom, Range.From);
}

void TfrmCardDetailCondition::btnFindCardToClick()
{
    PickCard(eCardTo, Range.To);
}

void TfrmCardDetailCondition::showEvent(QShowEvent *event)
{
    // The values are copied first because setDate and setText fire the handlers above, which write
    // into DateFrom, DateTo and Range. Range is put back afterwards so no PKId is lost.
    const QDate from = DateFrom, to = DateTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    const TCardRange range = Range;
    // An end that was never picked shows empty, even if a name is stored for it.
    eCardFrom->setText(range.From.PKId > 0 ? range.From.Name : QString());
    eCardTo->setText(range.To.PKId > 0 ? range.To.Name : QString());
    Range = range;
    QDialog::showEvent(event);
}

TfrmCardDetail *ShowCardDetail()
{
    if (PermissionDenied(CardDetailCode, false))
        return nullptr;
    auto *form = new TfrmCardDetail;
    // The window opens on today's conditions. The range starts empty, so every card is listed.
    form->Conditions() = TodayConditions();
    // A failed Open yields nullptr to the caller.
    return form->Open() ? form : nullptr;
}
