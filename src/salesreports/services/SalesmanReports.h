#pragma once

#include "services/ReportDescriptor.h"

// The salesman reports: per employee in charge (and per partner) the receivable before the period, the
// sales and receipts of the period and the receivable at its end.
//   "사원별영업현황": per employee in charge of sale and receipt vouchers; each receivable row counts for
//   the employee in charge of its voucher.
//   "사원별업체영업현황": the same per employee and partner, with "(소계)" per employee.
//   "담당별업체매출수금현황": each customer under its own person in charge, every receivable row of the
//   customer counting; with the receivable net of the payable ("상계미수액").

enum class TSalesmanKind { Summary, Detail, Incharge };

inline constexpr int SalesmanSummaryCode = 200102;
inline constexpr int SalesmanDetailCode = 200101;
inline constexpr int InchargeDetailCode = 200103;

// Fills the rows: smid, smalias, smname (the partner reports also bpid, bpalias, bpname, ix1, ix2),
// b0, s, r, b1 (and b2). Employee and partner codes are limited by the ranges of the conditions. In the
// partner reports the employee's code and name stand only on the first row of each employee. A failing
// read throws EDatabaseError and leaves the table empty.
void FillSalesmanRows(TSalesmanKind kind, const TReportConditions &conditions, TReportTable &table);

// The report as the frame shows it (the filter dialog is set by the window).
TReportDescriptor SalesmanReport(TSalesmanKind kind);
