#pragma once

#include "services/ReportDescriptor.h"

// The customer ledger's second form "매출처원장(B)" (20202): the rows of the customer ledger with the
// item lines, supply prices, taxes and receipt discounts in columns of their own.

inline constexpr int CustomerLedgerBCode = 20202;

// The report's rows for the partner in conditions.BpFrom; no partner (PKId 0 or less) gives no rows.
void FillCustomerLedgerB(TReportTable &table, const TReportConditions &conditions);

TReportDescriptor CustomerLedgerBReport();
