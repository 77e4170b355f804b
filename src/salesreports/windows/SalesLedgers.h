#pragma once

#include "windows/ReportWindow.h"

// The sales and purchase ledgers on the report frame: "매입매출장(일별)" and "매입매출장(거래처별)".
// Each opener checks its right and returns the window it opened, or nullptr when the right was refused
// or the first build failed.
TfrmReport *ShowSalePurchase();
TfrmReport *ShowSalePurchase2();
