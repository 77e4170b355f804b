#include "inventory/services/InventoryOpeners.h"

#include "inventory/services/AssemblyVoucher.h"
#include "inventory/services/InventoryTrack.h"
#include "inventory/windows/AssemblyEditor.h"
#include "inventory/windows/InvAdjust.h"
#include "inventory/windows/InventoryTrack.h"
#include "inventory/windows/StockValueCalcWizard.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"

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
    RegisterFunctionOpener(4106, [](const TOpenRequest &) { ShowInvAdjust(); });
    // A new assembly is dated today, whatever the day's list shows.
    RegisterVoucherOpener(AssemblyVoucherType, {[](int id, const QDate &) {
                                                    if (id > 0)
                                                        OpenAssemblyVoucher(id);
                                                    else
                                                        NewAssemblyVoucher();
                                                },
                                                OpenAssemblyVoucher});
}
