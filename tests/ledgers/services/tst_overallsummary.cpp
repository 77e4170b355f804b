/*
 * Checks ComputeOverallSummary for 2024-03-10 to 03-12 against books that MakeBooks writes:
 * Fixture helpers add partners, bankbooks, vouchers and payments, while the local helpers insert
 * raw rows into inventorytrack, sale, receivepay, receivepay2 and inout with InsertRow. Each
 * TFigurePair carries the position before the period, the change within it and the position after,
 * and Text renders the three as formatted whole numbers. Other slots tie one period's After to the
 * next period's Before, the closing cash to FillCashTrack, revenue to the StockValueIncludeTax
 * option, and an empty company to zeros.
 */
#include "CompanyTestCase.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "ledgers/services/MoneyReports.h"
#include "ledgers/services/OverallSummary.h"
#include "services/BLL.h"
#include "services/Options.h"
#include "services/ReportTable.h"

using namespace Fixture;

namespace {

// A three-day period whose first day holds only the 소모품비3 expense, so that row tells whether From
// is inside it.
const QDate From(2024, 3, 10);
const QDate To(2024, 3, 12);

// Keyed as the vouchers key their lines: the stock at a date goes by the key's date.
void Stock(int transactId, const QString &kind, const QString &date, const QString &in, const QString &out,
           const QString &value)
{
    // Static, so line numbers keep rising across calls and across tests, and no two stock rows
    // share a key even when they share a transaction id and date.
    static int line = 0;
    InsertRow(QStringLiteral("insert into inventorytrack (transactid, invtype, transactdate, quantityin, "
                             "quantityout, stockvalue, skey) values (:0:, :1:, :2:, :3:, :4:, :5:, :6:)"),
              {QString::number(transactId), kind, date, in, out, value,
               TdmBLL::MakeSKey(transactId, ++line, QDate::fromString(date, Qt::ISODate))});
}

void Sale(int transactId, const QString &total, const QString &tax)
{
    // The tax is stored apart from the total, which lets revenue leave it out: 33000 with 3000 tax
    // counts as 30000 when tax is excluded.
    InsertRow(QStringLiteral("insert into sale (transactid, totalprice, tax) values (:0:, :1:, :2:)"),
              {QString::number(transactId), total, tax});
}

void ReceivePay(const QString &date, const QString &column, const QString &amount)
{
    // Only the values are bound; the column name is joined into the statement text, so it has to
    // be a receivepay column, as the calls below pass receivablec, receivabled, debtd or debtc.
    InsertRow(QStringLiteral("insert into receivepay (transactdate, ") + column +
                  QStringLiteral(") values (:0:, :1:)"),
              {date, amount});
}

void Other(int accType, const QString &name, const QString &date, const QString &dr, const QString &cr)
{
    // Rows of acctype 1 come out in OtherReceivables and those of acctype 2 in OtherPayables, each
    // labelled by its accname.
    InsertRow(QStringLiteral("insert into receivepay2 (acctype, accname, transactdate, dr, cr) "
                             "values (:0:, :1:, :2:, :3:, :4:)"),
              {QString::number(accType), name, date, dr, cr});
}

// Each call makes its own inoutaccount, with alias and name both set to the given name, and books
// one inout row on it; acct 6 counts as income and acct 5 as expense, so expense reads 400 before
// and 300 + 100 = 400 within.
void InOut(int acct, const QString &name, const QString &date, const QString &amount)
{
    const qint64 account = InsertRow(QStringLiteral("insert into inoutaccount (alias, name, acct) "
                                                    "values (:0:, :1:, :2:)"),
                                     {name, name, QString::number(acct)});
    InsertRow(
        QStringLiteral("insert into inout (transactdate, inoutaccountid, amount) values (:0:, :1:, :2:)"),
        {date, QString::number(account), amount});
}

// Days 03-01 (opening), 03-05 (before the period), 03-11 and 03-12 (in it), 03-13 and later (after it).
void MakeBooks()
{
    const int customer = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
    const int bankA = AddBankbook(QStringLiteral("B1"), QStringLiteral("국민은행"), QStringLiteral("111-01"));
    AddBankbook(QStringLiteral("B2"), QStringLiteral("신한은행"), QStringLiteral("222-02")); // never used
    const int bankC = AddBankbook(QStringLiteral("B3"), QStringLiteral("우리은행"), QStringLiteral("333-03"));

    // Opening rows with transaction -1: 100,000 of cash and 70,000 in bankbook B1, which become
    // the Before of cash and deposits.
    AddPayment(-1, QStringLiteral("2024-03-01"), 201, 0, Currency(100000));
    AddPayment(-1, QStringLiteral("2024-03-01"), 211, 0, Currency(70000), bankA);
    const int sale0 = AddVoucher(10, QStringLiteral("2024-03-05"), customer, Currency(11000));
    Sale(sale0, QStringLiteral("11000"), QStringLiteral("1000"));
    const int sale1 = AddVoucher(10, QStringLiteral("2024-03-11"), customer, Currency(33000));
    Sale(sale1, QStringLiteral("33000"), QStringLiteral("3000"));
    AddPayment(sale1, QStringLiteral("2024-03-11"), 201, customer, Currency(30000));
    const int deposit = AddVoucher(50, QStringLiteral("2024-03-11"), 0, Currency(20000));
    // The deposit puts 20,000 into B3 within the period; the 999 on 03-13 falls after To and stays
    // out of the cash After.
    AddPayment(deposit, QStringLiteral("2024-03-11"), 211, 0, Currency(20000), bankC);
    AddPayment(deposit, QStringLiteral("2024-03-12"), 202, 0, Currency(5000));
    AddPayment(deposit, QStringLiteral("2024-03-13"), 202, 0, Currency(999));

    Stock(-1, QStringLiteral("이월"), QStringLiteral("2024-03-01"), QStringLiteral("10"), QStringLiteral("0"),
          QStringLiteral("10000"));
    Stock(sale0, QStringLiteral("매출"), QStringLiteral("2024-03-05"), QStringLiteral("0"),
          QStringLiteral("1"), QStringLiteral("-1000"));
    Stock(sale1, QStringLiteral("매출"), QStringLiteral("2024-03-11"), QStringLiteral("0"),
          QStringLiteral("2"), QStringLiteral("-2000"));
    // An adjustment's issue counts in the stock out, not in the cost of sales; a sale after the period in
    // neither.
    Stock(-3, QStringLiteral("조정"), QStringLiteral("2024-03-12"), QStringLiteral("0"), QStringLiteral("1"),
          QStringLiteral("-777"));
    // A sale on 03-13, after the period: its 5,500 is in neither Within nor After, so revenue ends
    // at 44,000.
    const int sale2 = AddVoucher(10, QStringLiteral("2024-03-13"), customer, Currency(5500));
    Sale(sale2, QStringLiteral("5500"), QStringLiteral("500"));
    Stock(sale2, QStringLiteral("매출"), QStringLiteral("2024-03-13"), QStringLiteral("0"),
          QStringLiteral("1"), QStringLiteral("-1000"));

    // receivablec and debtd raise the receivable and the payable, while receivabled and debtc
    // lower them, as the expected 30,000 received and 2,000 paid within show.
    ReceivePay(QStringLiteral("2024-03-01"), QStringLiteral("receivablec"), QStringLiteral("50000"));
    ReceivePay(QStringLiteral("2024-03-11"), QStringLiteral("receivabled"), QStringLiteral("30000"));
    ReceivePay(QStringLiteral("2024-03-11"), QStringLiteral("debtd"), QStringLiteral("12000"));
    ReceivePay(QStringLiteral("2024-03-12"), QStringLiteral("debtc"), QStringLiteral("2000"));
    ReceivePay(QStringLiteral("2024-03-13"), QStringLiteral("debtc"), QStringLiteral("888"));

    Other(1, QStringLiteral("가지급금"), QStringLiteral("2024-03-01"), QStringLiteral("8000"),
          QStringLiteral("0"));
    Other(1, QStringLiteral("대여금"), QStringLiteral("2024-03-11"), QStringLiteral("5000"),
          QStringLiteral("0"));
    Other(2, QStringLiteral("예수금"), QStringLiteral("2024-03-12"), QStringLiteral("0"),
          QStringLiteral("3000"));
    Other(2, QStringLiteral("예수금"), QStringLiteral("2024-03-15"), QStringLiteral("1000"),
          QStringLiteral("0"));

    InOut(6, QStringLiteral("이자수익"), QStringLiteral("2024-03-11"), QStringLiteral("700"));
    InOut(5, QStringLiteral("소모품비"), QStringLiteral("2024-03-05"), QStringLiteral("400"));
    InOut(5, QStringLiteral("소모품비2"), QStringLiteral("2024-03-12"), QStringLiteral("300"));
    // The first day of the period belongs to it, not to the position before it.
    InOut(5, QStringLiteral("소모품비3"), QStringLiteral("2024-03-10"), QStringLiteral("100"));
}

QString Text(const TFigurePair &pair)
{
    // Within comes from a call on the pair, and every part is formatted as a whole number.
    return FormatWhole(pair.Before) + QLatin1Char('|') + FormatWhole(pair.Within()) + QLatin1Char('|') +
           FormatWhole(pair.After);
}

QStringList Accounts(const QList<TAccountFigure> &list)
{
    QStringList rows;
    for (const TAccountFigure &a : list)
        rows << a.Label + QLatin1Char('|') + FormatWhole(a.Before) + QLatin1Char('|') + FormatWhole(a.After);
    return rows;
}

} // namespace

