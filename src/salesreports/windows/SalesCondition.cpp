#include "salesreports/windows/SalesCondition.h"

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
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int Left = 8;

} // namespace

TfrmSalesCondition::TfrmSalesCondition(const TSalesConditionLayout &layout, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
    , m_layout(layout)
{
    setObjectName(layout.FormClass);
    setFixedSize(284, layout.Height);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 276, layout.Height - 44);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("검색조건"));

    auto *dateLabel = new QLabel(QStringLiteral("검색기간"), page);
    dateLabel->setObjectName(QStringLiteral("lblDate"));
    dateLabel->setGeometry(Left, 4, 240, 16);
    eDateFrom = new TDatePicker(DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 20, 240, 20);
    eDateTo = new TDatePicker(DateTo, page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 44, 240, 20);
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });

    int top = 68;
    ePartnerFrom =
        AddRange(page, QStringLiteral("검색업체"), layout.PartnerEdits, top, ePartnerTo,
                 &TfrmSalesCondition::btnFindPartnerFromClick, &TfrmSalesCondition::btnFindPartnerToClick);
    if (layout.PartnerChangeRule) {
        connect(ePartnerFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text != BpFrom.ShortName)
                BpFrom.PKId = 0;
        });
        connect(ePartnerTo, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text != BpTo.ShortName)
                BpTo.PKId = 0;
        });
    }
    if (layout.Items) {
        eItemFrom =
            AddRange(page, QStringLiteral("검색상품"), QStringLiteral("Item"), top, eItemTo,
                     &TfrmSalesCondition::btnFindItemFromClick, &TfrmSalesCondition::btnFindItemToClick);
        connect(eItemFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text != ItemText(ItemFrom))
                ItemFrom.PKId = 0;
        });
        connect(eItemTo, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text != ItemText(ItemTo))
                ItemTo.PKId = 0;
        });
    }
    if (layout.Employees) {
        eInchargeFrom = AddRange(page, QStringLiteral("담당사원"), QStringLiteral("Incharge"), top,
                                 eInchargeTo, &TfrmSalesCondition::btnFindInchargeFromClick,
                                 &TfrmSalesCondition::btnFindInchargeToClick);
        connect(eInchargeFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text != InChargeFrom.FullName)
                InChargeFrom.PKId = 0;
        });
        connect(eInchargeTo, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text != InChargeTo.FullName)
                InChargeTo.PKId = 0;
        });
    }

    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, layout.Height - 32);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    QList<QWidget *> order = {eDateFrom, eDateTo};
    for (const auto &[edit, button] : std::as_const(m_pickers))
        order << edit;
    order << Button1 << Button2;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
    for (QWidget *control : std::as_const(order)) {
        if (control == Button1 || control == Button2)
            continue;
        control->installEventFilter(this);
        // The date edits type into an inner line edit, which sees the keys first.
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
}

QLineEdit *TfrmSalesCondition::AddRange(QWidget *page, const QString &caption, const QString &name, int &top,
                                        QLineEdit *&to, void (TfrmSalesCondition::*fromPick)(),
                                        void (TfrmSalesCondition::*toPick)())
{
    auto *label = new QLabel(caption, page);
    label->setObjectName(QStringLiteral("lbl") + name);
    label->setGeometry(Left, top, 240, 16);
    top += 16;
    QLineEdit *edits[2] = {nullptr, nullptr};
    const QString ends[2] = {QStringLiteral("From"), QStringLiteral("To")};
    void (TfrmSalesCondition::*picks[2])() = {fromPick, toPick};
    for (int i = 0; i < 2; ++i) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("e") + name + ends[i]);
        edit->setGeometry(Left, top, 220, 20);
        auto *button = new QToolButton(page);
        button->setObjectName(QStringLiteral("btnFind") + name + ends[i]);
        button->setText(QStringLiteral("..."));
        button->setGeometry(Left + 220, top, 20, 20);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, picks[i]);
        m_pickers.append({edit, button});
        edits[i] = edit;
        top += 24;
    }
    to = edits[1];
    return edits[0];
}

QString TfrmSalesCondition::ItemText(const TItemRecord &item)
{
    return ConditionItemText(item);
}

void TfrmSalesCondition::SetConditions(const TReportConditions &conditions)
{
    DateFrom = conditions.DateFrom;
    DateTo = conditions.DateTo;
    BpFrom = conditions.BpFrom;
    BpTo = conditions.BpTo;
    ItemFrom = conditions.ItemFrom;
    ItemTo = conditions.ItemTo;
    InChargeFrom = conditions.InChargeFrom;
    InChargeTo = conditions.InChargeTo;
}

