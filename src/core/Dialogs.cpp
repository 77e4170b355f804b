/*
 * Sends every message box and file dialog through one point. When SetResponder has installed a
 * TDialogResponder, each call is packed into a TDialogRequest and the responder's answer is
 * returned without any window. Otherwise the real Qt dialog is shown, parented to the active
 * window. The responder is a single file-level pointer shared by all the functions here.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

namespace {

// Not owned. The caller keeps the responder alive until it is replaced or reset with nullptr.
TDialogResponder *s_responder = nullptr;

QWidget *DialogParent()
{
    // Null when no window of the program is active; the dialog is then top-level.
    return QApplication::activeWindow();
}

QString AskFile(TDialogRequest::Kind kind, const QString &caption, const QString &folder,
                const QString &filter)
{
    if (s_responder) {
        TDialogRequest request;
        request.kind = kind;
        request.caption = caption;
        request.text = folder;
        request.filter = filter;
        const TDialogAnswer answer = s_responder->Respond(request);
        // Any button other than Ok gives an empty path, matching what a cancelled Qt file dialog
        // returns.
        return answer.button == QMessageBox::Ok ? answer.value : QString();
    }
    switch (kind) {
    case TDialogRequest::OpenFile:
        return QFileDialog::getOpenFileName(DialogParent(), caption, folder, filter);
    case TDialogRequest::SaveFile:
        return QFileDialog::getSaveFileName(DialogParent(), caption, folder, filter);
    default:
        // Folder, and any other kind, shows the folder chooser; the filter is not used.
        return QFileDialog::getExistingDirectory(DialogParent(), caption, folder);
    }
}

} // namespace

namespace TDialogs {

void SetResponder(TDialogResponder *responder)
{
    s_responder = responder;
}

TDialogResponder *Responder()
{
    return s_responder;
}

QMessageBox::StandardButton MessageBox(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    if (s_responder) {
        TDialogRequest request;
        request.kind = TDialogRequest::Message;
        request.caption = caption;
        request.text = text;
        request.icon = icon;
        request.buttons = buttons;
        request.defaultButton = defaultButton;
        return s_responder->Respond(request).button;
    }
    QMessageBox box(icon, caption, text, buttons, DialogParent());
    // NoButton leaves QMessageBox to pick its own default.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowMessage(const QString &text)
{
    MessageBox(text, QApplication::applicationName(), QMessageBox::NoIcon);
}

TDialogAnswer RunInput(const TDialogRequest &request, QDialog &dialog, const std::function<QString()> &value)
{
    // With a responder, the dialog is never run and the value callback is never called.
    if (s_responder)
        return s_responder->Respond(request);
    TDialogAnswer answer;
    answer.button = dialog.exec() == QDialog::Accepted ? QMessageBox::Ok : QMessageBox::Cancel;
    // The value is read even after Cancel; callers must check button first.
    answer.value = value();
    return answer;
}

QDialogButtonBox *MakeOkCancelButtons(QDialog *dialog)
{
    // The box is a child of the dialog; the caller places it in the dialog's layout.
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

QString OpenFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return AskFile(TDialogRequest::OpenFile, caption, folder, filter);
}

QString SaveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return AskFile(TDialogRequest::SaveFile, caption, folder, filter);
}

QString ExistingFolder(const QString &caption, const QString &folder)
{
    return AskFile(TDialogRequest::Folder, caption, folder, QString());
}

} // namespace TDialogs
