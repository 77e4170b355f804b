#include "Fixtures.h"
#include "TestSupport.h"
#include "base/Currency.h"
#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/KeptTables.h"
#include "services/MonthTotals.h"
#include "services/ReportTable.h"

#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace {

__extension__ typedef __int128 TWide;

// Four-decimal amounts past 2^51/10000 whose value times 10000, as a double, rounds to the next count.
const QStringList HalfwayAmounts = {
    QStringLiteral("396143581926.5051"), QStringLiteral("441668668782.8154"),
    QStringLiteral("345985470442.6243"), QStringLiteral("448600860192.4899"),
    QStringLiteral("283723048741.5416"), QStringLiteral("284905381221.0333"),
    QStringLiteral("374624960722.1301"), QStringLiteral("297967380215.7045"),
    QStringLiteral("420952773086.1749"), QStringLiteral("299389852167.3212"),
    QStringLiteral("358492542222.7269"), QStringLiteral("421883582013.7717"),
    QStringLiteral("382721700111.8057"),
};

// The count of 1/10000 nearest the double's own binary value; none when it lies exactly on a half.
std::optional<qint64> NearestCount(double value)
{
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    const TWide mantissa = static_cast<TWide>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent; // value = mantissa / 2^shift; above 0 below 2^52
    const TWide scaled = mantissa * 10000;
    const TWide magnitude = scaled < 0 ? -scaled : scaled;
    TWide count = magnitude >> shift;
    const TWide rest = magnitude - (count << shift);
    const TWide half = TWide(1) << (shift - 1);
    if (rest == half)
        return std::nullopt;
    if (rest > half)
        ++count;
    return static_cast<qint64>(scaled < 0 ? -count : count);
}

// Random four-decimal amounts up to the limit either way, each as its nearest double while a double holds
// every count; past 2^53 counts, as the sum of its whole part and its fraction.
QList<double> RandomAmounts(quint32 seed, qint64 limit, int count)
{
    QRandomGenerator random(seed);
    QList<double> amounts;
    for (int i = 0; i < count; ++i) {
        const qint64 whole = random.bounded(-limit, limit + 1);
        const int fraction = int(random.bounded(10000)) * (whole < 0 ? -1 : 1);
        amounts << (limit < (qint64(1) << 40) ? Currency::fromRaw(whole * 10000 + fraction).toDouble()
                                              : double(whole) + fraction / 10000.0);
    }
    return amounts;
}

// Each amount's count as FigureSumSql sums it, by the row it came from.
QList<qint64> SqlCounts(const QList<double> &amounts)
{
    ExecQuery(QStringLiteral("create temp table if not exists amounts (pkid INTEGER PRIMARY KEY, x REAL)"));
    ExecQuery(QStringLiteral("delete from amounts"));
    QSqlQuery insert(DbConnection());
    insert.prepare(QStringLiteral("insert into amounts (x) values (?)"));
    for (const double amount : amounts) {
        insert.addBindValue(amount);
        if (!insert.exec())
            return {};
    }
    QList<qint64> counts;
    const auto q = OpenDataSet(QStringLiteral("select %1 from amounts group by pkid order by pkid")
                                   .arg(FigureSumSql(QStringLiteral("x"))));
    while (NextRow(*q))
        counts << FigureSumValue(q->value(0)).raw();
    return counts;
}

// Sums by key: the kept statement gives a key and a count, the rows' statement a key, an amount added and
// an amount taken away (REAL, counted here as Currency reads them). Keys whose sum is 0 are left out.
using TSums = QMap<QString, qint64>;

TSums KeptSums(const QString &sql)
{
    TSums sums;
    const auto q = OpenDataSet(sql);
    while (NextRow(*q)) {
        if (q->value(1).toLongLong() != 0)
            sums[q->value(0).toString()] += q->value(1).toLongLong();
    }
    return sums;
}

