#pragma once

#include "base/Currency.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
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

// The cash and bank rows (payment, transacttype 201, 202 and 211 to 215) summed by kind, account (refid),
// receiving account (refid2), both 0 where missing, and whether a voucher wrote them (transactid > 0).
struct TPaymentSum
{
    int Type = 0;
    int Ref = 0;
    int Ref2 = 0;
    bool Posted = false;
    Currency Amount;
};
QList<TPaymentSum> PaymentSums(const QString &ymd, bool through);

// Cash in hand: cash receipts less payments, and bank withdrawals less deposits of vouchers (the opening
// bank rows are no cash movements). Banks: each bank account's balance, by its pkid, deposits and transfers
// in less withdrawals and transfers out. Both from one read of the cash and bank rows.
struct TCashAndBanks
{
    Currency Cash;
    QHash<int, Currency> Banks;
};
TCashAndBanks CashAndBanks(const QList<TPaymentSum> &sums);
TCashAndBanks CashAndBanks(const QString &ymd, bool through);

// Each bank account's balance as its own statement counts it, by its pkid: deposits (211, 213) less
// withdrawals (212, 214) and transfers out (215) of the rows naming it first (refid), plus the transfers
// naming it as the receiving account (refid2).
QHash<int, Currency> BankbookStatementBalances(const QList<TPaymentSum> &sums);

// The balances of CashAndBanks' Banks as a statement of the columns bankbookid and balance (whole counts of
// 1/10000, to be read as a unit field or with FigureSumValue), one row for each bank account on file that has
// a bank row (211 to 215, naming it in either column) before (or through) the day, as a join of the accounts
// and their rows lists them.
QString BankBalancesSql(const QString &ymd, bool through);

// Sales by the date of their voucher: total price and tax.
std::pair<Currency, Currency> Sales(const QString &ymd, bool through);

// Other income and expenses, by the kind of their in/out account (acct 6 and 5).
std::pair<Currency, Currency> IncomeExpense(const QString &ymd, bool through);

// The stock movements whose key (skey) sorts before the given one, every item: stock value, and the values
// of those with a quantity in, with a quantity out and of the sales' lines (invtype 매출). Rows without a
// key count first, as the kept stock totals count them.
std::array<Currency, 4> StockValues(const QString &key);

// Each partner's receivable and payable balance before (or through) the day: a statement of the columns
// busipartid, credit (receivablec - receivabled) and debt (debtd - debtc), whole counts of 1/10000 (to be
// read as unit fields or with FigureSumValue), one row per partner with rows (summed per row in whole
// 1/10000, as the month totals sum them). It reads the kept months on the shorter side of the day: those
// before it, or the partners' totals over every month (partnertotal) less those after.
QString PartnerBalancesSql(const QString &ymd, bool through);
// The same for one partner: credit and debt.
std::pair<Currency, Currency> PartnerBalance(int partner, const QString &ymd, bool through);

// The receivable rows written by a voucher (receivepay joined to its transactlog row), before (or through)
// the day, by the voucher's employee in charge and partner: a statement of the columns inchargeid,
// busipartid and credit (receivablec - receivabled), as PartnerBalancesSql reads them.
QString SalesmanBalancesSql(const QString &ymd, bool through);
// The same summed by employee, read from the employees' own month totals: a statement of the columns
// inchargeid and credit.
QString EmployeeBalancesSql(const QString &ymd, bool through);
// The pairs of employee in charge and partner that have sales or sales returns (transacttype 10 and 30)
// at any date: a statement of the columns inchargeid and busipartid.
QString SalesmanPairsSql();
// The employees in charge of sales or sales returns at any date: a statement of the column inchargeid.
QString SalesEmployeesSql();

// The month totals computed again from the rows (part of KeptTables::Rebuild). beginTable, when given, is
// called before each month table with its position and the number of tables.
void Rebuild(const std::function<void(int table, int tables)> &beginTable = {});
// The rows where the month totals differ from what the rows of the books give, one line each ("table
// kept: ..." or "table from the rows: ..."); empty when they agree (part of KeptTables::Verify).
QStringList Differences();
// The month totals tables that lack a month of their rows (or, a table of totals over every month, are
// empty while it has rows): emptied or cut short past the triggers. Reads a few index entries a month.
QStringList MissingMonths();

} // namespace MonthTotals
