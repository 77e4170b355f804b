/*
 * Builds and runs the quote list's filter dialog, with two date pickers for the period and two
 * customer boxes with find buttons for the range. SetConditions copies the caller's conditions
 * into m_conditions and the widgets. A pick writes the customer record straight into m_conditions,
 * and typing in a box clears that end's record. Conditions returns m_conditions with the dates
 * read from the pickers. EditQuoteConditions chains these calls and copies back only the period
 * and the two customer ends, so the caller's other condition fields are left as they were.
 */
#include "vouchers/windows/QuoteCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Customer picks leave out partners whose PartnerRoll is '매입처'. The quote editor uses the same
// filter for its customer pick.
const QString CustomerFilter = QStringLiteral("PartnerRoll <> '매입처'");

// The button gets no focus, so Tab and Enter pass over it. It is used by clicking, or through F12
// from its box.
QToolButton *FindButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TfrmQuoteCondition::TfrmQuoteCondition(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQuoteCondition"));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *period = new QGroupBox(QStringLiteral("조회기간"), this);
    auto *periodLayout = new QHBoxLayout(period);
    eDateFrom = new TDatePicker(QDate::currentDate(), period);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateTo = new TDatePicker(QDate::currentDate(), period);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    periodLayout->addWidget(eDateFrom);
    periodLayout->addWidget(new QLabel(QStringLiteral("부터"), period));
    periodLayout->addWidget(eDateTo);
    periodLayout->addWidget(new QLabel(QStringLiteral("까지"), period));
    periodLayout->addStretch(1);

    auto *customers = new QGroupBox(QStringLiteral("거래처"), this);
    auto *customerLayout = new QGridLayout(customers);
    eBpFrom = new QLineEdit(customers);
    eBpFrom->setObjectName(QStringLiteral("eBpFrom"));
    btnFindBpFrom = FindButton(customers, QStringLiteral("btnFindBpFrom"));
    eBpTo = new QLineEdit(customers);
    eBpTo->setObjectName(QStringLiteral("eBpTo"));
    btnFindBpTo = FindButton(customers, QStringLiteral("btnFindBpTo"));
    customerLayout->addWidget(eBpFrom, 0, 0);
    customerLayout->addWidget(btnFindBpFrom, 0, 1);
    customerLayout->addWidget(new QLabel(QStringLiteral("부터"), customers), 0, 2);
    customerLayout->addWidget(eBpTo, 1, 0);
    customerLayout->addWidget(btnFindBpTo, 1, 1);
    customerLayout->addWidget(new QLabel(QStringLiteral("까지"), customers), 1, 2);
    customerLayout->setColumnStretch(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(period);
    layout->addWidget(customers);
    layout->addStretch(1);
    layout->addWidget(TDialogs::MakeOkCancelButtons(this));

    connect(btnFindBpFrom, &QToolButton::clicked, this, &TfrmQuoteCondition::btnFindBpFromClick);
    connect(btnFindBpTo, &QToolButton::clicked, this, &TfrmQuoteCondition::btnFindBpToClick);
    // Typed text is never searched: it opens the end.
    connect(eBpFrom, &QLineEdit::textEdited, this, [this] { m_conditions.BpFrom = TBusiPartRecord(); });
    // textEdited fires only on typing, not on setText. So the texts that SetConditions and Pick
    // put into the boxes do not clear the records they just set.
    connect(eBpTo, &QLineEdit::textEdited, this, [this] { m_conditions.BpTo = TBusiPartRecord(); });
    WatchConditionKeys(this, {eDateFrom, eDateTo, eBpFrom, eBpTo});
    resize(380, 220);
}

void TfrmQuoteCondition::SetConditions(const TReportConditions &conditions)
{
    m_conditions = conditions;
    // An invalid date in the incoming conditions shows as today, and Conditions later returns it
    // as a real date.
    eDateFrom->setDate(conditions.DateFrom.isValid() ? conditions.DateFrom : QDate::currentDate());
    eDateTo->setDate(conditions.DateTo.isValid() ? conditions.DateTo : QDate::currentDate());
    // A box shows the short name only for a record with a positive PKId. Otherwise it stays empty,
    // which means that end is open.
    eBpFrom->setText(conditions.BpFrom.PKId > 0 ? conditions.BpFrom.ShortName : QString());
    eBpTo->setText(conditions.BpTo.PKId > 0 ? conditions.BpTo.ShortName : QString());
}

TReportConditions TfrmQuoteCondition::Conditions() const
{
    // Starts from the stored copy so that fields this dialog does not show pass through unchanged.
    // The customer ends are the picked records, not the box texts.
    TReportConditions conditions = m_conditions;
    conditions.DateFrom = eDateFrom->date();
    conditions.DateTo = eDateTo->date();
    return conditions;
}

bool TfrmQuoteCondition::Pick(QLineEdit *edit, TBusiPartRecord &record)
{
    TBusiPartRecord picked;
    try {
        // The box's current text is given to the picker as its search text. A false return leaves
        // the record and the text untouched.
        if (!SelectBusiPart(QString(), CustomerFilter, edit->text(), true, picked))
            return false;
    } catch (const EDatabaseError &e) {
        // A database error is reported and then treated like a cancelled pick.
        TDialogs::MessageBox(e.Message(), windowTitle(), TDialogs::Critical);
        return false;
    }
    record = picked;
    // The record is replaced even when the pick has no positive id. In that case the box is
    // emptied and the end is open.
    edit->setText(picked.PKId > 0 ? picked.ShortName : QString());
    return true;
}

void TfrmQuoteCondition::btnFindBpFromClick()
{
    Pick(eBpFrom, m_conditions.BpFrom);
}

void TfrmQuoteCondition::btnFindBpToClick()
{
    Pick(eBpTo, m_conditions.BpTo);
}

bool TfrmQuoteCondition::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on box by box to "확인", F12 picks the customer, Esc cancels.
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); },
                     {{eBpFrom, btnFindBpFrom}, {eBpTo, btnFindBpTo}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool EditQuoteConditions(const QString &caption, TReportConditions &conditions)
{
    TfrmQuoteCondition dialog(caption, QApplication::activeWindow());
    dialog.SetConditions(conditions);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const TReportConditions chosen = dialog.Conditions();
    // Only these four fields go back to the caller. Anything else in its conditions is kept as it
    // was.
    conditions.DateFrom = chosen.DateFrom;
    conditions.DateTo = chosen.DateTo;
    conditions.BpFrom = chosen.BpFrom;
    conditions.BpTo = chosen.BpTo;
    return true;
}
