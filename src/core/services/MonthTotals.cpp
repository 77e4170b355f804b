#include "services/MonthTotals.h"

#include "data/Dbacc.h"

#include <functional>

namespace {

// A date text's month, as the month totals key it; dates shorter than a month are read from the rows.
constexpr int MonthLength = 7;
// The month totals' tables.
const char *const Tables[] = {"receivepaymonth", "receivepay2month", "paymentmonth",
                              "inoutmonth",      "salemonth",        "stockmonth"};
// The cash and bank rows' kinds.
const QString PaymentKinds = QStringLiteral("(201, 202, 211, 212, 213, 214, 215)");

// Rows of one source: the statement selecting its sums from the month totals ("month < :m:") and the one
// selecting the same columns from the rows, "%when" standing for the condition on the rows' date column.
struct TSource
{
    QString Kept;
    QString Rows;
    QString DateColumn;
};

// Calls `row` with each row of the sums before (or through) the day, first from the month totals (whole
// 1/10000), then from the rows of the day's month (amounts as stored). `bind` sets further parameters.
void ReadSums(const TSource &source, const QString &ymd, bool through,
              const std::function<void(const QSqlQuery &, bool kept)> &row,
              const std::function<void(TSQLStatement &)> &bind = {})
{
    const QString compare = through ? QStringLiteral("<=") : QStringLiteral("<");
    const auto read = [&](const QString &sql, bool kept) {
        TSQLStatement st;
        st.AddLine(sql);
        st.SetString(QStringLiteral(":m:"), ymd.left(MonthLength));
        st.SetString(QStringLiteral(":d:"), ymd);
        if (bind)
            bind(st);
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q))
            row(*q, kept);
    };
    // A day in a month: the months before it, then the month's own rows up to the day. Rows whose date
    // starts with an earlier month sort before the month and the day, those of a later month after both.
    const QString upToDay = source.DateColumn + QLatin1Char(' ') + compare + QStringLiteral(" :d:");
    if (ymd.size() >= MonthLength) {
        read(source.Kept, true);
        read(QString(source.Rows)
                 .replace(QStringLiteral("%when"),
                          source.DateColumn + QStringLiteral(" >= :m: and ") + upToDay),
             false);
    } else {
        read(QString(source.Rows).replace(QStringLiteral("%when"), upToDay), false);
    }
}

Currency Amount(const QSqlQuery &q, int column, bool kept)
{
    const QVariant value = q.value(column);
    if (value.isNull())
        return {};
    return kept ? Currency::fromRaw(value.toLongLong()) : Currency::fromVariant(value);
}

} // namespace

namespace MonthTotals {

std::array<Currency, 4> ReceivePay(const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select sum(rc), sum(rd), sum(dc), sum(dd) from receivepaymonth where month < :m:"),
        QStringLiteral("select sum(receivablec), sum(receivabled), sum(debtc), sum(debtd) from "
                       "receivepay where %when"),
        QStringLiteral("transactdate")};
    std::array<Currency, 4> sums;
    ReadSums(source, ymd, through, [&](const QSqlQuery &q, bool kept) {
        for (int i = 0; i < 4; ++i)
            sums[i] += Amount(q, i, kept);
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
        QStringLiteral("select accname, sum(dr), sum(cr) from receivepay2 where acctype = :t: and %when "
                       "group by accname"),
        QStringLiteral("transactdate")};
    QHash<QString, std::pair<Currency, Currency>> sums;
    ReadSums(
        source, ymd, through,
        [&](const QSqlQuery &q, bool kept) {
            auto &[dr, cr] = sums[NameKey(q.value(0).toString())];
            dr += Amount(q, 1, kept);
            cr += Amount(q, 2, kept);
        },
        [&](TSQLStatement &st) { st.SetInt64(QStringLiteral(":t:"), accType); });
    QList<TAccountSums> list;
    for (const QString &name : OtherAccountNames(accType)) {
        const auto [dr, cr] = sums.value(NameKey(name));
        list << TAccountSums{name, dr, cr};
    }
    return list;
}

namespace {

// The cash and bank rows' sums by kind, account, receiving account and whether a voucher wrote them.
struct TPaymentSum
{
    int Type = 0;
    int Ref = 0;
    int Ref2 = 0;
    bool Posted = false;
    Currency Amount;
};

QList<TPaymentSum> PaymentSums(const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select transacttype, refid, refid2, posted, sum(amount) from paymentmonth where "
                       "month < :m: group by transacttype, refid, refid2, posted"),
        QStringLiteral("select transacttype, coalesce(refid, 0), coalesce(refid2, 0), "
                       "coalesce(transactid, 0) > 0, sum(amount) from payment where transacttype in ") +
            PaymentKinds + QStringLiteral(" and %when group by 1, 2, 3, 4"),
        QStringLiteral("transactdate")};
    QList<TPaymentSum> sums;
    ReadSums(source, ymd, through, [&](const QSqlQuery &q, bool kept) {
        sums << TPaymentSum{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toBool(),
                            Amount(q, 4, kept)};
    });
    return sums;
}

} // namespace