class TestOverallSummary : public TCompanyTestCase
{
    Q_OBJECT

    void TearDown() override { StockValueIncludeTax = 1; }

private slots:
    void figuresOfEachSection()
    {
        MakeBooks();
        const TOverallFigures f = ComputeOverallSummary(From, To);
        // Receivables join the trade and other sides: 50,000 + 8,000 before, and −30,000 + 5,000 =
        // −25,000 within; payables are 12,000 − 2,000 + 3,000 = 13,000; the balance is their
        // difference, 58,000 and −38,000.
        const QList<QPair<const char *, TFigurePair>> cases = {
            {"cash", f.Cash},         {"deposits", f.Deposits},
            {"cashall", f.CashAll},   {"receivable", f.Receivables},
            {"payable", f.Payables},  {"balance", f.ReceivePayBalance},
            {"stock", f.Stock},       {"revenue", f.SalesRevenue},
            {"cost", f.CostOfSales},  {"gross", f.GrossProfit},
            {"receive", f.Receive},   {"pay", f.Pay},
            {"receive2", f.Receive2}, {"pay2", f.Pay2},
            {"income", f.Income},     {"expense", f.Expense},
            {"in", f.InvIn},          {"out", f.InvOut},
            {"net", f.NetIncome},     {"index", f.Index},
        };
        // Stock is 10,000 − 1,000 before and −2,000 − 777 within; net income is gross profit plus
        // income less expense, 10,000 − 400 = 9,600 and 31,000 + 700 − 400 = 31,300; the index
        // adds all cash, the balance and stock: 170,000 + 58,000 + 9,000 = 237,000, and 25,000 −
        // 38,000 − 2,777 = −15,777.
        const QMap<QString, QString> expected = {
            {"cash", "100,000|5,000|105,000"},
            {"deposits", "70,000|20,000|90,000"},
            {"cashall", "170,000|25,000|195,000"},
            {"receivable", "58,000|-25,000|33,000"},
            {"payable", "0|13,000|13,000"},
            {"balance", "58,000|-38,000|20,000"},
            {"stock", "9,000|-2,777|6,223"},
            {"revenue", "11,000|33,000|44,000"},
            {"cost", "1,000|2,000|3,000"},
            {"gross", "10,000|31,000|41,000"},
            {"receive", "0|30,000|30,000"},
            {"pay", "0|2,000|2,000"},
            {"receive2", "8,000|5,000|13,000"},
            {"pay2", "0|3,000|3,000"},
            {"income", "0|700|700"},
            {"expense", "400|400|800"},
            {"in", "10,000|0|10,000"},
            {"out", "1,000|2,777|3,777"},
            {"net", "9,600|31,300|40,900"},
            {"index", "237,000|-15,777|221,223"},
        };
        // Each key goes into the failure message with its actual text, so a mismatch names the
        // figure.
        for (const auto &c : cases)
            QVERIFY2(Text(c.second) == expected.value(QLatin1String(c.first)),
                     qPrintable(QLatin1String(c.first) + QStringLiteral(": ") + Text(c.second)));
        // B2 has no rows and is not listed; B3 opens at 0 and closes at 20,000.
        QCOMPARE(Accounts(f.Banks),
                 (QStringList{"국민은행,111-01|70,000|70,000", "우리은행,333-03|0|20,000"}));
        QCOMPARE(Accounts(f.OtherReceivables), (QStringList{"가지급금|8,000|8,000", "대여금|0|5,000"}));
        QCOMPARE(Accounts(f.OtherPayables), (QStringList{"예수금|0|3,000"}));
    }

