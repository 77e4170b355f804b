#pragma once

#include "base/Progress.h"

#include <QString>
#include <QStringList>

// Where a wizard's run reports its steps: the memo and progress bar of its run page, or a plain list when
// the run has no window. A step adds its line and replaces that last line when it is done.
class TWizardLog : public TProgressSink
{
public:
    virtual void Add(const QString &line) = 0;
    virtual void ReplaceLast(const QString &line) = 0;
};

// Keeps the lines as they would read in the memo.
class TWizardLogLines : public TWizardLog
{
public:
    void Add(const QString &line) override { Lines.append(line); }
    void ReplaceLast(const QString &line) override
    {
        if (Lines.isEmpty())
            Lines.append(line);
        else
            Lines.last() = line;
    }
    void SetProgress(int position, int maximum) override
    {
        Position = position;
        Maximum = maximum;
    }

    QStringList Lines;
    int Position = 0;
    int Maximum = 0;
};

// Passes a run's lines on, and shows the positions its steps report as their share of the whole run.
class TWizardJobLog : public TWizardLog
{
public:
    TWizardJobLog(TWizardLog &log, TJobProgress &job)
        : m_log(log)
        , m_job(job)
    {}
    void Add(const QString &line) override { m_log.Add(line); }
    void ReplaceLast(const QString &line) override { m_log.ReplaceLast(line); }
    void SetProgress(int position, int maximum) override { m_job.SetPartProgress(position, maximum); }
    bool StopRequested() const override { return m_log.StopRequested(); }

private:
    TWizardLog &m_log;
    TJobProgress &m_job;
};