TSums RowSums(const QString &sql)
{
    QMap<QString, Currency> sums;
    const auto q = OpenDataSet(sql);
    while (NextRow(*q))
        sums[q->value(0).toString()] +=
            Currency::fromVariant(q->value(1)) - Currency::fromVariant(q->value(2));
    TSums counts;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        if (!it.value().isZero())
            counts[it.key()] = it.value().raw();
    }
    return counts;
}

struct TKeptCase
{
    const char *name;
    const char *kept;
    const char *rows;
};

const TKeptCase KeptCases[] = {
    {"partnertotal credit", "select busipartid, credit from partnertotal",
     "select busipartid, receivablec, receivabled from receivepay"},
    {"partnertotal debt", "select busipartid, debt from partnertotal",
     "select busipartid, debtd, debtc from receivepay"},
    {"partnermonth", "select busipartid || '|' || month, credit from partnermonth",
     "select busipartid || '|' || substr(transactdate, 1, 7), receivablec, receivabled from receivepay"},
    {"receivepaymonth", "select month, rc + rd from receivepaymonth",
     "select substr(transactdate, 1, 7), receivablec, -receivabled from receivepay"},
    {"receivepaymonth debt", "select month, dd from receivepaymonth",
     "select substr(transactdate, 1, 7), debtd, 0 from receivepay"},
    {"employeetotal", "select inchargeid, credit from employeetotal",
     "select t.inchargeid, r.receivablec, r.receivabled from receivepay r join transactlog t on t.pkid = "
     "r.transactid"},
    {"salesmanmonth", "select inchargeid || '|' || busipartid || '|' || month, credit from salesmanmonth",
     "select t.inchargeid || '|' || r.busipartid || '|' || substr(r.transactdate, 1, 7), r.receivablec, "
     "r.receivabled from receivepay r join transactlog t on t.pkid = r.transactid"},
    {"paymenttotal", "select transacttype || '|' || refid, amount from paymenttotal",
     "select transacttype || '|' || refid, amount, 0 from payment"},
    {"paymentmonth", "select transacttype || '|' || month, amount from paymentmonth",
     "select transacttype || '|' || substr(transactdate, 1, 7), amount, 0 from payment"},
    {"receivepay2month", "select accname || '|' || month, dr - cr from receivepay2month",
     "select accname || '|' || substr(transactdate, 1, 7), dr, cr from receivepay2"},
    {"inoutmonth", "select inoutaccountid || '|' || month, amount from inoutmonth",
     "select inoutaccountid || '|' || substr(transactdate, 1, 7), amount, 0 from inout"},
    {"stockmonth", "select month, val from stockmonth",
     "select substr(skey, 1, 7), stockvalue, 0 from inventorytrack"},
    {"salemonth", "select month, total + tax from salemonth",
     "select substr(t.entered, 1, 7), s.totalprice, -s.tax from sale s join transactlog t on t.pkid = "
     "s.transactid"},
};

