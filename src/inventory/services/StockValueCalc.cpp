#include "inventory/services/StockValueCalc.h"

#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/StockRun.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

__extension__ typedef __int128 Wide;

const QString Purchase = QStringLiteral("매입");

// a x b / c rounded once to 1/10000, halves to even.
Currency MulDiv(Currency a, Currency b, Currency c)
{
    Wide n = Wide(a.raw()) * b.raw();
    Wide d = c.raw();
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    return Currency::fromRaw(static_cast<std::int64_t>(q));
}

bool Wide2(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115f) || (u >= 0x2e80 && u <= 0xa4cf) || (u >= 0xac00 && u <= 0xd7a3) ||
           (u >= 0xf900 && u <= 0xfaff) || (u >= 0xfe30 && u <= 0xfe4f) || (u >= 0xff00 && u <= 0xff60) ||
           (u >= 0xffe0 && u <= 0xffe6);
}

// Padded to the columns a fixed-pitch font gives it: a Korean character takes two, as it took two
// bytes in the old code page the layout was made for.
QString PadColumns(const QString &text, int columns)
{
    int width = 0;
    for (const QChar c : text)
        width += c.isLowSurrogate() ? 0 : (Wide2(c) ? 2 : 1);
    return width >= columns ? text : text + QString(columns - width, QLatin1Char(' '));
}

// Kinds by inventorytrack.inouttype.
bool IsReceipt(int kind)
{
    return kind == 1 || kind == 4;
}

bool IsIssue(int kind)
{
    return kind == 2 || kind == 3;
}

// Keeps what was written, also when an error ends the work: every value written marked its item's kept
// totals stale, so they stay true whatever part of an item is done.
class TKeepWritten
{
public:
    ~TKeepWritten()
    {
        try {
            Commit();
        } catch (const std::exception &) {
            // The error that ended the work is the one to report.
        }
    }
    void Commit()
    {
        if (const auto transaction = std::move(m_transaction))
            transaction->Commit();
    }

private:
    std::unique_ptr<TTransaction> m_transaction = std::make_unique<TTransaction>();
};

} // namespace

TStockValueCalc::TStockValueCalc(TStockValueCalcLog &log)
    : m_log(log)
{}

TStockValueCalc::~TStockValueCalc() = default;

QString TStockValueCalc::ItemCaption(const QString &alias, const QString &itemName,
                                     const QString &subItemName, const QString &shortName)
{
    return QStringLiteral("(%1) %2 %3%4").arg(alias, itemName, subItemName, shortName);
}

QString TStockValueCalc::LogLine(const QString &caption, const QString &status)
{
    return PadColumns(caption, 50) + PadColumns(status, 26);
}

void TStockValueCalc::Status(const QString &status, bool newLine)
{
    const QString line = LogLine(m_caption, status);
    if (newLine)
        m_log.Add(line);
    else
        m_log.ReplaceLast(line);
}

bool TStockValueCalc::RecalcItemRange(const TItemRecord &from, const TItemRecord &to)
{
    bool done = false;
    // Every value it wrote stays; after a repair of the kept totals the range is valued again from the
    // rows, which the values already written leave as they are.
    KeptTables::RunRepairing([&] { done = RunItemRange(from, to); });
    return done;
}

bool TStockValueCalc::RunItemRange(const TItemRecord &from, const TItemRecord &to)
{
    // The background costing would write the same rows, and by rules of its own.
    // Nothing is drained first: once an item is done, the jobs of the rows it valued are dropped, and the
    // others wait for the end.
    const TCalcStockValuePause pause;
    m_log.ProcessMessages();
    m_stopped = false;
    m_stopReported = false;

    struct TItem
    {
        int id;
        QString caption;
    };
    std::vector<TItem> items;
    QHash<int, qint64> movementsOf;
    {
        const auto q =
            OpenDataSet(QStringLiteral("select itemid, count(*) from inventorytrack group by itemid"));
        while (NextRow(*q))
            movementsOf.insert(q->value(0).toInt(), q->value(1).toLongLong());
    }
    {
        TSQLStatement st;
        st.AddLine(QStringLiteral("select pkid, alias, itemname, subitemname, shortname from item"));
        st.AddLine(QStringLiteral("where (1=1)"));
        if (from.PKId > 0)
            st.AddLine(QStringLiteral("  and alias >= :alias1:"));
        if (to.PKId > 0)
            st.AddLine(QStringLiteral("  and alias <= :alias2:"));
        st.AddLine(QStringLiteral("order by alias"));
        st.SetString(QStringLiteral(":alias1:"), from.Alias);
        st.SetString(QStringLiteral(":alias2:"), to.Alias);
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q)) {
            items.push_back(
                {q->value(0).toInt(), ItemCaption(q->value(1).toString(), q->value(2).toString(),
                                                  q->value(3).toString(), q->value(4).toString())});
        }
    }

    // One transaction: the movements of an item lie scattered over the table, so every commit would
    // write most of its pages again.
    TKeepWritten transaction;
    const int count = int(items.size());
    // An item weighs its movements, and one more for the work every item costs.
    qint64 weight = 0;
    for (const TItem &item : items)
        weight += movementsOf.value(item.id) + 1;
    const TPurchaseTaxTypes taxTypes = TPurchaseTaxTypes::Read();
    const TPageCacheFlush cache;
    TJobProgress job(m_log, weight);
    TJobPartSink itemShare(job);
    m_progress = &itemShare;
    for (int i = 0; i < count && !m_stopped; ++i) {
        const QString caption = m_log.BeginItem(items[i].caption, i + 1, count);
        job.BeginPart(movementsOf.value(items[i].id) + 1);
        // The pages the items before changed go out first, so that the pages this one reads stay in the
        // cache until its values are written to them.
        cache.Flush();
        RecalcItem(items[i].id, caption, taxTypes);
        m_stopped = m_stopped || m_log.StopRequested();
    }
    m_progress = nullptr;
    transaction.Commit();
    if (!m_stopped)
        job.Finish();
    if (m_stopped && !m_stopReported) {
        // Stopped between items: said once, like a stop within one.
        m_log.Add(QString());
        m_log.Add(QStringLiteral("작업을 중단하였습니다."));
        return false;
    }
    if (m_stopped)
        return false;
    m_log.Add(QString());
    m_log.Add(QStringLiteral("작업완료."));
    return true;
}

