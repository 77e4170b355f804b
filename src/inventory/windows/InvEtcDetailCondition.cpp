#include "inventory/windows/InvEtcDetailCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "services/BLL.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

QCheckBox *MakeCheck(QWidget *page, const QString &text, const char *name, int left, int top)
{
    auto *check = new QCheckBox(text, page);
    check->setObjectName(QLatin1String(name));
    check->setGeometry(left, top, 64, 20);
    return check;
}

bool LoadPartner(TBusiPartRecord &partner)
{
    return dmBLL ? dmBLL->LoadBusiPart(partner) : TdmBLL().LoadBusiPart(partner);
}

bool LoadItem(TItemRecord &item)
{
    return dmBLL ? dmBLL->LoadItem(item) : TdmBLL().LoadItem(item);
}

} // namespace

TfrmInvEtcInDetailCondition::TfrmInvEtcInDetailCondition(QWidget *parent)
    : TfrmInvEtcInDetailCondition(QStringLiteral("입고구분"), QStringLiteral("환입"), parent)
{}

TfrmInvEtcInDetailCondition::TfrmInvEtcInDetailCondition(const QString &kindCaption,
                                                         const QString &returnCaption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmInvEtcDetailCondition"));
    setFixedSize(284, 360);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 276, 316);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("검색조건"));

    lblDateFrom = Rows.Label(page, QStringLiteral("검색기간"), "lblDateFrom", 4);
    eDateFrom = new TDatePicker(DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 20, 240, 20);
    eDateTo = new TDatePicker(DateTo, page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 44, 240, 20);

    lblInoutType = Rows.Label(page, kindCaption, "lblInoutType", 68);
    eInoutType1 = MakeCheck(page, returnCaption, "eInoutType1", 8, 84);
    eInoutType2 = MakeCheck(page, QStringLiteral("기증"), "eInoutType2", 80, 84);
    eInoutType3 = MakeCheck(page, QStringLiteral("대여"), "eInoutType3", 152, 84);
    eInoutType4 = MakeCheck(page, QStringLiteral("샘플"), "eInoutType4", 8, 108);
    eInoutType5 = MakeCheck(page, QStringLiteral("지원"), "eInoutType5", 80, 108);
    eInoutType1->setChecked(true);

    lblBp = Rows.Label(page, QStringLiteral("거래처"), "lblBp", 132);
    eBpFrom = Rows.Edit(page, "eBpFrom", 148);
    btnBpFrom = Rows.PickButton(page, "btnBpFrom", 148);
    eBpTo = Rows.Edit(page, "eBpTo", 172);
    btnBpTo = Rows.PickButton(page, "btnBpTo", 172);

    lblItem = Rows.Label(page, QStringLiteral("상품"), "lblItem", 196);
    eItemFrom = Rows.Edit(page, "eItemFrom", 212);
    btnItemFrom = Rows.PickButton(page, "btnItemFrom", 212);
    eItemTo = Rows.Edit(page, "eItemTo", 236);
    btnItemTo = Rows.PickButton(page, "btnItemTo", 236);

    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, 328);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });

    // Typed text never stays: the end opens and its edit empties.
    connect(eBpFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != PartnerText(BpFrom))
            SetBp(BpFrom, eBpFrom, TBusiPartRecord());
    });
    connect(eBpTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != PartnerText(BpTo))
            SetBp(BpTo, eBpTo, TBusiPartRecord());
    });
    connect(eItemFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemFrom))
            SetItem(ItemFrom, eItemFrom, TItemRecord());
    });
    connect(eItemTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemTo))
            SetItem(ItemTo, eItemTo, TItemRecord());
    });

    connect(btnBpFrom, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnBpFromClick);
    connect(btnBpTo, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnBpToClick);
    connect(btnItemFrom, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnItemFromClick);
    connect(btnItemTo, &QToolButton::clicked, this, &TfrmInvEtcInDetailCondition::btnItemToClick);

    for (QWidget *control : std::initializer_list<QWidget *>{eDateFrom, eDateTo, eInoutType1, eInoutType2,
                                                             eInoutType3, eInoutType4, eInoutType5}) {
        control->installEventFilter(this);
        // The date edits type into an inner line edit, which sees the keys first.
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, eInoutType1);
    setTabOrder(eInoutType1, eInoutType2);
    setTabOrder(eInoutType2, eInoutType3);
    setTabOrder(eInoutType3, eInoutType4);
    setTabOrder(eInoutType4, eInoutType5);
    setTabOrder(eInoutType5, eBpFrom);
    setTabOrder(eBpFrom, eBpTo);
    setTabOrder(eBpTo, eItemFrom);
    setTabOrder(eItemFrom, eItemTo);
    setTabOrder(eItemTo, Button1);
    setTabOrder(Button1, Button2);
}

