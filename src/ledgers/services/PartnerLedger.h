#pragma once

#include "services/ReportDescriptor.h"

// The ledgers of one business partner: the customer ledger "매출처원장" (receivables, function code
// 20201) and the supplier ledger "매입처원장" (payables, 30201). An opening row with the balance before
// the period, every sale and receipt (or purchase and payment) with the running balance, and under each
// sale or purchase the lines that explain its amount.

inline constexpr int CustomerLedgerCode = 20201;
inline constexpr int SupplierLedgerCode = 30201;

enum class TLedgerSide { Customer, Supplier };

// The report's rows for the partner in conditions.BpFrom; no partner (PKId 0 or less) gives no rows.
void FillPartnerLedger(TReportTable &table, TLedgerSide side, const TReportConditions &conditions);

// The text of an item line: ">> name, sub-name, short name 3EA @1,500" and " (sub-type)" when the
// sub-type is not the plain one.
QString LedgerItemText(const QString &itemName, const QString &subItemName, const QString &shortName,
                       Currency quantity, const QString &stockUnit, Currency unitPrice,
                       const QString &subType);

// Subtotal rows are told apart by their label, since opening and detail rows have no voucher either.
bool IsLedgerSubtotalText(const QString &text);

// The report as the frame shows it (the filter dialog and the empty-state message are the window's).
TReportDescriptor PartnerLedgerReport(TLedgerSide side);