// Each of the amounts written as the rows of every kind the kept totals count, over three months, either way.
void WriteRows()
{
    const int buyer = Fixture::AddPartner(QStringLiteral("A"), QStringLiteral("갑"));
    const int seller = Fixture::AddPartner(QStringLiteral("B"), QStringLiteral("을"));
    const int employee = Fixture::AddEmployee(QStringLiteral("E"), QStringLiteral("담당"));
    const int item = Fixture::AddItem(QStringLiteral("I"), QStringLiteral("품목"));
    for (int i = 0; i < HalfwayAmounts.size(); ++i) {
        const QString amount = HalfwayAmounts[i];
        const QString date = QStringLiteral("2024-0%1-1%2").arg(1 + i % 3).arg(i % 10);
        const int voucher = 100 + i;
        const QStringList values = {date,
                                    QString::number(voucher),
                                    QString::number(buyer),
                                    QString::number(seller),
                                    QString::number(employee),
                                    amount,
                                    QString::number(item)};
        const auto exec = [&](const QString &sql) {
            QString text = sql;
            for (int v = 0; v < values.size(); ++v)
                text.replace(QStringLiteral(":%1:").arg(v), values[v]);
            ExecQuery(text);
        };
        exec(QStringLiteral("insert into transactlog (pkid, entered, transacttype, busipartid, inchargeid) "
                            "values (:1:, ':0:', 10, :2:, :4:)"));
        exec(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                            "receivabled) values (:1:, ':0:', :2:, :5:, 0)"));
        exec(QStringLiteral("insert into receivepay (transactdate, busipartid, receivabled, debtd, debtc) "
                            "values (':0:', :3:, :5:, :5:, 0)"));
        exec(QStringLiteral("insert into receivepay2 (transactdate, acctype, accname, dr, cr) values "
                            "(':0:', 1, 'acc', :5:, 0), (':0:', 1, 'acc', 0, -:5:)"));
        exec(QStringLiteral("insert into payment (transactdate, transacttype, refid, refid2, amount) values "
                            "(':0:', 211, 1, 0, :5:), (':0:', 212, 2, 0, -:5:)"));
        exec(QStringLiteral("insert into inout (transactdate, inoutaccountid, amount) values (':0:', 100, "
                            ":5:)"));
        exec(QStringLiteral("insert into sale (transactid, totalprice, tax) values (:1:, :5:, :5:)"));
        exec(QStringLiteral("insert into inventorytrack (itemid, skey, invtype, quantityin, quantityout, "
                            "stockvalue) values (:6:, ':0:' || printf('%020d', :1:), '매입', 1, 0, :5:)"));
    }
}

void VerifyKeptTotals(const QString &when)
{
    for (const TKeptCase &c : KeptCases) {
        const TSums rows = RowSums(QString::fromUtf8(c.rows));
        QVERIFY2(!rows.isEmpty(), c.name);
        QVERIFY2(KeptSums(QString::fromUtf8(c.kept)) == rows, qPrintable(when + QLatin1Char(' ') + c.name));
    }
}

} // namespace

