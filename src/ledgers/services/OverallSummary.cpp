#include "ledgers/services/OverallSummary.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/StockRun.h"

#include <QMap>

namespace {

// The sums the statement selects, null counting 0; all 0 when it fails, as QueryCurrencyDef has it.
QList<Currency> SumsOf(const TSQLStatement &st, int count)
{
    QList<Currency> sums(count);
    try {
        const auto q = OpenDataSet(st.GetText());
        if (!NextRow(*q))
            return sums;
        for (int i = 0; i < count; ++i) {
            const QVariant value = q->value(i);
            bool ok = value.isNull();
            if (!ok)
                sums[i] = Currency::fromVariant(value, &ok);
            if (!ok)
                return QList<Currency>(count);
        }
    } catch (const EDatabaseDamaged &) {
        throw;
    } catch (const std::exception &) {
        return QList<Currency>(count);
    }
    return sums;
}

// The statement of `count` sums with its ":cmp: :d:" made the "before" (< from) and the "after" (<= to)
// condition: a pair for each sum. The "after" sums are the "before" ones and the period's own, so that the
// years before the period are read once, not twice; a period that ends before it starts reads both.
QList<TFigurePair> PairsBy(const QString &sqlWithCompare, int count, const QDate &from, const QDate &to)
{
    const QString fromYmd = DateToYmd(from);
    const QString toYmd = DateToYmd(to);
    const auto sums = [&](const QString &compare) {
        QString sql = sqlWithCompare;
        sql.replace(QStringLiteral(":cmp: :d:"), compare);
        TSQLStatement st;
        st.AddLine(sql);
        st.SetString(QStringLiteral(":f:"), fromYmd);
        st.SetString(QStringLiteral(":t:"), toYmd);
        return SumsOf(st, count);
    };
    const QList<Currency> before = sums(QStringLiteral("< :f:"));
    const bool ordered = fromYmd <= toYmd;
    const QList<Currency> after =
        sums(ordered ? QStringLiteral("between :f: and :t:") : QStringLiteral("<= :t:"));
    QList<TFigurePair> pairs;
    for (int i = 0; i < count; ++i)
        pairs << TFigurePair{before[i], ordered ? before[i] + after[i] : after[i]};
    return pairs;
}

TFigurePair PairBy(const QString &sqlWithCompare, const QDate &from, const QDate &to)
{
    return PairsBy(sqlWithCompare, 1, from, to).front();
}

TFigurePair Minus(const TFigurePair &a, const TFigurePair &b)
{
    return {a.Before - b.Before, a.After - b.After};
}

TFigurePair Plus(const TFigurePair &a, const TFigurePair &b)
{
    return {a.Before + b.Before, a.After + b.After};
}

// Σ per account name of one kind (1 receivable: dr - cr; 2 payable: cr - dr), in name order; a name
// without rows on a side keeps 0 there.
QList<TAccountFigure> OtherAccounts(int accType, const QDate &from, const QDate &to)
{
    QStringList names;
    {
        TSQLStatement st;
        st.AddLine(
            QStringLiteral("select distinct accname from receivepay2 where acctype = :t: order by accname"));
        st.SetInt64(QStringLiteral(":t:"), accType);
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q))
            names << q->value(0).toString();
    }
    const QString amount = accType == 1 ? QStringLiteral("dr - cr") : QStringLiteral("cr - dr");
    auto sums = [&](const QString &condition, const QDate &first, const QDate &last) {
        QMap<QString, Currency> result;
        TSQLStatement st;
        st.AddLine(QStringLiteral("select accname, sum(") + amount +
                   QStringLiteral(") from receivepay2 where acctype = :t: and transactdate ") + condition +
                   QStringLiteral(" group by accname"));
        st.SetInt64(QStringLiteral(":t:"), accType);
        st.SetString(QStringLiteral(":f:"), DateToYmd(first));
        st.SetString(QStringLiteral(":d:"), DateToYmd(last));
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q))
            result.insert(q->value(0).toString(), Currency::fromVariant(q->value(1)));
        return result;
    };
    const QMap<QString, Currency> before = sums(QStringLiteral("< :d:"), from, from);
    // As in PairBy: the years before the period are read once.
    const bool ordered = DateToYmd(from) <= DateToYmd(to);
    const QMap<QString, Currency> after = ordered ? sums(QStringLiteral("between :f: and :d:"), from, to)
                                                  : sums(QStringLiteral("<= :d:"), to, to);
    QList<TAccountFigure> list;
    for (const QString &name : names) {
        const Currency first = before.value(name, Currency(0));
        const Currency last = after.value(name, Currency(0));
        list << TAccountFigure{name, first, ordered ? first + last : last};
    }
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
// the kept totals of every item: a few probes per item, whatever the years before. An empty date stands for
// today, as in the statements.
TStockValues StockValues(const QDate &date, bool through)
{
    const QDate day = QDate::fromString(DateToYmd(date), Qt::ISODate);
    TStockRun run;
    return through ? run.ValuesThrough(day) : run.ValuesBefore(day);
}

