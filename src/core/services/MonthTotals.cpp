#include "services/MonthTotals.h"

#include "data/Dbacc.h"
#include "services/ReportTable.h"

#include <functional>
#include <vector>

namespace {

// A date text's month, as the month totals key it; dates shorter than a month are read from the rows.
constexpr int MonthLength = 7;
// A whole date, "yyyy-mm-dd".
constexpr int DateLength = 10;
// The cash and bank rows' kinds.
const QString PaymentKinds = QStringLiteral("(201, 202, 211, 212, 213, 214, 215)");

// A month as the totals key it; a row without a date counts in none (nothing sorts after '~' here).
QString MonthOf(const QString &date)
{
    return QStringLiteral("coalesce(substr(%1, 1, 7), '~')").arg(date);
}

// An amount in whole 1/10000, summed exactly.
QString Whole(const QString &amount)
{
    return FigureCountSql(QStringLiteral("coalesce(%1, 0)").arg(amount));
}

// A movement's stock value, and the same when it has a quantity in, a quantity out and is a sale's line, as
// the kept stock totals count them; `row` prefixes the columns.
QStringList StockParts(const QString &row)
{
    const QString value = Whole(row + QStringLiteral("stockvalue"));
    return {value, QStringLiteral("iif(coalesce(%1quantityin, 0) <> 0, %2, 0)").arg(row, value),
            QStringLiteral("iif(coalesce(%1quantityout, 0) <> 0, %2, 0)").arg(row, value),
            QStringLiteral("iif(coalesce(%1invtype = '매출', 0), %2, 0)").arg(row, value)};
}

// The parts each wrapped: "sum(%1)", "$s%1".
QString EachOf(const QStringList &parts, const QString &wrap)
{
    QStringList wrapped;
    for (const QString &part : parts)
        wrapped << QString(wrap).replace(QStringLiteral("%1"), part);
    return wrapped.join(QStringLiteral(", "));
}

// The amounts summed as the month totals sum them: each row's in whole 1/10000.
QString Sums(const QStringList &amounts)
{
    QStringList wholes;
    for (const QString &amount : amounts)
        wholes << Whole(amount);
    return EachOf(wholes, QStringLiteral("sum(%1)"));
}

// Rows of one source: the statement selecting its sums from the month totals ("month < :m:") and the one
// selecting the same columns from the rows, "%when" standing for the condition on the rows' date column.
struct TSource
{
    QString Kept;
    QString Rows;
    QString DateColumn;
};

// The condition on the rows' date column that the month totals before the day's month leave to the rows:
// the month's own rows up to the day (rows whose date starts with an earlier month sort before the month
// and the day, those of a later month after both); every row up to a day shorter than a month, which the
// month totals have no part in. ":m:" stands for the month, ":d:" for the day.
QString RowsWhen(const QString &dateColumn, const QString &ymd, bool through)
{
    const QString upToDay = dateColumn + (through ? QStringLiteral(" <= :d:") : QStringLiteral(" < :d:"));
    return ymd.size() >= MonthLength ? dateColumn + QStringLiteral(" >= :m: and ") + upToDay : upToDay;
}

// Calls `row` with each row of the sums before (or through) the day, first from the month totals, then
// from the rows of the day's month, both in whole 1/10000 rounded per row. `bind` sets further parameters.
void ReadSums(const TSource &source, const QString &ymd, bool through,
              const std::function<void(const QSqlQuery &)> &row,
              const std::function<void(TSQLStatement &)> &bind = {})
{
    const auto read = [&](const QString &sql) {
        TSQLStatement st;
        st.AddLine(sql);
        st.SetString(QStringLiteral(":m:"), ymd.left(MonthLength));
        st.SetString(QStringLiteral(":d:"), ymd);
        if (bind)
            bind(st);
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q))
            row(*q);
    };
    if (ymd.size() >= MonthLength)
        read(source.Kept);
    read(QString(source.Rows).replace(QStringLiteral("%when"), RowsWhen(source.DateColumn, ymd, through)));
}

Currency Amount(const QSqlQuery &q, int column)
{
    return Currency::fromRaw(q.value(column).toLongLong());
}

} // namespace

