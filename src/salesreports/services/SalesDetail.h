#pragma once

#include "services/ReportDescriptor.h"

// The sales detail "매출명세서" (20101) and the purchase detail "매입명세서" (30101): every stock line of
// the sales (purchase) vouchers of a period, each voucher followed by its discount, other-cost and card-fee
// rows, with day, month and running totals.

inline constexpr int SaleDetailCode = 20101;
inline constexpr int PurchaseDetailCode = 30101;

// The switch "할인액/제비용/카드수수료 표시안함"; off whenever a window opens.
inline const QString ShowItemOnlyKey = QStringLiteral("ShowItemOnly");

QString SaleDetailStatement(const TReportConditions &conditions);
QString PurchaseDetailStatement(const TReportConditions &conditions);

// The rows of the statement with the fix-ups and, unless itemOnly, the adjustment rows after the last line
// of each voucher.
void FillSaleDetail(TReportTable &table, const TReportConditions &conditions, bool itemOnly);
void FillPurchaseDetail(TReportTable &table, const TReportConditions &conditions, bool itemOnly);

// The reports as the frame shows them (the filter dialog is set by the window).
TReportDescriptor SaleDetailReport();
TReportDescriptor PurchaseDetailReport();
