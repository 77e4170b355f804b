#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "ledgers/services/BpLedger.h"
#include "ledgers/services/CustomerLedgerB.h"
#include "ledgers/services/PartnerLedger.h"
#include "ledgers/services/ReceivePaySummary.h"
#include "salesreports/services/BalanceSummary.h"
#include "salesreports/services/SalesmanReports.h"
#include "services/BLL.h"
#include "services/Options.h"

#include <optional>

using namespace Fixture;

// Every report that shows a partner's balance at a date, against the sums of the books' rows made here
// in money. The rows run over nine months, so that a day early in the books and a day late in them are
// read from opposite sides of the day.
namespace {

struct TRow
{
    int Partner; // index into the partners
    const char *Date;
    double Rc, Rd, Dd, Dc;
};

// M1 buys and sells all year, with rows on a month's first and last days, two on one day and one
// without a date (counted in no balance); M2 only sells to us, ending with 0.1 + 0.2 - 0.3; M3 starts in
// June; M4 never trades; M5's three rows in February net to nothing.
const QList<TRow> BookRows = {
    {0, "2024-01-01", 10000, 0, 0, 0},   {0, "2024-01-31", 1234.56, 0, 0, 0},
    {0, "2024-02-01", 0, 500.25, 0, 0},  {0, "2024-02-15", 3000, 0, 700, 0},
    {0, "2024-02-29", 0, 0, 0, 200},     {0, "2024-03-10", 0, 4000, 0, 0},
    {0, "2024-04-30", 999.99, 0, 0, 0},  {0, "2024-05-01", 50, 0, 0, 0},
    {0, "2024-06-15", 600, 100.1, 0, 0}, {0, "2024-07-09", 70, 0, 300.3, 0},
    {0, "2024-07-10", 1, 0, 0, 0},       {0, "2024-07-10", 0, 0, 0, 0.5},
    {0, "2024-07-11", 0, 2, 0, 0},       {0, "2024-08-31", 800, 0, 0, 0},
    {0, "2024-09-01", 0, 0, 0.01, 0},    {0, "", 999999, 0, 0, 0},
    {1, "2024-01-15", 0, 0, 30000, 0},   {1, "2024-03-15", 0, 0, 0, 5000},
    {1, "2024-07-20", 0, 0, 0.1, 0},     {1, "2024-07-21", 0, 0, 0.2, 0},
    {1, "2024-07-22", 0, 0, 0, 0.3},     {2, "2024-06-01", 2500, 0, 0, 0},
    {2, "2024-09-30", 0, 2500, 0, 0},    {4, "2024-02-05", 0, 0, 0.1, 0},
    {4, "2024-02-06", 0, 0, 0.2, 0},     {4, "2024-02-07", 0, 0, 0, 0.3},
};

const QStringList Aliases = {"M1", "M2", "M3", "M4", "M5"};

Currency Money(double value)
{
    return Currency::fromDouble(value);
}

QString Text(Currency value)
{
    return value.toString();
}

QString Ymd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A partner's sums over its rows dated from..to (an empty end: open), as money.
struct TSums
{
    Currency Credit; // receivablec - receivabled
    Currency Debt;   // debtd - debtc
    Currency RcUp, RcDown, DdUp, DcDown;
    QString LastDate;
    bool Any = false;
};

TSums Sums(int partner, const QString &from, const QString &to)
{
    TSums sums;
    for (const TRow &row : BookRows) {
        const QString date = QLatin1String(row.Date);
        if (row.Partner != partner || date.isEmpty() || (!from.isEmpty() && date < from) ||
            (!to.isEmpty() && date > to))
            continue;
        sums.Credit += Money(row.Rc) - Money(row.Rd);
        sums.Debt += Money(row.Dd) - Money(row.Dc);
        sums.RcUp += Money(row.Rc);
        sums.RcDown += Money(row.Rd);
        sums.DdUp += Money(row.Dd);
        sums.DcDown += Money(row.Dc);
        sums.LastDate = std::max(sums.LastDate, date);
        sums.Any = true;
    }
    return sums;
}

// The sums before the day.
TSums Before(int partner, const QDate &day)
{
    return Sums(partner, QString(), Ymd(day.addDays(-1)));
}

QList<int> MakeBooks()
{
    const QStringList roles = {"매출매입처", "매입처", "매출처", "매출처", "매입처"};
    QList<int> ids;
    for (int i = 0; i < Aliases.size(); ++i)
        ids << AddPartner(Aliases.at(i), QStringLiteral("거래처 %1").arg(Aliases.at(i)), roles.at(i));
    // Every row is a carried-forward one, so that every ledger lists it.
    for (const TRow &row : BookRows)
        AddReceivePay(-1, QLatin1String(row.Date), ids.at(row.Partner), Money(row.Rc), Money(row.Rd),
                      Money(row.Dd), Money(row.Dc));
    return ids;
}

QString Cell(const TReportTable &table, int row, const char *field)
{
    const int f = table.FieldIndex(QLatin1String(field));
    if (table.Kind(f) == TReportFieldKind::Text)
        return table.Text(row, f);
    return Text(table.Figure(row, f));
}

QStringList StatementRows(const TReportSql &sql, const QList<const char *> &fields)
{
    TReportTable table;
    table.Load(sql);
    return TableRows(table, fields, &Cell);
}

// The days and periods the reports are read at: before the books, a day early in them and one late in
// them, periods starting mid-month and ending before rows of their last month, and after the books.
void AddPeriods()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("before the books") << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    QTest::newRow("first month") << QDate(2024, 1, 1) << QDate(2024, 1, 31);
    QTest::newRow("mid-month to mid-month") << QDate(2024, 2, 15) << QDate(2024, 7, 10);
    QTest::newRow("early month") << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    QTest::newRow("early days") << QDate(2024, 2, 2) << QDate(2024, 2, 14);
    QTest::newRow("late days") << QDate(2024, 7, 10) << QDate(2024, 7, 10);
    QTest::newRow("late to the end") << QDate(2024, 7, 11) << QDate(2024, 9, 30);
    QTest::newRow("after the books") << QDate(2024, 10, 1) << QDate(2025, 1, 31);
}

} // namespace

