#pragma once

#include <functional>

// The printed documents of a saved sales voucher (the transaction statement and the tax invoice) belong
// to their own windows; they register here how to print a voucher by its id. While one is missing the
// sales window's link to it is disabled.
struct TSaleDocumentPrinters
{
    std::function<void(int transactId)> PrintInvoice;
    std::function<void(int transactId)> PrintSaleTaxBill;
};

void SetSaleDocumentPrinters(TSaleDocumentPrinters printers);
const TSaleDocumentPrinters &SaleDocumentPrinters();