namespace MonthTotals {

namespace {

// The cash and bank rows' sums before (or through) the day, each row's amount in whole 1/10000: a statement
// of the columns transacttype, refid, refid2, posted and amount of every kind (`posted`), or of the bank
// rows (211 to 215) without posted.
QString PaymentBalancesSql(bool posted, const QString &ymd, bool through);

} // namespace

std::array<Currency, 4> ReceivePay(const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select sum(rc), sum(rd), sum(dc), sum(dd) from receivepaymonth where month < :m:"),
        QStringLiteral("select %1 from receivepay where %when")
            .arg(Sums({QStringLiteral("receivablec"), QStringLiteral("receivabled"), QStringLiteral("debtc"),
                       QStringLiteral("debtd")})),
        QStringLiteral("transactdate")};
    std::array<Currency, 4> sums;
    ReadSums(source, ymd, through, [&](const QSqlQuery &q) {
        for (int i = 0; i < 4; ++i)
            sums[i] += Amount(q, i);
    });
    return sums;
}

namespace {

// The account names compare as their column does: ASCII letters without case.
QString NameKey(const QString &name)
{
    QString key = name;
    for (QChar &c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

// The names of the accounts of the kind that have rows, at any date, in name order.
QStringList OtherAccountNames(int accType)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select accname from receivepay2month where acctype = :t: group by accname "
                              "having sum(cnt) > 0 order by accname"));
    st.SetInt64(QStringLiteral(":t:"), accType);
    QStringList names;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q))
        names << q->value(0).toString();
    return names;
}

} // namespace

QList<TAccountSums> OtherAccounts(int accType, const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select accname, sum(dr), sum(cr) from receivepay2month where acctype = :t: and "
                       "month < :m: group by accname"),
        QStringLiteral("select accname, %1 from receivepay2 where acctype = :t: and %when group by accname")
            .arg(Sums({QStringLiteral("dr"), QStringLiteral("cr")})),
        QStringLiteral("transactdate")};
    QHash<QString, std::pair<Currency, Currency>> sums;
    ReadSums(
        source, ymd, through,
        [&](const QSqlQuery &q) {
            auto &[dr, cr] = sums[NameKey(q.value(0).toString())];
            dr += Amount(q, 1);
            cr += Amount(q, 2);
        },
        [&](TSQLStatement &st) { st.SetInt64(QStringLiteral(":t:"), accType); });
    QList<TAccountSums> list;
    for (const QString &name : OtherAccountNames(accType)) {
        const auto [dr, cr] = sums.value(NameKey(name));
        list << TAccountSums{name, dr, cr};
    }
    return list;
}

QList<TPaymentSum> PaymentSums(const QString &ymd, bool through)
{
    QList<TPaymentSum> sums;
    const auto q = OpenDataSet(PaymentBalancesSql(true, ymd, through));
    while (NextRow(*q)) {
        sums << TPaymentSum{q->value(0).toInt(), q->value(1).toInt(), q->value(2).toInt(),
                            q->value(3).toBool(), Amount(*q, 4)};
    }
    return sums;
}

TCashAndBanks CashAndBanks(const QList<TPaymentSum> &sums)
{
    TCashAndBanks money;
    for (const TPaymentSum &sum : sums) {
        if (sum.Type == 201 || (sum.Type == 212 && sum.Posted))
            money.Cash += sum.Amount;
        else if (sum.Type == 202 || (sum.Type == 211 && sum.Posted))
            money.Cash -= sum.Amount;
        switch (sum.Type) {
        case 211:
        case 213:
        case 212:
        case 214: {
            // A deposit or withdrawal counts once for an account named in either column.
            const Currency amount = sum.Type == 211 || sum.Type == 213 ? sum.Amount : -sum.Amount;
            money.Banks[sum.Ref] += amount;
            if (sum.Ref2 != sum.Ref)
                money.Banks[sum.Ref2] += amount;
            break;
        }
        case 215:
            money.Banks[sum.Ref2] += sum.Amount;
            money.Banks[sum.Ref] -= sum.Amount;
            break;
        default:
            break;
        }
    }
    return money;
}

TCashAndBanks CashAndBanks(const QString &ymd, bool through)
{
    return CashAndBanks(PaymentSums(ymd, through));
}

QHash<int, Currency> BankbookStatementBalances(const QList<TPaymentSum> &sums)
{
    QHash<int, Currency> balances;
    for (const TPaymentSum &sum : sums) {
        if (sum.Type < 211 || sum.Type > 215)
            continue;
        balances[sum.Ref] += sum.Type == 211 || sum.Type == 213 ? sum.Amount : -sum.Amount;
        if (sum.Type == 215)
            balances[sum.Ref2] += sum.Amount;
    }
    return balances;
}

