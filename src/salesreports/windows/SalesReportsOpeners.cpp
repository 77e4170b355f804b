/*
 * Registers one opener per function code, each turning a TOpenRequest into a call of one report
 * window's opener. The sale, purchase, receive and pay details read RecordId as the partner and
 * From and To as the period; the receivable and debt summaries read only RecordId; every other
 * report ignores the request. The windows the openers return are not passed back to the caller of
 * the registered opener.
 */
#include "salesreports/services/SalesReportsOpeners.h"

#include "salesreports/services/BalanceSummary.h"
#include "salesreports/services/ReceivePayDetail.h"
#include "salesreports/services/SalesDetail.h"
#include "salesreports/services/SalesLedgers.h"
#include "salesreports/services/SalesSummaries.h"
#include "salesreports/services/SalesmanReports.h"
#include "salesreports/services/TaxBillReports.h"
#include "salesreports/windows/BalanceSummary.h"
#include "salesreports/windows/ReceivePayDetail.h"
#include "salesreports/windows/SalesDetail.h"
#include "salesreports/windows/SalesLedgers.h"
#include "salesreports/windows/SalesSummaries.h"
#include "salesreports/windows/SalesmanReports.h"
#include "salesreports/windows/TaxBillReports.h"
#include "services/FunctionOpeners.h"

void RegisterSalesReportsOpeners()
{
    // A record names the partner (voucher menus, quick-search links, partner list); a period replaces
    // the opener's own.
    RegisterFunctionOpener(SaleDetailCode, [](const TOpenRequest &r) {
        // The period counts only with a partner and two valid dates. RecordId 5 with From valid
        // and To invalid falls to the partner opener and opens on today; RecordId 0 with a full
        // period opens the plain report and drops the period.
        if (r.RecordId > 0 && r.From.isValid() && r.To.isValid())
            ShowSaleDetailForPartnerPeriod(r.RecordId, r.From, r.To);
        else if (r.RecordId > 0)
            ShowSaleDetailForPartner(r.RecordId);
        else
            ShowSaleDetail();
    });
    // The same choice as the sale detail, for suppliers.
    RegisterFunctionOpener(PurchaseDetailCode, [](const TOpenRequest &r) {
        if (r.RecordId > 0 && r.From.isValid() && r.To.isValid())
            ShowPurchaseDetailForPartnerPeriod(r.RecordId, r.From, r.To);
        else if (r.RecordId > 0)
            ShowPurchaseDetailForPartner(r.RecordId);
        else
            ShowPurchaseDetail();
    });
    // The same choice for the receive detail.
    RegisterFunctionOpener(ReceiveDetailCode, [](const TOpenRequest &r) {
        if (r.RecordId > 0 && r.From.isValid() && r.To.isValid())
            ShowReceiveDetailForPartnerPeriod(r.RecordId, r.From, r.To);
        else if (r.RecordId > 0)
            ShowReceiveDetailForPartner(r.RecordId);
        else
            ShowReceiveDetail();
    });
    // The same choice for the pay detail.
    RegisterFunctionOpener(PayDetailCode, [](const TOpenRequest &r) {
        if (r.RecordId > 0 && r.From.isValid() && r.To.isValid())
            ShowPayDetailForPartnerPeriod(r.RecordId, r.From, r.To);
        else if (r.RecordId > 0)
            ShowPayDetailForPartner(r.RecordId);
        else
            ShowPayDetail();
    });
    // Only the partner is taken; any period in the request is ignored.
    RegisterFunctionOpener(ReceivableSummaryCode, [](const TOpenRequest &r) {
        if (r.RecordId > 0)
            ShowReceivableSummaryForPartner(r.RecordId);
        else
            ShowReceivableSummary();
    });
    // Only the partner is taken; any period in the request is ignored.
    RegisterFunctionOpener(DebtSummaryCode, [](const TOpenRequest &r) {
        if (r.RecordId > 0)
            ShowDebtSummaryForPartner(r.RecordId);
        else
            ShowDebtSummary();
    });
    // Both tax bill reports ignore the request and open on their own presets.
    RegisterFunctionOpener(TaxBillSummaryCode, [](const TOpenRequest &) { ShowTaxBillSummary(); });
    RegisterFunctionOpener(TaxBillDetailCode, [](const TOpenRequest &) { ShowTaxBillDetail(); });
    // The ledgers, the summaries and the salesman reports have no preset forms.
    RegisterFunctionOpener(SalePurchaseCode, [](const TOpenRequest &) { ShowSalePurchase(); });
    RegisterFunctionOpener(SalePurchase2Code, [](const TOpenRequest &) { ShowSalePurchase2(); });
    RegisterFunctionOpener(SaleSummaryItemCode, [](const TOpenRequest &) { ShowSaleSummaryItem(); });
    RegisterFunctionOpener(SaleSummaryCustomerCode, [](const TOpenRequest &) { ShowSaleSummaryCustomer(); });
    RegisterFunctionOpener(SaleSummaryCustomerItemCode,
                           [](const TOpenRequest &) { ShowSaleSummaryCustomerItem(); });
    RegisterFunctionOpener(SaleSummaryItemCustomerCode,
                           [](const TOpenRequest &) { ShowSaleSummaryItemCustomer(); });
    RegisterFunctionOpener(PurchaseSummaryItemCode, [](const TOpenRequest &) { ShowPurchaseSummaryItem(); });
    RegisterFunctionOpener(PurchaseSummarySupplierCode,
                           [](const TOpenRequest &) { ShowPurchaseSummarySupplier(); });
    RegisterFunctionOpener(PurchaseSummarySupplierItemCode,
                           [](const TOpenRequest &) { ShowPurchaseSummarySupplierItem(); });
    RegisterFunctionOpener(PurchaseSummaryItemSupplierCode,
                           [](const TOpenRequest &) { ShowPurchaseSummaryItemSupplier(); });
    // The three salesman reports also ignore the request.
    RegisterFunctionOpener(SalesmanSummaryCode, [](const TOpenRequest &) { ShowSalesmanSummary(); });
    RegisterFunctionOpener(SalesmanDetailCode, [](const TOpenRequest &) { ShowSalesmanDetail(); });
    RegisterFunctionOpener(InchargeDetailCode, [](const TOpenRequest &) { ShowInchargeDetail(); });
}
