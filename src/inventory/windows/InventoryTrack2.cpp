/*
 * Opens the per-item stock statement, whose condition dialog shows only the period and the item
 * range. Unlike the other openers, this one sets no starting conditions before Open, so the window
 * starts from the report frame's own.
 */
#include "inventory/windows/InventoryTrack2.h"

#include "inventory/services/InventoryTrack2.h"
#include "inventory/windows/InventoryCondition.h"
#include "services/Permission.h"

namespace {

TReportDescriptor Report()
{
    TReportDescriptor report = InventoryTrack2Report();
    const QString caption = report.DialogCaption;
    report.EditConditions = [caption](TReportConditions &conditions) {
        // The employee and partner rows are hidden; nothing is read back on OK besides the
        // conditions.
        return EditInventoryConditions(
            caption, conditions, [](TfrmInventoryCondition &dialog) { dialog.HideEmployeeAndPartner(); }, {});
    };
    return report;
}

} // namespace

TfrmInventoryTrack2::TfrmInventoryTrack2(QWidget *parent)
    : TfrmReport(Report(), parent)
{}

TfrmInventoryTrack2 *ShowInventoryTrack2()
{
    if (PermissionDenied(InventoryTrack2Code, false))
        return nullptr;
    auto *form = new TfrmInventoryTrack2;
    return form->Open() ? form : nullptr;
}
