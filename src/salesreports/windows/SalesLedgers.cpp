/*
 * Opens the two sales and purchase ledgers on the report frame with the range filter dialog,
 * showing the period and one partner range whose pick dialog gets no extra filter.
 */
#include "salesreports/windows/SalesLedgers.h"

#include "salesreports/services/SalesLedgers.h"
#include "salesreports/windows/SalesRangeCondition.h"
#include "services/Permission.h"

namespace {

TfrmReport *Open(TReportDescriptor report)
{
    // A refused right returns before the descriptor or the window is built.
    if (PermissionDenied(report.FunctionCode, false))
        return nullptr;
    TSalesRangeLayout layout;
    layout.FormClass = QStringLiteral("TfrmSalePurchaseCondition");
    layout.Height = 240;
    // Partners of every role can be picked.
    layout.Ranges = {{TSalesRangeKind::Partner, QStringLiteral("검색업체"), QStringLiteral("Bp"), QString()}};
    const QString caption = report.Title;
    // Layout and caption are captured by value, so the dialog can still be run after Open has
    // returned.
    report.EditConditions = [layout, caption](TReportConditions &conditions) {
        return EditSalesRangeConditions(layout, caption, conditions);
    };
    auto *form = new TfrmReport(std::move(report));
    form->Conditions() = TodayConditions();
    // The window is returned only when its first Open succeeds.
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmReport *ShowSalePurchase()
{
    return Open(SalePurchaseReport());
}

TfrmReport *ShowSalePurchase2()
{
    return Open(SalePurchase2Report());
}
