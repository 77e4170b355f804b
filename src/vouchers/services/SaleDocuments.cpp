/*
 * One function-local static holds the print callbacks; setting replaces it whole, reading returns
 * it.
 */
#include "vouchers/services/SaleDocuments.h"

namespace {

TSaleDocumentPrinters &Printers()
{
    static TSaleDocumentPrinters printers;
    return printers;
}

} // namespace

void SetSaleDocumentPrinters(TSaleDocumentPrinters printers)
{
    Printers() = std::move(printers);
}

const TSaleDocumentPrinters &SaleDocumentPrinters()
{
    return Printers();
}