class TestPartnerBalances : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;
    QList<int> m_ids;

    // The books' partners only, none of the template's.
    TReportConditions Conditions(const QDate &from, const QDate &to, int partner = -1) const
    {
        TReportConditions conditions = TodayConditions();
        conditions.DateFrom = from;
        conditions.DateTo = to;
        const int first = partner < 0 ? 0 : partner;
        const int last = partner < 0 ? int(Aliases.size()) - 1 : partner;
        conditions.BpFrom.PKId = m_ids.at(first);
        conditions.BpFrom.Alias = Aliases.at(first);
        conditions.BpFrom.ShortName = QStringLiteral("거래처 %1").arg(Aliases.at(first));
        conditions.BpTo.PKId = m_ids.at(last);
        conditions.BpTo.Alias = Aliases.at(last);
        return conditions;
    }

private slots:
    void init()
    {
        AmountFPDigit = 2;
        AmountFraction = 2;
        m_company = std::make_unique<TTestCompany>();
        m_ids = MakeBooks();
    }
    void cleanup() { m_company.reset(); }

    // The fixture's own sums, worked out by hand once.
    void fixtureSums()
    {
        const TSums m1 = Sums(0, QString(), QStringLiteral("2024-07-10"));
        QCOMPARE(Text(m1.Credit), QStringLiteral("11355.2"));
        QCOMPARE(Text(m1.Debt), QStringLiteral("799.8"));
        QCOMPARE(m1.LastDate, QStringLiteral("2024-07-10"));
        QVERIFY(Sums(4, QString(), QString()).Debt.isZero());
    }

    // 미수미지급현황 through a day: partners with a row up to it, their balances and last day.
    void summaryThroughADay_data() { AddPeriods(); }
    void summaryThroughADay()
    {
        QFETCH(QDate, from);
        for (const QDate &day : {from, from.addDays(-1)}) {
            QStringList expected;
            for (int p = 0; p < Aliases.size(); ++p) {
                const TSums s = Sums(p, QString(), Ymd(day));
                if (s.Any)
                    expected << QStringList{Aliases.at(p), Text(s.Credit), Text(s.Debt),
                                            Text(s.Credit - s.Debt), s.LastDate}
                                    .join(QLatin1Char('|'));
            }
            QCOMPARE(StatementRows(ReceivePaySummaryStatement(Conditions(day, day), 0, QString(), true),
                                   {"BusipartAlias", "Receivable", "Payable", "bal", "lastdate"}),
                     expected);
        }
    }

    // The display filter tests the balance as money: M3's and M5's are 0 at the end of the year, M5's
    // however 0.1 + 0.2 - 0.3 comes out in binary.
    void summaryFiltersTheBalance_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("aliases");
        QTest::newRow("zero") << 1 << QStringList{"M3", "M5"};
        QTest::newRow("not zero") << 2 << QStringList{"M1", "M2"};
        QTest::newRow("receivable") << 3 << QStringList{"M1"};
        QTest::newRow("payable") << 4 << QStringList{"M2"};
    }
    void summaryFiltersTheBalance()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, aliases);
        const QDate end(2024, 12, 31);
        QCOMPARE(StatementRows(ReceivePaySummaryStatement(Conditions(end, end), filter, QString(), true),
                               {"BusipartAlias"}),
                 aliases);
        // Sorted by the balance, partners of one balance keep their keys' order.
        QCOMPARE(
            StatementRows(ReceivePaySummaryStatement(Conditions(end, end), 1, QStringLiteral("bal"), false),
                          {"BusipartAlias"}),
            (QStringList{"M3", "M5"}));
    }

    // 기간별미수미지급명세서: every partner in the range, the balance before, the period's movements and
    // the balance after.
    void detailOverAPeriod_data() { AddPeriods(); }
    void detailOverAPeriod()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QStringList expected;
        for (int p = 0; p < Aliases.size(); ++p) {
            const TSums before = Before(p, from);
            const TSums in = Sums(p, Ymd(from), Ymd(to));
            expected << QStringList{Aliases.at(p), Text(before.Credit - before.Debt), Text(in.Credit),
                                    Text(in.Debt), Text(before.Credit - before.Debt + in.Credit - in.Debt)}
                            .join(QLatin1Char('|'));
        }
        QCOMPARE(StatementRows(ReceivePayDetailStatement(Conditions(from, to), 0, QString(), true),
                               {"bpalias", "b0", "r", "p", "b1"}),
                 expected);
    }

    // 미수금현황 and 미지급금현황: the partners of the side with a balance before the period or a movement
    // in it. M5's payable nets to 0 in February: it is listed in February only.
    void balanceSummaries_data() { AddPeriods(); }
    void balanceSummaries()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const QList<bool> receivableSide = {true, false, true, true, false};
        const QList<bool> payableSide = {true, true, false, false, true};
        for (const bool receivable : {true, false}) {
            QStringList expected;
            for (int p = 0; p < Aliases.size(); ++p) {
                if (!(receivable ? receivableSide : payableSide).at(p))
                    continue;
                const TSums before = Before(p, from);
                const TSums in = Sums(p, Ymd(from), Ymd(to));
                const Currency opening = receivable ? before.Credit : before.Debt;
                const Currency up = receivable ? in.RcUp : in.DdUp;
                const Currency down = receivable ? in.RcDown : in.DcDown;
                if (opening.isZero() && up.isZero() && down.isZero())
                    continue;
                expected << QStringList{Aliases.at(p), Text(opening), Text(up), Text(down),
                                        Text(opening + up - down)}
                                .join(QLatin1Char('|'));
            }
            const QString partner = receivable ? QStringLiteral("customer") : QStringLiteral("supplier");
            const QByteArray alias = (partner + QStringLiteral("alias")).toLatin1();
            const TReportSql sql = receivable ? ReceivableSummaryStatement(Conditions(from, to))
                                              : DebtSummaryStatement(Conditions(from, to));
            QCOMPARE(StatementRows(sql, {alias.constData(), "abefore", "ainc", "adec", "aafter"}), expected);
        }
    }

    // The ledgers of M1 open at its balance before the period and end at its balance through it.
    void ledgersOpenAtTheBalanceBefore_data() { AddPeriods(); }
    void ledgersOpenAtTheBalanceBefore()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const TReportConditions conditions = Conditions(from, to, 0);
        const TSums before = Before(0, from);
        const TSums after = Sums(0, QString(), Ymd(to));
        const bool rows = Sums(0, Ymd(from), Ymd(to)).Any;
        // The first row and the last: the opening and, when the period has rows, the closing balance.
        const auto ends = [rows](const TReportTable &table, const char *field, Currency opening,
                                 Currency closing) {
            QCOMPARE(Cell(table, 0, field), Text(opening));
            QCOMPARE(Cell(table, table.RowCount() - 1, field), Text(rows ? closing : opening));
        };
        TReportTable table;
        FillPartnerLedger(table, TLedgerSide::Customer, conditions);
        ends(table, "AmountBalance", before.Credit, after.Credit);
        FillPartnerLedger(table, TLedgerSide::Supplier, conditions);
        ends(table, "AmountBalance", before.Debt, after.Debt);
        FillCustomerLedgerB(table, conditions);
        ends(table, "amountbalance", before.Credit, after.Credit);
        FillBpLedger(table, conditions, false);
        ends(table, "recvbalance", before.Credit, after.Credit);
        ends(table, "debtbalance", before.Debt, after.Debt);
        ends(table, "amountbalance", before.Credit - before.Debt, after.Credit - after.Debt);
    }

    // A partner and a bank account at 1,000,000.0003 on 2024-01-01 and six movements of 99,999,999,999
    // from February, with the decimals kept: past 549,755,813,888 a double misses 1/10000, so a sum taken
    // as doubles shows .0002. Every report of the balance against the sum in whole 1/10000 worked out here.
    void twelveDigitBalances_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sum"); // the opening, the period's movements or the balance at its end
        const QList<std::array<const char *, 3>> cases = {
            {"미수미지급집계", "Receivable", "balance"}, {"미수미지급집계", "bal", "balance"},
            {"기간내미수미지급현황", "b0", "opening"},   {"기간내미수미지급현황", "r", "movements"},
            {"기간내미수미지급현황", "b1", "balance"},   {"수금집계표", "abefore", "opening"},
            {"수금집계표", "ainc", "movements"},         {"수금집계표", "aafter", "balance"},
            {"담당별업체매출수금현황", "b0", "opening"}, {"담당별업체매출수금현황", "s", "movements"},
            {"담당별업체매출수금현황", "b1", "balance"}, {"담당별업체매출수금현황", "b2", "balance"},
            {"거래처원장", "AmountBalance", "balance"},  {"PartnerReceivable", "", "balance"},
            {"BankbookBalance", "", "balance"},
        };
        for (const auto &[report, field, sum] : cases)
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(report), QLatin1String(field))))
                << QString::fromUtf8(report) << QString::fromLatin1(field) << QString::fromLatin1(sum);
    }
    void twelveDigitBalances()
    {
        QFETCH(QString, report);
        QFETCH(QString, field);
        QFETCH(QString, sum);
        AmountFraction = 2;
        AmountFPDigit = 3;
        constexpr qint64 Opening = 10'000'000'003;       // 1,000,000.0003
        constexpr qint64 Movement = 999'999'999'990'000; // 99,999,999,999
        const QMap<QString, Currency> sums = {
            {QStringLiteral("opening"), Currency::fromRaw(Opening)},
            {QStringLiteral("movements"), Currency::fromRaw(6 * Movement)},
            {QStringLiteral("balance"), Currency::fromRaw(Opening + 6 * Movement)}};
        QCOMPARE(sums.value(QStringLiteral("balance")).toString(), QStringLiteral("600000999994.0003"));

        const int employee = AddEmployee(QStringLiteral("E9"), QStringLiteral("담당자"));
        const int partner = AddPartner(QStringLiteral("M9"), QStringLiteral("거래처 M9"));
        ExecQuery(
            QStringLiteral("update busipart set inchargeid = %1 where pkid = %2").arg(employee).arg(partner));
        const int bank = AddBankbook(QStringLiteral("B9"), QStringLiteral("은행"), QStringLiteral("9-9"));
        AddReceivePay(-1, QStringLiteral("2024-01-01"), partner, Currency::fromRaw(Opening), {});
        AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, Currency::fromRaw(Opening), bank);
        for (int month = 2; month <= 7; ++month) {
            const QString date = QStringLiteral("2024-%1-01").arg(month, 2, 10, QLatin1Char('0'));
            AddReceivePay(-1, date, partner, Currency::fromRaw(Movement), {});
            AddPayment(-1, date, 213, partner, Currency::fromRaw(Movement), bank);
        }

        TReportConditions conditions = TodayConditions();
        conditions.DateFrom = QDate(2024, 1, 15);
        conditions.DateTo = QDate(2024, 12, 31);
        conditions.BpFrom.PKId = conditions.BpTo.PKId = partner;
        conditions.BpFrom.Alias = conditions.BpTo.Alias = QStringLiteral("M9");
        TReportTable table;
        QString found;
        if (report == QStringLiteral("미수미지급집계")) {
            TReportConditions asOf = conditions;
            asOf.DateFrom = conditions.DateTo;
            table.Load(ReceivePaySummaryStatement(asOf, 0, QString(), true));
        } else if (report == QStringLiteral("기간내미수미지급현황")) {
            table.Load(ReceivePayDetailStatement(conditions, 0, QString(), true));
        } else if (report == QStringLiteral("수금집계표")) {
            table.Load(ReceivableSummaryStatement(conditions));
        } else if (report == QStringLiteral("담당별업체매출수금현황")) {
            FillSalesmanRows(TSalesmanKind::Incharge, conditions, table);
        } else if (report == QStringLiteral("거래처원장")) {
            FillPartnerLedger(table, TLedgerSide::Customer, conditions);
        } else if (report == QStringLiteral("PartnerReceivable")) {
            found = TdmBLL().PartnerReceivable(partner).toString();
        } else {
            found = TdmBLL().BankbookBalance(bank, QStringLiteral("2024-12-31")).toString();
        }
        if (!field.isEmpty()) {
            // The report of one partner has its one row; the ledger ends at the balance.
            if (report != QStringLiteral("거래처원장"))
                QCOMPARE(table.RowCount(), 1);
            QVERIFY(table.RowCount() > 0 && table.FieldIndex(field) >= 0);
            found = table.Figure(table.RowCount() - 1, table.FieldIndex(field)).toString();
        }
        QCOMPARE(found, sums.value(sum).toString());
    }
};

QB_TEST_MAIN(TestPartnerBalances)
#include "tst_partnerbalances.moc"
