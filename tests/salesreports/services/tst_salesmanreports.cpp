#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "print/ReportModel.h"
#include "salesreports/services/SalesmanReports.h"
#include "services/Options.h"

using namespace Fixture;

namespace {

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
    Post(-1, Before, books.Customer, 50000, 0);
    Post(Voucher(10, Within, books.Customer, books.Kim), Within, books.Customer, 110000, 0);
    Post(Voucher(30, Within, books.Customer, books.Kim), Within, books.Customer, 0, 60000);
    Post(Voucher(20, Within, books.Customer, books.Lee), Within, books.Customer, 0, 0, 30000, 0);
    return books;
}

TReportConditions March()
{
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = QDate(2024, 3, 1);
    conditions.DateTo = QDate(2024, 3, 31);
    return conditions;
}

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
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
    }
    void cleanup() { m_company.reset(); }

    // The opening receivable counts for nobody; the employee in charge only of a purchase is not
    // listed.
    void summaryOfTheEmployeeInCharge()
    {
        MakeBooks();
        QCOMPARE(Grid(TSalesmanKind::Summary, March(), Amounts),
                 (QStringList{"E'1|김영수|0|110,000|60,000|50,000", "|(누계)|0|110,000|60,000|50,000"}));
        // A period after the sales: the employee stays listed with what he is owed before it.
        TReportConditions april = March();
        april.DateFrom = QDate(2024, 4, 1);
        april.DateTo = QDate(2024, 4, 30);
        QCOMPARE(Grid(TSalesmanKind::Summary, april, Amounts).first(),
                 QStringLiteral("E'1|김영수|50,000|0|0|50,000"));
        // Without the total switch no total row.
        QCOMPARE(Grid(TSalesmanKind::Summary, March(), Amounts, {false}).size(), 1);
    }

    // The employee range compares codes; a code with a quote is only a value.
    void employeeRange()
    {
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
        SetInCharge(books.Customer, books.Lee);
        // A customer without a person in charge is not listed.
        const int other = AddPartner(QStringLiteral("C2"), QStringLiteral("다라무역"));
        Post(Voucher(10, Within, other, books.Kim), Within, other, 20000, 0);
        QStringList fields = PartnerAmounts;
        fields << QStringLiteral("b2");
        QCOMPARE(Grid(TSalesmanKind::Incharge, March(), fields),
                 (QStringList{"E2|이민호|C1|50,000|110,000|60,000|100,000|70,000",
                              "|(소계)||50,000|110,000|60,000|100,000|70,000",
                              "|(누계)||50,000|110,000|60,000|100,000|70,000"}));
    }

    // Rows 6 to 10 of an employee are numbered for shading: ix2 runs 1, 2, ... per employee.
    void rowNumbersPerEmployee()
    {
        const TBooks books = MakeBooks();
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

    void emptyResultHasNoTotals()
    {
        QVERIFY(Grid(TSalesmanKind::Detail, March(), PartnerAmounts).isEmpty());
        QVERIFY(Grid(TSalesmanKind::Summary, March(), Amounts).isEmpty());
    }
};

QB_TEST_MAIN(TestSalesmanReports)
#include "tst_salesmanreports.moc"
