#pragma once

#include <QtGlobal>

// Where a long job tells how far it has come and learns whether the user asked it to stop: a progress
// window, a wizard's bar, or a recorder in the tests.
class TProgressSink
{
public:
    virtual ~TProgressSink() = default;
    // Position out of maximum; ignored where there is nothing to show it.
    virtual void SetProgress(int position, int maximum)
    {
        static_cast<void>(position);
        static_cast<void>(maximum);
    }
    virtual bool StopRequested() const { return false; }
};

// One bar over a job of several parts: each part has a weight (the rows it handles, say), and its own
// position moves the bar within its share. The bar never goes back, and reaches the end only at Finish.
class TJobProgress
{
public:
    static constexpr int Steps = 1000;

    TJobProgress(TProgressSink &sink, qint64 totalWeight);

    // The next part; the one before it counts as done.
    void BeginPart(qint64 weight);
    // How far the current part has come.
    void SetPartProgress(qint64 position, qint64 maximum);
    void Finish();
    // Moves within the current part by the steps of its long statements, about expected of them thought
    // to make it: in step with them up to nine tenths of the part, then ever slower, never to its end,
    // since the estimate may be short.
    void SetPartSteps(qint64 steps, qint64 expected);

private:
    void Report(qint64 done);

    TProgressSink &m_sink;
    qint64 m_total;
    qint64 m_doneBefore = 0; // the weight of the parts before the current one
    qint64 m_partWeight = 0;
    int m_reported = -1;
};

// A sink that reports the position of one part of a job: the routines of a step keep reporting their own
// rows, the whole job's bar moves.
class TJobPartSink : public TProgressSink
{
public:
    explicit TJobPartSink(TJobProgress &job)
        : m_job(job)
    {}
    void SetProgress(int position, int maximum) override { m_job.SetPartProgress(position, maximum); }

private:
    TJobProgress &m_job;
};
