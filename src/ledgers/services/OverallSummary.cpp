#include "ledgers/services/OverallSummary.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/MonthTotals.h"
#include "services/Options.h"
#include "services/StockRun.h"

#include <QHash>

#include <array>

namespace {

TFigurePair Minus(const TFigurePair &a, const TFigurePair &b)
{
    return {a.Before - b.Before, a.After - b.After};
}

TFigurePair Plus(const TFigurePair &a, const TFigurePair &b)
{
    return {a.Before + b.Before, a.After + b.After};
}

// Per account name of one kind (1 receivable: dr - cr; 2 payable: cr - dr), in name order; every name with
// rows at any date is listed.
QList<TAccountFigure> OtherAccounts(int accType, const QString &before, const QString &through)
{
    const auto balance = [accType](const MonthTotals::TAccountSums &sums) {
        return accType == 1 ? sums.Dr - sums.Cr : sums.Cr - sums.Dr;
    };
    const QList<MonthTotals::TAccountSums> first = MonthTotals::OtherAccounts(accType, before, false);
    const QList<MonthTotals::TAccountSums> last = MonthTotals::OtherAccounts(accType, through, true);
    // Two reads of the names: one written between them starts at 0.
    QHash<QString, Currency> firstBalance;
    for (const MonthTotals::TAccountSums &sums : first)
        firstBalance.insert(sums.Name, balance(sums));
    QList<TAccountFigure> list;
    for (const MonthTotals::TAccountSums &sums : last)
        list << TAccountFigure{sums.Name, firstBalance.value(sums.Name), balance(sums)};
    return list;
}

Currency Total(const QList<TAccountFigure> &list, bool after)
{
    Currency sum;
    for (const TAccountFigure &account : list)
        sum += after ? account.After : account.Before;
    return sum;
}

// The value of the whole stock and of the movements in, out and of sales before or through the date, from
// the month totals. An empty date stands for today, as in the statements.
TStockValues StockValues(const QDate &date, bool through)
{
    const QDate day = QDate::fromString(DateToYmd(date), Qt::ISODate);
    TStockRun run;
    return through ? run.ValuesThrough(day) : run.ValuesBefore(day);
}

} // namespace

