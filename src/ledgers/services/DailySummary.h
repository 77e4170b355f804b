#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// The daily summaries "일계표(요약)" (990102) and "일계표(상세)" (990104): one day of business and the
// position at its end, as figures and as the HTML page the windows show. Read only.

inline constexpr int DailySummary2Code = 990102;
inline constexpr int DailySummary3Code = 990104;

// The position at the end of the day: every row dated on or before it.
struct TDailyAssets
{
    Currency Cash;
    Currency Deposits;
    Currency Receivables;      // "미수금"
    Currency Payables;         // "미지급금"
    Currency OtherReceivables; // "기타채권"
    Currency OtherPayables;    // "기타채무"
};
TDailyAssets ComputeDailyAssets(const QDate &day);

// One row of the brief page as shown: texts, empty where the row has nothing.
struct TBriefRow
{
    QString Name;
    QString Amount;
    QString Paid;
};

// The brief summary: the four largest entries of each list, the rest folded into "(기타)".
struct TDailyBrief
{
    QDate Day;
    TDailyAssets Assets;
    std::array<TBriefRow, 6> Sales, Purchases; // rows 0-3, "(기타)", "합계"
    std::array<TBriefRow, 6> Receipts, Payments;
    std::array<TBriefRow, 5> OtherReceipts, OtherExpenses, Banks;
    Currency SalesTotal, SalesPaid, PurchaseTotal, PurchasePaid;
    Currency ReceiptsTotal, PaymentsTotal, OtherReceiptsTotal, OtherExpensesTotal;
};

// A voucher of the day; Paid stays 0 for receipts and payments and for vouchers without payment lines.
struct TDailyVoucher
{
    qint64 PKId = 0;
    QString ShortName;
    Currency Amount;
    Currency Paid;
    QString Remark;
};

// The day's in/out rows of one account and voucher remark.
struct TDailyAccount
{
    QString Name;
    Currency Amount;
    QString Remark;
};

// A bank account: its balance at the end of the day and what came in and went out on the day.
struct TDailyBank
{
    QString BankName;
    QString AccountNumber;
    Currency Balance;
    Currency InToday;
    Currency OutToday;
    QString Label() const { return BankName + QLatin1Char(' ') + AccountNumber; }
};

// The detailed summary: every voucher and account of the day.
struct TDailyDetail
{
    QDate Day;
    TDailyAssets Assets;
    QList<TDailyVoucher> Sales, Purchases, Receipts, Payments;
    QList<TDailyAccount> OtherReceipts, OtherExpenses;
    QList<TDailyBank> Banks;
    Currency SalesTotal, SalesPaid, PurchaseTotal, PurchasePaid;
    Currency ReceiptsTotal, PaymentsTotal, OtherReceiptsTotal, OtherExpensesTotal, BankTotal;
};

// Every figure of the day; a failing list statement throws EDatabaseError.
TDailyBrief ComputeDailyBrief(const QDate &day);
TDailyDetail ComputeDailyDetail(const QDate &day);

// The pages the windows load into their viewers; every stored text is escaped.
QString DailySummaryHtml(const TDailyBrief &brief);
QString DailySummary3Html(const TDailyDetail &detail);