class TestFigureCount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestEnvironment(); }

    // Up to 549,755,813,888 a double tells every 1/10000 apart: the SQL count is the one Currency reads,
    // either way; beyond, up to the range of a count, it is the count nearest the double.
    void countsAsCurrencyReadsThem_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("exact");
        QTest::newRow("to 2^31") << (qint64(1) << 31) << true;
        QTest::newRow("to 2.3 x 10^11") << qint64(230000000000) << true;
        QTest::newRow("to 2^39") << (qint64(1) << 39) << true;
        QTest::newRow("to 9 x 10^14") << qint64(900000000000000) << false;
    }
    void countsAsCurrencyReadsThem()
    {
        QFETCH(qint64, limit);
        QFETCH(bool, exact);
        TTestCompany company;
        QList<double> amounts = RandomAmounts(quint32(limit % 1000), limit, 20000);
        for (const QString &amount : HalfwayAmounts)
            amounts << amount.toDouble() << -amount.toDouble();
        const QList<qint64> counts = SqlCounts(amounts);
        QCOMPARE(counts.size(), amounts.size());
        int wrong = 0;
        QString first;
        for (int i = 0; i < amounts.size(); ++i) {
            const std::optional<qint64> nearest = NearestCount(amounts[i]);
            if (!nearest)
                continue;
            if (exact)
                QCOMPARE(*nearest, Currency::fromDouble(amounts[i]).raw());
            if (counts[i] != *nearest && wrong++ == 0)
                first =
                    QStringLiteral("%1: %2 for %3").arg(amounts[i], 0, 'f', 4).arg(counts[i]).arg(*nearest);
        }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 wrong, first %2").arg(wrong).arg(first)));
    }

    // The reports' function counts every value as the SQL text does: the random amounts, those the product
    // rounds wrongly, the values either side of where the text changes its way, integers, text and NULL.
    void functionCountsAsTheSql_data() { countsAsCurrencyReadsThem_data(); }
    void functionCountsAsTheSql()
    {
        QFETCH(qint64, limit);
        TTestCompany company;
        QList<double> amounts = RandomAmounts(quint32(limit % 1000) + 7, limit, 20000);
        for (const QString &amount : HalfwayAmounts)
            amounts << amount.toDouble() << -amount.toDouble();
        for (const double edge : {225179981368.0, 225179981367.9999, 225179981368.0001, 0.00005, -0.00005})
            amounts << edge << -edge << std::nextafter(edge, 0.0) << std::nextafter(edge, 1e300);
        SqlCounts(amounts);
        const QString compared = QStringLiteral("select x, %1, %2(x) from %3")
                                     .arg(FigureCountSql(QStringLiteral("x")))
                                     .arg(QLatin1String(FigureCountFunction));
        int rows = 0;
        const auto compare = [&rows](const QString &sql) {
            const auto q = OpenDataSet(sql);
            while (NextRow(*q)) {
                ++rows;
                QCOMPARE(q->value(2).isNull(), q->value(1).isNull());
                QVERIFY2(q->value(2).toLongLong() == q->value(1).toLongLong(),
                         qPrintable(QStringLiteral("%1: %2 against %3")
                                        .arg(q->value(0).toString(), q->value(2).toString(),
                                             q->value(1).toString())));
            }
        };
        compare(compared.arg(QStringLiteral("amounts")));
        // Values of no column's type, as a statement may give them.
        compare(compared.arg(QStringLiteral(
            "(select column1 as x from (values (null), ('12.5'), ('abc'), (225179981368), (-7), (0), "
            "(-225179981368), (922337203685), ('-396143581926.5051')))")));
        QCOMPARE(rows, amounts.size() + 9);
    }

    // The script's triggers cannot call the program: they spell out the program's expression, and nothing
    // else turns an amount into its count.
    void scriptSpellsTheProgramsCount()
    {
        const QRegularExpression start(QStringLiteral("iif\\(abs\\((coalesce\\([^()]*\\))\\) < "));
        int found = 0;
        for (const QString &sql : KeptTables::Statements()) {
            QString rest = sql;
            for (auto match = start.match(rest); match.hasMatch(); match = start.match(rest)) {
                const QString expected = FigureCountSql(match.captured(1));
                QCOMPARE(rest.mid(match.capturedStart(), expected.size()), expected);
                rest.remove(match.capturedStart(), expected.size());
                ++found;
            }
            QVERIFY2(!rest.contains(QLatin1String("* 10000")) && !rest.contains(QLatin1String("round(")),
                     qPrintable(sql));
        }
        QVERIFY(found > 100);
    }

    // Rows of amounts the product by 10000 rounds wrongly: every kept total, kept by the triggers and built
    // again from the rows, is the sum of the rows as Currency reads them, and a balance read through the
    // month totals and the rows of its month is too.
    void keptTotalsAreTheRowsCounts()
    {
        TTestCompany company;
        WriteRows();
        VerifyKeptTotals(QStringLiteral("kept"));
        if (QTest::currentTestFailed())
            return;
        KeptTables::Rebuild();
        VerifyKeptTotals(QStringLiteral("rebuilt"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(KeptSums(QStringLiteral("select itemid, sum(val) from stockblock group by itemid")),
                 RowSums(QStringLiteral("select itemid, stockvalue, 0 from inventorytrack")));
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));

        const auto receivable = [](const QString &through) {
            return RowSums(
                       QStringLiteral("select 0, receivablec, 0 from receivepay where transactdate <= '%1'")
                           .arg(through))
                .value(QStringLiteral("0"));
        };
        for (const QString &day : {QStringLiteral("2024-02-14"), QStringLiteral("2024-03-31")})
            QCOMPARE(MonthTotals::ReceivePay(day, true)[0].raw(), receivable(day));
    }
};

QTEST_GUILESS_MAIN(TestFigureCount)
#include "tst_figurecount.moc"
