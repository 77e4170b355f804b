#include "masters/services/MastersOpeners.h"

#include "masters/services/RecordEditors.h"
#include "masters/windows/BankbookEditor.h"
#include "masters/windows/CloseWizard.h"
#include "masters/windows/CompanyWizard.h"
#include "masters/windows/CreditCardEditor.h"
#include "masters/windows/PrcAdjust.h"
#include "masters/windows/PriceListWindows.h"
#include "masters/windows/ResetWizard.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

void RegisterMastersOpeners()
{
    RegisterRecordEditor(TMasterKind::Bankbook, {NewBankbookStandalone, {}, EditBankbookById});
    RegisterRecordEditor(TMasterKind::CreditCard, {NewCreditCardStandalone, {}, EditCreditCardById});
    // Until the bank account and credit card lists exist their menu entries enter a new record over the
    // whole table; the list windows take these codes over.
    RegisterFunctionOpener(1030, [](const TOpenRequest &) {
        if (!PermissionDenied(1030))
            NewBankbookStandalone();
    });
    RegisterFunctionOpener(1060, [](const TOpenRequest &) {
        if (!PermissionDenied(1060))
            NewCreditCardStandalone();
    });
    // The company wizards; the main window checks their rights before it calls them.
    RegisterFunctionOpener(970101, [](const TOpenRequest &) { ShowCompanyWizard(); });
    RegisterFunctionOpener(970102, [](const TOpenRequest &) { ShowCloseWizard(); });
    RegisterFunctionOpener(970103, [](const TOpenRequest &) { ShowResetWizard(); });
    // The price windows check their rights; a record id (quick-search links, the vouchers' related
    // reports) presets the partner or the item.
    RegisterFunctionOpener(70101, [](const TOpenRequest &) { ShowPriceTable(); });
    RegisterFunctionOpener(70201, [](const TOpenRequest &r) { ShowPriceListForBusiPartOf(r.RecordId); });
    RegisterFunctionOpener(70301, [](const TOpenRequest &r) { ShowPriceListForItemOf(r.RecordId); });
    RegisterFunctionOpener(980102, [](const TOpenRequest &) { ShowPrcAdjust(); });
}