int TStockValueCalc::RecalcItemCost(int itemId, const QString &caption)
{
    int changed = 0;
    KeptTables::RunRepairing([&] {
        TKeepWritten transaction;
        m_progress = &m_log;
        changed = RecalcItem(itemId, caption, TPurchaseTaxTypes::Read());
        m_progress = nullptr;
        transaction.Commit();
    });
    return changed;
}

int TStockValueCalc::RecalcItem(int itemId, const QString &caption, const TPurchaseTaxTypes &taxTypes)
{
    m_caption = caption;
    Status(QStringLiteral("작업 준비중"), true);
    m_log.ProcessMessages();
    if (!m_run)
        m_run = std::make_unique<TStockRun>();

    m_rounding = TFigureRounding::Amount();
    m_unitCost = Currency();
    m_unitCostKnown = false;
    m_layers.clear();
    m_cursor = 0;
    m_runQuantity = Currency();
    m_runValue = Currency();
    LoadItemPurchasePrice(itemId);

    Status(QStringLiteral("입고단가 갱신중"));
    std::vector<TStockMovement> movements = m_run->Movements().ReadMovements(itemId, taxTypes);
    RevalueReceipts(movements);

    Status(QStringLiteral("입고목록 작성중"));
    BuildReceiptLayers(movements);

    Status(QStringLiteral("출고목록 작성중"));
    std::vector<std::size_t> issues;
    for (std::size_t i = 0; i < movements.size(); ++i) {
        const TStockMovement &m = movements[i];
        if (IsIssue(m.InOutType) && m.QuantityOut - m.QuantityIn > Currency())
            issues.push_back(i);
    }
    int changed = 0;
    int percent = 0;
    m_progress->SetProgress(0, 100);
    Status(QStringLiteral("계산중"));

    bool stopped = false;
    const int rows = int(issues.size());
    for (int row = 1; row <= rows; ++row) {
        TStockMovement &m = movements[issues[std::size_t(row - 1)]];
        const Currency cost = RoundFigure(CostIssue(m.SKey, m.QuantityOut - m.QuantityIn), m_rounding);
        if (m.StockValue != -cost || m.StockValueState != 0) {
            Write(m, -cost);
            ++changed;
        }
        const int now = int(std::lround(double(row) * 100 / rows));
        if (now != percent) {
            percent = now;
            m_progress->SetProgress(percent, 100);
        }
        if (row % 50 == 0)
            Status(QStringLiteral("계산중(%1)").arg(row));
        m_log.ProcessMessages();
        if (m_log.StopRequested()) {
            stopped = true;
            break;
        }
    }

    // What was written stays, also after a stop; the kept totals follow the values as they now are.
    m_run->Rebuild(itemId, movements);

    if (stopped) {
        m_stopped = true;
        m_stopReported = true;
        m_log.Add(QString());
        m_log.Add(QStringLiteral("작업을 중단하였습니다."));
    } else {
        // Every row read is valued now: a job queued for one would only overwrite that later.
        std::unordered_set<int> valued;
        for (const TStockMovement &m : movements)
            valued.insert(m.PKId);
        CalcStockValue().DropJobs(valued);
        Status(changed != 0 ? QStringLiteral("완료(%1항목 변경됨)").arg(changed) : QStringLiteral("완료"));
    }
    m_layers.clear();
    return changed;
}

