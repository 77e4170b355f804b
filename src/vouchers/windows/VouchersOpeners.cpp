/*
 * Registers the voucher module's window openers. Each voucher kind gets a pair of functions under
 * its number: one for a new voucher and one for an existing one. The quote and tax bill functions
 * get function openers under their codes. The sales voucher's print links are bound to the
 * printing functions. Nothing opens here; the registries call these functions later.
 */
#include "vouchers/services/VouchersOpeners.h"

#include "services/FunctionOpeners.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/SaleDocuments.h"
#include "vouchers/windows/InOutEditor.h"
#include "vouchers/windows/PayEditor.h"
#include "vouchers/windows/PublishTaxBill.h"
#include "vouchers/windows/PurchaseEditor.h"
#include "vouchers/windows/QuoteDetail.h"
#include "vouchers/windows/QuoteEditor.h"
#include "vouchers/windows/ReceiveEditor.h"
#include "vouchers/windows/SaleEditor.h"
#include "vouchers/windows/SaleTaxBill.h"
#include "vouchers/windows/StatementPrint.h"

void RegisterVouchersOpeners()
{
    // Each pair gives the new-voucher function first, then the opener of a saved voucher.
    RegisterVoucherOpener(10, {NewSaleVoucher, OpenSaleVoucher});
    RegisterVoucherOpener(20, {NewPurchaseVoucher, OpenPurchaseVoucher});
    RegisterVoucherOpener(30, {NewReceiptVoucher, OpenReceiptVoucher});
    RegisterVoucherOpener(40, {NewPaymentVoucher, OpenPaymentVoucher});
    RegisterVoucherOpener(50, {NewInOutVoucher, OpenInOutVoucher});
    // Quotes: each opener checks its right itself.
    RegisterFunctionOpener(210101, [](const TOpenRequest &) { NewQuote(); });
    RegisterFunctionOpener(210102, [](const TOpenRequest &) { ShowQuoteDetail(); });
    // "세금계산서 관리" checks its right itself.
    RegisterFunctionOpener(100103, [](const TOpenRequest &) { ShowPublishTaxBill(); });
    // The sales voucher's "거래명세표" and "세금계산서" links.
    TSaleDocumentPrinters printers = SaleDocumentPrinters();
    // The current printers are read first and only these two members are replaced, so any other
    // printer already set stays as it was.
    printers.PrintInvoice = PrintInvoice;
    printers.PrintSaleTaxBill = PrintSaleTaxBill;
    SetSaleDocumentPrinters(printers);
}