TOverallFigures ComputeOverallSummary(const QDate &from, const QDate &to)
{
    TOverallFigures f;
    // "Before" counts the rows dated before the first day, "after" those through the last.
    const QString fromYmd = DateToYmd(from);
    const QString toYmd = DateToYmd(to);

    // Cash and deposits, both from one read of the cash and bank rows at each end.
    const MonthTotals::TCashAndBanks moneyBefore = MonthTotals::CashAndBanks(fromYmd, false);
    const MonthTotals::TCashAndBanks moneyAfter = MonthTotals::CashAndBanks(toYmd, true);
    f.Cash = {moneyBefore.Cash, moneyAfter.Cash};
    {
        const auto q = OpenDataSet(QStringLiteral("select pkid, bankname, accountnumber from bankbook"));
        while (NextRow(*q)) {
            const int id = q->value(0).toInt();
            TAccountFigure bank{q->value(1).toString() + QLatin1Char(',') + q->value(2).toString(),
                                moneyBefore.Banks.value(id), moneyAfter.Banks.value(id)};
            f.Deposits.Before += bank.Before;
            f.Deposits.After += bank.After;
            if (bank.Before != Currency(0) || bank.After != Currency(0))
                f.Banks << bank;
        }
    }
    f.CashAll = Plus(f.Cash, f.Deposits);

    // Receivables and payables, and with them the receipts and payments below.
    const std::array<Currency, 4> rpBefore = MonthTotals::ReceivePay(fromYmd, false);
    const std::array<Currency, 4> rpAfter = MonthTotals::ReceivePay(toYmd, true);
    // receivablec, receivabled, debtc, debtd
    const auto receivePay = [&](auto figure) { return TFigurePair{figure(rpBefore), figure(rpAfter)}; };
    f.TradeReceivable = receivePay([](const auto &s) { return s[0] - s[1]; });
    f.TradePayable = receivePay([](const auto &s) { return s[3] - s[2]; });
    f.OtherReceivables = OtherAccounts(1, fromYmd, toYmd);
    f.OtherPayables = OtherAccounts(2, fromYmd, toYmd);
    f.Receive2 = {Total(f.OtherReceivables, false), Total(f.OtherReceivables, true)};
    f.Pay2 = {Total(f.OtherPayables, false), Total(f.OtherPayables, true)};
    f.ReceivePay2 = Minus(f.Receive2, f.Pay2);
    f.Receivables = Plus(f.TradeReceivable, f.Receive2);
    f.Payables = Plus(f.TradePayable, f.Pay2);
    f.ReceivePayBalance = Minus(f.Receivables, f.Payables);

    // Stock value, and below the cost of sales and the stock in and out: the sales' lines are dated as their
    // voucher.
    const TStockValues stockBefore = StockValues(from, false);
    const TStockValues stockAfter = StockValues(to, true);
    f.Stock = {stockBefore.Value, stockAfter.Value};

    // Sales profit, by the date of the sale voucher.
    const auto revenue = [](const std::pair<Currency, Currency> &sales) {
        return StockValueIncludeTax == 1 ? sales.first : sales.first - sales.second;
    };
    f.SalesRevenue = {revenue(MonthTotals::Sales(fromYmd, false)), revenue(MonthTotals::Sales(toYmd, true))};
    f.CostOfSales = {-stockBefore.SaleValue, -stockAfter.SaleValue};
    f.GrossProfit = Minus(f.SalesRevenue, f.CostOfSales);

    // Receipts and payments.
    f.Receive = receivePay([](const auto &s) { return s[1]; });
    f.Pay = receivePay([](const auto &s) { return s[2]; });
    f.ReceivePay = Minus(f.Receive, f.Pay);

    // Income and expenses by the kind of their in/out account.
    const std::pair<Currency, Currency> inoutBefore = MonthTotals::IncomeExpense(fromYmd, false);
    const std::pair<Currency, Currency> inoutAfter = MonthTotals::IncomeExpense(toYmd, true);
    f.Income = {inoutBefore.first, inoutAfter.first};
    f.Expense = {inoutBefore.second, inoutAfter.second};
    f.IncomeExpense = Minus(f.Income, f.Expense);

    // Stock in and out.
    f.InvIn = {stockBefore.ValueIn, stockAfter.ValueIn};
    f.InvOut = {-stockBefore.ValueOut, -stockAfter.ValueOut};
    f.Inv = Minus(f.InvIn, f.InvOut);

    f.NetIncome = Plus(f.GrossProfit, f.IncomeExpense);
    f.Index = Plus(Plus(f.CashAll, f.ReceivePayBalance), f.Stock);
    return f;
}

QString FormatWhole(Currency value)
{
    return FormatFigure(QStringLiteral(",0."), value);
}

QString OverallPeriodText(const QDate &from, const QDate &to)
{
    const QString ymd = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("%1  부터  %2  까지").arg(from.toString(ymd), to.toString(ymd));
}

QString IndexBeforeTitle(const QDate &from)
{
    return QStringLiteral("%1 이전 종합지수").arg(from.toString(QStringLiteral("yyyy-MM-dd")));
}

QString IndexAfterTitle(const QDate &to)
{
    return QStringLiteral("%1 현재 종합지수").arg(to.toString(QStringLiteral("yyyy-MM-dd")));
}

QString FormatChange(Currency value)
{
    if (value > Currency(0))
        return QStringLiteral("▲ ") + FormatWhole(value);
    if (value < Currency(0))
        return QStringLiteral("▼ ") + FormatWhole(-value);
    return FormatWhole(value);
}
