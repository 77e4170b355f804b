/*
 * Implements the one-partner filter dialog. The period comes from two date pickers, and the
 * partner comes only from the pick dialog, filtered per ledger by the names' filter. DateFrom,
 * DateTo and Bp hold the state: SetConditions fills them, showEvent copies them into the controls,
 * the pickers write dates back as they change, and Conditions reads them out. UpdateOk keeps OK
 * enabled only while Bp has a positive id.
 */
#include "ledgers/windows/PartnerLedgerCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr int Left = 8;

// Row geometry for the labels, built from the same left margin that the pickers and the partner
// edit use.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

} // namespace

TfrmPartnerLedgerCondition::TNames CustomerLedgerConditionNames()
{
    return {QStringLiteral("TfrmCustomerLedgerCondition"), QStringLiteral("lblCustomer"),
            QStringLiteral("eCustomer"), QStringLiteral("btnFindCustomer"),
            QStringLiteral("PartnerRoll <> '매입처'")};
}

TfrmPartnerLedgerCondition::TNames SupplierLedgerConditionNames()
{
    return {QStringLiteral("TfrmSupplierLedgerCondition"), QStringLiteral("lblSupplier"),
            QStringLiteral("eSupplier"), QStringLiteral("btnFindSupplier"),
            QStringLiteral("PartnerRoll <> '매출처'")};
}

TfrmPartnerLedgerCondition::TfrmPartnerLedgerCondition(const TNames &names, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
    , m_filter(names.Filter)
{
    setObjectName(names.Form);
    setFixedSize(284, 320);

    lblDateFrom = Rows.Label(this, QStringLiteral("검색기간"), QStringLiteral("lblDateFrom"), 4);
    eDateFrom = new TDatePicker(DateFrom, this);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 20, 240, 20);
    lblDateTo = Rows.Label(this, QStringLiteral("~"), QStringLiteral("lblDateTo"), 44);
    lblDateTo->hide();
    eDateTo = new TDatePicker(DateTo, this);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 44, 240, 20);

    lblPartner = Rows.Label(this, QStringLiteral("검색업체"), names.Label, 68);
    ePartner = new QLineEdit(this);
    ePartner->setObjectName(names.Edit);
    ePartner->setGeometry(Left, 84, 220, 20);
    btnFindPartner = new QToolButton(this);
    btnFindPartner->setObjectName(names.Button);
    btnFindPartner->setText(QStringLiteral("..."));
    btnFindPartner->setGeometry(Left + 220, 84, 20, 20);
    btnFindPartner->setFocusPolicy(Qt::NoFocus);

    MakeConditionButtons(this, btnOk, btnCancel, "btnOk", "btnCancel", 284 - 8, 320 - 33);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFindPartner, &QToolButton::clicked, this, &TfrmPartnerLedgerCondition::btnFindPartnerClick);
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });

    // Filters go on the pickers, the partner edit and any line edit inside them, so key presses in
    // the editing part also reach eventFilter.
    for (QWidget *control : std::initializer_list<QWidget *>{eDateFrom, eDateTo, ePartner}) {
        control->installEventFilter(this);
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, ePartner);
    setTabOrder(ePartner, btnOk);
    setTabOrder(btnOk, btnCancel);
    // Run once here so that OK starts in step with the initial Bp, before any SetConditions call.
    UpdateOk();
}

void TfrmPartnerLedgerCondition::SetConditions(const TReportConditions &conditions)
{
    DateFrom = conditions.DateFrom;
    DateTo = conditions.DateTo;
    Bp = conditions.BpFrom;
    UpdateOk();
}

TReportConditions TfrmPartnerLedgerCondition::Conditions() const
{
    TReportConditions conditions;
    conditions.DateFrom = DateFrom;
    conditions.DateTo = DateTo;
    conditions.BpFrom = Bp;
    conditions.BpTo = Bp;
    return conditions;
}

void TfrmPartnerLedgerCondition::UpdateOk()
{
    btnOk->setEnabled(Bp.PKId > 0);
}

void TfrmPartnerLedgerCondition::showEvent(QShowEvent *event)
{
    // The dates are copied first, since each setDate feeds back into DateFrom or DateTo through
    // the dateChanged connections.
    const QDate from = DateFrom;
    const QDate to = DateTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    ePartner->setText(Bp.PKId > 0 ? Bp.ShortName : QString());
    UpdateOk();
    // Centres the dialog on the primary screen's free area; with no screen the dialog stays where
    // it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Focus is set after the base show, so the first picker gets it once the dialog is visible.
    eDateFrom->setFocus();
}

bool TfrmPartnerLedgerCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (ConditionKey(this, watched, event, [this] { focusNextChild(); }, {{ePartner, btnFindPartner}}))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmPartnerLedgerCondition::btnFindPartnerClick()
{
    ePartner->setFocus();
    // The pick works on a copy, so a cancelled pick leaves Bp and the edit unchanged.
    TBusiPartRecord picked = Bp;
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), m_filter, QString(), true, picked); }))
        return;
    Bp = picked;
    ePartner->setText(Bp.ShortName);
    UpdateOk();
}

bool EditPartnerLedgerConditions(const QString &caption, const TfrmPartnerLedgerCondition::TNames &names,
                                 TReportConditions &conditions)
{
    // The incoming conditions give the dialog its dates and partner. On success they are replaced
    // by the dialog's, which carry only the period and the partner on both ends, with every other
    // field at its default.
    TfrmPartnerLedgerCondition dialog(names, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    // A scripted answer cannot confirm the dialog without a partner either.
    if (!RunConditionDialog(dialog, caption) || dialog.Bp.PKId <= 0)
        return false;
    conditions = dialog.Conditions();
    return true;
}
