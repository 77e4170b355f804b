/*
 * Tests the three salesman reports built by SalesmanReport: per employee, per employee and
 * partner, and per partner's employee in charge. Each test fills a TReportTable and reads it
 * either through a TReportModel as "|"-joined grid rows or field by field. MakeBooks gives small
 * books for exact figures, subtotals and totals. MakeYears writes two years of seeded random
 * postings, and ExpectedBalances recomputes their opening and closing balances with plain SQL over
 * every row. init sets AmountFPDigit to 0 and opens a fresh TTestCompany, which cleanup drops.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "print/ReportModel.h"
#include "salesreports/services/SalesmanReports.h"
#include "services/Options.h"

#include <QRandomGenerator>

using namespace Fixture;

namespace {

// The voucher's own amount is fixed at 1; the figures the tests check come from the receivepay
// rows that Post writes. Returns the new key from ExecInsert.
int Voucher(int type, const QString &date, int partner, int clerk)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into transactlog (entered, transacttype, amount, busipartid, inchargeid) "
                       "values (:d:, :type:, 1, :p:, :e:)"));
    st.SetString(QStringLiteral(":d:"), date);
    st.SetInt64(QStringLiteral(":type:"), type);
    st.SetInt64(QStringLiteral(":p:"), partner);
    st.SetInt64(QStringLiteral(":e:"), clerk);
    return int(ExecInsert(st.GetText()));
}

// rc raises the receivable and rd lowers it. The debt arguments come as dd before dc, the reverse
// of the column order in the SQL's own list name.
void Post(int transactId, const QString &date, int partner, double rc, double rd, double dd = 0,
          double dc = 0)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                              "receivabled, debtd, debtc) values (:t:, :d:, :p:, :rc:, :rd:, :dd:, :dc:)"));
    st.SetInt64(QStringLiteral(":t:"), transactId);
    st.SetString(QStringLiteral(":d:"), date);
    st.SetInt64(QStringLiteral(":p:"), partner);
    st.SetFloat(QStringLiteral(":rc:"), rc);
    st.SetFloat(QStringLiteral(":rd:"), rd);
    st.SetFloat(QStringLiteral(":dd:"), dd);
    st.SetFloat(QStringLiteral(":dc:"), dc);
    ExecInsert(st.GetText());
}

// Sets the partner's inchargeid, which decides the rows of the Incharge report.
void SetInCharge(int partner, int employee)
{
    ExecQuery(QStringLiteral("update busipart set inchargeid=%1 where pkid=%2").arg(employee).arg(partner));
}

struct TBooks
{
    int Kim = 0;
    int Lee = 0;
    int Customer = 0;
};

// Before falls ahead of the March period and Within inside it.
const QString Before = QStringLiteral("2024-02-20");
const QString Within = QStringLiteral("2024-03-04");

// The employee "E'1" in charge of a sale of 110,000 and a receipt of 60,000 in March; the customer had
// an opening receivable of 50,000 before; "E2" is in charge only of a purchase.
TBooks MakeBooks()
{
    TBooks books;
    books.Kim = AddEmployee(QStringLiteral("E'1"), QStringLiteral("김영수"));
    books.Lee = AddEmployee(QStringLiteral("E2"), QStringLiteral("이민호"));
    books.Customer =
        AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"), QStringLiteral("매입매출처"));
    // The opening 50,000 has no voucher, so it counts for no employee in Summary or Detail; the
    // employee's closing balance is 110,000 − 60,000 = 50,000.
    Post(-1, Before, books.Customer, 50000, 0);
    Post(Voucher(10, Within, books.Customer, books.Kim), Within, books.Customer, 110000, 0);
    Post(Voucher(30, Within, books.Customer, books.Kim), Within, books.Customer, 0, 60000);
    // The purchase posts debtd 30,000, which only the netted b2 of the Incharge report subtracts.
    Post(Voucher(20, Within, books.Customer, books.Lee), Within, books.Customer, 0, 0, 30000, 0);
    return books;
}

TReportConditions March()
{
    // Starts from TodayConditions so every other condition keeps its default.
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = QDate(2024, 3, 1);
    conditions.DateTo = QDate(2024, 3, 31);
    return conditions;
}

// Fills the table for kind, then gives the model fields as both column lists. switches go to
// SetTable; in these tests they turn the subtotal and total rows off. Each model row becomes its
// displayed cells joined with "|".
QStringList Grid(TSalesmanKind kind, const TReportConditions &conditions, const QStringList &fields,
                 const QList<bool> &switches = {})
{
    const TReportDescriptor report = SalesmanReport(kind);
    TReportContext context;
    context.Conditions = conditions;
    TReportTable table;
    report.Fill(table, context);
    TReportModel model(report);
    model.SetColumns(fields, fields);
    model.SetTable(std::move(table), switches);
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < fields.size(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Two years of books: sales, receipts and purchases of three employees (one without a code) with four
// partners, opening balances and rows of nobody's vouchers, in every month; and rows inside the months of
// the periods read, after their end day.
void MakeYears()
{
    // All inserts run in one transaction committed at the end.
    TTransaction transaction;
    // The fourth entry, 0, is nobody, used only for vouchers; partners take the first three
    // through i % 3.
    const QList<int> employees = {AddEmployee(QStringLiteral("E1"), QStringLiteral("김영수")),
                                  AddEmployee(QStringLiteral("E2"), QStringLiteral("이민호")),
                                  AddEmployee(QStringLiteral("E3"), QStringLiteral("박지성")), 0};
    // The third employee loses the alias, so he is the one without a code that the Summary query
    // leaves out.
    ExecQuery(QStringLiteral("update employee set alias = null where pkid = %1").arg(employees[2]));
    const QStringList roles = {QStringLiteral("매출처"), QStringLiteral("매입매출처"),
                               QStringLiteral("매입처"), QStringLiteral("매출처")};
    QList<int> partners;
    for (int i = 0; i < roles.size(); ++i) {
        partners << AddPartner(QStringLiteral("C%1").arg(i + 1), QStringLiteral("거래처%1").arg(i + 1),
                               roles[i]);
        SetInCharge(partners.last(), employees[i % 3]);
    }
    // A fixed seed gives the same books on every run.
    QRandomGenerator random(5);
    const auto post = [&](const QString &date) {
        // Type -1 posts without a voucher. Amounts run from 0.1 to 9,999.9 in tenths. Type 20
        // posts debtd with debtc of 0 or half the amount. Type 10 posts the amount as receivablec
        // and a quarter of it as receivabled, -1 posts it with half, and 30 posts only the half as
        // receivabled.
        const int type = QList<int>{10, 20, 30, -1}[random.bounded(4)];
        const int partner = partners[random.bounded(int(partners.size()))];
        const int voucher = type < 0 ? -1 : Voucher(type, date, partner, employees[random.bounded(4)]);
        const double amount = random.bounded(1, 100000) / 10.0;
        if (type == 20)
            Post(voucher, date, partner, 0, 0, amount, random.bounded(2) * amount / 2);
        else
            Post(voucher, date, partner, type == 30 ? 0 : amount, type == 10 ? amount / 4 : amount / 2);
    };
    // 731 days from 2023-01-01 span 2023 and the leap year 2024 (365 + 366).
    for (int i = 0; i < 400; ++i)
        post(QDate(2023, 1, 1).addDays(random.bounded(731)).toString(Qt::ISODate));
    // These days lie in the months of the tested periods but after their end days (2023-03-15 and
    // 2024-11-20), so a balance cut at the month instead of the day would differ.
    for (const QString &date : {QStringLiteral("2023-03-20"), QStringLiteral("2024-11-25")}) {
        for (int i = 0; i < 8; ++i)
            post(date);
    }
    transaction.Commit();
}

// The employees, pairs or partners listed and their receivables before the period and through its end
// (b2 net of the payable), as the statements over every row give them.
QStringList ExpectedBalances(TSalesmanKind kind, const QString &from, const QString &to)
{
    // Sums the net receivable over rows whose voucher meets %1 and whose date meets %2; b0 takes
    // rows before :from:, b1 rows through :to:.
    const QString voucherRows = QStringLiteral(
        "(select sum(r.receivablec - r.receivabled) from receivepay r join transactlog t on t.pkid = "
        "r.transactid where %1 and r.transactdate %2)");
    const QString partnerRows =
        QStringLiteral("(select sum(%1) from receivepay where busipartid = c.pkid and transactdate %2)");
    const QString b0 = QStringLiteral("< :from:"), b1 = QStringLiteral("<= :to:");
    QString sql;
    switch (kind) {
    // Employees with an alias who are in charge of any type 10 or 30 voucher, ordered by alias,
    // with only their own vouchers' rows summed.
    case TSalesmanKind::Summary:
        sql = QStringLiteral(
                  "select e.pkid, %1, %2 from employee e where e.alias is not null and e.pkid in "
                  "(select inchargeid from transactlog where inchargeid > 0 and transacttype in (10, "
                  "30)) order by e.alias, e.pkid")
                  .arg(voucherRows.arg(QStringLiteral("t.inchargeid = e.pkid"), b0),
                       voucherRows.arg(QStringLiteral("t.inchargeid = e.pkid"), b1));
        break;
    case TSalesmanKind::Detail: {
        // Every employee and partner pair found on type 10 or 30 vouchers; only that pair's
        // voucher rows are summed.
        const QString pair = QStringLiteral("t.inchargeid = k.smid and t.busipartid = k.bpid");
        sql = QStringLiteral(
                  "select k.smid || '|' || k.bpid, %1, %2 from (select distinct t.inchargeid as smid, "
                  "t.busipartid as bpid, e.alias as sa, c.alias as ba from transactlog t join employee "
                  "e on e.pkid = t.inchargeid join busipart c on c.pkid = t.busipartid where "
                  "t.inchargeid > 0 and t.transacttype in (10, 30)) k order by k.sa, k.ba, k.smid, k.bpid")
                  .arg(voucherRows.arg(pair, b0), voucherRows.arg(pair, b1));
        break;
    }
    case TSalesmanKind::Incharge: {
        // Every row of a customer whose inchargeid names an employee, vouchers or not; the third
        // sum adds debtc − debtd to b1 to give b2.
        const QString credit = QStringLiteral("receivablec - receivabled");
        sql = QStringLiteral(
                  "select e.pkid || '|' || c.pkid, %1, %2, %3 from busipart c join employee e on e.pkid "
                  "= c.inchargeid where c.partnerroll in ('매출처', '매입매출처') order by e.alias, "
                  "c.alias, e.pkid, c.pkid")
                  .arg(partnerRows.arg(credit, b0), partnerRows.arg(credit, b1),
                       partnerRows.arg(credit + QStringLiteral(" + debtc - debtd"), b1));
        break;
    }
    }
    TSQLStatement st;
    st.AddLine(sql);
    st.SetString(QStringLiteral(":from:"), from);
    st.SetString(QStringLiteral(":to:"), to);
    QStringList rows;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q)) {
        QStringList cells = {q->value(0).toString()};
        // Reads columns until value(i) is invalid, so each row has three or four cells as the
        // query gives.
        for (int i = 1; q->value(i).isValid(); ++i)
            cells << Currency::fromVariant(q->value(i)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Grid columns: b0 is the opening balance, s and r the period's sales and receipts, b1 the closing
// balance.
const QStringList Amounts = {"smalias", "smname", "b0", "s", "r", "b1"};
const QStringList PartnerAmounts = {"smalias", "smname", "bpalias", "b0", "s", "r", "b1"};

} // namespace

class TestSalesmanReports : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void init()
    {
        // Zero fraction digits make amounts read as "110,000" in the grid.
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
    }
    void cleanup() { m_company.reset(); }

    // The opening receivable counts for nobody; the employee in charge only of a purchase is not
    // listed.
    void summaryOfTheEmployeeInCharge()
    {
        MakeBooks();
        // b0 is 0 because the opening balance belongs to no voucher; the employee in charge only
        // of the purchase gets no row, and "(누계)" closes the grid.
        QCOMPARE(Grid(TSalesmanKind::Summary, March(), Amounts),
                 (QStringList{"E'1|김영수|0|110,000|60,000|50,000", "|(누계)|0|110,000|60,000|50,000"}));
        // A period after the sales: the employee stays listed with what he is owed before it.
        TReportConditions april = March();
        april.DateFrom = QDate(2024, 4, 1);
        april.DateTo = QDate(2024, 4, 30);
        // In April the 50,000 becomes the opening balance and nothing moves.
        QCOMPARE(Grid(TSalesmanKind::Summary, april, Amounts).first(),
                 QStringLiteral("E'1|김영수|50,000|0|0|50,000"));
        // Without the total switch no total row.
        QCOMPARE(Grid(TSalesmanKind::Summary, March(), Amounts, {false}).size(), 1);
    }

    // The employee range compares codes; a code with a quote is only a value.
    void employeeRange()
    {
        // The extra employee makes three rows, two employees and the total; the range of E'1 to
        // E'1 then keeps only E'1.
        const TBooks books = MakeBooks();
        const int park = AddEmployee(QStringLiteral("F1"), QStringLiteral("박지성"));
        Post(Voucher(10, Within, books.Customer, park), Within, books.Customer, 5000, 0);
        TReportConditions conditions = March();
        QCOMPARE(Grid(TSalesmanKind::Summary, conditions, Amounts).size(), 3);
        conditions.InChargeFrom.PKId = books.Kim;
        conditions.InChargeFrom.Alias = QStringLiteral("E'1");
        conditions.InChargeTo = conditions.InChargeFrom;
        QCOMPARE(Grid(TSalesmanKind::Summary, conditions, Amounts),
                 (QStringList{"E'1|김영수|0|110,000|60,000|50,000", "|(누계)|0|110,000|60,000|50,000"}));
    }

    // Per employee and partner: a receipt by another employee counts for that employee; the code and
    // name stand on the first row of each employee; "(소계)" closes each employee.
    void detailPerEmployeeAndPartner()
    {
        const TBooks books = MakeBooks();
        const int other = AddPartner(QStringLiteral("C2"), QStringLiteral("다라무역"));
        // The extra sale gives the first employee a second partner, so his subtotal is 130,000 −
        // 60,000 = 70,000. The receipt by E2 gives that employee a row of −10,000, and the total
        // becomes 130,000 − 70,000 = 60,000.
        Post(Voucher(10, Within, other, books.Kim), Within, other, 20000, 0);
        Post(Voucher(30, Within, books.Customer, books.Lee), Within, books.Customer, 0, 10000);
        QCOMPARE(Grid(TSalesmanKind::Detail, March(), PartnerAmounts),
                 (QStringList{"E'1|김영수|C1|0|110,000|60,000|50,000", "||C2|0|20,000|0|20,000",
                              "|(소계)||0|130,000|60,000|70,000", "E2|이민호|C1|0|0|10,000|-10,000",
                              "|(소계)||0|0|10,000|-10,000", "|(누계)||0|130,000|70,000|60,000"}));
        // Without "(소계)" the total keeps its sums.
        QCOMPARE(Grid(TSalesmanKind::Detail, March(), PartnerAmounts, {false, true}).last(),
                 QStringLiteral("|(누계)||0|130,000|70,000|60,000"));
    }

    // The person in charge of the customer takes every row of it, the opening balance and the other
    // employee's vouchers included; "상계미수액" nets the payable.
    void inchargeWithNetReceivable()
    {
        const TBooks books = MakeBooks();
        // The customer now belongs to E2, so the opening 50,000 and the first employee's vouchers
        // count for E2.
        SetInCharge(books.Customer, books.Lee);
        // A customer without a person in charge is not listed.
        const int other = AddPartner(QStringLiteral("C2"), QStringLiteral("다라무역"));
        Post(Voucher(10, Within, other, books.Kim), Within, other, 20000, 0);
        QStringList fields = PartnerAmounts;
        fields << QStringLiteral("b2");
        // b1 = 50,000 + 110,000 − 60,000 = 100,000, and b2 nets the 30,000 purchase debt to
        // 70,000.
        QCOMPARE(Grid(TSalesmanKind::Incharge, March(), fields),
                 (QStringList{"E2|이민호|C1|50,000|110,000|60,000|100,000|70,000",
                              "|(소계)||50,000|110,000|60,000|100,000|70,000",
                              "|(누계)||50,000|110,000|60,000|100,000|70,000"}));
    }

    // Rows 6 to 10 of an employee are numbered for shading: ix2 runs 1, 2, ... per employee.
    void rowNumbersPerEmployee()
    {
        const TBooks books = MakeBooks();
        // Six more partners give the first employee seven pairs. The raw table holds only these
        // seven data rows, the total rows coming from the model, so ix1 stays 1 while ix2 counts 1
        // to 7.
        for (int i = 2; i <= 7; ++i) {
            const int partner = AddPartner(QStringLiteral("C%1").arg(i), QStringLiteral("거래처%1").arg(i));
            Post(Voucher(10, Within, partner, books.Kim), Within, partner, 1000, 0);
        }
        TReportContext context;
        context.Conditions = March();
        TReportTable table;
        SalesmanReport(TSalesmanKind::Detail).Fill(table, context);
        QCOMPARE(table.RowCount(), 7);
        const int ix1 = table.FieldIndex(QStringLiteral("ix1"));
        const int ix2 = table.FieldIndex(QStringLiteral("ix2"));
        for (int row = 0; row < table.RowCount(); ++row) {
            QCOMPARE(table.Integer(row, ix1), 1);
            QCOMPARE(table.Integer(row, ix2), row + 1);
        }
    }

    // The balances at a period early in the books (read from the months before it) and late in them (the
    // totals less the months after it), the periods starting and ending inside a month with rows after the
    // end day, are those of the rows.
    void balancesOverTheYears_data()
    {
        // Each kind is read in an early and a late period, with the kind stored as int and cast
        // back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const std::pair<const char *, TSalesmanKind> kinds[] = {{"summary", TSalesmanKind::Summary},
                                                                {"detail", TSalesmanKind::Detail},
                                                                {"incharge", TSalesmanKind::Incharge}};
        for (const auto &[name, kind] : kinds) {
            QTest::addRow("%s early", name)
                << int(kind) << QStringLiteral("2023-02-10") << QStringLiteral("2023-03-15");
            QTest::addRow("%s late", name)
                << int(kind) << QStringLiteral("2024-11-05") << QStringLiteral("2024-11-20");
        }
    }
    void balancesOverTheYears()
    {
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The years are written into the company that init opened.
        MakeYears();
        TReportConditions conditions = TodayConditions();
        conditions.DateFrom = QDate::fromString(from, Qt::ISODate);
        conditions.DateTo = QDate::fromString(to, Qt::ISODate);
        TReportContext context;
        context.Conditions = conditions;
        TReportTable table;
        SalesmanReport(TSalesmanKind(kind)).Fill(table, context);
        // Summary lists employees only, so bpid is read just for the other two kinds.
        const bool perPartner = TSalesmanKind(kind) != TSalesmanKind::Summary;
        QStringList fields = {QStringLiteral("b0"), QStringLiteral("b1")};
        if (TSalesmanKind(kind) == TSalesmanKind::Incharge)
            fields << QStringLiteral("b2");
        QStringList rows;
        for (int row = 0; row < table.RowCount(); ++row) {
            QStringList cells = {table.Text(row, table.FieldIndex(QStringLiteral("smid")))};
            if (perPartner)
                cells << table.Text(row, table.FieldIndex(QStringLiteral("bpid")));
            for (const QString &field : fields)
                cells << table.Figure(row, table.FieldIndex(field)).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        const QStringList expected = ExpectedBalances(TSalesmanKind(kind), from, to);
        // At least two rows, so the comparison cannot pass on an empty report.
        QVERIFY(expected.size() >= 2);
        QCOMPARE(rows, expected);
    }

    void emptyResultHasNoTotals()
    {
        // With no books there are no data rows and no total rows either.
        QVERIFY(Grid(TSalesmanKind::Detail, March(), PartnerAmounts).isEmpty());
        QVERIFY(Grid(TSalesmanKind::Summary, March(), Amounts).isEmpty());
    }
};

QB_TEST_MAIN(TestSalesmanReports)
#include "tst_salesmanreports.moc"
