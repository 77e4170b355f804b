#pragma once

#include "data/Records.h"
#include "services/ReportDescriptor.h"

#include <memory>

// The expense and income detail "비용수익명세서" (110101) and summary "비용수익집계표" (120101) over the
// in/out vouchers and their in/out account items.

inline constexpr int InoutDetailCode = 110101;
inline constexpr int InoutSummaryCode = 120101;

// The conditions beside the frame's period; the windows and their dialog share them.
struct TInoutConditions
{
    int Acct = 5; // 5 expense, 6 income
    QString GroupName;
    TInOutAccount InoutAccountFrom; // PKId 0 or less: open
    TInOutAccount InoutAccountTo;
    TReceivePayEtcRef RefFrom; // RefId 0 or less: open
    TReceivePayEtcRef RefTo;
};

// A related-party end as the range compares it: kind, code and name joined by "|".
QString RefBound(const TReceivePayEtcRef &ref, bool withName = true);

// The in/out lines of the period and kind, each once for every other posting (acctype 0) of its voucher,
// in date and voucher order; Expense holds the amount of an expense item, Income every other.
QString InoutDetailStatement(const TReportConditions &conditions, const TInoutConditions &inout);
// One row per item with a non-zero total of its lines in the period, in code order; the total "amount" in
// whole 1/10000.
TReportSql InoutSummaryStatement(const TReportConditions &conditions, const TInoutConditions &inout);

// The header labels: the kind (with the group), the item range, the related-party range.
QString InoutAcctLabel(const TInoutConditions &inout);
QString InoutAccountLabel(const TInoutConditions &inout);
QString InoutRefLabel(const TReceivePayEtcRef &from, const TReceivePayEtcRef &to);

// The reports as the frame shows them; the windows add the filter dialog and the summary's tracking.
TReportDescriptor InoutDetailReport(const std::shared_ptr<TInoutConditions> &inout);
TReportDescriptor InoutSummaryReport(const std::shared_ptr<TInoutConditions> &inout);
