#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// The overall business summary "종합업무현황" (990101): the position before the period, at its end, and
// the activity between. Reads only.

inline constexpr int OverallSummaryCode = 990101;

// One figure before the period (dated before its first day) and after it (up to its last day).
struct TFigurePair
{
    Currency Before;
    Currency After;
    Currency Within() const { return After - Before; }
};

// A bank account or an other-receivable/payable account with its two balances.
struct TAccountFigure
{
    QString Label;
    Currency Before;
    Currency After;
    Currency Change() const { return After - Before; }
};

struct TOverallFigures
{
    // Position.
    TFigurePair Cash, Deposits, CashAll;
    TFigurePair TradeReceivable, TradePayable, Receivables, Payables, ReceivePayBalance;
    TFigurePair Stock;
    QList<TAccountFigure> Banks, OtherReceivables, OtherPayables;
    // Activity.
    TFigurePair SalesRevenue, CostOfSales, GrossProfit;
    TFigurePair Receive, Pay, ReceivePay;
    TFigurePair Receive2, Pay2, ReceivePay2;
    TFigurePair Income, Expense, IncomeExpense;
    TFigurePair InvIn, InvOut, Inv;
    TFigurePair NetIncome;
    // "종합지수" = cash and deposits + receivables - payables + stock.
    TFigurePair Index;
};

// Every figure of the period; a failing statement throws EDatabaseError.
TOverallFigures ComputeOverallSummary(const QDate &from, const QDate &to);

// "2024-03-10  부터  2024-03-12  까지".
QString OverallPeriodText(const QDate &from, const QDate &to);
// The composite index's title: "2024-03-10 이전 종합지수" before the period, "2024-03-12 현재 종합지수" at
// its end.
QString IndexBeforeTitle(const QDate &from);
QString IndexAfterTitle(const QDate &to);

// Whole numbers with thousands separators.
QString FormatWhole(Currency value);
// "▲ 1,500", "0", "▼ 1,500": the arrow follows the value, not its rounded text.
QString FormatChange(Currency value);
