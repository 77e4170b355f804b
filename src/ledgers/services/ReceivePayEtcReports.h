#pragma once

#include "data/Records.h"
#include "services/ReportDescriptor.h"

#include <memory>

// The other receivables and payables detail "기타채권채무명세서" (180101) and summary "기타채권/채무집계표"
// (180102) over the postings of receivepay2 whose acctype is 1 (receivable) or 2 (payable).

inline constexpr int ReceivePayEtcCode = 180101;
inline constexpr int ReceivePayEtcSummaryCode = 180102;

// The conditions beside the frame's period; the windows and their dialog share them.
struct TReceivePayEtcConditions
{
    QString AccFrom; // empty: open
    QString AccTo;
    TReceivePayEtcRef RefFrom; // RefId 0 or less: open
    TReceivePayEtcRef RefTo;
};

// The balance (dr - cr) of an account before the period, over its stored postings of every acctype and,
// for the set ends, the stored party kind and code. Always 0 for the card accounts.
Currency AccountOpeningBalance(const QString &accName, const QDate &dateFrom,
                               const TReceivePayEtcConditions &etc);

// The postings with their party's current code and name, in kind, account, date and voucher order.
QString ReceivePayEtcStatement(const TReportConditions &conditions, const TReceivePayEtcConditions &etc);
// One row per account and party of the period, in account order; its sums dr, cr and bal in whole 1/10000.
TReportSql ReceivePayEtcSummaryStatement(const TReportConditions &conditions,
                                         const TReceivePayEtcConditions &etc);

// The detail's rows: each run of an account opened by "(전일이월)" with its opening balance, every posting
// with its account's balance after it, the account's "(합계)" (when showAccTotal) and at the end "(누계)"
// (when showTotal). Inserted rows have no TransactId.
void FillReceivePayEtc(TReportTable &table, const TReportConditions &conditions,
                       const TReceivePayEtcConditions &etc, bool showAccTotal, bool showTotal);
// The summary's rows with each account's running balance, "(합계)" and "(누계)" rows without AccName.
void FillReceivePayEtcSummary(TReportTable &table, const TReportConditions &conditions,
                              const TReceivePayEtcConditions &etc, bool showAccTotal, bool showTotal);

QString AccRangeLabel(const TReceivePayEtcConditions &etc);

TReportDescriptor ReceivePayEtcReport(const std::shared_ptr<TReceivePayEtcConditions> &etc);
TReportDescriptor ReceivePayEtcSummaryReport(const std::shared_ptr<TReceivePayEtcConditions> &etc);
