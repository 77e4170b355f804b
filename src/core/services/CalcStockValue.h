#pragma once

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/StockCatchUp.h"

#include <QDate>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <unordered_set>

// One stock movement waiting for its cost.
struct TCalcStockValueJob
{
    int PKId = 0;
    int ItemId = 0;
    QDate Date;
    int TransactId = 0;
    int ItemNo = 0;
    Currency QuantityIn;
    Currency QuantityOut;
    QString SKey;
};

// Values queued movements every 100 ms, so that saving a voucher never waits for its costing. Each tick
// values what waits for up to BudgetMs in one transaction. Keys others left written are caught up after
// the jobs, a slice of about CatchUpSliceMs with its commit a tick and CatchUpPauseMs between the ticks, so
// that the window is never held for long (well within 50 ms), the catch-up ends soon, and another copy's
// save, which tries for the lock every millisecond, gets in after the slice under way. All database work
// stays on the main thread; the timer only paces it.
class TCalcStockValue : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 100;
    static constexpr int BudgetMs = 20;
    static constexpr int LookIntervalMs = 30000;
    static constexpr int CatchUpSliceMs = 20;
    static constexpr int CatchUpPauseMs = 5;

    explicit TCalcStockValue(QObject *parent = nullptr);

    void AddJob(const TCalcStockValueJob &job);
    // Starts the pacing; the main window does so when it is first shown.
    void Start();
    // Stops the pacing and values what is left under the progress dialog, before the connection closes.
    void Stop();
    bool Running() const { return m_started; }

    // Values the oldest jobs for up to BudgetMs, each from its movement as stored now (the job's own
    // quantities may be out of date); a job whose movement is gone or no longer waits is dropped. A job that
    // fails keeps its movement waiting (state 1) for the next open; the others of its tick are valued again.
    void ProcessJob();
    void DrainJobs();
    // While paused the timer values nothing (the cost recalculation writes the same rows); jobs queued
    // meanwhile wait for Resume.
    void Pause();
    void Resume();
    bool Paused() const { return m_paused; }
    // Forgets the jobs of these movements: the cost recalculation has valued them itself.
    void DropJobs(const std::unordered_set<int> &pkids);

    // Brings the kept stock totals of the items whose keys others left (a copy killed between its writes,
    // an older file, an outside tool) up to date in bulk (TStockCatchUp): a slice now, unless a transaction
    // is open, and the rest a slice a tick, each in a transaction of its own that does not wait for the
    // lock; the movements' costs go first. Nothing on books that cannot be written.
    void CatchUp();
    bool CatchingUp() const { return m_catchingUp; }
    // Every LookIntervalMs while the pacing runs: keys another program left since the open (an outside tool,
    // an older copy) are looked for by a read and caught up as at the open.
    void LookForLeftKeys();

    int JobCount() const { return int(m_jobs.size()); }
    // For the tests: the timer's interval while it paces the queue, 0 while it rests.
    int TimerPaceMs() const { return m_timer.isActive() ? m_timer.interval() : 0; }
    bool Queued(int pkid) const;
    std::unordered_set<int> QueuedIds() const;

private:
    // Values jobs in one transaction until the queue is empty or the time is up; each is announced to
    // the callback before it is valued. The transaction begins as TTransaction's wait says: a tick that
    // finds another connection writing leaves every job for a later one.
    void ValueJobs(int budgetMs, const std::function<void(std::size_t left)> &announce,
                   TTransaction::TWait wait);

    // Catches up one slice of keys written, of about CatchUpSliceMs; false when none is left.
    bool CatchUpSlice();
    bool Idle() const { return m_jobs.empty() && !m_catchingUp; }
    // The timer's pace: the jobs' interval, or the pause between slices of the catch-up.
    void Pace();

    std::deque<TCalcStockValueJob> m_jobs;
    QTimer m_timer;
    QTimer m_lookTimer;
    TdmBLL m_bll;
    TStockCatchUp m_catchUp;
    // The movements a slice computes in a millisecond, and what its commit takes, as the slices before went.
    double m_catchUpPerMs = 16;
    double m_catchUpCommitMs = 5;
    bool m_busy = false;
    bool m_started = false;
    bool m_paused = false;
    bool m_catchingUp = false;
    // The last slice did its work: the next may follow at once. One that met another copy's lock waits.
    bool m_sliceRan = false;
};

// The one queue of the program.
TCalcStockValue &CalcStockValue();

// Pauses the program's queue while it lives, and resumes it however the work ends unless it was paused
// before.
class TCalcStockValuePause
{
public:
    TCalcStockValuePause()
        : m_wasPaused(CalcStockValue().Paused())
    {
        CalcStockValue().Pause();
    }
    ~TCalcStockValuePause()
    {
        if (!m_wasPaused)
            CalcStockValue().Resume();
    }
    TCalcStockValuePause(const TCalcStockValuePause &) = delete;
    TCalcStockValuePause &operator=(const TCalcStockValuePause &) = delete;

private:
    bool m_wasPaused;
};
// Queues every movement of the open company still waiting for its cost (after a crash, a kill or a
// failed job).
void RequeuePendingStockValues();
// At the open of a company: its movements waiting for their cost queued, and the keys others left caught up
// (TCalcStockValue::CatchUp).
void ResumeStockWork();
