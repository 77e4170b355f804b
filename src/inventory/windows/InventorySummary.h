#pragma once

#include "inventory/services/InventorySummary.h"
#include "windows/ReportWindow.h"

#include <memory>

// The stock status "전체재고현황" on the report frame.
class TfrmInventorySummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInventorySummary(QWidget *parent = nullptr);

    // "상품표시": 0 to 4, as the filter dialog's list.
    int DisplayFilter() const { return m_state->DisplayFilter; }
    void SetDisplayFilter(int filter) { m_state->DisplayFilter = filter; }

private:
    TfrmInventorySummary(std::shared_ptr<TInventorySummaryState> state, QWidget *parent);

    std::shared_ptr<TInventorySummaryState> m_state;
};

// Right 10401; today to today, all items, every item shown. Returns the window it opened, or nullptr when
// the right was refused or the first build failed.
TfrmInventorySummary *ShowInventorySummary();
// The same for one item (the quick-search link).
TfrmInventorySummary *ShowInventorySummaryForItem(int itemId);
