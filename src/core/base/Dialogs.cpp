/*
 * Every message box and file request goes through one file-wide responder pointer: when one is set
 * it answers, otherwise the real dialogs of the windows code are shown. SaveFileName builds on the
 * other helpers: it asks through AskFile, completes the name with SavedFileName, and loops until
 * MayReplace accepts the name or the user cancels.
 */
#include "base/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Only the pointer is kept and nothing here deletes it, so a responder must outlive its use or be
// reset with nullptr.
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
    // Any button but Ok from a responder counts as a cancel and gives an empty name, as the real
    // dialog's cancel does.
    return answer.button == TDialogs::Ok ? answer.value : QString();
}

// The extension the filter names first ("엑셀 문서 (*.xlsx)" names xlsx); empty for none.
QString FilterSuffix(const QString &filter)
{
    // Built once; the first "*.ext" wins, so "문서 (*.xlsx);;모든 파일 (*)" gives xlsx, and "(*)" alone
    // matches nothing and gives empty.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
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
    return MessageBox(request);
}

Button MessageBox(const TDialogRequest &request)
{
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

QString SavedFileName(const QString &chosen, const QString &filter)
{
    const QString suffix = FilterSuffix(filter);
    // Only the last suffix is compared, without regard to case: "목록.xls" with filter xlsx becomes
    // "목록.xls.xlsx".
    if (suffix.isEmpty() || QFileInfo(chosen).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + suffix;
}

bool MayReplace(const QString &file, const QString &caption)
{
    const QFileInfo info(file);
    const QString shown = QDir::toNativeSeparators(file);
    if (info.isDir()) {
        TDialogs::MessageBox(QStringLiteral("%1 은(는) 폴더입니다.\n다른 이름을 입력하십시오.").arg(shown),
                             caption, TDialogs::Warning);
        return false;
    }
    // A dangling link reports as not existing yet still counts as taken, so it leads to the
    // replace question too.
    if (!info.exists() && !info.isSymLink())
        return true;
    return TDialogs::MessageBox(QStringLiteral("%1 파일이 이미 있습니다.\n바꾸시겠습니까?").arg(shown),
                                caption, TDialogs::Question, TDialogs::Yes | TDialogs::No,
                                TDialogs::No) == TDialogs::Yes;
}

QString SaveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    QString offered = folder;
    for (;;) {
        const QString chosen = AskFile(TDialogRequest::SaveFile, caption, offered, filter);
        if (chosen.isEmpty())
            return QString();
        const QString file = SavedFileName(chosen, filter);
        if (MayReplace(file, caption))
            return file;
        // Asked again, at the name refused.
        offered = file;
    }
}

QString ExistingFolder(const QString &caption, const QString &folder)
{
    return AskFile(TDialogRequest::Folder, caption, folder, QString());
}

} // namespace TDialogs
