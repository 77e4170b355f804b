#pragma once

#include "base/Currency.h"
#include "services/BLL.h"

#include <QDate>
#include <QObject>
#include <QTimer>

#include <deque>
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

// Values queued movements one every 100 ms, so that saving a voucher never waits for its costing. All
// database work stays on the main thread; the timer only paces it.
class TCalcStockValue : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 100;

    explicit TCalcStockValue(QObject *parent = nullptr);

    void AddJob(int pkid, int itemId, const QDate &date, int transactId, int itemNo, Currency quantityIn,
                Currency quantityOut, const QString &skey);
    // Starts the pacing; the main window does so when it is first shown.
    void Start();
    // Stops the pacing and values what is left under the progress dialog, before the connection closes.
    void Stop();
    bool Running() const { return m_started; }

    // Values the oldest job. A job that fails keeps its movement waiting (state 1) for the next open.
    void ProcessJob();
    void DrainJobs();

    int JobCount() const { return int(m_jobs.size()); }
    bool Queued(int pkid) const;
    std::unordered_set<int> QueuedIds() const;

private:
    std::deque<TCalcStockValueJob> m_jobs;
    QTimer m_timer;
    TdmBLL m_bll;
    bool m_busy = false;
    bool m_started = false;
};

// The one queue of the program.
TCalcStockValue &CalcStockValue();
// Queues every movement of the open company still waiting for its cost (after a crash, a kill or a
// failed job).
void RequeuePendingStockValues();
