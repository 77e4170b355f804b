#include "services/CalcStockValue.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/ModallessDlg.h"
#include "services/StockRun.h"
#include "services/WriteTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

// At the close nothing else waits for the main thread: longer transactions, fewer commits.
constexpr int DrainBudgetMs = 250;

} // namespace

TCalcStockValue::TCalcStockValue(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TCalcStockValue::ProcessJob);
    m_lookTimer.setInterval(LookIntervalMs);
    connect(&m_lookTimer, &QTimer::timeout, this, &TCalcStockValue::LookForLeftKeys);
}

void TCalcStockValue::AddJob(const TCalcStockValueJob &job)
{
    m_jobs.push_back(job);
    if (m_started && !m_paused && !m_timer.isActive())
        Pace();
}

void TCalcStockValue::Pace()
{
    m_timer.start(m_jobs.empty() && m_catchingUp && m_sliceRan ? CatchUpPauseMs : IntervalMs);
}

void TCalcStockValue::Start()
{
    m_started = true;
    m_lookTimer.start();
    if (!Idle() && !m_paused)
        Pace();
}

void TCalcStockValue::Stop()
{
    m_started = false;
    m_timer.stop();
    m_lookTimer.stop();
    DrainJobs();
}

void TCalcStockValue::Pause()
{
    m_paused = true;
    m_timer.stop();
}

void TCalcStockValue::Resume()
{
    m_paused = false;
    if (m_started && !Idle())
        Pace();
}

void TCalcStockValue::DropJobs(const std::unordered_set<int> &pkids)
{
    std::erase_if(m_jobs, [&pkids](const TCalcStockValueJob &job) { return pkids.contains(job.PKId); });
}

bool TCalcStockValue::Queued(int pkid) const
{
    return std::any_of(m_jobs.cbegin(), m_jobs.cend(),
                       [pkid](const TCalcStockValueJob &job) { return job.PKId == pkid; });
}

std::unordered_set<int> TCalcStockValue::QueuedIds() const
{
    std::unordered_set<int> ids;
    ids.reserve(m_jobs.size());
    for (const TCalcStockValueJob &job : m_jobs)
        ids.insert(job.PKId);
    return ids;
}

void TCalcStockValue::ValueJobs(int budgetMs, const std::function<void(std::size_t)> &announce,
                                TTransaction::TWait wait)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<TCalcStockValueJob> valued;
    // The jobs taken go back to the front of the queue, in order.
    const auto putBack = [&] {
        m_jobs.insert(m_jobs.begin(), valued.begin(), valued.end());
        valued.clear();
    };
    TStockMovements &movements = m_bll.StockRun().Movements();
    // After a repair of the kept totals the tick runs again from the jobs it had taken.
    const auto tick = [&] {
        putBack();
        while (!m_jobs.empty()) {
            if (announce)
                announce(m_jobs.size());
            const TCalcStockValueJob job = m_jobs.front();
            m_jobs.pop_front();
            valued.push_back(job);
            // Valued from the line as it stands now: a line changed since it was queued must not get the
            // value of its former quantities, and one deleted or valued meanwhile (a receipt now, or by an
            // earlier job of the same line) keeps what it has.
            TCalcStockValueJob m = job;
            if (movements.Pending(m)) {
                movements.WriteValue(m.PKId,
                                     m_bll.CalcLineStockValue(m.ItemId, m.TransactId, m.Date, m.ItemNo,
                                                              m.QuantityIn, m.QuantityOut, m.SKey));
            }
            SetBackgroundStatus(m_jobs.empty() ? QString()
                                               : QStringLiteral("원가계산중입니다. (%1)").arg(m_jobs.size()));
            if (clock.elapsed() >= budgetMs)
                break;
        }
    };
    try {
        RunWriteTransaction(tick, wait);
    } catch (const std::exception &) {
        // Everything of this tick rolled back. The failed job's movement keeps state 1 and is queued
        // again at the next open of the company; the others go back to the front, in order.
        if (!valued.empty())
            valued.pop_back();
        putBack();
    }
}

void TCalcStockValue::ProcessJob()
{
    // Never inside someone else's all-or-nothing save or read, nor twice at once while a dialog paints, nor
    // on books that cannot be written; and not while another copy of the program saves, which would hold
    // the window up to the busy timeout: the tick does not wait for the lock.
    if (Idle() || m_busy || m_paused || TTransaction::Active() || TReadTransaction::Active() ||
        DbReadOnly()) {
        // Nothing done: back to the usual pace rather than spinning until the way is free.
        if (m_timer.isActive() && m_timer.interval() < IntervalMs)
            m_timer.start(IntervalMs);
        return;
    }
    m_busy = true;
    if (!m_jobs.empty())
        ValueJobs(BudgetMs, {}, TTransaction::NoWait);
    else
        m_catchingUp = CatchUpSlice();
    // Nothing waits: no need to wake every 100 ms until the next save queues a job.
    if (Idle())
        m_timer.stop();
    else if (m_timer.isActive())
        Pace();
    m_busy = false;
}

