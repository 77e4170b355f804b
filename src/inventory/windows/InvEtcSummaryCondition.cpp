#include "inventory/windows/InvEtcSummaryCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "inventory/services/InvEtcDetail.h"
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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int Left = 8;
// Caption, edit and pick button of a range row.
constexpr TConditionRows Rows{Left, 240, 16, 220, 20, Left + 220, 20};

bool Pick(TItemRecord &picked)
{
    return RunConditionPick([&picked] { return SelectItem(QString(), QString(), QString(), true, picked); });
}

} // namespace

TfrmInvEtcInSummaryCondition::TfrmInvEtcInSummaryCondition(QWidget *parent)
    : TfrmInvEtcInSummaryCondition(QStringLiteral("입고구분"), InvEtcKindNames(false), parent)
{}

TfrmInvEtcInSummaryCondition::TfrmInvEtcInSummaryCondition(const QString &kindCaption,
                                                           const QStringList &kinds, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
    , InoutType(kinds.first())
{
    setObjectName(QStringLiteral("TfrmInvEtcSummaryCondition"));
    setFixedSize(284, 320);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 276, 276);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("검색조건"));

    lblDateFrom = Rows.Label(page, QStringLiteral("검색기간"), "lblDateFrom", 4);
    eDateFrom = new TDatePicker(DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 20, 240, 20);
    eDateTo = new TDatePicker(DateTo, page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 44, 240, 20);

    lblItem = Rows.Label(page, QStringLiteral("검색상품"), "lblItem", 68);
    eItemFrom = Rows.Edit(page, "eItemFrom", 84);
    btnFindItemFrom = Rows.PickButton(page, "btnFindItemFrom", 84);
    eItemTo = Rows.Edit(page, "eItemTo", 108);
    btnFindItemTo = Rows.PickButton(page, "btnFindItemTo", 108);

    lblInoutType = Rows.Label(page, kindCaption, "lblInoutType", 132);
    eInoutType = new QComboBox(page);
    eInoutType->setObjectName(QStringLiteral("eInoutType"));
    eInoutType->setGeometry(Left, 148, 240, 20);
    eInoutType->addItems(kinds);

    MakeConditionButtons(this, Button1, Button2, "Button1", "Button2", 284 - 8, 288);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });
    connect(eInoutType, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { InoutType = text; });
    // Typing over a picked end opens it; the typed text stays and is not searched.
    connect(eItemFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemFrom))
            ItemFrom.PKId = 0;
    });
    connect(eItemTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != ItemText(ItemTo))
            ItemTo.PKId = 0;
    });
    connect(btnFindItemFrom, &QToolButton::clicked, this,
            &TfrmInvEtcInSummaryCondition::btnFindItemFromClick);
    connect(btnFindItemTo, &QToolButton::clicked, this, &TfrmInvEtcInSummaryCondition::btnFindItemToClick);

    for (QWidget *control :
         std::initializer_list<QWidget *>{eDateFrom, eDateTo, eItemFrom, eItemTo, eInoutType}) {
        control->installEventFilter(this);
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, eItemFrom);
    setTabOrder(eItemFrom, eItemTo);
    setTabOrder(eItemTo, eInoutType);
    setTabOrder(eInoutType, Button1);
    setTabOrder(Button1, Button2);
}

QString TfrmInvEtcInSummaryCondition::ItemText(const TItemRecord &item)
{
    return ConditionItemText(item);
}

void TfrmInvEtcInSummaryCondition::btnFindItemFromClick()
{
    eItemFrom->setFocus();
    TItemRecord picked = ItemFrom;
    if (!Pick(picked))
        return;
    ItemFrom = picked;
    eItemFrom->setText(ItemText(ItemFrom));
    ItemTo = ItemFrom;
    eItemTo->setText(ItemText(ItemTo));
}

void TfrmInvEtcInSummaryCondition::btnFindItemToClick()
{
    eItemTo->setFocus();
    TItemRecord picked = ItemTo;
    if (!Pick(picked))
        return;
    ItemTo = picked;
    eItemTo->setText(ItemText(ItemTo));
}

void TfrmInvEtcInSummaryCondition::showEvent(QShowEvent *event)
{
    {
        const QSignalBlocker from(eDateFrom);
        const QSignalBlocker to(eDateTo);
        eDateFrom->setDate(DateFrom);
        eDateTo->setDate(DateTo);
    }
    // An open end leaves its edit as it is.
    if (ItemFrom.PKId > 0)
        eItemFrom->setText(ItemText(ItemFrom));
    if (ItemTo.PKId > 0)
        eItemTo->setText(ItemText(ItemTo));
    {
        const QSignalBlocker kind(eInoutType);
        eInoutType->setCurrentIndex(std::max(0, eInoutType->findText(InoutType)));
    }
    InoutType = eInoutType->currentText();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmInvEtcInSummaryCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextChild();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_F12:
            if (watched == eItemFrom) {
                btnFindItemFrom->click();
                return true;
            }
            if (watched == eItemTo) {
                btnFindItemTo->click();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmInvEtcOutSummaryCondition::TfrmInvEtcOutSummaryCondition(QWidget *parent)
    : TfrmInvEtcInSummaryCondition(QStringLiteral("출고구분"), InvEtcKindNames(true), parent)
{}
