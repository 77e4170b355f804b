#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>

#include <memory>

class QWidget;
class TStatementTicks;

// Keeps the window of a long job drawn while the job holds the main thread. Between statements the job
// lets the event loop run (without the user's input, or with it where the window has "중지"); inside one,
// where the event loop must not run (a timer's work would use the connection mid-statement), the window is
// drawn directly, its bar and texts as they stand, a few dozen times a second: at every tick of a long
// statement and at every report of the job. Made when the window is shown.
class TJobWindowPaint
{
public:
    // The least time between two drawings inside a statement.
    static constexpr int PaintEveryMs = 40;

    explicit TJobWindowPaint(QWidget *window);
    ~TJobWindowPaint();
    TJobWindowPaint(const TJobWindowPaint &) = delete;
    TJobWindowPaint &operator=(const TJobWindowPaint &) = delete;

    // Lets the window draw what changed: through the event loop (with these flags) between statements,
    // directly inside one.
    void Serve(QEventLoop::ProcessEventsFlags flags);
    // Draws the window directly when it was not drawn for a while: safe anywhere, even inside a statement.
    void Paint();

private:
    QPointer<QWidget> m_window;
    QElapsedTimer m_painted;
    std::unique_ptr<TStatementTicks> m_ticks;
};
