#pragma once

#include "services/ReportDescriptor.h"

// The sales and purchase summaries: the sale (or purchase) lines of a period totalled by item, by partner,
// by partner and item, or by item and partner, with the group subtotals between them. The sales side also
// shows the cost of sales and the profit.

enum class TSummaryKind { Item, Partner, PartnerItem, ItemPartner };

inline constexpr int SaleSummaryItemCode = 20301;
inline constexpr int SaleSummaryCustomerCode = 20501;
inline constexpr int SaleSummaryCustomerItemCode = 20601;
inline constexpr int SaleSummaryItemCustomerCode = 20401;
inline constexpr int PurchaseSummaryItemCode = 30301;
inline constexpr int PurchaseSummarySupplierCode = 30501;
inline constexpr int PurchaseSummarySupplierItemCode = 30601;
inline constexpr int PurchaseSummaryItemSupplierCode = 30401;

// Its money figures come as whole counts of 1/10000, named among its unit fields.
TReportSql SummaryStatement(bool sales, TSummaryKind kind, const TReportConditions &conditions);

// With the option of profit without tax, every row's profit is lowered by its tax.
void ApplyProfitOption(TReportTable &table, int stockValueIncludeTax);

// The report as the frame shows it (the filter dialog is set by the window).
TReportDescriptor SaleSummaryReport(TSummaryKind kind);
TReportDescriptor PurchaseSummaryReport(TSummaryKind kind);
