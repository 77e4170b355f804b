#include "windows/ClosingWindows.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long a window brought forward may take to become active.
constexpr int ActivationWait = 500;
int s_activationWait = ActivationWait;

bool IsOrdinaryWindow(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

QList<QPointer<QWidget>> OpenWindows(const QWidget *except)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != except && widget->isVisible() && IsOrdinaryWindow(widget))
            windows.append(widget);
    }
    return windows;
}

// Every window holding changes asks; the first one kept open, or nullptr.
QWidget *AskHolders(const QList<QPointer<QWidget>> &windows)
{
    for (const QPointer<QWidget> &window : windows) {
        auto *holder = dynamic_cast<TChangeHolder *>(window.data());
        if (window && window->isVisible() && holder && !holder->ConfirmClose())
            return window;
    }
    return nullptr;
}

bool KeptOpen(QWidget *window, QWidget **kept)
{
    if (window)
        BringWindowForward(window);
    if (kept)
        *kept = window;
    return false;
}

} // namespace

bool CloseOtherWindows(const QWidget *except, QWidget **kept)
{
    if (kept)
        *kept = nullptr;
    if (QWidget *asked = AskHolders(OpenWindows(except)))
        return KeptOpen(asked, kept);
    // Asked once: the windows go without their questions. Windows opened by a save (its messages) are
    // gone by now; any other is closed too.
    for (const QPointer<QWidget> &window : OpenWindows(except)) {
        if (!window || !window->isVisible())
            continue; // went with a window closed before it
        auto *holder = dynamic_cast<TChangeHolder *>(window.data());
        if (holder)
            holder->SetCloseConfirmed(true);
        const bool closed = window->close();
        if (!window)
            continue;
        // A window kept after its close asks again the next time.
        if (holder)
            holder->SetCloseConfirmed(false);
        if (closed)
            continue;
        return KeptOpen(window, kept);
    }
    // The windows closed are deleted now, while the books they show are still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

TDialogs::Button AskToSaveChanges(QWidget *window, const QString &caption)
{
    BringWindowForward(window);
    TDialogRequest request;
    request.caption = caption;
    request.text = QStringLiteral("변경된 내용을 저장하시겠습니까?");
    request.icon = TDialogs::Warning;
    request.buttons = TDialogs::Yes | TDialogs::No | TDialogs::Cancel;
    request.defaultButton = TDialogs::Yes;
    // Over its window, not over whichever window was active before: with two sales open the user sees
    // which one is asked about.
    request.window = window;
    return TDialogs::MessageBox(request);
}

bool AskAndSaveChanges(QWidget *window, const QString &caption, const std::function<bool()> &save)
{
    const TDialogs::Button answer = AskToSaveChanges(window, caption);
    if (answer == TDialogs::Cancel)
        return false;
    return answer == TDialogs::No || save();
}

void SetActivationWaitForTests(int ms)
{
    s_activationWait = ms > 0 ? ms : ActivationWait;
}

void BringWindowForward(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
    if (window->isActiveWindow())
        return;
    // The window system activates it a moment later; what follows (a question about it) comes once it is
    // in front, or after a short while when the window system keeps another one active.
    const QPointer<QWidget> alive(window);
    QEventLoop wait;
    QTimer::singleShot(s_activationWait, &wait, &QEventLoop::quit);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &wait, [&wait, alive] {
        if (!alive || alive->isActiveWindow())
            wait.quit();
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
