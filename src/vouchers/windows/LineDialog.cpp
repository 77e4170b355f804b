#include "vouchers/windows/LineDialog.h"

#include "vouchers/windows/EditorParts.h"

#include <QCloseEvent>
#include <QKeyEvent>

TLineDialog::TLineDialog(QWidget *parent)
    : QDialog(parent)
{}

void TLineDialog::Escape()
{
    if (!LineChanged()) {
        reject();
        return;
    }
    switch (AskSaveLine(windowTitle())) {
    case TDialogs::Yes:
        SaveAndClose();
        break;
    case TDialogs::No:
        reject();
        break;
    default:
        break;
    }
}

void TLineDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        Escape();
    else
        QDialog::keyPressEvent(event);
}

void TLineDialog::closeEvent(QCloseEvent *event)
{
    // QDialog would reject here and drop what was typed; the close goes the way of Esc instead, and the
    // window stays when that road kept it (a Cancel, a refused line).
    if (isVisible())
        Escape();
    event->setAccepted(!isVisible());
}
