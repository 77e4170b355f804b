/*
 * Shows a postal code on a label that takes no input, inside a sunken frame, next to an address
 * edit and a find button. ZipCode and SetZipCode convert between the stored code and the label's
 * text. Find runs the replaceable Lookup, which starts as SelectZipCode, and writes the pick into
 * both fields. The event filter sends clicks on the label to the address edit.
 */
#include "masters/windows/ZipCodePanel.h"

#include "masters/services/BusiParts.h"
#include "masters/windows/PickDialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TZipCodePanel::TZipCodePanel(QWidget *parent)
    : QFrame(parent)
    , Lookup(SelectZipCode)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    eZipCode = new QLabel(BlankZipCodePanel, this);
    eZipCode->setObjectName(QStringLiteral("eZipCode"));
    // The label cannot take the focus, so Tab skips it; the event filter installed next turns
    // clicks on it into focus for the address.
    eZipCode->setFocusPolicy(Qt::NoFocus);
    eZipCode->installEventFilter(this);
    eAddress1 = new QLineEdit(this);
    eAddress1->setObjectName(QStringLiteral("eAddress1"));
    eAddress1->setFrame(false);
    eAddress1->setMinimumWidth(260);
    btnFindZipCode = new QToolButton(this);
    btnFindZipCode->setObjectName(QStringLiteral("btnFindZipCode"));
    btnFindZipCode->setText(QStringLiteral("찾기"));
    btnFindZipCode->setToolTip(QStringLiteral("우편번호 찾기 (F12)"));
    // The button is left out of the Tab order; the owning editor connects its click.
    btnFindZipCode->setFocusPolicy(Qt::NoFocus);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 1, 1, 1);
    row->setSpacing(4);
    row->addWidget(eZipCode);
    row->addWidget(eAddress1, 1);
    row->addWidget(btnFindZipCode);
    // The panel passes the focus on to its address line; it takes the focus as the line does, so that it
    // stands in the focus chain where the line does.
    setFocusProxy(eAddress1);
    setFocusPolicy(eAddress1->focusPolicy());
}

QString TZipCodePanel::ZipCode() const
{
    return ZipCodeFromPanel(eZipCode->text());
}

void TZipCodePanel::SetZipCode(const QString &zipCode)
{
    eZipCode->setText(ZipCodePanelText(zipCode));
}

void TZipCodePanel::Clear()
{
    eZipCode->setText(BlankZipCodePanel);
    eAddress1->clear();
}

bool TZipCodePanel::Find(const QString &search)
{
    QString address = search;
    QString zipCode;
    // Returns false with both fields untouched when no lookup is set, the user picks nothing, or
    // the pick has no code.
    if (!Lookup || !Lookup(address, zipCode) || zipCode.isEmpty())
        return false;
    SetZipCode(zipCode);
    // The signal fires after the new code is set but before the address line takes the picked
    // address.
    emit ZipCodeChanged();
    eAddress1->setText(address);
    eAddress1->setFocus();
    return true;
}

bool TZipCodePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The press is only observed, not consumed: the base filter's result is still returned.
    if (watched == eZipCode && event->type() == QEvent::MouseButtonPress)
        eAddress1->setFocus(Qt::MouseFocusReason);
    return QFrame::eventFilter(watched, event);
}