QString TfrmInvEtcInDetailCondition::PartnerText(const TBusiPartRecord &partner)
{
    return partner.PKId > 0 ? partner.ShortName : QString();
}

QString TfrmInvEtcInDetailCondition::ItemText(const TItemRecord &item)
{
    return item.PKId > 0 ? ConditionItemText(item) : QString();
}

void TfrmInvEtcInDetailCondition::SetBp(TBusiPartRecord &end, QLineEdit *edit, const TBusiPartRecord &partner)
{
    end = partner;
    const QSignalBlocker blocker(edit);
    edit->setText(PartnerText(end));
}

void TfrmInvEtcInDetailCondition::SetItem(TItemRecord &end, QLineEdit *edit, const TItemRecord &item)
{
    end = item;
    const QSignalBlocker blocker(edit);
    edit->setText(ItemText(end));
}

void TfrmInvEtcInDetailCondition::LoadBpFrom(int id)
{
    TBusiPartRecord partner;
    partner.PKId = id;
    if (id <= 0 || !RunConditionPick([&partner] { return LoadPartner(partner); }))
        partner = TBusiPartRecord();
    SetBp(BpFrom, eBpFrom, partner);
}

void TfrmInvEtcInDetailCondition::LoadBpTo(int id)
{
    TBusiPartRecord partner;
    partner.PKId = id;
    if (id <= 0 || !RunConditionPick([&partner] { return LoadPartner(partner); }))
        partner = TBusiPartRecord();
    SetBp(BpTo, eBpTo, partner);
}

void TfrmInvEtcInDetailCondition::LoadItemFrom(int id)
{
    TItemRecord item;
    item.PKId = id;
    if (id <= 0 || !RunConditionPick([&item] { return LoadItem(item); }))
        item = TItemRecord();
    SetItem(ItemFrom, eItemFrom, item);
}

void TfrmInvEtcInDetailCondition::LoadItemTo(int id)
{
    TItemRecord item;
    item.PKId = id;
    if (id <= 0 || !RunConditionPick([&item] { return LoadItem(item); }))
        item = TItemRecord();
    SetItem(ItemTo, eItemTo, item);
}

void TfrmInvEtcInDetailCondition::btnBpFromClick()
{
    eBpFrom->setFocus();
    TBusiPartRecord picked = BpFrom;
    const QString search = eBpFrom->text();
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), QString(), search, true, picked); }))
        return;
    SetBp(BpFrom, eBpFrom, picked);
    SetBp(BpTo, eBpTo, picked);
}

void TfrmInvEtcInDetailCondition::btnBpToClick()
{
    eBpTo->setFocus();
    TBusiPartRecord picked = BpTo;
    const QString search = eBpTo->text();
    if (!RunConditionPick([&] { return SelectBusiPart(QString(), QString(), search, true, picked); }))
        return;
    SetBp(BpTo, eBpTo, picked);
}

void TfrmInvEtcInDetailCondition::btnItemFromClick()
{
    eItemFrom->setFocus();
    TItemRecord picked = ItemFrom;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    SetItem(ItemFrom, eItemFrom, picked);
    SetItem(ItemTo, eItemTo, picked);
}

void TfrmInvEtcInDetailCondition::btnItemToClick()
{
    eItemTo->setFocus();
    TItemRecord picked = ItemTo;
    if (!RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); }))
        return;
    SetItem(ItemTo, eItemTo, picked);
}

void TfrmInvEtcInDetailCondition::showEvent(QShowEvent *event)
{
    {
        const QSignalBlocker from(eDateFrom);
        const QSignalBlocker to(eDateTo);
        eDateFrom->setDate(DateFrom);
        eDateTo->setDate(DateTo);
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmInvEtcInDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmInvEtcOutDetailCondition::TfrmInvEtcOutDetailCondition(QWidget *parent)
    : TfrmInvEtcInDetailCondition(QStringLiteral("출고구분"), QStringLiteral("환출"), parent)
{}
