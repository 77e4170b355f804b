/*
 * Opens the stock in/out statement with the plain condition dialog, optionally narrowed to one
 * item and a period. ItemConditions builds the starting conditions: today's period unless both
 * given dates are valid, and both item ends set to the same item, loaded through the business
 * layer. Every opener checks the right before it creates the window.
 */
#include "inventory/windows/InventoryTrack.h"

#include "inventory/services/InventoryTrack.h"
#include "inventory/windows/InventoryCondition.h"
#include "services/BLL.h"
#include "services/Permission.h"

namespace {

TReportDescriptor Report()
{
    TReportDescriptor report = InventoryTrackReport();
    const QString caption = report.DialogCaption;
    report.EditConditions = [caption](TReportConditions &conditions) {
        return EditInventoryConditions(caption, conditions);
    };
    return report;
}

bool LoadItem(TItemRecord &item)
{
    // Uses the shared business module when it exists; otherwise a temporary one serves this single
    // load.
    if (dmBLL)
        return dmBLL->LoadItem(item);
    return TdmBLL().LoadItem(item);
}

TfrmInventoryTrack *Open(const TReportConditions &conditions)
{
    if (PermissionDenied(InventoryTrackCode, false))
        return nullptr;
    auto *form = new TfrmInventoryTrack;
    form->Conditions() = conditions;
    return form->Open() ? form : nullptr;
}

TReportConditions ItemConditions(int itemId, const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    // One valid date alone is ignored: a valid from with an invalid to keeps today to today.
    if (from.isValid() && to.isValid()) {
        conditions.DateFrom = from;
        conditions.DateTo = to;
    }
    // An id without a row stays in the range; 0 leaves it open.
    conditions.ItemFrom.PKId = itemId;
    if (itemId > 0)
        LoadItem(conditions.ItemFrom);
    // The To end copies the From end after loading, so both carry the same id and names and the
    // range covers exactly one item.
    conditions.ItemTo = conditions.ItemFrom;
    return conditions;
}

} // namespace

TfrmInventoryTrack::TfrmInventoryTrack(QWidget *parent)
    : TfrmReport(Report(), parent)
{}

TfrmInventoryTrack *ShowInventoryTrack()
{
    return Open(TodayConditions());
}

TfrmInventoryTrack *ShowInventoryTrackForItem(int itemId)
{
    return Open(ItemConditions(itemId, QDate(), QDate()));
}

TfrmInventoryTrack *ShowInventoryTrackForItemPeriod(int itemId, const QDate &from, const QDate &to)
{
    return Open(ItemConditions(itemId, from, to));
}