QString BankBalancesSql(const QString &ymd, bool through)
{
    // The bank rows by kind and accounts, before (or through) the day.
    const QString sums = PaymentBalancesSql(false, ymd, through);
    // An account has rows when one names it; the first row found settles it.
    const QString has =
        QStringLiteral("exists (select 1 from payment x where x.%1 = d.pkid and x.transacttype "
                       "between 211 and 215 and x.transactdate %2 :d:)")
            .arg(QStringLiteral("%1"), through ? QStringLiteral("<=") : QStringLiteral("<"));
    // A row counts for its account in when deposited, out when withdrawn or transferred from it; and once
    // more for the receiving account when that is another one, or in when it is a transfer.
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select d.pkid as bankbookid, coalesce(s.balance, 0) as balance from bankbook d "
                       "left join (select bankbookid, sum(amount) as balance from (select "
                       "refid as bankbookid, iif(transacttype in (211, 213), amount, -amount) as amount "
                       "from (%1) union all select refid2, iif(transacttype in (212, 214), -amount, "
                       "amount) from (%1) where refid2 <> refid or transacttype = 215) group by "
                       "bankbookid) s on s.bankbookid = d.pkid where %2 or %3")
            .arg(sums, has.arg(QStringLiteral("refid")), has.arg(QStringLiteral("refid2"))));
    st.SetString(QStringLiteral(":d:"), ymd);
    return st.GetText();
}

std::pair<Currency, Currency> Sales(const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select sum(total), sum(tax) from salemonth where month < :m:"),
        QStringLiteral("select %1 from sale s join transactlog t on t.pkid = s.transactid where %when")
            .arg(Sums({QStringLiteral("s.totalprice"), QStringLiteral("s.tax")})),
        QStringLiteral("t.entered")};
    std::pair<Currency, Currency> sums;
    ReadSums(source, ymd, through, [&](const QSqlQuery &q) {
        sums.first += Amount(q, 0);
        sums.second += Amount(q, 1);
    });
    return sums;
}

std::pair<Currency, Currency> IncomeExpense(const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select a.acct, sum(m.amount) from inoutmonth m join inoutaccount a on a.pkid = "
                       "m.inoutaccountid where a.acct in (5, 6) and m.month < :m: group by a.acct"),
        QStringLiteral("select a.acct, %1 from inout i join inoutaccount a on a.pkid = i.inoutaccountid "
                       "where a.acct in (5, 6) and %when group by a.acct")
            .arg(Sums({QStringLiteral("i.amount")})),
        QStringLiteral("i.transactdate")};
    std::pair<Currency, Currency> sums;
    ReadSums(source, ymd, through, [&](const QSqlQuery &q) {
        (q.value(0).toInt() == 6 ? sums.first : sums.second) += Amount(q, 1);
    });
    return sums;
}

std::array<Currency, 4> StockValues(const QString &key)
{
    static const TSource source{
        QStringLiteral("select sum(val), sum(vin), sum(vout), sum(sale) from stockmonth where month < :m:"),
        QStringLiteral("select ") + EachOf(StockParts(QString()), QStringLiteral("sum(%1)")) +
            QStringLiteral(" from inventorytrack where %when"),
        QStringLiteral("skey")};
    std::array<Currency, 4> sums;
    ReadSums(source, key, false, [&](const QSqlQuery &q) {
        for (int i = 0; i < 4; ++i)
            sums[i] += Amount(q, i);
    });
    return sums;
}

namespace {

// Whether the months after the day's month are fewer than those before it (as the receivable rows have
// them), so that a balance is the totals less the months after the day.
bool FewerMonthsAfter(const QString &month)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select coalesce(sum(month < :m:), 0), coalesce(sum(month > :m:), 0) from "
                              "receivepaymonth"));
    st.SetString(QStringLiteral(":m:"), month);
    const auto q = OpenDataSet(st.GetText());
    return NextRow(*q) && q->value(1).toLongLong() < q->value(0).toLongLong();
}

// The partner balance of a row: credit and debt in whole 1/10000; `sign` "-" for its part taken away.
QString PartnerParts(const QString &row, const QString &sign = QString())
{
    return QStringLiteral("%1(%2 - %3) as credit, %1(%4 - %5) as debt")
        .arg(sign, Whole(row + QStringLiteral("receivablec")), Whole(row + QStringLiteral("receivabled")),
             Whole(row + QStringLiteral("debtd")), Whole(row + QStringLiteral("debtc")));
}

