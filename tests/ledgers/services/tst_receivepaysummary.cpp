/*
 * Checks the partner receivable/payable reports built on receivepay: the as-of-date summary, the
 * period detail, their display filters and their sort clauses. init seeds five partners with rows
 * inserted directly into receivepay. SummaryRows loads ReceivePaySummaryStatement and runs
 * FixUpReceivePaySummary on the result, while DetailRows loads ReceivePayDetailStatement alone.
 * Both flatten each row to a pipe-joined string. Expected balances follow the same rule
 * throughout: receivablec raises the receivable, receivabled lowers it, debtd raises the payable,
 * debtc lowers it, and the balance is receivable minus payable.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "ledgers/services/ReceivePaySummary.h"
#include "services/Options.h"

using namespace Fixture;

namespace {

// The debt columns default to 0, so sales and receipts need only the first five arguments. Amounts
// are bound as Currency values.
void AddReceivePay(int transactId, const QString &date, int partner, double receivableC, double receivableD,
                   double debtD = 0, double debtC = 0)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                       "receivabled, debtd, debtc) values (:tid:, :date:, :bp:, :rc:, :rd:, :dd:, :dc:)"));
    st.SetInt64(QStringLiteral(":tid:"), transactId);
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":bp:"), partner);
    st.SetFloat(QStringLiteral(":rc:"), Currency::fromDouble(receivableC));
    st.SetFloat(QStringLiteral(":rd:"), Currency::fromDouble(receivableD));
    st.SetFloat(QStringLiteral(":dd:"), Currency::fromDouble(debtD));
    st.SetFloat(QStringLiteral(":dc:"), Currency::fromDouble(debtC));
    ExecInsert(st.GetText());
}

// C1 sells and buys (an opening balance, two sales, a receipt, a purchase), C2 only buys, C3 nets to
// zero, C4 trades only after March, C5 never.
struct TBooks
{
    int C1 = 0, C2 = 0, C3 = 0, C4 = 0, C5 = 0;
};

TBooks MakeBooks()
{
    TBooks b;
    // The third AddPartner argument is given only for some partners; the others use the fixture's
    // default.
    b.C1 = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"), QStringLiteral("매출매입처"));
    b.C2 = AddPartner(QStringLiteral("C2"), QStringLiteral("대한상사"), QStringLiteral("매입처"));
    b.C3 = AddPartner(QStringLiteral("C3"), QStringLiteral("삼성상회"), QStringLiteral("매출매입처"));
    b.C4 = AddPartner(QStringLiteral("C4"), QStringLiteral("나중상사"));
    b.C5 = AddPartner(QStringLiteral("C5"), QStringLiteral("없는상사"));
    // C1 at March 31: receivable 10000 + 50000 - 20000 + 2500 = 42500, payable 15000, balance
    // 27500.
    AddReceivePay(-1, QStringLiteral("2024-01-01"), b.C1, 10000, 0);
    AddReceivePay(11, QStringLiteral("2024-03-05"), b.C1, 50000, 0);
    AddReceivePay(12, QStringLiteral("2024-03-10"), b.C1, 0, 20000);
    AddReceivePay(13, QStringLiteral("2024-03-12"), b.C1, 0, 0, 15000);
    AddReceivePay(14, QStringLiteral("2024-03-28"), b.C1, 2500, 0);
    // C2 at March 31: payable 30000 - 5000 = 25000, balance -25000.
    AddReceivePay(21, QStringLiteral("2024-02-01"), b.C2, 0, 0, 30000);
    AddReceivePay(22, QStringLiteral("2024-03-15"), b.C2, 0, 0, 0, 5000);
    // C3 gains 7000 on each side in one row, so its balance is 0 but it still has activity.
    AddReceivePay(31, QStringLiteral("2024-03-20"), b.C3, 7000, 0, 7000);
    AddReceivePay(41, QStringLiteral("2024-05-01"), b.C4, 1000, 0);
    return b;
}

TReportConditions AsOf(const QDate &date)
{
    // Starts from TodayConditions so that any other conditions keep their defaults, then collapses
    // the period to the single as-of day.
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = date;
    conditions.DateTo = date;
    return conditions;
}

TBusiPartRecord Partner(int id, const QString &alias)
{
    // Only the id and code are set, which is all the range ends need in these tests.
    TBusiPartRecord bp;
    bp.PKId = id;
    bp.Alias = alias;
    return bp;
}

QStringList SummaryRows(const TReportConditions &conditions, int filter, const QString &sort = QString(),
                        bool ascending = true)
{
    TReportTable table;
    // The fix-up runs after the load and before any cell is read, so the rows compared are the
    // post-fix-up values.
    table.Load(ReceivePaySummaryStatement(conditions, filter, sort, ascending));
    FixUpReceivePaySummary(table);
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        // Columns, in order: code, receivable, payable, balance, direction label, last transaction
        // date. Tests pick them by section index.
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(table.Text(r, table.FieldIndex(QStringLiteral("BusipartAlias"))))
                    .arg(table.Number(r, table.FieldIndex(QStringLiteral("Receivable"))))
                    .arg(table.Number(r, table.FieldIndex(QStringLiteral("Payable"))))
                    .arg(table.Number(r, table.FieldIndex(QStringLiteral("bal"))))
                    .arg(table.Text(r, table.FieldIndex(QStringLiteral("dc"))))
                    .arg(table.Text(r, table.FieldIndex(QStringLiteral("lastdate"))));
    }
    return rows;
}

QStringList DetailRows(const TReportConditions &conditions, int filter, const QString &sort = QString(),
                       bool ascending = true)
{
    TReportTable table;
    table.Load(ReceivePayDetailStatement(conditions, filter, sort, ascending));
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        // Columns, in order: code, opening balance b0, period r, period p, closing b1, direction
        // label. March C1 gives 10000 + 32500 - 15000 = 27500.
        QStringList cells{table.Text(r, table.FieldIndex(QStringLiteral("bpalias")))};
        for (const char *field : {"b0", "r", "p", "b1"})
            cells << QString::number(table.Number(r, table.FieldIndex(QLatin1String(field))));
        cells << table.Text(r, table.FieldIndex(QStringLiteral("rp")));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestReceivePaySummary : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;
    // Filled again in each init, so Range always points at the current company's partner ids.
    TBooks m_books;

    // Every partner of the books, none of the template's.
    TReportConditions Range(TReportConditions conditions) const
    {
        conditions.BpFrom = Partner(m_books.C1, QStringLiteral("C1"));
        conditions.BpTo = Partner(m_books.C5, QStringLiteral("C5"));
        return conditions;
    }

private slots:
    void init()
    {
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
        // Seeding happens in init, so every test function starts from the same nine receivepay
        // rows.
        m_books = MakeBooks();
    }
    void cleanup() { m_company.reset(); }

    void summaryAsOfDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("rows");
        // Partners without rows up to the date are left out; a negative balance reads "(미지급)".
        QTest::newRow("end of March")
            << QDate(2024, 3, 31)
            << QStringList{"C1|42500|15000|27500|(미수)  |2024-03-28",
                           "C2|0|25000|-25000|(미지급)|2024-03-15", "C3|7000|7000|0|(미수)  |2024-03-20"};
        // The as-of date's own rows count.
        QTest::newRow("the receipt's day")
            << QDate(2024, 3, 10)
            << QStringList{"C1|40000|0|40000|(미수)  |2024-03-10", "C2|0|30000|-30000|(미지급)|2024-02-01"};
        // The as-of date comes before every row, so no partner appears, and the summary is empty
        // rather than a list of zeros.
        QTest::newRow("before every row") << QDate(2023, 12, 31) << QStringList{};
    }
    void summaryAsOfDate()
    {
        QFETCH(QDate, date);
        QFETCH(QStringList, rows);
        QCOMPARE(SummaryRows(AsOf(date), 0), rows);
    }

    void summaryDisplayFilters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("aliases");
        // Filter codes at March 31: 0 lists all three active partners, 1 the zero balance (C3), 2
        // the non-zero ones, 3 positive balances (C1), 4 negative ones (C2).
        QTest::newRow("all") << 0 << QStringList{"C1", "C2", "C3"};
        QTest::newRow("zero") << 1 << QStringList{"C3"};
        QTest::newRow("not zero") << 2 << QStringList{"C1", "C2"};
        QTest::newRow("receivable") << 3 << QStringList{"C1"};
        QTest::newRow("payable") << 4 << QStringList{"C2"};
    }
    void summaryDisplayFilters()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, aliases);
        QStringList got;
        for (const QString &row : SummaryRows(AsOf(QDate(2024, 3, 31)), filter))
            got << row.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(got, aliases);
    }

    void summaryOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("aliases");
        QTest::newRow("code down") << "BusipartAlias" << false << QStringList{"C3", "C2", "C1"};
        QTest::newRow("name") << "BusipartName" << true << QStringList{"C2", "C3", "C1"};
        // Ascending receivable gives C2 0, C3 7000, C1 42500. Descending payable gives C2 25000,
        // C1 15000, C3 7000. Ascending balance gives -25000, 0, 27500.
        QTest::newRow("receivable up") << "Receivable" << true << QStringList{"C2", "C3", "C1"};
        QTest::newRow("payable down") << "Payable" << false << QStringList{"C2", "C1", "C3"};
        QTest::newRow("balance up") << "bal" << true << QStringList{"C2", "C3", "C1"};
    }
    void summaryOrder()
    {
        QFETCH(QString, field);
        QFETCH(bool, ascending);
        QFETCH(QStringList, aliases);
        QStringList got;
        for (const QString &row : SummaryRows(AsOf(QDate(2024, 3, 31)), 0, field, ascending))
            got << row.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(got, aliases);
    }

    void orderClauses()
    {
        // The summary clause orders by column position. The field name matches regardless of case
        // here, an empty name falls back to column 2, and lastdate yields no clause.
        QCOMPARE(ReceivePaySummaryOrder(QStringLiteral("DC"), false), QStringLiteral("order by 8 desc"));
        QCOMPARE(ReceivePaySummaryOrder(QString(), true), QStringLiteral("order by 2"));
        QVERIFY(ReceivePaySummaryOrder(QStringLiteral("lastdate"), true).isEmpty());
        // The detail clause orders by field name and appends desc only when ascending is false.
        QCOMPARE(ReceivePayDetailOrder(QStringLiteral("rp"), false), QStringLiteral("order by rp desc"));
        // A name that is no field of the result never reaches the statement.
        QVERIFY(ReceivePayDetailOrder(QStringLiteral("b1; drop table busipart"), true).isEmpty());
    }

    // Only the "to" end cuts the list at that code; a code with a quote is a value, not SQL.
    void summaryPartnerRange()
    {
        TReportConditions conditions = AsOf(QDate(2024, 3, 31));
        conditions.BpTo = Partner(m_books.C2, QStringLiteral("C2"));
        QStringList got;
        for (const QString &row : SummaryRows(conditions, 0))
            got << row.section(QLatin1Char('|'), 0, 0);
        // No start is set, so partners other than this test's may come first. That is why only the
        // last two codes are checked.
        QCOMPARE(got.mid(got.size() - 2), (QStringList{"C1", "C2"}));
        QVERIFY(!got.contains(QStringLiteral("C3")));
        conditions.BpFrom = Partner(m_books.C2, QStringLiteral("C2"));
        // The end code "C2'x" sorts just after C2, so only C2 falls between the ends, and the
        // quote is taken as part of the value.
        conditions.BpTo = Partner(m_books.C3, QStringLiteral("C2'x"));
        QCOMPARE(SummaryRows(conditions, 0).size(), 1);
    }

    void detailOverPeriod_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("rows");
        // Before the period: C1's opening 10000, C2's purchase 30000. Partners without rows show zeros.
        QTest::newRow("March") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 0
                               << QStringList{"C1|10000|32500|15000|27500|(미수)",
                                              "C2|-30000|0|-5000|-25000|(미지급)", "C3|0|7000|7000|0|",
                                              "C4|0|0|0|0|", "C5|0|0|0|0|"};
        // Rows only before the period: b0 = b1.
        QTest::newRow("April") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << 2
                               << QStringList{"C1|27500|0|0|27500|(미수)", "C2|-25000|0|0|-25000|(미지급)"};
        // A reversed period holds no row: r = p = 0 and b0 = b1.
        QTest::newRow("reversed") << QDate(2024, 3, 31) << QDate(2024, 3, 1) << 0
                                  << QStringList{"C1|10000|0|0|10000|(미수)", "C2|-30000|0|0|-30000|(미지급)",
                                                 "C3|0|0|0|0|", "C4|0|0|0|0|", "C5|0|0|0|0|"};
        QTest::newRow("zero only") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 1
                                   << QStringList{"C3|0|7000|7000|0|", "C4|0|0|0|0|", "C5|0|0|0|0|"};
        QTest::newRow("receivable only") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 3
                                         << QStringList{"C1|10000|32500|15000|27500|(미수)"};
        QTest::newRow("payable only") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 4
                                      << QStringList{"C2|-30000|0|-5000|-25000|(미지급)"};
    }
    void detailOverPeriod()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, filter);
        QFETCH(QStringList, rows);
        TReportConditions conditions = Range(TodayConditions());
        conditions.DateFrom = from;
        conditions.DateTo = to;
        // Range fixes the partner span to C1 through C5, so the rows depend only on the dates and
        // the filter.
        QCOMPARE(DetailRows(conditions, filter), rows);
    }

    // The period detail's closing balance is the summary's balance on the period's last day.
    void detailAgreesWithSummary()
    {
        TReportConditions conditions = Range(TodayConditions());
        conditions.DateFrom = QDate(2024, 3, 1);
        conditions.DateTo = QDate(2024, 3, 31);
        // Both calls use filter 2, so each list holds C1 then C2. Field 4 of a detail row (b1) is
        // compared with field 3 of a summary row (bal).
        const QStringList detail = DetailRows(conditions, 2);
        const QStringList summary = SummaryRows(Range(AsOf(QDate(2024, 3, 31))), 2);
        QCOMPARE(detail.size(), summary.size());
        for (int i = 0; i < detail.size(); ++i)
            QCOMPARE(detail.at(i).section(QLatin1Char('|'), 4, 4),
                     summary.at(i).section(QLatin1Char('|'), 3, 3));
    }

    // Money compares as money: F1 sold 1,100.10 and 2,200.20 and was paid 3,300.30, F2 was owed 0.10
    // and 0.20 and paid 0.30; both balances are 0, whatever the binary sums say. F3 owes 0.01.
    void fractionsCompareAsMoney_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QStringList>("detail");
        // A zero balance is labelled "(미수)" with two trailing spaces in the summary but left blank
        // in the detail. F3's 0.01 is labelled "(미수)" in both.
        QTest::newRow("all") << 0 << QStringList{"F1|(미수)  ", "F2|(미수)  ", "F3|(미수)  "}
                             << QStringList{"F1|", "F2|", "F3|(미수)"};
        QTest::newRow("zero") << 1 << QStringList{"F1|(미수)  ", "F2|(미수)  "} << QStringList{"F1|", "F2|"};
        QTest::newRow("not zero") << 2 << QStringList{"F3|(미수)  "} << QStringList{"F3|(미수)"};
        QTest::newRow("receivable") << 3 << QStringList{"F3|(미수)  "} << QStringList{"F3|(미수)"};
        QTest::newRow("payable") << 4 << QStringList{} << QStringList{};
    }
    void fractionsCompareAsMoney()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, detail);
        // Set before the partners are added so the fractional amounts are handled at two decimal
        // places.
        AmountFPDigit = 2;
        const int f1 = AddPartner(QStringLiteral("F1"), QStringLiteral("소수상사"));
        const int f2 = AddPartner(QStringLiteral("F2"), QStringLiteral("소수무역"), QStringLiteral("매입처"));
        const int f3 = AddPartner(QStringLiteral("F3"), QStringLiteral("일전상회"));
        AddReceivePay(51, QStringLiteral("2024-03-02"), f1, 1100.10, 0);
        AddReceivePay(52, QStringLiteral("2024-03-03"), f1, 2200.20, 0);
        AddReceivePay(53, QStringLiteral("2024-03-04"), f1, 0, 3300.30);
        AddReceivePay(54, QStringLiteral("2024-03-02"), f2, 0, 0, 0.10);
        AddReceivePay(55, QStringLiteral("2024-03-03"), f2, 0, 0, 0.20);
        AddReceivePay(56, QStringLiteral("2024-03-04"), f2, 0, 0, 0, 0.30);
        AddReceivePay(57, QStringLiteral("2024-03-04"), f3, 1000.05, 1000.04);
        // The same range is reused for the detail. Only DateFrom changes below, giving March 1 to
        // 31.
        TReportConditions conditions = AsOf(QDate(2024, 3, 31));
        conditions.BpFrom = Partner(f1, QStringLiteral("F1"));
        conditions.BpTo = Partner(f3, QStringLiteral("F3"));
        QStringList got;
        // Keeps the code and the direction label: field 4 of the summary row.
        for (const QString &row : SummaryRows(conditions, filter))
            got << row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') +
                       row.section(QLatin1Char('|'), 4, 4);
        QCOMPARE(got, summary);
        conditions.DateFrom = QDate(2024, 3, 1);
        got.clear();
        // Keeps the code and the direction label: field 5 of the detail row.
        for (const QString &row : DetailRows(conditions, filter))
            got << row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') +
                       row.section(QLatin1Char('|'), 5, 5);
        QCOMPARE(got, detail);
    }

    void detailSortsByDirection()
    {
        TReportConditions conditions = Range(TodayConditions());
        conditions.DateFrom = QDate(2024, 3, 1);
        conditions.DateTo = QDate(2024, 3, 31);
        QStringList got;
        // With the label column descending and filter 2, C2's "(미지급)" comes before C1's "(미수)".
        for (const QString &row : DetailRows(conditions, 2, QStringLiteral("rp"), false))
            got << row.section(QLatin1Char('|'), 5, 5);
        QCOMPARE(got, (QStringList{"(미지급)", "(미수)"}));
    }
};

QB_TEST_MAIN(TestReceivePaySummary)
#include "tst_receivepaysummary.moc"