    // The position after a period is the one before the next day, also for a period that ends before
    // it starts.
    void afterIsBeforeTheNextDay()
    {
        MakeBooks();
        // For the reversed pair (03-12, 03-10) the next period starts on 03-11, so After follows
        // the end date alone, whatever the start.
        for (const auto &[from, to] : {std::pair{From, To}, std::pair{To, From}}) {
            const TOverallFigures f = ComputeOverallSummary(from, to);
            const TOverallFigures next = ComputeOverallSummary(to.addDays(1), to.addDays(2));
            for (const auto &[a, b] :
                 {std::pair{f.TradeReceivable, next.TradeReceivable},
                  std::pair{f.TradePayable, next.TradePayable}, std::pair{f.SalesRevenue, next.SalesRevenue},
                  std::pair{f.CostOfSales, next.CostOfSales}, std::pair{f.Receive, next.Receive},
                  std::pair{f.Pay, next.Pay}, std::pair{f.Income, next.Income},
                  std::pair{f.Expense, next.Expense}, std::pair{f.InvIn, next.InvIn},
                  std::pair{f.InvOut, next.InvOut}})
                QCOMPARE(a.After, b.Before);
            // The lists are matched by position, so both periods must hold the same accounts in
            // the same order.
            for (const auto &[a, b] : {std::pair{f.OtherReceivables, next.OtherReceivables},
                                       std::pair{f.OtherPayables, next.OtherPayables}}) {
                QCOMPARE(a.size(), b.size());
                for (int i = 0; i < a.size(); ++i)
                    QCOMPARE(a.at(i).After, b.at(i).Before);
            }
        }
    }