const TdmBLL &Bll()
{
    static TdmBLL own;
    return dmBLL ? *dmBLL : own;
}

} // namespace

TOverallFigures ComputeOverallSummary(const QDate &from, const QDate &to)
{
    TOverallFigures f;
    const TdmBLL &bll = Bll();

    // Cash and deposits.
    f.Cash = {bll.CashBalanceBefore(DateToYmd(from)), bll.CashBalanceBefore(DateToYmd(to.addDays(1)))};
    {
        const auto q = OpenDataSet(QStringLiteral("select pkid, bankname, accountnumber from bankbook"));
        while (NextRow(*q)) {
            const int id = q->value(0).toInt();
            TAccountFigure bank{q->value(1).toString() + QLatin1Char(',') + q->value(2).toString(),
                                bll.BankbookBalance(id, DateToYmd(from.addDays(-1))),
                                bll.BankbookBalance(id, DateToYmd(to))};
            f.Deposits.Before += bank.Before;
            f.Deposits.After += bank.After;
            if (bank.Before != Currency(0) || bank.After != Currency(0))
                f.Banks << bank;
        }
    }
    f.CashAll = Plus(f.Cash, f.Deposits);

    // Receivables and payables.
    // With the receipts and payments below: one pass over the rows for the four sums.
    const QList<TFigurePair> receivePay =
        PairsBy(QStringLiteral("select sum(receivablec - receivabled), sum(debtd - debtc), sum(receivabled), "
                               "sum(debtc) from receivepay where transactdate :cmp: :d:"),
                4, from, to);
    f.TradeReceivable = receivePay[0];
    f.TradePayable = receivePay[1];
    f.OtherReceivables = OtherAccounts(1, from, to);
    f.OtherPayables = OtherAccounts(2, from, to);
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
    const QString revenue =
        StockValueIncludeTax == 1 ? QStringLiteral("s.totalprice") : QStringLiteral("s.totalprice - s.tax");
    f.SalesRevenue = PairBy(QStringLiteral("select sum(") + revenue +
                                QStringLiteral(") from sale s join transactlog t on t.pkid = s.transactid "
                                               "where t.entered :cmp: :d:"),
                            from, to);
    f.CostOfSales = {-stockBefore.SaleValue, -stockAfter.SaleValue};
    f.GrossProfit = Minus(f.SalesRevenue, f.CostOfSales);

    // Receipts and payments.
    f.Receive = receivePay[2];
    f.Pay = receivePay[3];
    f.ReceivePay = Minus(f.Receive, f.Pay);

    // Income and expenses by the kind of their in/out account.
    const QList<TFigurePair> inout = PairsBy(
        QStringLiteral("select sum(case when a.acct = 6 then i.amount end), sum(case when a.acct = 5 then "
                       "i.amount end) from inout i join inoutaccount a on a.pkid = i.inoutaccountid where "
                       "i.transactdate :cmp: :d:"),
        2, from, to);
    f.Income = inout[0];
    f.Expense = inout[1];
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
    return FormatFloat(QStringLiteral(",0."), value.toDouble());
}

QString FormatChange(Currency value)
{
    if (value > Currency(0))
        return QStringLiteral("▲ ") + FormatWhole(value);
    if (value < Currency(0))
        return QStringLiteral("▼ ") + FormatWhole(-value);
    return FormatWhole(value);
}
