#pragma once

#include "services/ReportDescriptor.h"

// The business-partner ledger "거래처원장" (function code 20203): one partner of any role with its
// receivable, its payable and the net balance side by side, and with the detail switch the item and
// adjustment lines of each sale and purchase.

inline constexpr int BpLedgerCode = 20203;

// The sign of an item line by its stock type and sub-type (both trimmed): returns and the like count
// negative, gifts, samples and support count nothing, every value not named counts nothing either.
int SubtypeSign(const QString &invType, const QString &invType2);

// The rows for the partner in conditions.BpFrom; no partner gives no rows. The balances are running sums
// of exact currency values.
void FillBpLedger(TReportTable &table, const TReportConditions &conditions, bool detail);

// The eleven columns the detail switch shows or hides.
const QStringList &BpLedgerDetailFields();

TReportDescriptor BpLedgerReport();
