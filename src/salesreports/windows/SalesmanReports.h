#pragma once

#include "windows/ReportWindow.h"

// The salesman reports on the report frame: "사원별영업현황", "사원별업체영업현황" and
// "담당별업체매출수금현황". In the partner reports rows 6 to 10, 16 to 20 ... of each employee are shaded.
// Each opener checks its right and returns the window it opened, or nullptr when the right was refused
// or the first build failed.
TfrmReport *ShowSalesmanSummary();
TfrmReport *ShowSalesmanDetail();
TfrmReport *ShowInchargeDetail();
