#pragma once

#include <QString>

#include <functional>

// Runs the work, handing it a step hook that stops it at its stopAt-th step as a kill would (no handler
// of the work sees it; only destructors run). True when the work was stopped there; step then names it.
inline bool StoppedAtStep(int stopAt,
                          const std::function<void(const std::function<void(const QString &)> &)> &work,
                          QString &step)
{
    struct TStopped
    {
    };
    int steps = 0;
    try {
        work([&steps, &step, stopAt](const QString &name) {
            step = name;
            if (++steps == stopAt)
                throw TStopped();
        });
    } catch (const TStopped &) {
        return true;
    }
    return false;
}