void TStockValueCalc::LoadItemPurchasePrice(int itemId)
{
    m_purchasePrice = QueryCurrencyDef(
        QStringLiteral("select purchaseprice from item where pkid=%1").arg(itemId), Currency());
}

void TStockValueCalc::Write(TStockMovement &movement, Currency value)
{
    // A row valued already keeps its mark: the index over the marks is not touched for it.
    if (movement.StockValueState == 0)
        m_run->Movements().WriteValueOnly(movement.PKId, value);
    else
        m_run->Movements().WriteValue(movement.PKId, value);
    movement.StockValue = value;
    movement.ValueRaw = value.raw();
    movement.StockValueState = 0;
}

void TStockValueCalc::RevalueReceipts(std::vector<TStockMovement> &movements)
{
    m_unitCostKnown = false;
    for (TStockMovement &m : movements) {
        if (!IsReceipt(m.InOutType))
            continue;
        Currency value;
        if (m.InOutType == 4) {
            value =
                RoundedProduct(-m.QuantityOut, m_unitCostKnown ? m_unitCost : m_purchasePrice, m_rounding);
        } else if (m.InvType.trimmed() == Purchase) {
            // The price with VAT on top or inside, as the option asks. A purchase without a voucher
            // (no tax type) is taken at its price as entered, like the treatments without VAT.
            int num = 1;
            int den = 1;
            if (StockValueIncludeTax == 1 && m.TaxType == 1) {
                num = 11;
                den = 10;
            } else if (StockValueIncludeTax != 1 && m.TaxType == 2) {
                num = 10;
                den = 11;
            }
            value = m.PriceFactor * RoundedProduct(m.QuantityIn, m.UnitPrice, m_rounding, num, den);
        } else {
            value = m.QuantityIn * m.UnitPrice * m.PriceFactor;
        }
        if (value != m.StockValue || m.StockValueState != 0)
            Write(m, value);
        if (m.InOutType == 1 && !m.QuantityIn.isZero()) {
            m_unitCost = RoundedQuotient(value, m.QuantityIn, m_rounding);
            m_unitCostKnown = true;
        }
    }
}

void TStockValueCalc::BuildReceiptLayers(const std::vector<TStockMovement> &movements)
{
    m_layers.clear();
    for (const TStockMovement &m : movements) {
        const Currency qty = m.QuantityIn - m.QuantityOut;
        if (IsReceipt(m.InOutType) && qty > Currency())
            m_layers.push_back({qty, m.StockValue / qty, m.StockValue, m.SKey});
    }
    m_cursor = 0;
    m_unitCostKnown = false;
    m_runQuantity = Currency();
    m_runValue = Currency();
}

Currency TStockValueCalc::CostIssue(const QString &skey, Currency quantity)
{
    switch (StockValuation) {
    case 0:
        return CostIssueFifo(quantity);
    case 1:
        return CostIssueMovingAverage(skey, quantity);
    default:
        return {};
    }
}

Currency TStockValueCalc::CostIssueFifo(Currency quantity)
{
    Currency remaining = quantity;
    Currency cost;
    // The oldest receipt left, whatever its key against the issue's.
    while (m_cursor < m_layers.size() && remaining > Currency()) {
        TLayer &layer = m_layers[m_cursor];
        if (remaining <= layer.Quantity) {
            cost += remaining * layer.UnitCost;
            layer.Quantity -= remaining;
            remaining = Currency();
        } else {
            cost += layer.Quantity * layer.UnitCost;
            remaining -= layer.Quantity;
            layer.Quantity = Currency();
        }
        m_unitCost = layer.UnitCost;
        m_unitCostKnown = true;
        if (layer.Quantity <= Currency())
            ++m_cursor;
    }
    if (remaining > Currency())
        cost += remaining * (m_unitCostKnown ? m_unitCost : m_purchasePrice);
    return cost;
}

Currency TStockValueCalc::CostIssueMovingAverage(const QString &skey, Currency quantity)
{
    // Every receipt before the issue enters the totals, and later ones while the issue exceeds the stock.
    while (m_cursor < m_layers.size()) {
        const TLayer &layer = m_layers[m_cursor];
        if (!(layer.SKey < skey || quantity > m_runQuantity))
            break;
        m_runQuantity += layer.Quantity;
        m_runValue += layer.Value;
        m_unitCost = layer.UnitCost;
        m_unitCostKnown = true;
        ++m_cursor;
    }
    if (quantity > m_runQuantity) {
        m_runValue += (quantity - m_runQuantity) * (m_unitCostKnown ? m_unitCost : m_purchasePrice);
        m_runQuantity = quantity;
    }
    const Currency cost = MulDiv(quantity, m_runValue, m_runQuantity);
    m_runValue -= cost;
    m_runQuantity -= quantity;
    return cost;
}