void TCalcStockValue::CatchUp()
{
    // What is left of books open before is no longer there to catch up.
    m_catchingUp = !DbReadOnly();
    if (!m_catchingUp)
        return;
    if (!m_busy && !TTransaction::Active() && !TReadTransaction::Active()) {
        m_busy = true;
        m_catchingUp = CatchUpSlice();
        m_busy = false;
    }
    if (m_started && !m_paused && !Idle())
        Pace();
}

void TCalcStockValue::LookForLeftKeys()
{
    if (m_catchingUp || m_busy || m_paused || TTransaction::Active() || TReadTransaction::Active() ||
        DbReadOnly())
        return;
    bool left = false;
    try {
        const auto q = OpenDataSet(QStringLiteral("select 1 from stockrundirty limit 1"));
        left = NextRow(*q);
    } catch (const EDatabaseError &) {
        // A damaged or locked table: the next write heals it, the next look tries again.
        return;
    }
    if (left)
        CatchUp();
}

bool TCalcStockValue::CatchUpSlice()
{
    // As many movements as the slices before computed in the time left beside the commit, within bounds:
    // a slice of a few thousand movements takes a few dozen milliseconds.
    const double workMs = std::max(double(CatchUpSliceMs) / 3, CatchUpSliceMs - m_catchUpCommitMs);
    const qint64 movements = std::clamp<qint64>(qint64(m_catchUpPerMs * workMs), 256, 1 << 20);
    QElapsedTimer clock;
    clock.start();
    qint64 workNs = 0;
    TStockCatchUp::TSlice slice;
    m_sliceRan = false;
    try {
        RunWriteTransaction(
            [&] {
                QElapsedTimer work;
                work.start();
                slice = m_catchUp.Slice(movements);
                workNs = work.nsecsElapsed();
            },
            TTransaction::NoWait);
    } catch (const EDatabaseError &e) {
        // Another copy writing: a later tick. Any other failure would come again at every tick: the
        // readers sum past the keys meanwhile, and the next look or open tries again.
        return e.SqliteCode() == SQLITE_BUSY || e.SqliteCode() == SQLITE_LOCKED;
    }
    // A slice that computed little (the last of the keys) says nothing of the pace; the commit's time,
    // an fsync, is its own.
    if (slice.Movements >= movements / 2 && workNs > 0) {
        const double perMs = double(slice.Movements) * 1e6 / double(workNs);
        // Up quickly from a cautious start, down at once when a slice took too long.
        m_catchUpPerMs = std::min(perMs, 4 * m_catchUpPerMs);
    }
    m_catchUpCommitMs = (m_catchUpCommitMs + double(clock.nsecsElapsed() - workNs) / 1e6) / 2;
    m_sliceRan = true;
    return slice.Left;
}

void TCalcStockValue::DrainJobs()
{
    if (m_jobs.empty() || m_busy || TTransaction::Active() || TReadTransaction::Active())
        return;
    m_busy = true;
    TModallessDlg dialog;
    dialog.EnableProgressBar();
    dialog.Show(QStringLiteral("재고금액계산"),
                QStringLiteral("    입출고된 품목의 재고와 단가를 처리하고 있습니다.    "));
    const int total = JobCount();
    dialog.SetMax(total);
    std::size_t left = m_jobs.size();
    while (!m_jobs.empty()) {
        const std::size_t before = m_jobs.size();
        ValueJobs(
            DrainBudgetMs,
            [&](std::size_t waiting) {
                // The bar moves once per job, also when a failed neighbour has jobs valued again.
                for (; left > waiting; --left)
                    dialog.StepIt();
                dialog.SetStatus(QStringLiteral("%1/%2 항목 남음").arg(waiting).arg(total));
            },
            TTransaction::BusyTimeout);
        if (m_jobs.size() == before)
            break; // cannot happen: a failed job leaves the queue
    }
    for (; left > 0; --left)
        dialog.StepIt();
    dialog.Close();
    m_timer.stop();
    m_busy = false;
}

void ResumeStockWork()
{
    RequeuePendingStockValues();
    CalcStockValue().CatchUp();
}

TCalcStockValue &CalcStockValue()
{
    static TCalcStockValue queue;
    return queue;
}

void RequeuePendingStockValues()
{
    // Books opened read-only keep the movements waiting until a copy that may write values them.
    if (DbReadOnly())
        return;
    TCalcStockValue &queue = CalcStockValue();
    // Looked up once per row: tens of thousands may wait after a long day without the program closing.
    std::unordered_set<int> queued = queue.QueuedIds();
    const auto q =
        OpenDataSet(QStringLiteral("select pkid, itemid, transactdate, transactid, itemno, quantityin, "
                                   "quantityout, skey from inventorytrack where stockvaluestate=1 "
                                   "order by skey"));
    while (NextRow(*q)) {
        const int pkid = q->value(0).toInt();
        if (!queued.insert(pkid).second)
            continue;
        queue.AddJob({pkid, q->value(1).toInt(),
                      QDate::fromString(q->value(2).toString(), QStringLiteral("yyyy-MM-dd")),
                      q->value(3).toInt(), q->value(4).toInt(), Currency::fromVariant(q->value(5)),
                      Currency::fromVariant(q->value(6)), q->value(7).toString()});
    }
}
