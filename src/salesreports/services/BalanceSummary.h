#pragma once

#include "services/ReportDescriptor.h"

#include <functional>

// The receivable summary "수금집계표" (40201) and the payable summary "지급집계표" (50201): per partner,
// the balance before the period, the sales (purchases) and VAT of the period, the increase and decrease
// of the balance in it and the balance at its end, with a running total.

inline constexpr int ReceivableSummaryCode = 40201;
inline constexpr int DebtSummaryCode = 50201;

// One statement: partners with neither a balance before the period nor a movement in it are left out.
TReportSql ReceivableSummaryStatement(const TReportConditions &conditions);
TReportSql DebtSummaryStatement(const TReportConditions &conditions);

// Tracking opens the detail of the row's partner (0: the total row) for the period; the window supplies it.
using TPartnerTrack = std::function<void(int partnerId)>;

TReportDescriptor ReceivableSummaryReport(const TPartnerTrack &track);
TReportDescriptor DebtSummaryReport(const TPartnerTrack &track);
