#include "base/Progress.h"

#include <algorithm>

TJobProgress::TJobProgress(TProgressSink &sink, qint64 totalWeight)
    : m_sink(sink)
    , m_total(std::max<qint64>(1, totalWeight))
{
    Report(0);
}

void TJobProgress::BeginPart(qint64 weight)
{
    m_doneBefore += m_partWeight;
    m_partWeight = std::max<qint64>(0, weight);
    Report(m_doneBefore);
}

void TJobProgress::SetPartProgress(qint64 position, qint64 maximum)
{
    if (maximum <= 0)
        return;
    const qint64 within = std::clamp<qint64>(position, 0, maximum);
    // In steps of the whole bar, without overflowing a long part's product.
    const double part = double(m_partWeight) * double(within) / double(maximum);
    Report(m_doneBefore + qint64(part));
}

void TJobProgress::SetPartSteps(qint64 steps, qint64 expected)
{
    constexpr qint64 Scale = 1000000;
    const double e = double(std::max<qint64>(1, expected));
    const double knee = 0.9 * e;
    const double s = double(std::max<qint64>(0, steps));
    const double share = s <= knee ? s / e : 0.9 + 0.1 * (s - knee) / (s - knee + 0.1 * e);
    SetPartProgress(qint64(share * Scale), Scale);
}

void TJobProgress::Finish()
{
    m_doneBefore = m_total;
    m_partWeight = 0;
    if (m_reported < Steps) {
        m_reported = Steps;
        m_sink.SetProgress(Steps, Steps);
    }
}

void TJobProgress::Report(qint64 done)
{
    // A part may weigh more than it was planned with; the bar waits at its end until Finish.
    const int step = int(std::min<qint64>(Steps - 1, done * Steps / m_total));
    if (step <= m_reported)
        return;
    m_reported = step;
    m_sink.SetProgress(step, Steps);
}
