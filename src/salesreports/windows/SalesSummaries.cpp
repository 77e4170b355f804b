/*
 * Opens the four sales and four purchase summaries on the report frame. The item summary uses the
 * inventory filter dialog with its employee and partner parts hidden; the other three use the
 * range filter dialog with a layout from ConditionLayout. Each window starts on today's conditions
 * and is returned only when its first Open succeeds.
 */
#include "salesreports/windows/SalesSummaries.h"

#include "inventory/windows/InventoryCondition.h"
#include "salesreports/services/SalesSummaries.h"
#include "salesreports/windows/SalesCondition.h"
#include "salesreports/windows/SalesRangeCondition.h"
#include "services/Permission.h"

namespace {

// Sales PartnerItem gives "TfrmSaleSummaryCustomerItemCondition" with partner then item ranges at
// height 320; purchase Partner gives "TfrmPurchaseSummarySupplierItemCondition" with the partner
// range only at height 360. Partner and PartnerItem share a form class and differ only in their
// ranges.
TSalesRangeLayout ConditionLayout(bool sales, TSummaryKind kind)
{
    const QString partyClass = sales ? QStringLiteral("Customer") : QStringLiteral("Supplier");
    const TSalesRange partner{TSalesRangeKind::Partner, QStringLiteral("검색업체"), QStringLiteral("Bp"),
                              sales ? CustomerFilter : SupplierFilter};
    const TSalesRange item{TSalesRangeKind::Item, QStringLiteral("검색상품"), QStringLiteral("Item"),
                           QString()};
    TSalesRangeLayout layout;
    const QString prefix = sales ? QStringLiteral("TfrmSaleSummary") : QStringLiteral("TfrmPurchaseSummary");
    // The item-partner summary puts the item range above the partner range and is always 320 high.
    if (kind == TSummaryKind::ItemPartner) {
        layout.FormClass = prefix + QStringLiteral("Item") + partyClass + QStringLiteral("Condition");
        layout.Ranges = {item, partner};
        layout.Height = 320;
    } else {
        layout.FormClass = prefix + partyClass + QStringLiteral("ItemCondition");
        layout.Ranges = {partner};
        // The partner-only summary hides the item range.
        if (kind == TSummaryKind::PartnerItem)
            layout.Ranges.append(item);
        // Outside the item-partner kind, sales dialogs are 320 high and purchase dialogs 360, with
        // or without the item range.
        layout.Height = sales ? 320 : 360;
    }
    return layout;
}

TfrmReport *Open(bool sales, TSummaryKind kind)
{
    TReportDescriptor report = sales ? SaleSummaryReport(kind) : PurchaseSummaryReport(kind);
    if (PermissionDenied(report.FunctionCode, false))
        return nullptr;
    const QString caption = report.Title;
    // The item summary gets the inventory dialog with employee and partner hidden, so it filters
    // only by what that dialog shows; the empty last argument is passed as is.
    if (kind == TSummaryKind::Item) {
        report.EditConditions = [caption](TReportConditions &conditions) {
            return EditInventoryConditions(
                caption, conditions, [](TfrmInventoryCondition &dialog) { dialog.HideEmployeeAndPartner(); },
                {});
        };
    } else {
        const TSalesRangeLayout layout = ConditionLayout(sales, kind);
        report.EditConditions = [layout, caption](TReportConditions &conditions) {
            return EditSalesRangeConditions(layout, caption, conditions);
        };
    }
    auto *form = new TfrmReport(std::move(report));
    // Each summary opens on today to today whatever a previous window used.
    form->Conditions() = TodayConditions();
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmReport *ShowSaleSummaryItem()
{
    return Open(true, TSummaryKind::Item);
}

TfrmReport *ShowSaleSummaryCustomer()
{
    return Open(true, TSummaryKind::Partner);
}

TfrmReport *ShowSaleSummaryCustomerItem()
{
    return Open(true, TSummaryKind::PartnerItem);
}

TfrmReport *ShowSaleSummaryItemCustomer()
{
    return Open(true, TSummaryKind::ItemPartner);
}

TfrmReport *ShowPurchaseSummaryItem()
{
    return Open(false, TSummaryKind::Item);
}

TfrmReport *ShowPurchaseSummarySupplier()
{
    return Open(false, TSummaryKind::Partner);
}

TfrmReport *ShowPurchaseSummarySupplierItem()
{
    return Open(false, TSummaryKind::PartnerItem);
}

TfrmReport *ShowPurchaseSummaryItemSupplier()
{
    return Open(false, TSummaryKind::ItemPartner);
}
