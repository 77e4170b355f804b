/*
 * Catches every exception that leaves an event handler in notify and shows it as a critical
 * message, captioned by the window the event was meant for, after which the event counts as
 * unhandled.
 */
#include "windows/Application.h"

#include "base/Dialogs.h"

#include <QWidget>

#include <exception>

namespace {

// Caption order: the receiver's own top-level window, then the active modal window, then the
// active window; the application name when none has a title.
QString CaptionFor(QObject *receiver)
{
    QWidget *window = nullptr;
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        window = widget->window();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    const QString title = window ? window->windowTitle() : QString();
    return title.isEmpty() ? QApplication::applicationName() : title;
}

void ShowEscapedError(QObject *receiver, const QString &detail)
{
    // A handler that throws again while its message is up (a paint event, for one) must not stack boxes.
    static bool showing = false;
    if (showing) {
        qWarning("%s", qPrintable(detail));
        return;
    }
    showing = true;
    QString text = QStringLiteral("처리 중 오류가 발생하였습니다.");
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    TDialogs::MessageBox(text, CaptionFor(receiver), TDialogs::Critical);
    showing = false;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowEscapedError(receiver, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowEscapedError(receiver, QString());
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}
