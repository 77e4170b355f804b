#pragma once

#include "services/ReportDescriptor.h"

// The sales and purchase ledgers: the receivable and payable movements of vouchers in a period, summed per
// day and partner, with sales, receipts, purchases and payments side by side. "매입매출장(일별)" goes by
// date with day, month and running totals; "매입매출장(거래처별)" by partner with a total per partner.

inline constexpr int SalePurchaseCode = 20102;
inline constexpr int SalePurchase2Code = 20103;

// Its amounts come in whole 1/10000 (the reports' unit fields).
TReportSql SalePurchaseStatement(const TReportConditions &conditions, bool byPartner);

// The reports as the frame shows them (the filter dialog is set by the window).
TReportDescriptor SalePurchaseReport();
TReportDescriptor SalePurchase2Report();
