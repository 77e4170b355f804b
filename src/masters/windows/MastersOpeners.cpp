/*
 * Registers, at start-up, how each master kind's records are created and edited and what each
 * numbered function code opens. RegisterRecordEditor ties a TMasterKind to a set of callables: a
 * standalone new-record call, an optional sub-item call, an edit-by-id call and, for some kinds, a
 * fourth slot. RegisterFunctionOpener maps a code to a lambda that receives a TOpenRequest.
 * Lookups by kind or code find these entries only after RegisterMastersOpeners has run. The
 * lambdas only forward to the windows' own entry points, and most of those do their own rights
 * checks.
 */
#include "masters/services/MastersOpeners.h"

#include "masters/services/RecordEditors.h"
#include "masters/windows/BankbookEditor.h"
#include "masters/windows/BankbookMain.h"
#include "masters/windows/BankbookTransfer.h"
#include "masters/windows/BusiPartEditor.h"
#include "masters/windows/BusinessPartnerMain.h"
#include "masters/windows/CashTransfer.h"
#include "masters/windows/CloseWizard.h"
#include "masters/windows/CompanyWizard.h"
#include "masters/windows/CreditCardEditor.h"
#include "masters/windows/CreditCardMain.h"
#include "masters/windows/CreditDebtTransfer.h"
#include "masters/windows/EmployeeEditor.h"
#include "masters/windows/EmployeeMain.h"
#include "masters/windows/InOutAccountEditor.h"
#include "masters/windows/InOutAccountMain.h"
#include "masters/windows/ItemEditor.h"
#include "masters/windows/ItemMain.h"
#include "masters/windows/ItemTransfer.h"
#include "masters/windows/NoteTransfer.h"
#include "masters/windows/PrcAdjust.h"
#include "masters/windows/PriceListWindows.h"
#include "masters/windows/ReceivePayEtcTransfer.h"
#include "masters/windows/ResetWizard.h"
#include "masters/windows/UserInfoEditor.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

// Each call adds one entry. Empty braces leave a slot unset; the sub-item slot, for example, is
// filled only for items, with NewSubItemById.
void RegisterMastersOpeners()
{
    RegisterRecordEditor(TMasterKind::Bankbook, {NewBankbookStandalone, {}, EditBankbookById});
    RegisterRecordEditor(TMasterKind::CreditCard, {NewCreditCardStandalone, {}, EditCreditCardById});
    RegisterRecordEditor(TMasterKind::InOutAccount,
                         {NewInOutAccountStandalone, {}, EditInOutAccountById, {}});
    // The first slot gets a lambda that calls NewBusinessPartnerStandalone with no arguments,
    // while the fourth slot receives the function itself.
    RegisterRecordEditor(TMasterKind::BusiPart, {[] { return NewBusinessPartnerStandalone(); },
                                                 {},
                                                 EditBusinessPartnerById,
                                                 NewBusinessPartnerStandalone});
    RegisterRecordEditor(TMasterKind::Item, {NewItemStandalone, NewSubItemById, EditItemById});
    RegisterRecordEditor(TMasterKind::Employee, {NewEmployeeStandalone, {}, EditEmployeeById});
    // The master lists check their rights. A quick-search link names the partner or item to edit: its
    // editor opens alone.
    RegisterFunctionOpener(1010, [](const TOpenRequest &r) {
        // A RecordId of zero or below means no record was named, so the list opens instead. For
        // example, RecordId 0 shows the partner list, while RecordId 25 goes on to the rights
        // check and the editor for partner 25.
        if (r.RecordId <= 0) {
            ShowBusinessPartnerMain();
            return;
        }
        // Right 1010 is checked only on the direct-edit path. When it is denied, nothing opens and
        // nothing is reported here.
        if (!PermissionDenied(1010))
            EditBusinessPartnerById(r.RecordId);
    });
    // Same split as code 1010, here for items and right 1020.
    RegisterFunctionOpener(1020, [](const TOpenRequest &r) {
        if (r.RecordId <= 0) {
            ShowItemMain();
            return;
        }
        if (!PermissionDenied(1020))
            EditItemById(r.RecordId);
    });
    // These codes ignore the request and open their list whatever RecordId it carries.
    RegisterFunctionOpener(1030, [](const TOpenRequest &) { ShowBankbookMain(); });
    RegisterFunctionOpener(1040, [](const TOpenRequest &) { ShowEmployeeMain(); });
    RegisterFunctionOpener(1050, [](const TOpenRequest &) { ShowInOutAccountMain(); });
    RegisterFunctionOpener(1060, [](const TOpenRequest &) { ShowCreditCardMain(); });
    // The own company's registration data; EditUserInfo checks its right.
    RegisterFunctionOpener(1070, [](const TOpenRequest &) { EditUserInfo(); });
    // The company wizards; the main window checks their rights before it calls them.
    RegisterFunctionOpener(970101, [](const TOpenRequest &) { ShowCompanyWizard(); });
    RegisterFunctionOpener(970102, [](const TOpenRequest &) { ShowCloseWizard(); });
    RegisterFunctionOpener(970103, [](const TOpenRequest &) { ShowResetWizard(); });
    // The price windows check their rights; a record id (quick-search links, the vouchers' related
    // reports) presets the partner or the item.
    RegisterFunctionOpener(70101, [](const TOpenRequest &) { ShowPriceTable(); });
    // RecordId is passed on as it stands, without the <= 0 test the partner and item openers make.
    // Presetting, or not, is left to the window.
    RegisterFunctionOpener(70201, [](const TOpenRequest &r) { ShowPriceListForBusiPartOf(r.RecordId); });
    RegisterFunctionOpener(70301, [](const TOpenRequest &r) { ShowPriceListForItemOf(r.RecordId); });
    RegisterFunctionOpener(980102, [](const TOpenRequest &) { ShowPrcAdjust(); });
    // The opening balances ("초기 이월작업"); each checks its right before it opens.
    RegisterFunctionOpener(4101, [](const TOpenRequest &) { ShowItemTransfer(); });
    RegisterFunctionOpener(4102, [](const TOpenRequest &) { ShowCreditDebtTransfer(); });
    RegisterFunctionOpener(4103, [](const TOpenRequest &) { ShowBankbookTransfer(); });
    RegisterFunctionOpener(4104, [](const TOpenRequest &) { ShowCashTransfer(); });
    RegisterFunctionOpener(4105, [](const TOpenRequest &) { ShowNoteTransfer(); });
    RegisterFunctionOpener(4107, [](const TOpenRequest &) { ShowReceivePayEtcTransfer(); });
}
