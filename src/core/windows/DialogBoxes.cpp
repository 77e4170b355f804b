#include "base/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget *DialogParent()
{
    return QApplication::activeWindow();
}

// The platform puts the program's name on a window whose title is empty; a box without a caption keeps
// its title bar blank.
QString ShownCaption(const QString &caption)
{
    return caption.isEmpty() ? QStringLiteral(" ") : caption;
}

} // namespace

namespace TDialogs {

Button PresentMessage(const TDialogRequest &request)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(request.icon), ShownCaption(request.caption), request.text,
                    QMessageBox::StandardButtons(request.buttons.toInt()), DialogParent());
    if (request.defaultButton != NoButton)
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(request.defaultButton));
    return static_cast<Button>(box.exec());
}

QString PresentFileDialog(const TDialogRequest &request)
{
    switch (request.kind) {
    case TDialogRequest::OpenFile:
        return QFileDialog::getOpenFileName(DialogParent(), request.caption, request.text, request.filter);
    case TDialogRequest::SaveFile:
        return QFileDialog::getSaveFileName(DialogParent(), request.caption, request.text, request.filter);
    default:
        return QFileDialog::getExistingDirectory(DialogParent(), request.caption, request.text);
    }
}

TDialogAnswer RunInput(const TDialogRequest &request, QDialog &dialog, const std::function<QString()> &value)
{
    if (Responder())
        return Responder()->Respond(request);
    TDialogAnswer answer;
    answer.button = dialog.exec() == QDialog::Accepted ? Ok : Cancel;
    answer.value = value();
    return answer;
}

QDialogButtonBox *MakeOkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    auto *btnOk = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *btnCancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace TDialogs