    // The closing cash equals the cash book's opening of the next day.
    void cashAgreesWithTheCashBook()
    {
        MakeBooks();
        const TOverallFigures f = ComputeOverallSummary(From, To);
        TReportConditions next;
        next.DateFrom = To.addDays(1);
        next.DateTo = To.addDays(1);
        TReportTable table;
        // A single day, 03-13: row 0's AmountNet is read as that day's opening, which does not
        // include the 03-13 row.
        FillCashTrack(table, next);
        QCOMPARE(table.Text(0, table.FieldIndex(QStringLiteral("AmountNet"))), QStringLiteral("105000"));
        QCOMPARE(f.Cash.After, Currency(105000));
    }

    void revenueWithoutTax()
    {
        MakeBooks();
        // A global option; TearDown sets it back to 1 so later slots see tax included again.
        StockValueIncludeTax = 0;
        const TOverallFigures f = ComputeOverallSummary(From, To);
        QCOMPARE(Text(f.SalesRevenue), QStringLiteral("10,000|30,000|40,000"));
        QCOMPARE(Text(f.CostOfSales), QStringLiteral("1,000|2,000|3,000"));
    }

    void emptyCompanyIsAllZero()
    {
        // No MakeBooks call here, so none of the rows above exist.
        const TOverallFigures f = ComputeOverallSummary(From, To);
        for (const TFigurePair &pair :
             {f.Cash, f.Deposits, f.Receivables, f.Payables, f.Stock, f.SalesRevenue, f.CostOfSales,
              f.Receive, f.Pay, f.Income, f.Expense, f.InvIn, f.InvOut, f.NetIncome, f.Index})
            QCOMPARE(Text(pair), QStringLiteral("0|0|0"));
        QVERIFY(f.Banks.isEmpty());
        QVERIFY(f.OtherReceivables.isEmpty());
    }

    void formatChange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The sign shows as an arrow ahead of the formatted size; 0.3 either way prints 0 yet
        // keeps its arrow, and only exact zero has no arrow.
        QTest::newRow("up") << 1500.0 << "▲ 1,500";
        QTest::newRow("down") << -1500.0 << "▼ 1,500";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("small up") << 0.3 << "▲ 0";
        QTest::newRow("small down") << -0.3 << "▼ 0";
    }

    void formatChange()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatChange(Currency::fromDouble(value)), text);
    }
};

QB_TEST_MAIN(TestOverallSummary)
#include "tst_overallsummary.moc"
