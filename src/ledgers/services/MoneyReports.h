#pragma once

#include "data/Records.h"
#include "services/ReportDescriptor.h"

#include <QDate>

#include <memory>

// The cash book "현금출납장" (60101), the bank account statement "계좌입출금명세서" (80101) and the bank
// account balances "계좌별잔고현황" (80201).

inline constexpr int CashTrackCode = 60101;
inline constexpr int BankbookTrackCode = 80101;
inline constexpr int BankbookSummaryCode = 80201;

// The cash book's rows: the balance before the period "(전일잔액)", then one row per cash line of the
// period with the balance after it.
void FillCashTrack(TReportTable &table, const TReportConditions &conditions);
TReportDescriptor CashTrackReport();

// An account as the header and the filter dialogs show it: bank name, ", " and account number.
QString BankbookText(const TBankbookRecord &bankbook);

// The statement's rows for one account: the balance before the period "전일잔액", then every bank line of
// the account in the period with the balance after it. Nothing is read without an account.
void FillBankbookTrack(TReportTable &table, const TReportConditions &conditions,
                       const TBankbookRecord &bankbook);
// The statement's account lives beside the frame's conditions; the window and its dialog share it.
TReportDescriptor BankbookTrackReport(const std::shared_ptr<TBankbookRecord> &bankbook);

struct TBankbookRange
{
    TBankbookRecord From;
    TBankbookRecord To;
};

// Every account with a bank line up to the date, with its balance; the range compares account codes.
TReportSql BankbookSummaryStatement(const QDate &asOf, const TBankbookRange &range);
TReportDescriptor BankbookSummaryReport(const std::shared_ptr<TBankbookRange> &range);
