#include "ledgers/windows/PartnerLedgerCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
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

QLabel *MakeLabel(QWidget *parent, const QString &text, const QString &name, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(Left, top, 240, 16);
    return label;
}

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

    lblDateFrom = MakeLabel(this, QStringLiteral("검색기간"), QStringLiteral("lblDateFrom"), 4);
    eDateFrom = new TDatePicker(DateFrom, this);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 20, 240, 20);
    lblDateTo = MakeLabel(this, QStringLiteral("~"), QStringLiteral("lblDateTo"), 44);
    lblDateTo->hide();
    eDateTo = new TDatePicker(DateTo, this);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 44, 240, 20);

    lblPartner = MakeLabel(this, QStringLiteral("검색업체"), names.Label, 68);
    ePartner = new QLineEdit(this);
    ePartner->setObjectName(names.Edit);
    ePartner->setGeometry(Left, 84, 220, 20);
    btnFindPartner = new QToolButton(this);
    btnFindPartner->setObjectName(names.Button);
    btnFindPartner->setText(QStringLiteral("..."));
    btnFindPartner->setGeometry(Left + 220, 84, 20, 20);
    btnFindPartner->setFocusPolicy(Qt::NoFocus);

    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(284 - 8 - 2 * 75 - 6, 320 - 33, 75, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(284 - 8 - 75, 320 - 33, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFindPartner, &QToolButton::clicked, this, &TfrmPartnerLedgerCondition::btnFindPartnerClick);
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });

    for (QWidget *control : std::initializer_list<QWidget *>{eDateFrom, eDateTo, ePartner}) {
        control->installEventFilter(this);
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, ePartner);
    setTabOrder(ePartner, btnOk);
    setTabOrder(btnOk, btnCancel);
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
    const QDate from = DateFrom;
    const QDate to = DateTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    ePartner->setText(Bp.PKId > 0 ? Bp.ShortName : QString());
    UpdateOk();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmPartnerLedgerCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F12:
        if (watched == ePartner) {
            btnFindPartner->click();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPartnerLedgerCondition::btnFindPartnerClick()
{
    ePartner->setFocus();
    TBusiPartRecord picked = Bp;
    try {
        if (!SelectBusiPart(QString(), m_filter, QString(), true, picked))
            return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), QApplication::applicationName(), TDialogs::Critical);
        return;
    }
    Bp = picked;
    ePartner->setText(Bp.ShortName);
    UpdateOk();
}

bool EditPartnerLedgerConditions(const QString &caption, const TfrmPartnerLedgerCondition::TNames &names,
                                 TReportConditions &conditions)
{
    TfrmPartnerLedgerCondition dialog(names, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    const TDialogAnswer answer = TDialogs::RunInput(request, dialog, [] { return QString(); });
    // A scripted answer cannot confirm the dialog without a partner either.
    if (answer.button != TDialogs::Ok || dialog.Bp.PKId <= 0)
        return false;
    conditions = dialog.Conditions();
    return true;
}
