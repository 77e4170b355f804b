/*
 * Opens the stock status report and ties its display filter into the shared condition dialog. The
 * service's descriptor gets a condition editor that shows the filter combo, seeded from and
 * written back to the state shared with the window. It also gets a tracking action that opens the
 * in/out statement for a row's item over the window's period.
 */
#include "inventory/windows/InventorySummary.h"

#include "inventory/services/StockReports.h"
#include "inventory/windows/InventoryCondition.h"
#include "inventory/windows/InventoryTrack.h"
#include "services/Permission.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

TReportDescriptor Report(const std::shared_ptr<TInventorySummaryState> &state, TfrmInventorySummary *form)
{
    TReportDescriptor report = InventorySummaryReport(state);
    const QString caption = report.DialogCaption;
    // The editor captures the shared state, not the window, so the state stays alive as long as
    // the descriptor holds the lambda.
    report.EditConditions = [caption, state](TReportConditions &conditions) {
        return EditInventoryConditions(
            caption, conditions,
            [state](TfrmInventoryCondition &dialog) {
                dialog.HideEmployeeAndPartner();
                dialog.lblSummaryType->show();
                dialog.eSummaryType->show();
                dialog.eSummaryType->setCurrentIndex(state->DisplayFilter);
            },
            [state](const TfrmInventoryCondition &dialog) {
                // An empty selection gives index -1; std::max stores 0, the first entry, instead.
                state->DisplayFilter = std::max(0, dialog.eSummaryType->currentIndex());
            });
    };
    // The in/out statement of the row's item for the same period; the total row names no item and opens
    // it for every item.
    report.Track = [form](const TReportTable &table, int row) {
        // A negative row is the total row; item 0 reaches ItemConditions as an open item range.
        const int item = row < 0 ? 0 : int(table.Integer(row, table.FieldIndex(QStringLiteral("ItemId"))));
        // The period is read from the window when the row is tracked, so it is the one last
        // applied, not the one at opening.
        ShowInventoryTrackForItemPeriod(item, form->Conditions().DateFrom, form->Conditions().DateTo);
    };
    return report;
}

TfrmInventorySummary *Open(int itemId)
{
    if (PermissionDenied(InventorySummaryCode, false))
        return nullptr;
    auto *form = new TfrmInventorySummary;
    // A positive id narrows both item ends to that item; otherwise the window starts from today's
    // conditions.
    form->Conditions() = itemId > 0 ? ItemConditions(itemId) : TodayConditions();
    // The caller gets nullptr when Open reports failure.
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmInventorySummary::TfrmInventorySummary(QWidget *parent)
    : TfrmInventorySummary(std::make_shared<TInventorySummaryState>(), parent)
{}

// The descriptor's tracking asks the window for its period; it runs only once the window stands.
TfrmInventorySummary::TfrmInventorySummary(std::shared_ptr<TInventorySummaryState> state, QWidget *parent)
    : TfrmReport(Report(state, this), parent)
    , m_state(std::move(state))
{}

TfrmInventorySummary *ShowInventorySummary()
{
    return Open(0);
}

TfrmInventorySummary *ShowInventorySummaryForItem(int itemId)
{
    return Open(itemId);
}