TReportConditions TfrmSalesCondition::Conditions() const
{
    TReportConditions conditions;
    conditions.DateFrom = DateFrom;
    conditions.DateTo = DateTo;
    conditions.BpFrom = BpFrom;
    conditions.BpTo = BpTo;
    if (m_layout.Items) {
        conditions.ItemFrom = ItemFrom;
        conditions.ItemTo = ItemTo;
    }
    if (m_layout.Employees) {
        conditions.InChargeFrom = InChargeFrom;
        conditions.InChargeTo = InChargeTo;
    }
    return conditions;
}

void TfrmSalesCondition::showEvent(QShowEvent *event)
{
    // The edits show what the fields hold; open ends stay empty.
    eDateFrom->setDate(DateFrom);
    eDateTo->setDate(DateTo);
    ePartnerFrom->setText(BpFrom.PKId > 0 ? BpFrom.ShortName : QString());
    ePartnerTo->setText(BpTo.PKId > 0 ? BpTo.ShortName : QString());
    if (eItemFrom) {
        eItemFrom->setText(ItemFrom.PKId > 0 ? ItemText(ItemFrom) : QString());
        eItemTo->setText(ItemTo.PKId > 0 ? ItemText(ItemTo) : QString());
    }
    if (eInchargeFrom) {
        eInchargeFrom->setText(InChargeFrom.PKId > 0 ? InChargeFrom.FullName : QString());
        eInchargeTo->setText(InChargeTo.PKId > 0 ? InChargeTo.FullName : QString());
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmSalesCondition::eventFilter(QObject *watched, QEvent *event)
{
    QList<QPair<QObject *, QToolButton *>> pickers;
    for (const auto &[edit, button] : std::as_const(m_pickers))
        pickers.append({edit, button});
    if (ConditionKey(
            this, watched, event, [this] { focusNextChild(); }, pickers))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmSalesCondition::btnFindPartnerFromClick()
{
    ePartnerFrom->setFocus();
    TBusiPartRecord picked = BpFrom;
    const QString filter = m_layout.PartnerFilter;
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), filter, QString(), true, picked); }))
        return;
    BpFrom = picked;
    ePartnerFrom->setText(BpFrom.ShortName);
    BpTo = BpFrom;
    ePartnerTo->setText(BpTo.ShortName);
}

void TfrmSalesCondition::btnFindPartnerToClick()
{
    ePartnerTo->setFocus();
    TBusiPartRecord picked = BpTo;
    const QString filter = m_layout.PartnerFilter;
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), filter, QString(), true, picked); }))
        return;
    BpTo = picked;
    ePartnerTo->setText(BpTo.ShortName);
}

void TfrmSalesCondition::btnFindItemFromClick()
{
    eItemFrom->setFocus();
    TItemRecord picked = ItemFrom;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    ItemFrom = picked;
    eItemFrom->setText(ItemText(ItemFrom));
    ItemTo = ItemFrom;
    eItemTo->setText(ItemText(ItemTo));
}

void TfrmSalesCondition::btnFindItemToClick()
{
    eItemTo->setFocus();
    TItemRecord picked = ItemTo;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    ItemTo = picked;
    eItemTo->setText(ItemText(ItemTo));
}

void TfrmSalesCondition::btnFindInchargeFromClick()
{
    eInchargeFrom->setFocus();
    TEmployee picked = InChargeFrom;
    const QString search = eInchargeFrom->text();
    if (!RunConditionPick([&] { return SelectEmployee(QString(), QString(), search, true, picked); }))
        return;
    InChargeFrom = picked;
    eInchargeFrom->setText(InChargeFrom.FullName);
    InChargeTo = InChargeFrom;
    eInchargeTo->setText(InChargeTo.FullName);
}

void TfrmSalesCondition::btnFindInchargeToClick()
{
    eInchargeTo->setFocus();
    TEmployee picked = InChargeTo;
    const QString search = eInchargeTo->text();
    if (!RunConditionPick([&] { return SelectEmployee(QString(), QString(), search, true, picked); }))
        return;
    InChargeTo = picked;
    eInchargeTo->setText(InChargeTo.FullName);
}

bool EditSalesConditions(const TSalesConditionLayout &layout, const QString &caption,
                         TReportConditions &conditions)
{
    TfrmSalesCondition dialog(layout, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.SetConditions(conditions);
    if (!RunConditionDialog(dialog, caption))
        return false;
    conditions = dialog.Conditions();
    return true;
}