QString SalesmanPart(const QString &row, const QString &sign = QString())
{
    return QStringLiteral("%1(%2 - %3) as credit")
        .arg(sign, Whole(row + QStringLiteral("receivablec")), Whole(row + QStringLiteral("receivabled")));
}

// The parts of a balance statement: the key columns, their sums, and the selects it is summed from.
struct TBalanceParts
{
    QString Keys;        // "busipartid"
    QString Sums;        // "sum(credit) as credit, ..."
    QString KeptBefore;  // the kept months before :m:
    QString RowsBefore;  // the rows of the day's month up to the day, "%cmp" for the comparison
    QString Totals;      // the totals over every month
    QString KeptAfter;   // the kept months after :m: (or from it), taken away, "%cmp" as below
    QString RowsAfter;   // the rows of the day's month after the day, taken away, "%cmp" as above
    QString RowsUpToDay; // every row up to the day, "%cmp" as above
};

QString BalanceSql(const TBalanceParts &parts, const QString &ymd, bool through)
{
    QStringList selects;
    if (ymd.size() < MonthLength) {
        selects << QString(parts.RowsUpToDay)
                       .replace(QStringLiteral("%cmp"), through ? QStringLiteral("<=") : QStringLiteral("<"));
    } else if (FewerMonthsAfter(ymd.left(MonthLength))) {
        // Early in its month a day has fewer of the month's rows before it than after it: the whole
        // month is taken away with the months after it and the rows up to the day added back.
        const bool early = ymd.size() >= DateLength && ymd.mid(8, 2).toInt() <= 15;
        selects << parts.Totals;
        if (early) {
            selects << QString(parts.KeptAfter).replace(QStringLiteral("%cmp"), QStringLiteral(">="))
                    << QString(parts.RowsBefore)
                           .replace(QStringLiteral("%cmp"),
                                    through ? QStringLiteral("<=") : QStringLiteral("<"));
        } else {
            selects << QString(parts.KeptAfter).replace(QStringLiteral("%cmp"), QStringLiteral(">"))
                    << QString(parts.RowsAfter)
                           .replace(QStringLiteral("%cmp"),
                                    through ? QStringLiteral(">") : QStringLiteral(">="));
        }
    } else {
        selects << parts.KeptBefore
                << QString(parts.RowsBefore)
                       .replace(QStringLiteral("%cmp"), through ? QStringLiteral("<=") : QStringLiteral("<"));
    }
    TSQLStatement st;
    st.AddLine(QStringLiteral("select %1, %2 from (%3) group by %1")
                   .arg(parts.Keys, parts.Sums, selects.join(QStringLiteral(" union all "))));
    st.SetString(QStringLiteral(":m:"), ymd.left(MonthLength));
    // Every date of the month sorts below the month followed by '~'.
    st.SetString(QStringLiteral(":mend:"), ymd.left(MonthLength) + QLatin1Char('~'));
    st.SetString(QStringLiteral(":d:"), ymd);
    return st.GetText();
}

} // namespace

QString PartnerBalancesSql(const QString &ymd, bool through)
{
    static const TBalanceParts parts{
        QStringLiteral("busipartid"), QStringLiteral("sum(credit) as credit, sum(debt) as debt"),
        QStringLiteral("select busipartid, credit, debt from partnermonth where month < :m:"),
        QStringLiteral("select coalesce(busipartid, 0) as busipartid, %1 from receivepay where transactdate "
                       ">= :m: and transactdate %cmp :d:")
            .arg(PartnerParts(QString())),
        // Not the partners' REAL totals: beyond 549,755,813,888 a double misses 1/10000.
        QStringLiteral("select busipartid, credit, debt from partnertotal"),
        QStringLiteral("select busipartid, -credit, -debt from partnermonth where month %cmp :m:"),
        QStringLiteral("select coalesce(busipartid, 0) as busipartid, %1 from receivepay where transactdate "
                       "%cmp :d: and transactdate < :mend:")
            .arg(PartnerParts(QString(), QStringLiteral("-"))),
        QStringLiteral("select coalesce(busipartid, 0) as busipartid, %1 from receivepay where transactdate "
                       "%cmp :d:")
            .arg(PartnerParts(QString()))};
    return BalanceSql(parts, ymd, through);
}

