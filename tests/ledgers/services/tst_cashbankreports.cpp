/*
 * Tests the cash book, the per-account bank statement and the bank balance summary against a small
 * fixture company and against reference SQL over the payment table. MakeBooks and InoutVoucher
 * write vouchers and payment lines through Fixture helpers. Each test then fills a TReportTable
 * through FillCashTrack, FillBankbookTrack or BankbookSummaryStatement, and compares rows
 * flattened by Rows. init gives every test a fresh TTestCompany, and cleanup drops it, so no
 * fixture rows carry from one test to the next.
 */
#include "Fixtures.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "ledgers/services/MoneyReports.h"

using namespace Fixture;

namespace {

// Every row as "field|field|...", numbers as the table holds them.
QStringList Rows(const TReportTable &table, const QStringList &fields)
{
    // Each field's index is looked up again for every cell; the cells are joined by '|', so an
    // empty cell shows as two adjacent bars.
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields)
            cells << table.Text(r, table.FieldIndex(field));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Adds a type-50 voucher of amount 1 tied to a new inout account, so the cash book's summary can
// show that account's name in parentheses, as the expense row in cashBookRunsTheBalance expects.
int InoutVoucher(const QString &date, const QString &account, const QString &remark)
{
    const int voucher = AddVoucher(50, date, 0, Currency(1), remark);
    TSQLStatement st;
    // Every call inserts a new account, all under the same alias 'X1'; only the name differs.
    st.AddLine(QStringLiteral("insert into inoutaccount (alias, name) values ('X1', :name:)"));
    st.SetString(QStringLiteral(":name:"), account);
    const qint64 accountId = ExecInsert(st.GetText());
    TSQLStatement line;
    line.AddLine(QStringLiteral("insert into inout (transactid, transactdate, inoutaccountid) "
                                "values (:t:, :d:, :a:)"));
    line.SetInt64(QStringLiteral(":t:"), voucher);
    line.SetString(QStringLiteral(":d:"), date);
    line.SetInt64(QStringLiteral(":a:"), accountId);
    ExecInsert(line.GetText());
    return voucher;
}

// The fixture company: cash with an opening balance, two bank accounts with a transfer between them.
struct TBooks
{
    // Partner and employee ids are kept so tests can resolve the names shown in descriptions, and
    // voucher ids so expected rows can embed them.
    int Customer = 0;
    int Supplier = 0;
    int Clerk = 0;
    int BankA = 0;
    int BankB = 0;
    int Sale = 0;
    int Purchase = 0;
    int Expense = 0;
    int Transfer = 0;
    int Deposit = 0;
    int Payment = 0;
};

TBooks MakeBooks()
{
    TBooks b;
    // The quote in C'1 and B'1 makes every query that embeds these codes cope with quoting.
    b.Customer = AddPartner(QStringLiteral("C'1"), QStringLiteral("오닐무역"));
    b.Supplier = AddPartner(QStringLiteral("S1"), QStringLiteral("가나상사"), QStringLiteral("매입처"));
    b.Clerk = AddEmployee(QStringLiteral("E1"), QStringLiteral("김영수"));
    b.BankA = AddBankbook(QStringLiteral("B'1"), QStringLiteral("국민은행"), QStringLiteral("111-01"));
    b.BankB = AddBankbook(QStringLiteral("B2"), QStringLiteral("신한은행"), QStringLiteral("222-02"));
    AddBankbook(QStringLiteral("B3"), QStringLiteral("우리은행"), QStringLiteral("333-03")); // never used

    // Cash: opening 100,000 and an opening line inside the period.
    AddPayment(-1, QStringLiteral("2024-02-01"), 201, 0, Currency(100000));
    // A -1 voucher line dated inside the period is listed as its own row, as (이월처리), instead of
    // going into the opening balance.
    AddPayment(-1, QStringLiteral("2024-03-01"), 202, 0, Currency(5000));
    // Opening bank lines and lines without a voucher never touch the cash.
    AddPayment(-1, QStringLiteral("2024-02-01"), 211, 0, Currency(70000), b.BankA);
    // A line with voucher 0 on account A still appears on the bank statement (69000 after it), yet
    // never changes the cash.
    AddPayment(0, QStringLiteral("2024-03-02"), 212, 0, Currency(1000), b.BankA);
    b.Sale = AddVoucher(10, QStringLiteral("2024-03-02"), b.Customer, Currency(30000),
                        QStringLiteral("첫 줄\r\n둘째 줄"));
    AddPayment(b.Sale, QStringLiteral("2024-03-02"), 201, b.Customer, Currency(30000));
    b.Purchase = AddVoucher(20, QStringLiteral("2024-03-02"), b.Supplier, Currency(12000));
    AddPayment(b.Purchase, QStringLiteral("2024-03-02"), 202, b.Supplier, Currency(12000));
    b.Expense = InoutVoucher(QStringLiteral("2024-03-05"), QStringLiteral("소모품비"), QString());
    AddPayment(b.Expense, QStringLiteral("2024-03-05"), 202, 0, Currency(3000));
    // Own cash into account A, then out of A again.
    b.Deposit = AddVoucher(50, QStringLiteral("2024-03-05"), 0, Currency(20000));
    // Cash falls by 20000 for the 211 line and rises by 4000 for the 212 line, while account A
    // rises and falls by the same amounts.
    AddPayment(b.Deposit, QStringLiteral("2024-03-05"), 211, 0, Currency(20000), b.BankA);
    AddPayment(b.Deposit, QStringLiteral("2024-03-06"), 212, 0, Currency(4000), b.BankA);
    // Transfer A -> B.
    b.Transfer = AddVoucher(50, QStringLiteral("2024-03-06"), 0, Currency(50000));
    // One 215 line carries both accounts: refid BankA loses 50000 and refid2 BankB gains it, so A
    // ends at 35000 and B at 50000.
    AddPayment(b.Transfer, QStringLiteral("2024-03-06"), 215, 0, Currency(50000), b.BankA, b.BankB);
    // A supplier paid from B by the clerk; after the period.
    b.Payment = TTransactLogController::Insert(QStringLiteral("2024-04-02"), 40, Currency(8000), b.Supplier,
                                               b.Clerk, QString());
    AddPayment(b.Payment, QStringLiteral("2024-04-02"), 214, b.Supplier, Currency(8000), b.BankB);
    return b;
}

const QStringList CashFields = {"TransactDate", "TransactId",      "AmountIn", "AmountOut",
                                "AmountNet",    "TransactSummary", "Remark"};
const QStringList BankFields = {"TransactDate", "TransactId",     "TransactTypeText", "AmountIn",
                                "AmountOut",    "AccountBalance", "TrsSummary",       "RefText"};

} // namespace

