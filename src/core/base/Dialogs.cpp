#include "base/Dialogs.h"

#include <QCoreApplication>

namespace {

TDialogResponder *s_responder = nullptr;

QString AskFile(TDialogRequest::Kind kind, const QString &caption, const QString &folder,
                const QString &filter)
{
    TDialogRequest request;
    request.kind = kind;
    request.caption = caption;
    request.text = folder;
    request.filter = filter;
    if (!s_responder)
        return TDialogs::PresentFileDialog(request);
    const TDialogAnswer answer = s_responder->Respond(request);
    return answer.button == TDialogs::Ok ? answer.value : QString();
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

Button MessageBox(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                  Button defaultButton)
{
    TDialogRequest request;
    request.kind = TDialogRequest::Message;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return s_responder ? s_responder->Respond(request).button : PresentMessage(request);
}

void ShowMessage(const QString &text)
{
    MessageBox(text, QCoreApplication::applicationName(), NoIcon);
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