std::pair<Currency, Currency> PartnerBalance(int partner, const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select sum(credit), sum(debt) from partnermonth where busipartid = :p: and month < "
                       ":m:"),
        QStringLiteral("select sum(credit), sum(debt) from (select %1 from receivepay where busipartid = :p: "
                       "and %when)")
            .arg(PartnerParts(QString())),
        QStringLiteral("transactdate")};
    std::pair<Currency, Currency> sums;
    ReadSums(
        source, ymd, through,
        [&](const QSqlQuery &q) {
            sums.first += Amount(q, 0);
            sums.second += Amount(q, 1);
        },
        [&](TSQLStatement &st) { st.SetInt64(QStringLiteral(":p:"), partner); });
    return sums;
}

namespace {

// The balance parts of the receivable rows of vouchers by the keys given: the voucher's employee in charge
// (and partner), `rowKeys` as the rows give them; their kept months are in `months`, their totals over
// every month in `totals`.
TBalanceParts SalesmanParts(const QString &keys, const QString &rowKeys, const QString &months,
                            const QString &totals)
{
    const QString rows =
        QStringLiteral("select %1, %2 from receivepay r join transactlog t on t.pkid = r.transactid "
                       "where ")
            .arg(rowKeys);
    return {keys,
            QStringLiteral("sum(credit) as credit"),
            QStringLiteral("select %1, credit from %2 where month < :m:").arg(keys, months),
            rows.arg(SalesmanPart(QStringLiteral("r."))) +
                QStringLiteral("r.transactdate >= :m: and r.transactdate %cmp :d:"),
            totals,
            QStringLiteral("select %1, -credit from %2 where month %cmp :m:").arg(keys, months),
            rows.arg(SalesmanPart(QStringLiteral("r."), QStringLiteral("-"))) +
                QStringLiteral("r.transactdate %cmp :d: and r.transactdate < :mend:"),
            rows.arg(SalesmanPart(QStringLiteral("r."))) + QStringLiteral("r.transactdate %cmp :d:")};
}

} // namespace

QString SalesmanBalancesSql(const QString &ymd, bool through)
{
    static const TBalanceParts parts = SalesmanParts(
        QStringLiteral("inchargeid, busipartid"),
        QStringLiteral("coalesce(t.inchargeid, 0) as inchargeid, coalesce(t.busipartid, 0) as busipartid"),
        QStringLiteral("salesmanmonth"),
        QStringLiteral("select inchargeid, busipartid, credit from salesmantotal"));
    return BalanceSql(parts, ymd, through);
}

QString EmployeeBalancesSql(const QString &ymd, bool through)
{
    static const TBalanceParts parts = SalesmanParts(
        QStringLiteral("inchargeid"), QStringLiteral("coalesce(t.inchargeid, 0) as inchargeid"),
        QStringLiteral("employeemonth"), QStringLiteral("select inchargeid, credit from employeetotal"));
    return BalanceSql(parts, ymd, through);
}

QString SalesmanPairsSql()
{
    return QStringLiteral("select inchargeid, busipartid from salesmantotal where vouchers > 0");
}

QString SalesEmployeesSql()
{
    return QStringLiteral("select inchargeid from employeetotal where vouchers > 0");
}