TCashAndBanks CashAndBanks(const QString &ymd, bool through)
{
    TCashAndBanks money;
    for (const TPaymentSum &sum : PaymentSums(ymd, through)) {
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

std::pair<Currency, Currency> Sales(const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select sum(total), sum(tax) from salemonth where month < :m:"),
        QStringLiteral("select sum(s.totalprice), sum(s.tax) from sale s join transactlog t on t.pkid = "
                       "s.transactid where %when"),
        QStringLiteral("t.entered")};
    std::pair<Currency, Currency> sums;
    ReadSums(source, ymd, through, [&](const QSqlQuery &q, bool kept) {
        sums.first += Amount(q, 0, kept);
        sums.second += Amount(q, 1, kept);
    });
    return sums;
}

std::pair<Currency, Currency> IncomeExpense(const QString &ymd, bool through)
{
    static const TSource source{
        QStringLiteral("select a.acct, sum(m.amount) from inoutmonth m join inoutaccount a on a.pkid = "
                       "m.inoutaccountid where a.acct in (5, 6) and m.month < :m: group by a.acct"),
        QStringLiteral("select a.acct, sum(i.amount) from inout i join inoutaccount a on a.pkid = "
                       "i.inoutaccountid where a.acct in (5, 6) and %when group by a.acct"),
        QStringLiteral("i.transactdate")};
    std::pair<Currency, Currency> sums;
    ReadSums(source, ymd, through, [&](const QSqlQuery &q, bool kept) {
        (q.value(0).toInt() == 6 ? sums.first : sums.second) += Amount(q, 1, kept);
    });
    return sums;
}

namespace {

// A month as the totals key it; a row without a date counts in none (nothing sorts after '~' here).
QString MonthOf(const QString &date)
{
    return QStringLiteral("coalesce(substr(%1, 1, 7), '~')").arg(date);
}

// An amount in whole 1/10000, summed exactly.
QString Whole(const QString &amount)
{
    return QStringLiteral("cast(round(coalesce(%1, 0) * 10000) as integer)").arg(amount);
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

// An update that keeps a row in its month, when the table's rows mostly change so (the costing revalues
// movements all day): the month's sums move by the difference in one statement.
struct TInPlace
{
    QString SameMonth;
    QString Update;
};

// The triggers of one table: a row written adds its sums to its month's, a row taken away subtracts them,
// an update of a watched column does both (or, kept in its month, moves them in place). In `add`, "$r"
// stands for the row (new or old) and "$s" for the sign of its sums.
QStringList Triggers(const QString &table, const QString &watched, const QString &add,
                     const TInPlace &inPlace = {})
{
    const auto trigger = [&](const QString &name, const QString &event, const QStringList &body) {
        return QStringLiteral("CREATE TRIGGER tr_%1_month_%2 AFTER %3\nBEGIN\n").arg(table, name, event) +
               body.join(QString()) + QStringLiteral("END");
    };
    const auto adding = [&](const QStringList &rows) {
        QStringList body;
        for (const QString &row : rows) {
            body << QStringLiteral("  ") +
                        QString(add)
                            .replace(QStringLiteral("$r"), row)
                            .replace(QStringLiteral("$s"),
                                     row == QLatin1String("old") ? QStringLiteral("-") : QString()) +
                        QStringLiteral(";\n");
        }
        return body;
    };
    const QString update = QStringLiteral("UPDATE OF %1 ON %2").arg(watched, table);
    QStringList triggers{trigger(QStringLiteral("insert"), QStringLiteral("INSERT ON ") + table,
                                 adding({QStringLiteral("new")})),
                         trigger(QStringLiteral("delete"), QStringLiteral("DELETE ON ") + table,
                                 adding({QStringLiteral("old")}))};
    if (inPlace.SameMonth.isEmpty()) {
        triggers << trigger(QStringLiteral("update"), update,
                            adding({QStringLiteral("old"), QStringLiteral("new")}));
    } else {
        triggers << trigger(QStringLiteral("update"),
                            update + QStringLiteral("\n  WHEN ") + inPlace.SameMonth,
                            {QStringLiteral("  ") + inPlace.Update + QStringLiteral(";\n")})
                 << trigger(QStringLiteral("move"),
                            update + QStringLiteral("\n  WHEN NOT (%1)").arg(inPlace.SameMonth),
                            adding({QStringLiteral("old"), QStringLiteral("new")}));
    }
    return triggers;
}

// "a = a + excluded.a, ..." for the columns summed.
QString AddExcluded(const QStringList &columns)
{
    QStringList sets;
    for (const QString &column : columns)
        sets << QStringLiteral("%1 = %1 + excluded.%1").arg(column);
    return sets.join(QStringLiteral(", "));
}

} // namespace

QStringList Schema()
{
    const QString stockWatched = QStringLiteral("skey, stockvalue, quantityin, quantityout, invtype");
    const QString stockMonth = QStringLiteral("substr(coalesce(%1.skey, ''), 1, 7)");
    const QStringList stockSums{QStringLiteral("val"), QStringLiteral("vin"), QStringLiteral("vout"),
                                QStringLiteral("sale")};
    // A sale's sums into its voucher's month.
    const QString saleMonth =
        QStringLiteral(
            "INSERT INTO salemonth (month, total, tax)\n    %1\n    ON CONFLICT (month) DO UPDATE SET ") +
        AddExcluded({QStringLiteral("total"), QStringLiteral("tax")});
    QStringList inPlace;
    const QStringList newParts = StockParts(QStringLiteral("new."));
    const QStringList oldParts = StockParts(QStringLiteral("old."));
    for (qsizetype i = 0; i < stockSums.size(); ++i)
        inPlace << QStringLiteral("%1 = %1 + %2 - %3").arg(stockSums[i], newParts[i], oldParts[i]);
    return QStringList{
               QStringLiteral("CREATE TABLE receivepaymonth (\n"
                              "  month  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,\n"
                              "  rc     INTEGER NOT NULL,\n"
                              "  rd     INTEGER NOT NULL,\n"
                              "  dc     INTEGER NOT NULL,\n"
                              "  dd     INTEGER NOT NULL\n"
                              ") WITHOUT ROWID"),
               QStringLiteral("CREATE TABLE receivepay2month (\n"
                              "  acctype  INTEGER NOT NULL,\n"
                              "  accname  TEXT COLLATE NOCASE NOT NULL,\n"
                              "  month    TEXT COLLATE NOCASE NOT NULL,\n"
                              "  cnt      INTEGER NOT NULL,\n"
                              "  dr       INTEGER NOT NULL,\n"
                              "  cr       INTEGER NOT NULL,\n"
                              "  PRIMARY KEY (acctype, accname, month)\n"
                              ") WITHOUT ROWID"),
               QStringLiteral("CREATE TABLE paymentmonth (\n"
                              "  transacttype  INTEGER NOT NULL,\n"
                              "  refid         INTEGER NOT NULL,\n"
                              "  refid2        INTEGER NOT NULL,\n"
                              "  posted        INTEGER NOT NULL,\n"
                              "  month         TEXT COLLATE NOCASE NOT NULL,\n"
                              "  amount        INTEGER NOT NULL,\n"
                              "  PRIMARY KEY (transacttype, refid, refid2, posted, month)\n"
                              ") WITHOUT ROWID"),
               QStringLiteral("CREATE TABLE inoutmonth (\n"
                              "  inoutaccountid  INTEGER NOT NULL,\n"
                              "  month           TEXT COLLATE NOCASE NOT NULL,\n"
                              "  amount          INTEGER NOT NULL,\n"
                              "  PRIMARY KEY (inoutaccountid, month)\n"
                              ") WITHOUT ROWID"),
               QStringLiteral("CREATE TABLE stockmonth (\n"
                              "  month  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,\n"
                              "  val    INTEGER NOT NULL,\n"
                              "  vin    INTEGER NOT NULL,\n"
                              "  vout   INTEGER NOT NULL,\n"
                              "  sale   INTEGER NOT NULL\n"
                              ") WITHOUT ROWID"),
               QStringLiteral("CREATE TABLE salemonth (\n"
                              "  month  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,\n"
                              "  total  INTEGER NOT NULL,\n"
                              "  tax    INTEGER NOT NULL\n"
                              ") WITHOUT ROWID"),
           } +
           Triggers(
               QStringLiteral("receivepay"),
               QStringLiteral("transactdate, receivablec, receivabled, debtc, debtd"),
               QStringLiteral("INSERT INTO receivepaymonth (month, rc, rd, dc, dd) VALUES (%1, $s%2, $s%3, "
                              "$s%4, $s%5)\n    ON CONFLICT (month) DO UPDATE SET %6")
                   .arg(MonthOf(QStringLiteral("$r.transactdate")), Whole(QStringLiteral("$r.receivablec")),
                        Whole(QStringLiteral("$r.receivabled")), Whole(QStringLiteral("$r.debtc")),
                        Whole(QStringLiteral("$r.debtd")),
                        AddExcluded({QStringLiteral("rc"), QStringLiteral("rd"), QStringLiteral("dc"),
                                     QStringLiteral("dd")}))) +
           Triggers(
               QStringLiteral("receivepay2"), QStringLiteral("transactdate, acctype, accname, dr, cr"),
               QStringLiteral("INSERT INTO receivepay2month (acctype, accname, month, cnt, dr, cr)\n"
                              "    VALUES (coalesce($r.acctype, 0), coalesce($r.accname, ''), %1, $s1, "
                              "$s%2, $s%3)\n    ON CONFLICT (acctype, accname, month) DO UPDATE SET %4")
                   .arg(MonthOf(QStringLiteral("$r.transactdate")), Whole(QStringLiteral("$r.dr")),
                        Whole(QStringLiteral("$r.cr")),
                        AddExcluded({QStringLiteral("cnt"), QStringLiteral("dr"), QStringLiteral("cr")}))) +
           Triggers(
               QStringLiteral("payment"),
               QStringLiteral("transactdate, transacttype, transactid, amount, refid, refid2"),
               QStringLiteral("INSERT INTO paymentmonth (transacttype, refid, refid2, posted, month, "
                              "amount)\n    SELECT $r.transacttype, coalesce($r.refid, 0), "
                              "coalesce($r.refid2, 0), coalesce($r.transactid, 0) > 0, %1, $s%2\n"
                              "    WHERE $r.transacttype IN %3\n"
                              "    ON CONFLICT (transacttype, refid, refid2, posted, month) DO UPDATE SET %4")
                   .arg(MonthOf(QStringLiteral("$r.transactdate")), Whole(QStringLiteral("$r.amount")),
                        PaymentKinds, AddExcluded({QStringLiteral("amount")}))) +
           Triggers(QStringLiteral("inout"), QStringLiteral("transactdate, inoutaccountid, amount"),
                    QStringLiteral("INSERT INTO inoutmonth (inoutaccountid, month, amount)\n"
                                   "    VALUES (coalesce($r.inoutaccountid, 0), %1, $s%2)\n"
                                   "    ON CONFLICT (inoutaccountid, month) DO UPDATE SET %3")
                        .arg(MonthOf(QStringLiteral("$r.transactdate")), Whole(QStringLiteral("$r.amount")),
                             AddExcluded({QStringLiteral("amount")}))) +
           // A sale counts at its voucher's date: the sale's rows and the voucher's both move it.
           Triggers(QStringLiteral("sale"), QStringLiteral("transactid, totalprice, tax"),
                    saleMonth.arg(
                        QStringLiteral("SELECT %1, $s%2, $s%3 FROM transactlog WHERE pkid = $r.transactid")
                            .arg(MonthOf(QStringLiteral("entered")), Whole(QStringLiteral("$r.totalprice")),
                                 Whole(QStringLiteral("$r.tax"))))) +
           Triggers(
               QStringLiteral("transactlog"), QStringLiteral("pkid, entered"),
               saleMonth.arg(QStringLiteral("SELECT %1, $ssum(%2), $ssum(%3) FROM sale WHERE transactid = "
                                            "$r.pkid GROUP BY transactid")
                                 .arg(MonthOf(QStringLiteral("$r.entered")),
                                      Whole(QStringLiteral("totalprice")), Whole(QStringLiteral("tax"))))) +
           // Stock movements by their key, which starts with their date; one without a key counts first.
           Triggers(QStringLiteral("inventorytrack"), stockWatched,
                    QStringLiteral("INSERT INTO stockmonth (month, val, vin, vout, sale)\n"
                                   "    VALUES (%1, %2)\n"
                                   "    ON CONFLICT (month) DO UPDATE SET %3")
                        .arg(stockMonth.arg(QStringLiteral("$r")),
                             EachOf(StockParts(QStringLiteral("$r.")), QStringLiteral("$s%1")),
                             AddExcluded(stockSums)),
                    {stockMonth.arg(QStringLiteral("old")) + QStringLiteral(" = ") +
                         stockMonth.arg(QStringLiteral("new")),
                     QStringLiteral("UPDATE stockmonth SET %1\n    WHERE month = %2")
                         .arg(inPlace.join(QStringLiteral(", ")), stockMonth.arg(QStringLiteral("new")))});
}

std::array<Currency, 4> StockValues(const QString &key)
{
    static const TSource source{
        QStringLiteral("select sum(val), sum(vin), sum(vout), sum(sale) from stockmonth where month < :m:"),
        QStringLiteral("select ") + EachOf(StockParts(QString()), QStringLiteral("sum(%1)")) +
            QStringLiteral(" from inventorytrack where %when"),
        QStringLiteral("skey")};
    std::array<Currency, 4> sums;
    // Both sides sum whole 1/10000.
    ReadSums(source, key, false, [&](const QSqlQuery &q, bool) {
        for (int i = 0; i < 4; ++i)
            sums[i] += Amount(q, i, true);
    });
    return sums;
}

void Rebuild()
{
    const auto sums = [](std::initializer_list<const char *> columns) {
        QStringList list;
        for (const char *column : columns)
            list << QStringLiteral("sum(%1)").arg(Whole(QLatin1String(column)));
        return list.join(QStringLiteral(", "));
    };
    // Grouped as the keys compare, without case.
    const QString month = MonthOf(QStringLiteral("transactdate")) + QStringLiteral(" collate nocase");
    const QString name = QStringLiteral("coalesce(accname, '') collate nocase");
    TTransaction transaction;
    for (const char *table : Tables)
        ExecQuery(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    ExecQuery(
        QStringLiteral("insert into receivepaymonth (month, rc, rd, dc, dd) select %1, %2 from receivepay "
                       "group by %1")
            .arg(month, sums({"receivablec", "receivabled", "debtc", "debtd"})));
    ExecQuery(QStringLiteral("insert into receivepay2month (acctype, accname, month, cnt, dr, cr) select "
                             "coalesce(acctype, 0), %1, %2, count(*), %3 from receivepay2 group by "
                             "coalesce(acctype, 0), %1, %2")
                  .arg(name, month, sums({"dr", "cr"})));
    ExecQuery(
        QStringLiteral("insert into paymentmonth (transacttype, refid, refid2, posted, month, amount) "
                       "select transacttype, coalesce(refid, 0), coalesce(refid2, 0), coalesce(transactid, "
                       "0) > 0, %1, %2 from payment where transacttype in %3 group by transacttype, "
                       "coalesce(refid, 0), coalesce(refid2, 0), coalesce(transactid, 0) > 0, %1")
            .arg(month, sums({"amount"}), PaymentKinds));
    ExecQuery(
        QStringLiteral("insert into inoutmonth (inoutaccountid, month, amount) select "
                       "coalesce(inoutaccountid, 0), %1, %2 from inout group by coalesce(inoutaccountid, "
                       "0), %1")
            .arg(month, sums({"amount"})));
    ExecQuery(QStringLiteral("insert into salemonth (month, total, tax) select %1, %2 from sale s join "
                             "transactlog t on t.pkid = s.transactid group by %1")
                  .arg(MonthOf(QStringLiteral("t.entered")) + QStringLiteral(" collate nocase"),
                       sums({"s.totalprice", "s.tax"})));
    ExecQuery(
        QStringLiteral("insert into stockmonth (month, val, vin, vout, sale) select substr(coalesce(skey, "
                       "''), 1, 7) collate nocase, %1 from inventorytrack group by 1")
            .arg(EachOf(StockParts(QString()), QStringLiteral("sum(%1)"))));
    transaction.Commit();
}

} // namespace MonthTotals
