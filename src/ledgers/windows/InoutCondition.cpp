#include "ledgers/windows/InoutCondition.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "vouchers/windows/SelectReceivePayEtcRef.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int Left = 8;
constexpr int Width = 284;
constexpr int Height = 372;
constexpr int RefRowHeight = 74;

const Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

constexpr TConditionRows Rows{Left, Width - 2 * Left, 18, Width - 2 * Left - 26, 22, Width - Left - 22, 22};

} // namespace

TfrmInoutDetailCondition::TfrmInoutDetailCondition(QWidget *parent)
    : QDialog(parent, DialogFlags)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmInoutDetailCondition"));
    lblDate = Rows.Label(this, QStringLiteral("검색기간"), "lblDate", 8);
    eDateFrom = new TDatePicker(DateFrom, this);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(Left, 28, 140, 22);
    eDateTo = new TDatePicker(DateTo, this);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(Left, 54, 140, 22);

    lblAcct = Rows.Label(this, QStringLiteral("항목구분"), "lblAcct", 84);
    eAcct = new QComboBox(this);
    eAcct->setObjectName(QStringLiteral("eAcct"));
    eAcct->addItems({QStringLiteral("비용"), QStringLiteral("수익")});
    eAcct->setGeometry(Left, 104, 140, 22);

    lblGroupName = Rows.Label(this, QStringLiteral("입출금그룹"), "lblGroupName", 134);
    eGroupName = Rows.Edit(this, "eGroupName", 154);
    btnFindGroupName = Rows.PickButton(this, "btnFindGroupName", 154);

    lblInoutAccount = Rows.Label(this, QStringLiteral("입출금항목"), "lblInoutAccount", 184);
    eInoutAccountFrom = Rows.Edit(this, "eInoutAccountFrom", 204);
    btnFindInoutAccountFrom = Rows.PickButton(this, "btnFindInoutAccountFrom", 204);
    eInoutAccountTo = Rows.Edit(this, "eInoutAccountTo", 230);
    btnFindInoutAccountTo = Rows.PickButton(this, "btnFindInoutAccountTo", 230);

    lblRef = Rows.Label(this, QStringLiteral("관련항목"), "lblRef", 260);
    eRefFrom = Rows.Edit(this, "eRefFrom", 280);
    btnFindRefFrom = Rows.PickButton(this, "btnFindRefFrom", 280);
    eRefTo = Rows.Edit(this, "eRefTo", 306);
    btnFindRefTo = Rows.PickButton(this, "btnFindRefTo", 306);

    MakeConditionButtons(this, btnOk, btnCancel, "btnOk", "btnCancel", Width - Left, Height - 33);
    setFixedSize(Width, Height);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        DateFrom = eDateFrom->date();
        DateTo = eDateTo->date();
        accept();
    });
    connect(eAcct, &QComboBox::activated, this, &TfrmInoutDetailCondition::eAcctChange);
    connect(btnFindGroupName, &QToolButton::clicked, this, &TfrmInoutDetailCondition::btnFindGroupNameClick);
    connect(btnFindInoutAccountFrom, &QToolButton::clicked, this,
            &TfrmInoutDetailCondition::btnFindInoutAccountFromClick);
    connect(btnFindInoutAccountTo, &QToolButton::clicked, this,
            &TfrmInoutDetailCondition::btnFindInoutAccountToClick);
    connect(btnFindRefFrom, &QToolButton::clicked, this, &TfrmInoutDetailCondition::btnFindRefFromClick);
    connect(btnFindRefTo, &QToolButton::clicked, this, &TfrmInoutDetailCondition::btnFindRefToClick);

    connect(eGroupName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        // Typing names no group; only a pick does. Any change makes the item ends meaningless.
        if (text.isEmpty())
            Inout.GroupName.clear();
        OpenItemEnds();
    });
    const auto itemRule = [this](QLineEdit *edit, TInOutAccount &end) {
        connect(edit, &QLineEdit::textChanged, this, [&end](const QString &text) {
            if (text != end.Name) {
                end.PKId = 0;
                end.Name.clear();
            }
        });
    };
    itemRule(eInoutAccountFrom, Inout.InoutAccountFrom);
    itemRule(eInoutAccountTo, Inout.InoutAccountTo);
    const auto refRule = [this](QLineEdit *edit, TReceivePayEtcRef &end) {
        connect(edit, &QLineEdit::textChanged, this, [&end](const QString &text) {
            if (text != end.RefName) {
                end.RefId = 0;
                end.RefAlias.clear();
                end.RefName.clear();
            }
        });
    };
    refRule(eRefFrom, Inout.RefFrom);
    refRule(eRefTo, Inout.RefTo);

    for (QWidget *w : {static_cast<QWidget *>(eDateFrom), static_cast<QWidget *>(eDateTo),
                       static_cast<QWidget *>(eAcct), static_cast<QWidget *>(eGroupName),
                       static_cast<QWidget *>(eInoutAccountFrom), static_cast<QWidget *>(eInoutAccountTo),
                       static_cast<QWidget *>(eRefFrom), static_cast<QWidget *>(eRefTo)})
        w->installEventFilter(this);
}

