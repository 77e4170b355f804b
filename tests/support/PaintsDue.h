#pragma once

#include "data/RawStatement.h"
#include "windows/JobWindowPaint.h"

#include <QThread>

#include <functional>
#include <memory>
#include <utility>

// Inside a statement a job's window is drawn at a tick only when TJobWindowPaint::PaintEveryMs have passed
// since it was last drawn, so that how often it is drawn there would depend on how fast the machine runs
// the statement. While this lives, at a tick where `due` says so (at every tick when not given), up to
// `times` times, that pause is waited out: the window is drawn at that tick or the next one, however fast or
// slow the machine.
class TPaintsDue
{
public:
    explicit TPaintsDue(int times, std::function<bool()> due = {})
        : m_left(times)
        , m_due(std::move(due))
        , m_ticks(std::make_unique<TStatementTicks>([this] { Tick(); }))
    {}

private:
    void Tick()
    {
        if (m_left <= 0 || (m_due && !m_due()))
            return;
        --m_left;
        QThread::msleep(TJobWindowPaint::PaintEveryMs + 1);
    }

    int m_left;
    std::function<bool()> m_due;
    std::unique_ptr<TStatementTicks> m_ticks;
};
