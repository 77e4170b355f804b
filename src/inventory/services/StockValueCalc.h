#pragma once

#include "base/Currency.h"
#include "data/Records.h"
#include "masters/services/WizardLog.h"
#include "services/FigureInput.h"

#include <QString>

#include <memory>
#include <vector>

class TPurchaseTaxTypes;
class TStockRun;
struct TStockMovement;

// Where the cost recalculation reports: the wizard's item label and count, its log and progress bar.
class TStockValueCalcLog : public TWizardLog
{
public:
    // An item begins. Returns the text its log lines start with (the window may have shortened it).
    virtual QString BeginItem(const QString &caption, int number, int count)
    {
        static_cast<void>(number);
        static_cast<void>(count);
        return caption;
    }
    // Lets the window handle what waits, the stop button among it.
    virtual void ProcessMessages() {}
};

// Recomputes the stored value of every movement of an item from scratch: first each receipt, then each
// issue by the valuation option (first in first out, moving average, anything else no cost). Writes only
// stockvalue and stockvaluestate of rows whose value changes or that still wait for it, and rebuilds the
// item's kept running totals. A run is one transaction; what it wrote stays when it is stopped or fails.
// A damaged kept table met on the way is rebuilt and the run started again (KeptTables::RunRepairing).
class TStockValueCalc
{
public:
    explicit TStockValueCalc(TStockValueCalcLog &log);
    ~TStockValueCalc();

    // The items whose alias lies between the two (a bound with PKId 0 is open), in alias order. The
    // background costing waits meanwhile; the jobs of the rows an item's run valued are dropped. The bar
    // shows the whole range, each item weighing its movements. False when stopped.
    bool RecalcItemRange(const TItemRecord &from, const TItemRecord &to);
    // One item; its log lines start with the caption. Returns the issue rows it changed.
    int RecalcItemCost(int itemId, const QString &caption);
    bool Stopped() const { return m_stopped; }

    // "(alias) name detail" and the short name, as the label shows an item.
    static QString ItemCaption(const QString &alias, const QString &itemName, const QString &subItemName,
                               const QString &shortName);
    // The caption padded to 50 columns and the status to 26 (wide characters count two).
    static QString LogLine(const QString &caption, const QString &status);

private:
    struct TLayer
    {
        Currency Quantity;
        Currency UnitCost;
        Currency Value;
        QString SKey;
    };

    bool RunItemRange(const TItemRecord &from, const TItemRecord &to);
    int RecalcItem(int itemId, const QString &caption, const TPurchaseTaxTypes &taxTypes);
    void Status(const QString &status, bool newLine = false);
    void LoadItemPurchasePrice(int itemId);
    void RevalueReceipts(std::vector<TStockMovement> &movements);
    void BuildReceiptLayers(const std::vector<TStockMovement> &movements);
    Currency CostIssue(const QString &skey, Currency quantity);
    Currency CostIssueFifo(Currency quantity);
    Currency CostIssueMovingAverage(const QString &skey, Currency quantity);
    void Write(TStockMovement &movement, Currency value);

    TStockValueCalcLog &m_log;
    // Where an item's issue rows move the bar: the whole range's share of the item, or the log's bar.
    TProgressSink *m_progress = nullptr;
    std::unique_ptr<TStockRun> m_run;
    bool m_stopped = false;
    bool m_stopReported = false;
    QString m_caption;
    // The working state of one item.
    TFigureRounding m_rounding; // the options' rounding of amounts, read when the item's run starts
    Currency m_purchasePrice;
    Currency m_unitCost;
    bool m_unitCostKnown = false;
    std::vector<TLayer> m_layers;
    std::size_t m_cursor = 0;
    Currency m_runQuantity;
    Currency m_runValue;
};
