#pragma once

#include "vouchers/print/TaxBillSheet.h"

#include <memory>

class TfrmDocumentPreview;

// Right 5101; the bill on the tax invoice or the tax-free form, in its preview window or, when the options
// say so, straight to the printer. A bill id without a row prints nothing.
void PrintTaxBill(int taxBillId);

// The preview window of the bill on the form ("frmTaxbillPreview" for the tax invoice,
// "frmTaxbillPreview2" for the tax-free form), not yet drawn (Rebuild) nor shown. Its "페이지설정" opens
// the form's print settings and draws again after "확인". In print mode the window's own pages are drawn
// as for the printer, the way a straight printout builds them.
std::unique_ptr<TfrmDocumentPreview> CreateTaxBillPreview(const TTaxBill &bill, TTaxBillForm form,
                                                          bool printMode = false);
