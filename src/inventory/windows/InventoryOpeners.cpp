#include "inventory/services/InventoryOpeners.h"

#include "inventory/services/InventoryTrack.h"
#include "inventory/windows/InventoryTrack.h"
#include "services/FunctionOpeners.h"

void RegisterInventoryOpeners()
{
    // A record names the item (the quick-search link, the stock status); a period replaces today's.
    RegisterFunctionOpener(InventoryTrackCode, [](const TOpenRequest &request) {
        ShowInventoryTrackForItemPeriod(request.RecordId, request.From, request.To);
    });
}