namespace {

// The balance parts of the cash and bank rows of the kinds (`kinds` "in (...)") by the keys given, the
// rows' keys as `rowKeys` gives them.
TBalanceParts PaymentParts(const QString &keys, const QString &rowKeys, const QString &kinds)
{
    const QString rows = QStringLiteral("select %1, %2 as amount from payment where transacttype %3 and ")
                             .arg(rowKeys, QStringLiteral("%1"), kinds);
    const QString amount = Whole(QStringLiteral("amount"));
    // The kept months found by their month ("+"), not through every month of the kinds.
    return {keys,
            QStringLiteral("sum(amount) as amount"),
            QStringLiteral("select %1, amount from paymentmonth where +transacttype %2 and month < :m:")
                .arg(keys, kinds),
            rows.arg(amount) + QStringLiteral("transactdate >= :m: and transactdate %cmp :d:"),
            QStringLiteral("select %1, amount from paymenttotal where transacttype %2").arg(keys, kinds),
            QStringLiteral("select %1, -amount from paymentmonth where +transacttype %2 and month %cmp :m:")
                .arg(keys, kinds),
            rows.arg(QLatin1Char('-') + amount) +
                QStringLiteral("transactdate %cmp :d: and transactdate < :mend:"),
            rows.arg(amount) + QStringLiteral("transactdate %cmp :d:")};
}

QString PaymentBalancesSql(bool posted, const QString &ymd, bool through)
{
    static const TBalanceParts every = PaymentParts(
        QStringLiteral("transacttype, refid, refid2, posted"),
        QStringLiteral("transacttype, coalesce(refid, 0) as refid, coalesce(refid2, 0) as refid2, "
                       "coalesce(transactid, 0) > 0 as posted"),
        QStringLiteral("in ") + PaymentKinds);
    static const TBalanceParts banks = PaymentParts(
        QStringLiteral("transacttype, refid, refid2"),
        QStringLiteral("transacttype, coalesce(refid, 0) as refid, coalesce(refid2, 0) as refid2"),
        QStringLiteral("in (211, 212, 213, 214, 215)"));
    return BalanceSql(posted ? every : banks, ymd, through);
}

// One month totals table: its columns, the statement that computes its rows from the rows of the books
// (grouped as its keys compare, without case) and the condition of a row that counts (a row summed back
// to nothing is as good as none).
struct TMonthTable
{
    const char *Name;
    QString Columns;
    QString Computed;
    QString Counts;
};

// The receivable rows written by a voucher summed by the voucher's `keys` (its employee in charge, and
// partner) and month, as `name` keeps them.
TMonthTable VoucherMonthTable(const char *name, const QStringList &keys)
{
    QStringList columns;
    QStringList groups;
    for (const QString &key : keys) {
        columns << QStringLiteral("coalesce(t.%1, 0)").arg(key);
        groups << QString::number(groups.size() + 1);
    }
    return {name, keys.join(QStringLiteral(", ")) + QStringLiteral(", month, credit"),
            QStringLiteral("select %1, %2, sum(%3 - %4) from receivepay r join transactlog t on t.pkid = "
                           "r.transactid group by %5, %6")
                .arg(columns.join(QStringLiteral(", ")),
                     MonthOf(QStringLiteral("r.transactdate")) + QStringLiteral(" collate nocase"),
                     Whole(QStringLiteral("r.receivablec")), Whole(QStringLiteral("r.receivabled")),
                     groups.join(QStringLiteral(", ")), QString::number(keys.size() + 1)),
            QStringLiteral("credit")};
}

// The same over every month, with the number of sales and sales returns (transacttype 10 and 30) by the
// keys.
TMonthTable VoucherTotalTable(const char *name, const QStringList &keys)
{
    QStringList rowColumns;
    QStringList voucherColumns;
    QStringList groups;
    for (const QString &key : keys) {
        rowColumns << QStringLiteral("coalesce(t.%1, 0) as %1").arg(key);
        voucherColumns << QStringLiteral("coalesce(%1, 0)").arg(key);
        groups << QString::number(groups.size() + 1);
    }
    const QString columns = keys.join(QStringLiteral(", "));
    return {
        name, columns + QStringLiteral(", credit, vouchers"),
        QStringLiteral("select %1, sum(credit), sum(vouchers) from (select %2, sum(%3 - %4) as credit, 0 as "
                       "vouchers from receivepay r join transactlog t on t.pkid = r.transactid group by %5 "
                       "union all select %6, 0, count(*) from transactlog where transacttype in (10, 30) "
                       "group by %5) group by %5")
            .arg(columns, rowColumns.join(QStringLiteral(", ")), Whole(QStringLiteral("r.receivablec")),
                 Whole(QStringLiteral("r.receivabled")), groups.join(QStringLiteral(", ")),
                 voucherColumns.join(QStringLiteral(", "))),
        QStringLiteral("credit or vouchers")};
}

const std::vector<TMonthTable> &MonthTables()
{
    static const std::vector<TMonthTable> tables = [] {
        const QString month = MonthOf(QStringLiteral("transactdate")) + QStringLiteral(" collate nocase");
        const QString name = QStringLiteral("coalesce(accname, '') collate nocase");
        const QString partnerSums =
            QStringLiteral("sum(%1 - %2), sum(%3 - %4)")
                .arg(Whole(QStringLiteral("receivablec")), Whole(QStringLiteral("receivabled")),
                     Whole(QStringLiteral("debtd")), Whole(QStringLiteral("debtc")));
        return std::vector<TMonthTable>{
            {"receivepaymonth", QStringLiteral("month, rc, rd, dc, dd"),
             QStringLiteral("select %1, %2 from receivepay group by %1")
                 .arg(month, Sums({QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                   QStringLiteral("debtc"), QStringLiteral("debtd")})),
             QStringLiteral("rc or rd or dc or dd")},
            {"receivepay2month", QStringLiteral("acctype, accname, month, cnt, dr, cr"),
             QStringLiteral("select coalesce(acctype, 0), %1, %2, count(*), %3 from receivepay2 group by "
                            "coalesce(acctype, 0), %1, %2")
                 .arg(name, month, Sums({QStringLiteral("dr"), QStringLiteral("cr")})),
             QStringLiteral("cnt or dr or cr")},
            {"paymentmonth", QStringLiteral("transacttype, refid, refid2, posted, month, amount"),
             QStringLiteral(
                 "select transacttype, coalesce(refid, 0), coalesce(refid2, 0), coalesce(transactid, "
                 "0) > 0, %1, %2 from payment where transacttype in %3 group by transacttype, "
                 "coalesce(refid, 0), coalesce(refid2, 0), coalesce(transactid, 0) > 0, %1")
                 .arg(month, Sums({QStringLiteral("amount")}), PaymentKinds),
             QStringLiteral("amount")},
            {"paymenttotal", QStringLiteral("transacttype, refid, refid2, posted, amount"),
             QStringLiteral(
                 "select transacttype, coalesce(refid, 0), coalesce(refid2, 0), coalesce(transactid, "
                 "0) > 0, %1 from payment where transacttype in %2 group by 1, 2, 3, 4")
                 .arg(Sums({QStringLiteral("amount")}), PaymentKinds),
             QStringLiteral("amount")},
            {"inoutmonth", QStringLiteral("inoutaccountid, month, amount"),
             QStringLiteral("select coalesce(inoutaccountid, 0), %1, %2 from inout group by "
                            "coalesce(inoutaccountid, 0), %1")
                 .arg(month, Sums({QStringLiteral("amount")})),
             QStringLiteral("amount")},
            {"salemonth", QStringLiteral("month, total, tax"),
             QStringLiteral(
                 "select %1, %2 from sale s join transactlog t on t.pkid = s.transactid group by %1")
                 .arg(MonthOf(QStringLiteral("t.entered")) + QStringLiteral(" collate nocase"),
                      Sums({QStringLiteral("s.totalprice"), QStringLiteral("s.tax")})),
             QStringLiteral("total or tax")},
            {"partnermonth", QStringLiteral("busipartid, month, credit, debt"),
             QStringLiteral(
                 "select coalesce(busipartid, 0), %1, %2 from receivepay group by coalesce(busipartid, "
                 "0), %1")
                 .arg(month, partnerSums),
             QStringLiteral("credit or debt")},
            {"partnertotal", QStringLiteral("busipartid, credit, debt"),
             QStringLiteral("select coalesce(busipartid, 0), %1 from receivepay group by 1").arg(partnerSums),
             QStringLiteral("credit or debt")},
            VoucherMonthTable("salesmanmonth", {QStringLiteral("inchargeid"), QStringLiteral("busipartid")}),
            VoucherTotalTable("salesmantotal", {QStringLiteral("inchargeid"), QStringLiteral("busipartid")}),
            VoucherMonthTable("employeemonth", {QStringLiteral("inchargeid")}),
            VoucherTotalTable("employeetotal", {QStringLiteral("inchargeid")}),
            {"stockmonth", QStringLiteral("month, val, vin, vout, sale"),
             QStringLiteral("select substr(coalesce(skey, ''), 1, 7) collate nocase, %1 from inventorytrack "
                            "group by 1")
                 .arg(EachOf(StockParts(QString()), QStringLiteral("sum(%1)"))),
             QStringLiteral("val or vin or vout or sale")},
        };
    }();
    return tables;
}

} // namespace

