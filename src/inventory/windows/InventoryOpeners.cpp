#include "inventory/services/InventoryOpeners.h"

#include "inventory/services/InventoryTrack.h"
#include "inventory/windows/InventoryTrack.h"
#include "inventory/windows/StockValueCalcWizard.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

void RegisterInventoryOpeners()
{
    // A record names the item (the quick-search link, the stock status); a period replaces today's.
    RegisterFunctionOpener(InventoryTrackCode, [](const TOpenRequest &request) {
        ShowInventoryTrackForItemPeriod(request.RecordId, request.From, request.To);
    });
    RegisterFunctionOpener(980101, [](const TOpenRequest &) {
        if (!PermissionDenied(980101, false))
            ShowStockValueCalcWizard();
    });
}
