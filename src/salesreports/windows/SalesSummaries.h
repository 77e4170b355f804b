#pragma once

#include "windows/ReportWindow.h"

// The four sales and four purchase summaries on the report frame. Each opener checks its right and
// returns the window it opened, or nullptr when the right was refused or the first build failed.
TfrmReport *ShowSaleSummaryItem();
TfrmReport *ShowSaleSummaryCustomer();
TfrmReport *ShowSaleSummaryCustomerItem();
TfrmReport *ShowSaleSummaryItemCustomer();
TfrmReport *ShowPurchaseSummaryItem();
TfrmReport *ShowPurchaseSummarySupplier();
TfrmReport *ShowPurchaseSummarySupplierItem();
TfrmReport *ShowPurchaseSummaryItemSupplier();