void TfrmInoutDetailCondition::HideRefRow()
{
    for (QWidget *w : {static_cast<QWidget *>(lblRef), static_cast<QWidget *>(eRefFrom),
                       static_cast<QWidget *>(btnFindRefFrom), static_cast<QWidget *>(eRefTo),
                       static_cast<QWidget *>(btnFindRefTo)})
        w->hide();
    // No gap where the row was.
    btnOk->move(btnOk->x(), btnOk->y() - RefRowHeight);
    btnCancel->move(btnCancel->x(), btnCancel->y() - RefRowHeight);
    setFixedSize(Width, Height - RefRowHeight);
}

void TfrmInoutDetailCondition::showEvent(QShowEvent *event)
{
    m_showing = true;
    eDateFrom->setDate(DateFrom);
    eDateTo->setDate(DateTo);
    eAcct->setCurrentIndex(Inout.Acct == 6 ? 1 : 0);
    eGroupName->setText(Inout.GroupName);
    m_showing = false;
    // Setting a text equal to the end's name keeps the end.
    eInoutAccountFrom->setText(Inout.InoutAccountFrom.PKId > 0 ? Inout.InoutAccountFrom.Name : QString());
    eInoutAccountTo->setText(Inout.InoutAccountTo.PKId > 0 ? Inout.InoutAccountTo.Name : QString());
    if (Inout.RefFrom.RefId > 0)
        eRefFrom->setText(Inout.RefFrom.RefName);
    if (Inout.RefTo.RefId > 0)
        eRefTo->setText(Inout.RefTo.RefName);
    QDialog::showEvent(event);
    eDateFrom->setFocus();
}

bool TfrmInoutDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInoutDetailCondition::OpenItemEnds()
{
    Inout.InoutAccountFrom = TInOutAccount();
    Inout.InoutAccountTo = TInOutAccount();
    eInoutAccountFrom->clear();
    eInoutAccountTo->clear();
}

void TfrmInoutDetailCondition::eAcctChange(int index)
{
    Inout.Acct = index + 5;
    OpenItemEnds();
}

void TfrmInoutDetailCondition::btnFindGroupNameClick()
{
    QString group;
    try {
        if (!SelectInoutAccountGroup(QString(), QStringLiteral("Acct=%1").arg(Inout.Acct), QString(), true,
                                     group))
            return;
    } catch (const EDatabaseError &e) {
        ShowConditionError(e);
        return;
    }
    m_showing = true;
    eGroupName->setText(group);
    m_showing = false;
    Inout.GroupName = group;
    OpenItemEnds();
}

void TfrmInoutDetailCondition::PickInoutAccount(QLineEdit *edit, TInOutAccount &end)
{
    QString filter = QStringLiteral("Acct=%1").arg(Inout.Acct);
    // The group is typed text: quoted, never pasted into the statement.
    if (!eGroupName->text().isEmpty())
        filter += QStringLiteral(" and groupname = ") + TSQLStatement::QuotedString(eGroupName->text());
    TInOutAccount picked;
    try {
        if (!SelectInOutAccount(QString(), filter, QString(), true, picked))
            return;
    } catch (const EDatabaseError &e) {
        ShowConditionError(e);
        return;
    }
    end = picked;
    edit->setText(picked.Name);
}

void TfrmInoutDetailCondition::btnFindInoutAccountFromClick()
{
    PickInoutAccount(eInoutAccountFrom, Inout.InoutAccountFrom);
}

void TfrmInoutDetailCondition::btnFindInoutAccountToClick()
{
    PickInoutAccount(eInoutAccountTo, Inout.InoutAccountTo);
}

void TfrmInoutDetailCondition::PickRef(QLineEdit *edit, TReceivePayEtcRef &end)
{
    // A hidden row picks nothing.
    if (!edit->isVisible() || !edit->isEnabled())
        return;
    edit->setFocus();
    TReceivePayEtcRef picked;
    try {
        if (!SelectReceivePayEtcRef(QStringLiteral("관련된 항목을 선택하세요."), QString(), edit->text(),
                                    true, picked))
            return;
    } catch (const EDatabaseError &e) {
        ShowConditionError(e);
        return;
    }
    end = picked;
    edit->setText(picked.RefName);
}

void TfrmInoutDetailCondition::btnFindRefFromClick()
{
    PickRef(eRefFrom, Inout.RefFrom);
}

void TfrmInoutDetailCondition::btnFindRefToClick()
{
    PickRef(eRefTo, Inout.RefTo);
}

bool EditInoutConditions(const QString &caption, TReportConditions &conditions, TInoutConditions &inout,
                         bool withRef)
{
    TfrmInoutDetailCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.Inout = inout;
    if (!withRef)
        dialog.HideRefRow();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    inout = dialog.Inout;
    return true;
}