class TestCashBankReports : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;

private slots:
    // A fresh company for every test function, and for every data row of a data-driven one.
    void init() { m_company = std::make_unique<TTestCompany>(); }
    void cleanup() { m_company.reset(); }

    void cashBookRunsTheBalance()
    {
        const TBooks b = MakeBooks();
        TReportTable table;
        FillCashTrack(table, Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")));
        const QString sale = QString::number(b.Sale), purchase = QString::number(b.Purchase),
                      expense = QString::number(b.Expense), deposit = QString::number(b.Deposit);
        // Running balance: 100000 opening, -5000 = 95000, +30000 = 125000, -12000 = 113000, -3000
        // = 110000, -20000 = 90000, +4000 = 94000; the bank-only lines never move it.
        QCOMPARE(
            Rows(table, CashFields),
            (QStringList{"||||100000|(전일잔액)|", "2024-03-01|-1|0|5000|95000|(이월처리)|",
                         "2024-03-02|" + sale + "|30000|0|125000|상품판매대금 받음(오닐무역)|첫 줄 둘째 줄",
                         "2024-03-02|" + purchase + "|0|12000|113000|상품구매대금 지급함(가나상사)|",
                         "2024-03-05|" + expense + "|0|3000|110000|기타 입출금(소모품비)|",
                         "2024-03-05|" + deposit + "|0|20000|90000|기타 입출금()|",
                         "2024-03-06|" + deposit + "|4000|0|94000|기타 입출금()|"}));
    }

    void cashBookOpeningCountsEarlierLines()
    {
        MakeBooks();
        TReportTable table;
        // Before: 100,000 - 5,000 + 30,000 - 12,000 - 3,000 - 20,000 + 4,000; the 212 line of voucher 0
        // and the opening 211 line never count.
        FillCashTrack(table, Period(QStringLiteral("2024-04-01"), QStringLiteral("2024-03-01")));
        // The expected table holds only the opening row, 94000, the sum of every cash line dated
        // before the period's first argument.
        QCOMPARE(Rows(table, CashFields), QStringList{"||||94000|(전일잔액)|"});
    }

    void bankStatementOfEachSide_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("expected");
        // Account A: 70000 from the February opening line, -1000 = 69000, +20000 = 89000, -4000 =
        // 85000, then -50000 for the transfer = 35000; the ref text names the other account.
        QTest::newRow("A") << "A"
                           << QStringList{"|||||70000||", "2024-03-02|0|현금을 인출|0|1000|69000||",
                                          "2024-03-05|#D|자사 현금을 예입|20000|0|89000||",
                                          "2024-03-06|#D|현금을 인출|0|4000|85000||",
                                          "2024-03-06|#T|자사통장간 이체|0|50000|35000|신한은행 222-02|"};
        // Account B starts at 0, gains 50000 from the transfer and pays 8000 in April, ending at
        // 42000; the ref text lists the supplier and the clerk.
        QTest::newRow("B") << "B"
                           << QStringList{
                                  "|||||0||", "2024-03-06|#T|자사통장간 이체|50000|0|50000|국민은행 111-01|",
                                  "2024-04-02|#P|은행으로 지급|0|8000|42000|외상대지급|가나상사, 김영수"};
    }

    void bankStatementOfEachSide()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, expected);
        const TBooks b = MakeBooks();
        TBankbookRecord bankbook;
        bankbook.PKId = side == QLatin1String("A") ? b.BankA : b.BankB;
        TReportTable table;
        FillBankbookTrack(table, Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30")),
                          bankbook);
        // Voucher ids exist only after MakeBooks, so the data rows carry #D, #T and #P and are
        // filled in here.
        for (QString &row : expected)
            row.replace(QStringLiteral("#D"), QString::number(b.Deposit))
                .replace(QStringLiteral("#T"), QString::number(b.Transfer))
                .replace(QStringLiteral("#P"), QString::number(b.Payment));
        QStringList rows = Rows(table, BankFields);
        // The opening row's label is checked apart.
        QCOMPARE(table.Text(0, table.FieldIndex(QStringLiteral("TransactTypeText"))),
                 QStringLiteral("전일잔액"));
        // Once checked, the label is removed so the data rows can keep the opening row's type
        // column empty.
        rows[0] = rows[0].replace(QStringLiteral("전일잔액"), QString());
        QCOMPARE(rows, expected);
    }

    void bankStatementOpeningLinesInAndBeforeThePeriod()
    {
        const TBooks b = MakeBooks();
        TBankbookRecord bankbook;
        bankbook.PKId = b.BankA;
        TReportTable table;
        FillBankbookTrack(table, Period(QStringLiteral("2024-02-01"), QStringLiteral("2024-03-05")),
                          bankbook);
        // A period starting on the opening line's own date gives an opening row of 0, and the -1
        // line of 70000 shows as a row of its own.
        QCOMPARE(
            Rows(table, BankFields),
            (QStringList{"||전일잔액|||0||", "2024-02-01|-1|이월처리|70000|0|70000||",
                         "2024-03-02|0|현금을 인출|0|1000|69000||",
                         "2024-03-05|" + QString::number(b.Deposit) + "|자사 현금을 예입|20000|0|89000||"}));
    }

    // Collections into a third account: the program stores an empty other party on a sale's line, which
    // adds nothing to the description; a named one follows ", ". The balance keeps the fractions.
    void bankStatementDescriptions()
    {
        const TBooks b = MakeBooks();
        const int bank =
            AddBankbook(QStringLiteral("B4"), QStringLiteral("하나은행"), QStringLiteral("444-04"));
        const int sale = AddVoucher(10, QStringLiteral("2024-03-07"), b.Customer, Currency(1100));
        const int first = AddPayment(sale, QStringLiteral("2024-03-07"), 213, b.Customer,
                                     Currency::fromDouble(1100.10), bank);
        const int receipt = AddVoucher(30, QStringLiteral("2024-03-08"), b.Customer, Currency(2200));
        const int second = AddPayment(receipt, QStringLiteral("2024-03-08"), 213, b.Customer,
                                      Currency::fromDouble(2200.25), bank);
        ExecQuery(QStringLiteral("update payment set opposite='' where pkid=%1").arg(first));
        ExecQuery(QStringLiteral("update payment set opposite='홍길동' where pkid=%1").arg(second));
        TBankbookRecord bankbook;
        bankbook.PKId = bank;
        TReportTable table;
        FillBankbookTrack(table, Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")),
                          bankbook);
        QCOMPARE(Rows(table, {"TrsSummary", "RefText"}),
                 (QStringList{"|", "매출대금수금|오닐무역", "외상대수금, 홍길동|오닐무역"}));
        const int balance = table.FieldIndex(QStringLiteral("AccountBalance"));
        // Row 2 holds 0 + 1100.10 + 2200.25 = 3300.35, so no fraction is rounded away.
        QCOMPARE(table.Figure(2, balance), Currency::fromDouble(3300.35));
    }

    void bankStatementWithoutAccountReadsNothing()
    {
        MakeBooks();
        TReportTable table;
        FillBankbookTrack(table, Period(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")),
                          TBankbookRecord());
        // A default record yields no rows at all, not even an opening row.
        QCOMPARE(table.RowCount(), 0);
    }

    // Two years of bank rows: the opening balance of each account's statement for a period starting early
    // and late in them, inside a month with rows before and after the start, and every account's balance
    // at the period's end, are those of the statements over every row.
    void bankBalancesOverTheYears_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("early") << QStringLiteral("2023-02-14") << QStringLiteral("2023-03-10");
        QTest::newRow("late") << QStringLiteral("2024-11-18") << QStringLiteral("2024-11-20");
    }
    void bankBalancesOverTheYears()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QList<int> accounts;
        for (int i = 1; i <= 3; ++i)
            accounts << AddBankbook(QStringLiteral("B%1").arg(i), QStringLiteral("은행%1").arg(i),
                                    QStringLiteral("%1-0").arg(i));
        // The dates passed are the period's start and end and the day two days after its end.
        AddPaymentsOverYears(7, accounts, 300,
                             {from, to, QDate::fromString(to, Qt::ISODate).addDays(2).toString(Qt::ISODate)});
        for (const int account : accounts) {
            TBankbookRecord bankbook;
            bankbook.PKId = account;
            TReportTable table;
            FillBankbookTrack(table, Period(from, to), bankbook);
            TSQLStatement st;
            // Reference opening balance: 211 and 213 lines on refid and 215 lines on refid2 add,
            // and 212, 214 and 215 lines on refid subtract, over every line dated strictly before
            // the period's start.
            st.AddLine(QStringLiteral("select sum(iif((refid = :id: and transacttype in (211, 213)) or "
                                      "(refid2 = :id: and transacttype "
                                      "= 215), amount, 0)) - sum(iif(refid = :id: and transacttype in (212, "
                                      "214, 215), amount, 0)) from "
                                      "payment where transactdate < :from: and transacttype between 211 and "
                                      "215 and (refid = :id: or "
                                      "refid2 = :id:)"));
            st.SetInt64(QStringLiteral(":id:"), account);
            st.SetString(QStringLiteral(":from:"), from);
            QCOMPARE(table.Figure(0, table.FieldIndex(QStringLiteral("AccountBalance"))),
                     QueryCurrencyDef(st.GetText(), Currency(0)));
        }

        TReportTable table;
        // A default TBankbookRange asks for every account.
        table.Load(BankbookSummaryStatement(QDate::fromString(to, Qt::ISODate), TBankbookRange()));
        QStringList rows = Rows(table, {"bankbookid", "bankbookalias", "bankname", "accountnumber"});
        for (int r = 0; r < table.RowCount(); ++r)
            rows[r] += QLatin1Char('|') +
                       table.Figure(r, table.FieldIndex(QStringLiteral("accountbalance"))).toString();
        TSQLStatement st;
        // Reference closing balance for each account over lines dated on or before the end date,
        // using the same sign rules as the opening query above.
        st.AddLine(QStringLiteral(
            "select d.pkid, d.alias, d.bankname, d.accountnumber, sum(iif(b.transacttype in (211, 213) or "
            "(b.transacttype = 215 and b.refid2 = d.pkid), b.amount, 0)) - sum(iif(b.transacttype in (212, "
            "214) or "
            "(b.transacttype = 215 and b.refid = d.pkid), b.amount, 0)) from bankbook d join payment b on "
            "(b.refid = d.pkid or b.refid2 = d.pkid) where b.transactdate <= :to: and b.transacttype between "
            "211 "
            "and 215 group by d.pkid order by d.pkid"));
        st.SetString(QStringLiteral(":to:"), to);
        QStringList expected;
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q))
            expected << QStringList{q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                                    q->value(3).toString(), Currency::fromVariant(q->value(4)).toString()}
                            .join(QLatin1Char('|'));
        // All three accounts must have lines by the end date, so a summary that dropped an account
        // cannot match an equally short expectation.
        QCOMPARE(expected.size(), 3);
        QCOMPARE(rows, expected);
    }

    void bankBalances_data()
    {
        QTest::addColumn<QString>("asOf");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("expected");
        // An account is listed only when it has a line on or before the as-of date, so there is no
        // row before February, and B3 never appears.
        QTest::newRow("before any line") << "2024-01-31"
                                         << "" << QStringList{};
        // A line dated on the as-of date counts, so the 2024-02-01 opening line already gives
        // 70000.
        QTest::newRow("opening only") << "2024-02-01"
                                      << "" << QStringList{"B'1|국민은행|111-01|70000"};
        QTest::newRow("transfer day")
            << "2024-03-06"
            << "" << QStringList{"B'1|국민은행|111-01|35000", "B2|신한은행|222-02|50000"};
        QTest::newRow("all") << "2024-12-31"
                             << "" << QStringList{"B'1|국민은행|111-01|35000", "B2|신한은행|222-02|42000"};
        // Codes with a quote go in quoted.
        QTest::newRow("one account") << "2024-12-31"
                                     << "A" << QStringList{"B'1|국민은행|111-01|35000"};
        QTest::newRow("from B") << "2024-12-31"
                                << "B-" << QStringList{"B2|신한은행|222-02|42000"};
    }

    void bankBalances()
    {
        QFETCH(QString, asOf);
        QFETCH(QString, range);
        QFETCH(QStringList, expected);
        const TBooks b = MakeBooks();
        TBankbookRange bankbooks;
        if (range == QLatin1String("A")) {
            // A range with both ends on account A, given by id and alias.
            bankbooks.From.PKId = bankbooks.To.PKId = b.BankA;
            bankbooks.From.Alias = bankbooks.To.Alias = QStringLiteral("B'1");
        } else if (range == QLatin1String("B-")) {
            // Only the lower end is set, so the range is open towards later accounts.
            bankbooks.From.PKId = b.BankB;
            bankbooks.From.Alias = QStringLiteral("B2");
        }
        TReportTable table;
        table.Load(BankbookSummaryStatement(QDate::fromString(asOf, Qt::ISODate), bankbooks));
        QStringList rows = Rows(table, {"bankbookalias", "bankname", "accountnumber", "accountbalance"});
        // The rows are sorted, so the summary's row order is not part of what is checked.
        rows.sort();
        QCOMPARE(rows, expected);
        // Every row must carry a real account id, not 0.
        for (int r = 0; r < table.RowCount(); ++r)
            QVERIFY(table.Integer(r, table.FieldIndex(QStringLiteral("bankbookid"))) > 0);
    }
};

QB_TEST_MAIN(TestCashBankReports)
#include "tst_cashbankreports.moc"
