#include "services/CalcStockValue.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/ModallessDlg.h"

#include <QCoreApplication>

TCalcStockValue::TCalcStockValue(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TCalcStockValue::ProcessJob);
}

void TCalcStockValue::AddJob(int pkid, int itemId, const QDate &date, int transactId, int itemNo,
                             Currency quantityIn, Currency quantityOut, const QString &skey)
{
    m_jobs.push_back({pkid, itemId, date, transactId, itemNo, quantityIn, quantityOut, skey});
    if (m_started && !m_timer.isActive())
        m_timer.start();
}

void TCalcStockValue::Start()
{
    m_started = true;
    if (!m_jobs.empty())
        m_timer.start();
}

void TCalcStockValue::Stop()
{
    m_started = false;
    m_timer.stop();
    DrainJobs();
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

void TCalcStockValue::ProcessJob()
{
    // Never inside someone else's all-or-nothing save, nor twice at once while a dialog paints.
    if (m_jobs.empty() || m_busy || TTransaction::Active())
        return;
    m_busy = true;
    const TCalcStockValueJob job = m_jobs.front();
    m_jobs.pop_front();
    try {
        const Currency value = m_bll.CalcLineStockValue(job.ItemId, job.TransactId, job.Date, job.ItemNo,
                                                        job.QuantityIn, job.QuantityOut, job.SKey);
        TTransaction transaction;
        TInventoryController::UpdateStockValue(job.PKId, value);
        transaction.Commit();
    } catch (const std::exception &) {
        // The movement keeps state 1 and is queued again at the next open of the company.
    }
    SetBackgroundStatus(m_jobs.empty() ? QString()
                                       : QStringLiteral("원가계산중입니다. (%1)").arg(m_jobs.size()));
    // Nothing waits: no need to wake every 100 ms until the next save queues a job.
    if (m_jobs.empty())
        m_timer.stop();
    m_busy = false;
}

void TCalcStockValue::DrainJobs()
{
    if (m_jobs.empty())
        return;
    TModallessDlg dialog;
    dialog.EnableProgressBar();
    dialog.Show(QStringLiteral("재고금액계산"),
                QStringLiteral("    입출고된 품목의 재고와 단가를 처리하고 있습니다.    "));
    const int total = JobCount();
    dialog.SetMax(total);
    while (!m_jobs.empty()) {
        dialog.SetStatus(QStringLiteral("%1/%2 항목 남음").arg(m_jobs.size()).arg(total));
        const std::size_t before = m_jobs.size();
        ProcessJob();
        if (m_jobs.size() == before)
            break; // held back by an open transaction: cannot happen at close, but never spin
        dialog.StepIt();
    }
    dialog.Close();
}

TCalcStockValue &CalcStockValue()
{
    static TCalcStockValue queue;
    return queue;
}

void RequeuePendingStockValues()
{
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
        queue.AddJob(pkid, q->value(1).toInt(),
                     QDate::fromString(q->value(2).toString(), QStringLiteral("yyyy-MM-dd")),
                     q->value(3).toInt(), q->value(4).toInt(), Currency::fromVariant(q->value(5)),
                     Currency::fromVariant(q->value(6)), q->value(7).toString());
    }
}
