/*
 * Checks the MonthTotals service, which reads sums and balances from kept month and whole totals,
 * against plain statements over every row. A seeded TRandomMoneyRows writes, changes and deletes
 * rows across the money tables and vouchers, including null, empty and month-only dates. After
 * each batch, VerifyAt compares every sum before and through a set of days, and
 * VerifyWholeBalances checks partner balances with one voucher left out. KeptTables::Verify then
 * compares the kept totals with those built from the rows. Keyed and Sum turn statements into
 * comparable values, reading kept columns, which hold whole counts of 1/10000, through
 * FigureSumValue.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/KeptTables.h"
#include "services/MonthTotals.h"
#include "services/ReportTable.h"
#include "services/SaveChecks.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

using Fixture::Rows;

namespace {

// Banks 1 to BankCount are on file, but the random rows also refer to bank 0 and to null.
constexpr int BankCount = 3;
constexpr int PartnerCount = 5;

// The statements over every row that the month totals stand in for.
QString Compare(bool through)
{
    return through ? QStringLiteral("<=") : QStringLiteral("<");
}

// Substitutes the comparison for :cmp: in a copy of the text and binds :d: to the day. It returns
// the first column of the first row, or Currency() when the statement gives no row at all.
Currency Sum(const QString &sql, const QString &ymd, bool through)
{
    TSQLStatement st;
    st.AddLine(QString(sql).replace(QStringLiteral(":cmp:"), Compare(through)));
    st.SetString(QStringLiteral(":d:"), ymd);
    const auto q = OpenDataSet(st.GetText());
    return NextRow(*q) ? Currency::fromVariant(q->value(0)) : Currency();
}

// The rows of a statement keyed by its first columns, its last ones summed as amounts; amounts of zero left
// out (a kept key whose rows sum to nothing is as good as none). The kept totals' statements give whole
// counts of 1/10000 (`counts`).
QMap<QString, QList<Currency>> Keyed(const QString &sql, int keys, bool counts = false)
{
    // Example: "select busipartid, sum(a), sum(b)" with keys = 1 gives the entry "3" -> [a, b].
    // With keys = 2 the key is the first two columns joined by '|', such as "1|3".
    QMap<QString, QList<Currency>> rows;
    const auto q = OpenDataSet(sql);
    while (NextRow(*q)) {
        QStringList key;
        for (int i = 0; i < keys; ++i)
            key << q->value(i).toString();
        QList<Currency> amounts;
        bool any = false;
        // Amount columns are read until value(i) is invalid, that is, past the last column, so the
        // caller never states how many amounts a row has.
        for (int i = keys; q->value(i).isValid(); ++i) {
            amounts << (counts ? FigureSumValue(q->value(i)) : Currency::fromVariant(q->value(i)));
            // A row is kept when at least one of its amounts is non-zero, so a partner with a
            // credit of 0 and a debt of 5 stays in the map.
            any = any || amounts.last() != Currency();
        }
        if (any)
            rows.insert(key.join(QLatin1Char('|')), amounts);
    }
    return rows;
}

// The voucher rows before (or through) the day by the voucher's keys (`keys` of transactlog t), and the same
// read from the kept totals (`kept`, `count` key columns), compared.
void VerifyVoucherRowsAt(const QString &keys, int count, const QString &kept, const QString &ymd,
                         bool through, const QString &at)
{
    TSQLStatement st;
    // Only receivepay rows whose voucher exists take part, because the inner join drops rows with
    // a missing or unknown transactid.
    st.AddLine(
        QStringLiteral("select %1, sum(r.receivablec - r.receivabled) from receivepay r join "
                       "transactlog t on t.pkid = r.transactid where r.transactdate %2 :d: group by %1")
            .arg(keys, Compare(through)));
    st.SetString(QStringLiteral(":d:"), ymd);
    // The kept side is read as counts of 1/10000, and the row side as plain amounts.
    QVERIFY2(Keyed(kept, count, true) == Keyed(st.GetText(), count),
             qPrintable(at + QStringLiteral(" by ") + keys));
}

// Each employee's balance, and the employees with sales, as the sales-by-employee report reads them.
void VerifyEmployeesAt(const QString &ymd, bool through, const QString &at)
{
    // Employees with sales are the distinct inchargeid values of vouchers of kind 10 or 30, with a
    // null employee counted as 0.
    QCOMPARE(
        Rows(QStringLiteral("select * from (%1) order by 1").arg(MonthTotals::SalesEmployeesSql())),
        Rows(QStringLiteral("select distinct coalesce(inchargeid, 0) from transactlog where transacttype "
                            "in (10, 30) order by 1")));
    VerifyVoucherRowsAt(QStringLiteral("coalesce(t.inchargeid, 0)"), 1,
                        MonthTotals::EmployeeBalancesSql(ymd, through), ymd, through, at);
}

// Each partner's and each employee's balances, and the pairs of employee and partner with sales.
void VerifyKeyedAt(const QString &ymd, bool through, const QString &at)
{
    const QString cmp = through ? QStringLiteral("<=") : QStringLiteral("<");
    TSQLStatement partners;
    // Only partners on file are compared, because the random rows also carry partner 9 and null.
    partners.AddLine(
        QStringLiteral(
            "select busipartid, sum(receivablec - receivabled), sum(debtd - debtc) from receivepay where "
            "busipartid in (select pkid from busipart) and transactdate %1 :d: group by busipartid")
            .arg(cmp));
    partners.SetString(QStringLiteral(":d:"), ymd);
    const auto expected = Keyed(partners.GetText(), 1);
    // The kept side is filtered the same way, so both maps hold the same set of possible keys.
    const auto kept =
        Keyed(QStringLiteral("select * from (%1) where busipartid in (select pkid from busipart)")
                  .arg(MonthTotals::PartnerBalancesSql(ymd, through)),
              1, true);
    QVERIFY2(kept == expected, qPrintable(at + QStringLiteral(" partners")));
    // Each partner's single balance call must agree with the grouped statement. A partner missing
    // from the map had both sums at zero, so the default of two zero amounts stands in for it.
    for (int partner = 1; partner <= PartnerCount; ++partner) {
        const auto [credit, debt] = MonthTotals::PartnerBalance(partner, ymd, through);
        const QList<Currency> sums = expected.value(QString::number(partner), {Currency(), Currency()});
        QVERIFY2(credit == sums[0] && debt == sums[1],
                 qPrintable(at + QStringLiteral(" partner %1").arg(partner)));
    }

    // The voucher rows by employee and partner, and by employee.
    VerifyVoucherRowsAt(QStringLiteral("coalesce(t.inchargeid, 0), coalesce(t.busipartid, 0)"), 2,
                        MonthTotals::SalesmanBalancesSql(ymd, through), ymd, through, at);
    // The employees are checked only while the pairs have passed, so the first failure's message
    // is the one reported.
    if (!QTest::currentTestFailed())
        VerifyEmployeesAt(ymd, through, at);
}

// A partner's whole balance, as the voucher windows and the save check read it, against the sums over its
// rows, with and without a voucher's own rows (one with rows of the partner, one with rows of others only).
void VerifyWholeBalances()
{
    for (int partner = 1; partner <= PartnerCount; ++partner) {
        const QString of = QStringLiteral("from receivepay where busipartid = %1").arg(partner);
        // The partner's latest voucher with rows, or 0 when it has none; others is the latest
        // voucher holding rows of another partner only.
        const int voucher = int(QueryIntegerDef(QStringLiteral("select max(transactid) %1").arg(of), 0));
        const int others = int(QueryIntegerDef(
            QStringLiteral("select max(transactid) from receivepay where busipartid <> %1").arg(partner), 0));
        for (const std::optional<int> leftOut :
             {std::optional<int>(), std::optional<int>(voucher), std::optional<int>(others)}) {
            // "is not" keeps rows whose transactid is null. A plain "<>" would drop them and leave
            // them out of the expected sum.
            const QString rows =
                of + (leftOut ? QStringLiteral(" and transactid is not %1").arg(*leftOut) : QString());
            // The case with no voucher left out is labelled as voucher 0.
            const QString at =
                QStringLiteral("partner %1 less voucher %2").arg(partner).arg(leftOut.value_or(0));
            QVERIFY2(PartnerBalance(TPartnerBalance::Receivable, partner, leftOut) ==
                         Sum(QStringLiteral("select sum(receivablec - receivabled) %1").arg(rows), {}, false),
                     qPrintable(at));
            QVERIFY2(PartnerBalance(TPartnerBalance::Payable, partner, leftOut) ==
                         Sum(QStringLiteral("select sum(debtd - debtc) %1").arg(rows), {}, false),
                     qPrintable(at));
        }
    }
}

// The cash and bank rows' sums by their key, and the bank accounts with rows and their balances, as the
// account join over the rows lists them (a balance of nothing listed too).
void VerifyPaymentsAt(const QString &ymd, bool through, const QString &at)
{
    // Sums are grouped by kind, both references and whether the row is posted (transactid > 0,
    // giving 0 or 1), with nulls read as 0. Kinds 221 and 231, which the random rows also write,
    // fall outside this list.
    TSQLStatement payments;
    payments.AddLine(
        QStringLiteral("select transacttype, coalesce(refid, 0), coalesce(refid2, 0), "
                       "coalesce(transactid, 0) > 0, sum(amount) from payment where transacttype "
                       "in (201, 202, 211, 212, 213, 214, 215) and transactdate %1 :d: group by 1, "
                       "2, 3, 4")
            .arg(Compare(through)));
    payments.SetString(QStringLiteral(":d:"), ymd);
    QMap<QString, QList<Currency>> sums;
    // PaymentSums may give several entries for one key, so they are added into a one-element list.
    // amount.value(0) is a zero Currency on a key that is new.
    for (const MonthTotals::TPaymentSum &sum : MonthTotals::PaymentSums(ymd, through)) {
        QList<Currency> &amount =
            sums[QStringLiteral("%1|%2|%3|%4").arg(sum.Type).arg(sum.Ref).arg(sum.Ref2).arg(int(sum.Posted))];
        amount = {amount.value(0) + sum.Amount};
    }
    // Keys whose sum comes to zero are dropped, as Keyed drops them on the other side.
    sums.removeIf([](const auto &sum) { return sum.value().first() == Currency(); });
    QVERIFY2(sums == Keyed(payments.GetText(), 4), qPrintable(at + QStringLiteral(" payments")));

    TSQLStatement banks;
    // Example: a 215 row of 100 with refid 1 and refid2 2 joins both banks, subtracting 100 at
    // bank 1 and adding 100 at bank 2. Kinds 211 and 213 add, and 212 and 214 subtract, at each
    // bank the row names in either reference.
    banks.AddLine(
        QStringLiteral(
            "select d.pkid, sum(iif(b.transacttype in (211, 213) or (b.transacttype = 215 and "
            "b.refid2 = d.pkid), b.amount, 0)) - sum(iif(b.transacttype in (212, 214) or "
            "(b.transacttype = 215 and b.refid = d.pkid), b.amount, 0)) from bankbook d join payment "
            "b on (b.refid = d.pkid or b.refid2 = d.pkid) where b.transactdate %1 :d: and "
            "b.transacttype between 211 and 215 group by d.pkid order by d.pkid")
            .arg(Compare(through)));
    banks.SetString(QStringLiteral(":d:"), ymd);
    // Each row becomes "pkid|amount" text, with the kept side read as counts, so the two lists
    // compare in the order the banks were sorted.
    const auto balances = [](const QString &sql, bool counts) {
        QStringList rows;
        const auto q = OpenDataSet(sql);
        while (NextRow(*q))
            rows
                << q->value(0).toString() + QLatin1Char('|') +
                       (counts ? FigureSumValue(q->value(1)) : Currency::fromVariant(q->value(1))).toString();
        return rows;
    };
    QCOMPARE(
        balances(
            QStringLiteral("select * from (%1) order by 1").arg(MonthTotals::BankBalancesSql(ymd, through)),
            true),
        balances(banks.GetText(), false));
}

// Every sum the month totals give against the statements over the rows, before and through the day.
void VerifyAt(const QString &ymd)
{
    QCOMPARE(Rows(QStringLiteral("select * from (%1) order by 1, 2").arg(MonthTotals::SalesmanPairsSql())),
             Rows(QStringLiteral("select distinct coalesce(inchargeid, 0), coalesce(busipartid, 0) from "
                                 "transactlog where transacttype in (10, 30) order by 1, 2")));
    // Each day is checked before it (<) and through it (<=).
    for (const bool through : {false, true}) {
        const QString at = ymd + (through ? QStringLiteral(" through") : QStringLiteral(" before"));
        VerifyKeyedAt(ymd, through, at);
        if (QTest::currentTestFailed())
            return;
        VerifyPaymentsAt(ymd, through, at);
        if (QTest::currentTestFailed())
            return;
        // The four sums come in the order receivablec, receivabled, debtc, debtd, matching
        // columns.
        const std::array<Currency, 4> rp = MonthTotals::ReceivePay(ymd, through);
        const char *columns[] = {"receivablec", "receivabled", "debtc", "debtd"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(rp[i] ==
                         Sum(QStringLiteral("select sum(%1) from receivepay where transactdate :cmp: :d:")
                                 .arg(QLatin1String(columns[i])),
                             ymd, through),
                     qPrintable(at + QLatin1Char(' ') + QLatin1String(columns[i])));
        }

        for (const int accType : {1, 2}) {
            const QStringList names = Rows(
                // A name without case, as the column compares; no name and an empty one are one.
                QStringLiteral("select coalesce(accname, '') collate nocase as n from receivepay2 where "
                               "acctype = %1 group by n order by n")
                    .arg(accType));
            const QList<MonthTotals::TAccountSums> sums = MonthTotals::OtherAccounts(accType, ymd, through);
            // OtherAccounts must list as many names as the case-blind grouping gives, and in the
            // same order. The comparison is lowercased because the kept spelling can differ in
            // case from the one the grouping picks, such as 'Loan' and 'LOAN'.
            QCOMPARE(sums.size(), names.size());
            for (qsizetype i = 0; i < names.size(); ++i) {
                QCOMPARE(sums[i].Name.toLower(), names[i].toLower());
                // Each name's dr and cr are summed with the same case-blind match as the grouping,
                // with :n: bound to the grouped name.
                for (const auto &[column, sum] : {std::pair{"dr", sums[i].Dr}, std::pair{"cr", sums[i].Cr}}) {
                    TSQLStatement st;
                    st.AddLine(QStringLiteral(
                                   "select sum(%1) from receivepay2 where acctype = %2 and "
                                   "coalesce(accname, '') = :n: collate nocase and transactdate :cmp: :d:")
                                   .arg(QLatin1String(column))
                                   .arg(accType));
                    st.SetString(QStringLiteral(":n:"), names[i]);
                    QVERIFY2(sum == Sum(st.GetText(), ymd, through), qPrintable(at + names[i] + column));
                }
            }
        }

        // 201 adds to the cash and 202 subtracts from it. A 211 subtracts and a 212 adds, but only
        // when posted, so unposted bank rows leave the cash alone.
        QVERIFY2(MonthTotals::CashAndBanks(ymd, through).Cash ==
                     Sum(QStringLiteral(
                             "select sum(iif(transacttype=201,amount,0) - iif(transacttype=202,amount,0) "
                             "- iif(transacttype=211,amount,0) + iif(transacttype=212,amount,0)) from "
                             "payment where (transacttype in (201,202) or (transacttype in (211,212) "
                             "and transactid>0)) and transactdate :cmp: :d:"),
                         ymd, through),
                 qPrintable(at + QStringLiteral(" cash")));

        const QHash<int, Currency> banks = MonthTotals::CashAndBanks(ymd, through).Banks;
        for (int bank = 1; bank <= BankCount; ++bank) {
            // The bank balance as the ledgers have always read it, through the day.
            if (through) {
                // Through the day, each bank is compared with the ledger's own balance call.
                // Before the day, it is compared with the statement below, whose condition on b
                // keeps only banks with rows.
                QVERIFY2(banks.value(bank) == TdmBLL().BankbookBalance(bank, ymd),
                         qPrintable(at + QStringLiteral(" bank %1").arg(bank)));
                continue;
            }
            QVERIFY2(
                banks.value(bank) ==
                    Sum(QStringLiteral("select sum(iif(b.transacttype in (211,213), b.amount, 0)) + "
                                       "sum(iif(b.transacttype=215 and b.refid2=a.pkid, b.amount, 0)) - "
                                       "sum(iif(b.transacttype in (212,214), b.amount, 0)) - "
                                       "sum(iif(b.transacttype=215 and b.refid=a.pkid, b.amount, 0)) from "
                                       "bankbook a left join payment b on b.refid=a.pkid or "
                                       "b.refid2=a.pkid where b.transactdate :cmp: :d: and "
                                       "b.transacttype in (211,212,213,214,215) and a.pkid = %1")
                            .arg(bank),
                        ymd, through),
                qPrintable(at + QStringLiteral(" bank %1").arg(bank)));
        }

        // Sales are dated by their voucher's entered date, so a sale whose voucher is missing
        // counts nowhere.
        const auto [total, tax] = MonthTotals::Sales(ymd, through);
        QVERIFY2(total ==
                     Sum(QStringLiteral("select sum(s.totalprice) from sale s join transactlog t on t.pkid = "
                                        "s.transactid where t.entered :cmp: :d:"),
                         ymd, through),
                 qPrintable(at + QStringLiteral(" sales")));
        QVERIFY2(tax == Sum(QStringLiteral("select sum(s.tax) from sale s join transactlog t on t.pkid = "
                                           "s.transactid where t.entered :cmp: :d:"),
                            ymd, through),
                 qPrintable(at + QStringLiteral(" tax")));

        const auto [income, expense] = MonthTotals::IncomeExpense(ymd, through);
        // Account kind 6 is income and 5 is expense. Account 104 (kind 0) and the unknown id 100
        // belong to neither.
        for (const auto &[acct, sum] : {std::pair{6, income}, std::pair{5, expense}}) {
            QVERIFY2(
                sum == Sum(QStringLiteral("select sum(i.amount) from inout i join inoutaccount a on a.pkid "
                                          "= i.inoutaccountid where a.acct = %1 and i.transactdate :cmp: :d:")
                               .arg(acct),
                           ymd, through),
                qPrintable(at + QStringLiteral(" acct %1").arg(acct)));
        }
    }
}

// Money rows of every kind written, changed and deleted at random, some of them with a date missing or
// shorter than a day, and amounts of up to two decimals.
class TRandomMoneyRows
{
public:
    // The same seed gives the same sequence of statements.
    explicit TRandomMoneyRows(quint32 seed)
        : m_random(seed)
    {}

    void Write(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Out of ten draws, payment rows take two, and each other insert, change, delete or
            // voucher change takes one.
            switch (m_random.bounded(10)) {
            case 0:
                Exec(QStringLiteral(
                         "insert into receivepay (transactdate, busipartid, transactid, receivablec, "
                         "receivabled, debtc, debtd) values (%1, %2, %3, %4, %5, %6, %7)")
                         .arg(Date(), Partner(), TransactId(), Amount(), Amount(), Amount(), Amount()));
                break;
            case 1:
                Exec(QStringLiteral(
                         "insert into receivepay2 (transactdate, acctype, accname, dr, cr) values (%1, "
                         "%2, %3, %4, %5)")
                         .arg(Date(), AccType(), AccName(), Amount(), Amount()));
                break;
            case 2:
            case 3:
                Exec(QStringLiteral(
                         "insert into payment (transactdate, transacttype, transactid, refid, refid2, "
                         "amount) values (%1, %2, %3, %4, %5, %6)")
                         .arg(Date(), PaymentType(), TransactId(), Ref(), Ref(), Amount()));
                break;
            case 4:
                Exec(QStringLiteral(
                         "insert into inout (transactdate, inoutaccountid, amount) values (%1, %2, %3)")
                         .arg(Date())
                         .arg(m_random.bounded(100, 105))
                         .arg(Amount()));
                break;
            case 5:
                Exec(QStringLiteral("insert into transactlog (entered, transacttype, busipartid, inchargeid) "
                                    "values (%1, %2, %3, %4)")
                         .arg(Date(), VoucherType(), Partner(), Employee()));
                break;
            case 6:
                // Now and then a sale whose voucher is not (yet) there.
                Exec(QStringLiteral("insert into sale (transactid, totalprice, tax) values (%1, %2, %3)")
                         .arg(m_random.bounded(1, 40))
                         .arg(Amount(), Amount()));
                break;
            case 7:
                Change();
                break;
            case 8:
                Delete();
                break;
            default:
                ChangeVoucher();
                break;
            }
        }
    }

private:
    // A failing statement is recorded rather than stopping the run, and the test checks Errors()
    // after each Write.
    void Exec(const QString &sql)
    {
        QSqlQuery query(DbConnection());
        if (!query.exec(sql))
            m_errors << SqlErrorText(query.lastError()) + QLatin1Char('\n') + sql;
    }

    QString Date()
    {
        // Each of null, an empty text and the month-only '2024-05' turns up 1 time in 40.
        // Otherwise the date is a day within 730 days from 2023-01-01.
        switch (m_random.bounded(40)) {
        case 0:
            return QStringLiteral("null");
        case 1:
            return QStringLiteral("''");
        case 2:
            return QStringLiteral("'2024-05'");
        default:
            return QStringLiteral("'%1'").arg(
                QDate(2023, 1, 1).addDays(m_random.bounded(730)).toString(Qt::ISODate));
        }
    }

    QString Amount()
    {
        // Cents run from -200000 up to 4999999, that is -2000.00 to 49999.99. Example: -12345
        // gives "-123" and "45", written "-123.45", since abs keeps the sign on the whole part
        // only.
        const qint64 cents = m_random.bounded(-200000, 5000000);
        return QStringLiteral("%1.%2").arg(cents / 100).arg(std::abs(cents % 100), 2, 10, QLatin1Char('0'));
    }

    QString AccType()
    {
        // Null turns up 1 time in 8, otherwise a kind from 0 to 2. The checks read kinds 1 and 2,
        // so kind 0 and null rows must not leak into them.
        return m_random.bounded(8) == 0 ? QStringLiteral("null") : QString::number(m_random.bounded(3));
    }

    QString AccName()
    {
        const QStringList names = {QStringLiteral("null"),       QStringLiteral("''"),
                                   QStringLiteral("'가지급금'"), QStringLiteral("'Loan'"),
                                   QStringLiteral("'LOAN'"),     QStringLiteral("'미지급금'")};
        // Null and '' read as one name, and 'Loan' and 'LOAN' differ only in case, so the
        // case-blind keys are exercised.
        return names[m_random.bounded(static_cast<int>(names.size()))];
    }

    QString PaymentType()
    {
        const int types[] = {201, 202, 211, 212, 213, 214, 215, 221, 231};
        return QString::number(types[m_random.bounded(9)]);
    }

    QString TransactId()
    {
        // Each of null, -1, 0 and a voucher id from 1 to 39 turns up 1 time in 4. Only the last
        // counts as posted.
        const QString ids[] = {QStringLiteral("null"), QStringLiteral("-1"), QStringLiteral("0"),
                               QString::number(m_random.bounded(1, 40))};
        return ids[m_random.bounded(4)];
    }

    QString Ref()
    {
        // Null turns up 1 time in 8, otherwise a bank from 0 to BankCount, where 0 is not on file.
        return m_random.bounded(8) == 0 ? QStringLiteral("null")
                                        : QString::number(m_random.bounded(BankCount + 1));
    }

    // Partners 1 to PartnerCount are on file; 9 is not.
    QString Partner()
    {
        // The draw gives 0 to 7: 0 is null, 1 to 5 are partners on file, and 6 and 7 both become
        // 9.
        const int partner = m_random.bounded(PartnerCount + 3);
        return partner == 0 ? QStringLiteral("null") : QString::number(partner > PartnerCount ? 9 : partner);
    }

    QString Employee()
    {
        // Null turns up 1 time in 6, otherwise an employee id from 0 to 3.
        return m_random.bounded(6) == 0 ? QStringLiteral("null") : QString::number(m_random.bounded(4));
    }

    // Sales, purchases and sales returns.
    QString VoucherType()
    {
        const int types[] = {10, 20, 30};
        return QString::number(types[m_random.bounded(3)]);
    }

    QString AnyRow(const QString &table)
    {
        // Gives a subquery for the row at offset n % count in pkid order. For example, 7 rows and
        // n = 523 pick the sixth row. max(count(*), 1) keeps the divisor at least 1, and on an
        // empty table the subquery finds no row, so the statement changes nothing.
        return QStringLiteral(
                   "(select pkid from %1 order by pkid limit 1 offset (select abs(%2) % max(count(*), "
                   "1) from %1))")
            .arg(table)
            .arg(m_random.bounded(1000));
    }

    void Change()
    {
        // Cases 0 and 5 change receivepay, 1 changes receivepay2, 2 changes payment, 3 changes
        // inout, and 4 changes a sale picked by rowid.
        switch (m_random.bounded(6)) {
        case 0:
            Exec(QStringLiteral("update receivepay set transactdate = %1, debtc = %2 where pkid = %3")
                     .arg(Date(), Amount(), AnyRow(QStringLiteral("receivepay"))));
            break;
        case 5:
            // To another partner or voucher.
            Exec(QStringLiteral("update receivepay set busipartid = %1, transactid = %2, receivablec = %3 "
                                "where pkid = %4")
                     .arg(Partner(), TransactId(), Amount(), AnyRow(QStringLiteral("receivepay"))));
            break;
        case 1:
            Exec(QStringLiteral(
                     "update receivepay2 set accname = %1, acctype = %2, transactdate = %3, dr = %4 "
                     "where pkid = %5")
                     .arg(AccName(), AccType(), Date(), Amount(), AnyRow(QStringLiteral("receivepay2"))));
            break;
        case 2:
            ChangePayment();
            break;
        case 3:
            Exec(QStringLiteral("update inout set inoutaccountid = %1, transactdate = %2 where pkid = %3")
                     .arg(QString::number(m_random.bounded(100, 105)), Date(),
                          AnyRow(QStringLiteral("inout"))));
            break;
        default:
            Exec(
                QStringLiteral("update sale set transactid = %1, totalprice = %2 where rowid = (select rowid "
                               "from sale order by rowid limit 1 offset (select %3 % max(count(*), 1) from "
                               "sale))")
                    .arg(QString::number(m_random.bounded(1, 40)), Amount(),
                         QString::number(m_random.bounded(1000))));
            break;
        }
    }

    // A cash or bank row re-dated, moved to other accounts, re-kinded, posted or not, or all at once.
    void ChangePayment()
    {
        // Every fragment is built before one is picked, so the generator advances the same way
        // whichever fragment is used.
        const QString sets[] = {QStringLiteral("transactdate = %1").arg(Date()),
                                QStringLiteral("refid = %1, refid2 = %2").arg(Ref(), Ref()),
                                QStringLiteral("transacttype = %1").arg(PaymentType()),
                                QStringLiteral("transactid = %1").arg(TransactId()),
                                QStringLiteral("transacttype = %1, transactid = %2, refid = %3, refid2 = %4, "
                                               "transactdate = %5, amount = %6")
                                    .arg(PaymentType(), TransactId(), Ref(), Ref(), Date(), Amount())};
        Exec(QStringLiteral("update payment set %1 where pkid = %2")
                 .arg(sets[m_random.bounded(5)], AnyRow(QStringLiteral("payment"))));
    }

    void Delete()
    {
        // Sales and vouchers are not deleted here; vouchers go through ChangeVoucher, and sales
        // stay for good.
        const QString tables[] = {QStringLiteral("receivepay"), QStringLiteral("receivepay2"),
                                  QStringLiteral("payment"), QStringLiteral("inout")};
        const QString &table = tables[m_random.bounded(4)];
        Exec(QStringLiteral("delete from %1 where pkid = %2").arg(table, AnyRow(table)));
    }

    // A voucher's date moves, its key changes, or it goes while its sales stay.
    void ChangeVoucher()
    {
        const QString row = AnyRow(QStringLiteral("transactlog"));
        // Case 0 deletes the voucher, 1 renumbers it, 4 changes its keys, and 2 and 3 re-date it.
        switch (m_random.bounded(5)) {
        case 0:
            Exec(QStringLiteral("delete from transactlog where pkid = %1").arg(row));
            break;
        case 4:
            // To another employee, partner or kind.
            Exec(QStringLiteral("update transactlog set inchargeid = %1, busipartid = %2, transacttype = %3 "
                                "where pkid = %4")
                     .arg(Employee(), Partner(), VoucherType(), row));
            break;
        case 1:
            // The voucher moves to a free id from 1 to 44. Rows keyed by the old id lose their
            // voucher and rows with the new id gain one, while "not exists" keeps pkid unique.
            Exec(QStringLiteral(
                     "update transactlog set pkid = %1 where pkid = %2 and not exists (select * from "
                     "transactlog where pkid = %1)")
                     .arg(m_random.bounded(1, 45))
                     .arg(row));
            break;
        default:
            Exec(QStringLiteral("update transactlog set entered = %1 where pkid = %2").arg(Date(), row));
            break;
        }
    }

    QRandomGenerator m_random;
    QStringList m_errors;

public:
    const QStringList &Errors() const { return m_errors; }
};

// Puts on file partners 1 to 5 and banks 1 to 3, plus income and expense accounts 101 to 104. The
// rows' inout account id 100 stays unknown.
void AddAccounts()
{
    for (int partner = 1; partner <= PartnerCount; ++partner)
        ExecQuery(QStringLiteral("insert into busipart (pkid, alias) values (%1, 'P%1')").arg(partner));
    for (int bank = 1; bank <= BankCount; ++bank)
        ExecQuery(QStringLiteral("insert into bankbook (pkid, bankname) values (%1, 'B%1')").arg(bank));
    // Income, expense, and one of another kind.
    for (const auto &[id, acct] :
         {std::pair{101, 6}, std::pair{102, 5}, std::pair{103, 5}, std::pair{104, 0}})
        ExecQuery(QStringLiteral("insert into inoutaccount (pkid, alias, acct) values (%1, 'A%1', %2)")
                      .arg(id)
                      .arg(acct));
}

} // namespace

class TestMonthTotals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestEnvironment(); }

    // Sums at dates on month bounds, inside months, before the first row and after the last, while rows are
    // written, moved between months, re-kinded and deleted.
    void sumsAsTheStatementsOverEveryRow_data()
    {
        // Three seeds, each a separate run on a new company.
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {1u, 7u, 2024u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void sumsAsTheStatementsOverEveryRow()
    {
        QFETCH(quint32, seed);
        TTestCompany company;
        AddAccounts();
        TRandomMoneyRows rows(seed);
        // The days come from seed + 1, so the random day of a round does not depend on how many
        // draws the rows used.
        QRandomGenerator days(seed + 1);
        // The days read from the months before them, from the totals less the months after them and the
        // month's rows after the day, and from the totals less the months from theirs on plus the month's
        // rows up to the day.
        QSet<int> sides;
        // Six rounds of 120 operations, each round followed by the full set of checks.
        for (int round = 0; round < 6; ++round) {
            rows.Write(120);
            QVERIFY2(rows.Errors().isEmpty(), qPrintable(rows.Errors().join(QLatin1Char('\n'))));
            // The days are the first and last of a month, the day after it, a day before any row,
            // one after every row, and a random day from 2022-12-01 on.
            for (const QString &ymd :
                 {QStringLiteral("2023-01-01"), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"),
                  QStringLiteral("2024-06-01"), QStringLiteral("2022-12-31"), QStringLiteral("2026-01-01"),
                  QDate(2022, 12, 1).addDays(days.bounded(800)).toString(Qt::ISODate)}) {
                VerifyAt(ymd);
                if (QTest::currentTestFailed())
                    return;
                const QString bank = MonthTotals::BankBalancesSql(ymd, false);
                sides << (!bank.contains(QLatin1String("paymenttotal")) ? 0
                          : bank.contains(QLatin1String("month >= "))   ? 2
                                                                        : 1);
            }
            VerifyWholeBalances();
            if (QTest::currentTestFailed())
                return;
            // And the totals kept along the way are those built from the rows at once. An account name
            // keeps the spelling it was first written with: the keys compare without case.
            const QStringList differences = KeptTables::Verify();
            QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        }
        QCOMPARE(sides.size(), 3);
        // The rounds must have left more than 20 month-total rows, so the kept totals were really
        // read.
        QVERIFY(Fixture::MonthTotalRows().size() > 20);
        // The employees' figures come from their own totals: those of the pairs gone, they stand.
        ExecQuery(QStringLiteral("delete from salesmanmonth"));
        ExecQuery(QStringLiteral("delete from salesmantotal"));
        for (const QString &ymd : {QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"),
                                   QStringLiteral("2023-02-14"), QStringLiteral("2026-01-01")}) {
            for (const bool through : {false, true}) {
                VerifyEmployeesAt(ymd, through, ymd);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Stock values before a key follow movements written, revalued in place, moved to another month,
    // re-kinded and deleted, as the sums over the movements have them.
    void stockValuesAsTheMovements()
    {
        TTestCompany company;
        QRandomGenerator random(11);
        // A stock key is an ISO day within 200 days of 2024-01-01, followed by a 20-digit
        // zero-padded number.
        const auto key = [&] {
            return QDate(2024, 1, 1).addDays(random.bounded(200)).toString(Qt::ISODate) +
                   QStringLiteral("%1").arg(random.bounded(100000), 20, 10, QLatin1Char('0'));
        };
        const QStringList kinds = {QStringLiteral("'매출'"), QStringLiteral("'매입'"),
                                   QStringLiteral("null")};
        QSqlQuery query(DbConnection());
        for (int i = 0; i < 400; ++i) {
            // A value from -500.00 to 499.99, written with two decimals.
            const QString value = QString::number(random.bounded(-50000, 50000) / 100.0, 'f', 2);
            QString sql;
            // Cases 0 and 1 insert, 2 revalues, 3 moves a movement to another key, 4 re-kinds it,
            // and 5 deletes it.
            switch (random.bounded(6)) {
            case 0:
            case 1:
                sql = QStringLiteral(
                          "insert into inventorytrack (skey, invtype, quantityin, quantityout, stockvalue) "
                          "values ('%1', %2, %3, %4, %5)")
                          .arg(key(), kinds[random.bounded(3)])
                          .arg(random.bounded(3))
                          .arg(random.bounded(3))
                          .arg(value);
                break;
            case 2:
                sql =
                    QStringLiteral("update inventorytrack set stockvalue = %1 where pkid = (select pkid from "
                                   "inventorytrack order by random() limit 1)")
                        .arg(value);
                break;
            case 3:
                sql = QStringLiteral(
                          "update inventorytrack set skey = '%1', stockvalue = %2 where pkid = (select "
                          "pkid from inventorytrack order by random() limit 1)")
                          .arg(key(), value);
                break;
            case 4:
                sql = QStringLiteral(
                          "update inventorytrack set invtype = %1, quantityin = %2 where pkid = (select "
                          "pkid from inventorytrack order by random() limit 1)")
                          .arg(kinds[random.bounded(3)])
                          .arg(random.bounded(2));
                break;
            default:
                sql =
                    QStringLiteral("delete from inventorytrack where pkid = (select pkid from inventorytrack "
                                   "order by random() limit 1)");
                break;
            }
            QVERIFY2(query.exec(sql), qPrintable(sql));
            // The sums are checked after every 40th statement, ten times in all.
            if (i % 40 != 39)
                continue;
            for (const QString &at : {QStringLiteral("2024-01-01"), QStringLiteral("2024-03-01"),
                                      QStringLiteral("2024-03-17"), QStringLiteral("9999-99-99"), key()}) {
                const std::array<Currency, 4> kept = MonthTotals::StockValues(at);
                const QStringList conditions = {
                    QStringLiteral("1"), QStringLiteral("coalesce(quantityin, 0) <> 0"),
                    QStringLiteral("coalesce(quantityout, 0) <> 0"), QStringLiteral("invtype = '매출'")};
                // The four parts are all movements, those with a quantity in, those with a
                // quantity out, and kind '매출'. Keys compare as text, so '2024-03-01' followed by
                // digits sorts after '2024-03-01', and movements of that day are not counted at
                // that day.
                for (int part = 0; part < 4; ++part) {
                    TSQLStatement st;
                    st.AddLine(
                        QStringLiteral("select sum(stockvalue) from inventorytrack where skey < :d: and %1")
                            .arg(conditions[part]));
                    QVERIFY2(kept[part] == Sum(st.GetText(), at, false), qPrintable(at + conditions[part]));
                }
            }
        }
    }

    // A date text shorter than a month is read from the rows alone.
    void shortDateReadsTheRows()
    {
        TTestCompany company;
        // Dates compare as text: '' < '2024' < '2024-01-05'.
        ExecQuery(QStringLiteral(
            "insert into receivepay (transactdate, receivablec) values ('', 5), ('2024-01-05', "
            "7), ('2024', 11)"));
        // Before '2024', only the '' row counts, giving 5. Through it, the '2024' row is added,
        // giving 5 + 11 = 16.
        QCOMPARE(MonthTotals::ReceivePay(QStringLiteral("2024"), false)[0], Currency(5));
        QCOMPARE(MonthTotals::ReceivePay(QStringLiteral("2024"), true)[0], Currency(16));
        // Through '2024-01-05', all three rows count (23). Before it, the '' and '2024' rows count
        // (16).
        QCOMPARE(MonthTotals::ReceivePay(QStringLiteral("2024-01-05"), true)[0], Currency(23));
        QCOMPARE(MonthTotals::ReceivePay(QStringLiteral("2024-01-05"), false)[0], Currency(16));
    }
};

QTEST_GUILESS_MAIN(TestMonthTotals)
#include "tst_monthtotals.moc"
