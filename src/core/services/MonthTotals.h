#pragma once

#include "base/Currency.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

// Sums of the money rows and stock movements dated before a day (or through it), read from the month
// totals the triggers keep for the whole months before the day's month and from the rows of the day's own
// month: a balance at a date costs its month, not the years before it. `ymd` is a date as the rows keep it
// ("yyyy-MM-dd"); `through` counts the day itself. The sums are those of the statements over every row,
// each row's amount rounded to whole 1/10000 on both sides, exactly. A failing statement throws
// EDatabaseError.
namespace MonthTotals {

// receivepay: receivablec, receivabled, debtc, debtd.
std::array<Currency, 4> ReceivePay(const QString &ymd, bool through);

// receivepay2 of one kind (1 receivable, 2 payable): every account name that has rows at any date, in
// name order, with its sums.
struct TAccountSums
{
    QString Name;
    Currency Dr;
    Currency Cr;
};
QList<TAccountSums> OtherAccounts(int accType, const QString &ymd, bool through);

// Cash in hand: cash receipts less payments, and bank withdrawals less deposits of vouchers (the opening
// bank rows are no cash movements). Banks: each bank account's balance, by its pkid, deposits and transfers
// in less withdrawals and transfers out. Both from one read of the cash and bank rows.
struct TCashAndBanks
{
    Currency Cash;
    QHash<int, Currency> Banks;
};
TCashAndBanks CashAndBanks(const QString &ymd, bool through);

// Sales by the date of their voucher: total price and tax.
std::pair<Currency, Currency> Sales(const QString &ymd, bool through);

// Other income and expenses, by the kind of their in/out account (acct 6 and 5).
std::pair<Currency, Currency> IncomeExpense(const QString &ymd, bool through);

// The stock movements whose key (skey) sorts before the given one, every item: stock value, and the values
// of those with a quantity in, with a quantity out and of the sales' lines (invtype 매출). Rows without a
// key count first, as the kept stock totals count them.
std::array<Currency, 4> StockValues(const QString &key);

// The month totals computed again from the rows (part of KeptTables::Rebuild).
void Rebuild();
// The rows where the month totals differ from what the rows of the books give, one line each ("table
// kept: ..." or "table from the rows: ..."); empty when they agree (part of KeptTables::Verify).
QStringList Differences();

} // namespace MonthTotals
