/*
 * Registers the opener that function and voucher dispatch use for each inventory window. Each
 * function code maps to a lambda that reads what it needs of the request, the record id and for
 * one report the period, and calls the matching Show function. The other lambdas ignore the
 * request. The assembly voucher type gets two handlers: one that opens an existing voucher or
 * starts a new one, and one that opens by id.
 */
#include "inventory/services/InventoryOpeners.h"

#include "inventory/services/AssemblyVoucher.h"
#include "inventory/services/InvEtcDetail.h"
#include "inventory/services/InvEtcSummary.h"
#include "inventory/services/InventorySummary.h"
#include "inventory/services/InventoryTrack.h"
#include "inventory/services/InventoryTrack2.h"
#include "inventory/services/InventoryTrackInOut.h"
#include "inventory/windows/AssemblyEditor.h"
#include "inventory/windows/InvAdjust.h"
#include "inventory/windows/InvEtcDetail.h"
#include "inventory/windows/InvEtcSummary.h"
#include "inventory/windows/InventorySummary.h"
#include "inventory/windows/InventoryTrack.h"
#include "inventory/windows/InventoryTrack2.h"
#include "inventory/windows/InventoryTrackInOut.h"
#include "inventory/windows/StockValueCalcWizard.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"

void RegisterInventoryOpeners()
{
    // A record names the item (the quick-search link, the stock status); a period replaces today's.
    RegisterFunctionOpener(InventoryTrackCode, [](const TOpenRequest &request) {
        // Id and period pass unchecked. ItemConditions keeps today's period unless both dates are
        // valid, and loads an item only for a positive id.
        ShowInventoryTrackForItemPeriod(request.RecordId, request.From, request.To);
    });
    // The other stock reports; a record names the item of the quick-search links and the item list.
    RegisterFunctionOpener(InventoryTrackInCode, [](const TOpenRequest &request) {
        // Only a positive id narrows the report to an item; 0 or a negative id opens it with every
        // range open.
        if (request.RecordId > 0)
            ShowInventoryTrackInForItem(request.RecordId);
        else
            ShowInventoryTrackIn();
    });
    RegisterFunctionOpener(InventoryTrackOutCode, [](const TOpenRequest &request) {
        if (request.RecordId > 0)
            ShowInventoryTrackOutForItem(request.RecordId);
        else
            ShowInventoryTrackOut();
    });
    RegisterFunctionOpener(InventorySummaryCode, [](const TOpenRequest &request) {
        if (request.RecordId > 0)
            ShowInventorySummaryForItem(request.RecordId);
        else
            ShowInventorySummary();
    });
    // These reports take nothing from the request.
    RegisterFunctionOpener(InventoryTrack2Code, [](const TOpenRequest &) { ShowInventoryTrack2(); });
    RegisterFunctionOpener(InvEtcInDetailCode, [](const TOpenRequest &) { ShowInvEtcInDetail(); });
    RegisterFunctionOpener(InvEtcInSummaryCode, [](const TOpenRequest &) { ShowInvEtcInSummary(); });
    RegisterFunctionOpener(InvEtcOutDetailCode, [](const TOpenRequest &) { ShowInvEtcOutDetail(); });
    RegisterFunctionOpener(InvEtcOutSummaryCode, [](const TOpenRequest &) { ShowInvEtcOutSummary(); });
    // The right is checked here because ShowStockValueCalcWizard checks none itself; a refused
    // right shows nothing.
    RegisterFunctionOpener(980101, [](const TOpenRequest &) {
        if (!PermissionDenied(980101, false))
            ShowStockValueCalcWizard();
    });
    RegisterFunctionOpener(4106, [](const TOpenRequest &) { ShowInvAdjust(); });
    // A new assembly is dated today, whatever the day's list shows.
    RegisterVoucherOpener(AssemblyVoucherType, {[](int id, const QDate &) {
                                                    // The request's date is ignored; a non-positive id
                                                    // starts a new voucher instead of opening one.
                                                    if (id > 0)
                                                        OpenAssemblyVoucher(id);
                                                    else
                                                        NewAssemblyVoucher();
                                                },
                                                OpenAssemblyVoucher});
}
