#include "windows/JobWindowPaint.h"

#include "data/RawStatement.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace {

constexpr int ExposeWaitMs = 1000;

} // namespace

TJobWindowPaint::TJobWindowPaint(QWidget *window)
    : m_window(window)
{
    // A window is drawn only once the window system has shown it, which the event loop hears: wait for
    // that (briefly) before the job's statements begin, or it would stay blank until they end.
    if (window && !TStatementTicks::Ticking()) {
        QElapsedTimer waited;
        waited.start();
        while (m_window && m_window->isVisible() && !m_window->testAttribute(Qt::WA_Mapped) &&
               waited.elapsed() < ExposeWaitMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(5);
        }
    }
    m_ticks = std::make_unique<TStatementTicks>([this] { Paint(); });
}

TJobWindowPaint::~TJobWindowPaint() = default;

void TJobWindowPaint::Serve(QEventLoop::ProcessEventsFlags flags)
{
    if (TStatementTicks::Ticking()) {
        Paint();
        return;
    }
    QCoreApplication::processEvents(flags);
    m_painted.start();
}

void TJobWindowPaint::Paint()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (m_painted.isValid() && m_painted.elapsed() < PaintEveryMs)
        return;
    m_window->repaint();
    m_painted.start();
}