void Rebuild(const std::function<void(int table, int tables)> &beginTable)
{
    TTransaction transaction;
    const int count = int(MonthTables().size());
    for (int i = 0; i < count; ++i) {
        const TMonthTable &table = MonthTables()[std::size_t(i)];
        if (beginTable)
            beginTable(i, count);
        const QLatin1String name(table.Name);
        ExecQuery(QStringLiteral("delete from %1").arg(name));
        ExecQuery(QStringLiteral("insert into %1 (%2) %3").arg(name, table.Columns, table.Computed));
    }
    transaction.Commit();
}

QStringList Differences()
{
    QStringList differences;
    for (const TMonthTable &table : MonthTables()) {
        const QLatin1String name(table.Name);
        // The computed rows named as the table's columns: "c".
        const QString with = QStringLiteral("with c (%1) as (%2) ").arg(table.Columns, table.Computed);
        const QString kept =
            QStringLiteral("select %1 from %2 where %3").arg(table.Columns, name, table.Counts);
        const QString computed = QStringLiteral("select %1 from c where %2").arg(table.Columns, table.Counts);
        const auto add = [&](const QString &sql, const QString &side) {
            const auto q = OpenDataSet(sql);
            while (NextRow(*q)) {
                QStringList values;
                for (int i = 0; q->value(i).isValid(); ++i)
                    values << q->value(i).toString();
                differences << QStringLiteral("%1 %2: %3").arg(name, side, values.join(QLatin1Char('|')));
            }
        };
        add(with + kept + QStringLiteral(" except ") + computed, QStringLiteral("kept"));
        add(with + computed + QStringLiteral(" except ") + kept, QStringLiteral("from the rows"));
    }
    return differences;
}

