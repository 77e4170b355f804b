#pragma once

#include "services/ReportDescriptor.h"

#include <QStringList>

#include <memory>

// The receivables and payables summary "미수미지급집계" (40301): per partner, as of one date, the
// receivable, the payable and their balance; and the period detail "기간내미수미지급현황" (40501): per
// partner, the balance before a period, the period's receivable and payable and the balance after it.

inline constexpr int ReceivePaySummaryCode = 40301;
inline constexpr int ReceivePayDetailCode = 40501;

// The entries of the display filter list, in order; also the header text.
QStringList ReceivePayDisplayFilters();

// The order clauses of a clicked title, by field name in any letter case (an empty name: the partner
// code); empty for a field that does not order.
QString ReceivePaySummaryOrder(const QString &sortField, bool ascending);
QString ReceivePayDetailOrder(const QString &sortField, bool ascending);

// The summary's statement; its as-of date is DateFrom. An unknown sort field keeps the database's order.
TReportSql ReceivePaySummaryStatement(const TReportConditions &conditions, int displayFilter,
                                      const QString &sortField, bool ascending);
// The period detail's statement: every partner in the range, each amount 0 where it has no rows.
TReportSql ReceivePayDetailStatement(const TReportConditions &conditions, int displayFilter,
                                     const QString &sortField, bool ascending);

// The direction text of a negative balance replaces the query's "(미수)  ".
void FixUpReceivePaySummary(TReportTable &table);

// The display filter is shared with the window and its dialog, which change it.
TReportDescriptor ReceivePaySummaryReport(const std::shared_ptr<int> &displayFilter);
TReportDescriptor ReceivePayDetailReport(const std::shared_ptr<int> &displayFilter);