namespace {

// Where a month totals table takes its rows from: the table of the rows, their date column (an index on it
// leads from one month to the next) and the condition on a row that counts (empty: every row). A table of
// totals over every month has no date column.
struct TMonthSource
{
    const char *Kept;
    const char *Rows;
    const char *Date;
    const char *Counts;
};

// The vouchers' receivable rows, which the salesmen's and employees' totals count.
const char VoucherRow[] = "exists (select 1 from transactlog t where t.pkid = r.transactid)";
const char CashOrBank[] = "r.transacttype in (201, 202, 211, 212, 213, 214, 215)";

const TMonthSource MonthSources[] = {
    {"receivepaymonth", "receivepay", "transactdate", ""},
    {"receivepay2month", "receivepay2", "transactdate", ""},
    {"paymentmonth", "payment", "transactdate", CashOrBank},
    {"paymenttotal", "payment", nullptr, CashOrBank},
    {"inoutmonth", "inout", "transactdate", ""},
    {"stockmonth", "inventorytrack", "skey", ""},
    {"salemonth", "transactlog", "entered", "exists (select 1 from sale s where s.transactid = r.pkid)"},
    {"partnermonth", "receivepay", "transactdate", ""},
    {"partnertotal", "receivepay", nullptr, ""},
    {"salesmanmonth", "receivepay", "transactdate", VoucherRow},
    {"salesmantotal", "receivepay", nullptr, VoucherRow},
    {"employeemonth", "receivepay", "transactdate", VoucherRow},
    {"employeetotal", "receivepay", nullptr, VoucherRow},
};

// The first month of the rows (alias r) that the kept table lacks, as a statement of one column; none when
// it has them all. The months of the rows are stepped through the date column's index, one probe each;
// nothing sorts after a month's dates below the month followed by the greatest character (a date of
// bytes that are no text could: the steps are bounded).
QString MissingMonthSql(const TMonthSource &source)
{
    const QString counts =
        *source.Counts ? QStringLiteral(" and ") + QLatin1String(source.Counts) : QString();
    // The stock movements' month is that of their key, '' without one; the other rows' '~' without a date.
    const QString undated =
        QLatin1String(source.Date) == QLatin1String("skey") ? QStringLiteral("''") : QStringLiteral("'~'");
    return QStringLiteral(
               "with recursive s(month, n) as (\n"
               "  select (select substr(min(r.%2), 1, 7) from %1 r where r.%2 is not null%3), 0\n"
               "  union all select (select substr(min(r.%2), 1, 7) from %1 r\n"
               "    where r.%2 >= s.month || char(1114111)%3), n + 1 from s\n"
               "  where s.month is not null and n < 100000)\n"
               "select month from s where month is not null and not exists (select 1 from %4 k where "
               "k.month = s.month)\n"
               "union all select %5 where exists (select 1 from %1 r where r.%2 is null%3)\n"
               "  and not exists (select 1 from %4 k where k.month = %5)\n"
               "limit 1")
        .arg(QLatin1String(source.Rows), QLatin1String(source.Date), counts, QLatin1String(source.Kept),
             undated);
}

} // namespace

QStringList MissingMonths()
{
    QStringList missing;
    for (const TMonthSource &source : MonthSources) {
        const QString counts =
            *source.Counts ? QStringLiteral(" where ") + QLatin1String(source.Counts) : QString();
        const QString sql =
            source.Date
                ? MissingMonthSql(source)
                : QStringLiteral("select 1 where exists (select 1 from %1 r%2) and not exists (select "
                                 "1 from %3)")
                      .arg(QLatin1String(source.Rows), counts, QLatin1String(source.Kept));
        const auto q = OpenDataSet(sql);
        if (NextRow(*q))
            missing << QLatin1String(source.Kept);
    }
    return missing;
}

} // namespace MonthTotals
