/*
 * Tests the daily summary figures, and the HTML and drawn sheets made from them, against rows
 * inserted into a company database. Each test builds its own books through the helpers below:
 * MakeDay for one fixed mixed day, MakeYears for two years of random rows, or LongDay for many
 * sales. It then calls ComputeDailyAssets, ComputeDailyBrief or ComputeDailyDetail for that day
 * and checks the result against hand-worked numbers, direct SQL sums or the BLL ledgers. Sheet
 * tests draw into TPreviewPages with a TDocumentLog and check each text and box by page.
 */
#include "CompanyTestCase.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "ledgers/print/DailySummarySheet.h"
#include "ledgers/services/DailySummary.h"
#include "print/PrintPreview.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QRandomGenerator>

using namespace Fixture;
using namespace DailySummarySheet;

namespace {

// The day every single-day test asks for; Ymd is the same date in the string form the inserts and
// queries use.
const QDate Day(2024, 3, 12);
const QString Ymd = QStringLiteral("2024-03-12");

// Adds an in/out account whose alias and name are both the given name, and returns the value
// InsertRow gives, which callers use as the account id. An inoutType of 0 puts the account among
// other receipts and 1 among other expenses, as MakeDay's checks show.
int Account(const QString &name, int inoutType)
{
    return int(
        InsertRow(QStringLiteral("insert into inoutaccount (alias, name, inouttype) values (:0:, :0:, :1:)"),
                  {name, QString::number(inoutType)}));
}

// Books an amount of an in/out account under a voucher id on a date. The amount is passed as text,
// so negative and zero amounts go in unchanged.
void InOut(int transactId, int account, const QString &date, const QString &amount)
{
    InsertRow(QStringLiteral("insert into inout (transactid, transactdate, inoutaccountid, amount) "
                             "values (:0:, :1:, :2:, :3:)"),
              {QString::number(transactId), date, QString::number(account), amount});
}

// Joins name, amount and paid with '|', so an empty brief row reads "||" and a row with only a
// name and amount reads "name|amount|".
QString Row(const TBriefRow &row)
{
    return row.Name + QLatin1Char('|') + row.Amount + QLatin1Char('|') + row.Paid;
}

// Turns a fixed-size array of brief rows into strings in array order, so a whole section can be
// compared with one QCOMPARE, including its blank filler rows.
template<std::size_t N> QStringList Rows(const std::array<TBriefRow, N> &rows)
{
    QStringList list;
    for (const TBriefRow &row : rows)
        list << Row(row);
    return list;
}

// Holds the bankbook ids that MakeDay adds, so tests can ask the ledger for each balance in a
// known order.
struct TBanks
{
    int K, S, W, H, N;
};

// A day with sales, purchases, receipts, payments, other receipts and expenses, and five bank accounts.
TBanks MakeDay()
{
    // Six partners, so that the sales have one more than the four named rows plus the fold row can
    // hold.
    const QStringList names{QStringLiteral("가나상사"), QStringLiteral("다라상사"),
                            QStringLiteral("마바상사"), QStringLiteral("사아상사"),
                            QStringLiteral("자차상사"), QStringLiteral("카타상사")};
    QList<int> partners;
    for (int i = 0; i < names.size(); ++i)
        partners << AddPartner(QStringLiteral("P%1").arg(i), names.at(i));

    // Sales of 100 .. 50; the last two were paid 10 and 20. A sale of the day before does not count.
    const int amounts[] = {100, 90, 80, 70, 60, 50};
    // Sales 4 and 5 are the two folded into "(기타)": 60 + 50 = 110, paid 10 + 20 = 30.
    for (int i = 0; i < 6; ++i) {
        const int id =
            AddVoucher(10, Ymd, partners.at(i), Currency(amounts[i]), QStringLiteral("매출%1").arg(i));
        // Type 201 payments add to cash in the cash sum checked over the years, so these two raise
        // the day's cash by 30.
        if (i == 4)
            AddPayment(id, Ymd, 201, partners.at(i), Currency(10));
        if (i == 5)
            AddPayment(id, Ymd, 201, partners.at(i), Currency(20));
    }
    // Dated the day before, so it must not show among the day's sales or in their total of 450.
    AddVoucher(10, QStringLiteral("2024-03-11"), partners.at(0), Currency(999));

    // Exactly four purchases; the largest paid in cash.
    const int purchase = AddVoucher(20, Ymd, partners.at(0), Currency(400));
    // A 202 payment is subtracted from cash, giving the "- 400" in the cash check, and it makes
    // the purchase's paid cell 400.
    AddPayment(purchase, Ymd, 202, partners.at(0), Currency(400));
    // With exactly four purchases the fifth brief row stays blank and the total is 400 + 300 + 200
    // + 100 = 1,000.
    AddVoucher(20, Ymd, partners.at(1), Currency(300));
    AddVoucher(20, Ymd, partners.at(2), Currency(200));
    AddVoucher(20, Ymd, partners.at(3), Currency(100));

    // Five receipts, the fifth of 0; one payment.
    const int receipts[] = {500, 400, 300, 200, 0};
    // The fifth receipt of 0 still goes to a "(기타)" row; the total is 500 + 400 + 300 + 200 =
    // 1,400.
    for (int i = 0; i < 5; ++i)
        AddVoucher(30, Ymd, partners.at(i), Currency(receipts[i]));
    // The only type 40 voucher: the payments section holds one row of 250, and its remark is
    // checked as the first payment's remark.
    AddVoucher(40, Ymd, partners.at(5), Currency(250), QStringLiteral("3월 임대료"));

    // Other receipts: 이자수익 over two vouchers, 잡이익 summing to 0 among the first four, two negatives.
    const int interest = Account(QStringLiteral("이자수익"), 0);
    const int rent = Account(QStringLiteral("임대료"), 0);
    const int misc = Account(QStringLiteral("잡이익"), 0);
    const int fee = Account(QStringLiteral("수수료수익"), 0);
    const int refund = Account(QStringLiteral("환급금"), 0);
    // Two other-receipt vouchers with no partner; their remarks "3월분" and "4월분" show per row in
    // the detail list.
    const int in1 = AddVoucher(50, Ymd, 0, Currency(400), QStringLiteral("3월분"));
    const int in2 = AddVoucher(50, Ymd, 0, Currency(300), QStringLiteral("4월분"));
    // 이자수익 gets 400 + 300 = 700 on the day; the 5000 booked below is dated the day after and must
    // be left out.
    InOut(in1, interest, Ymd, QStringLiteral("400"));
    InOut(in2, interest, Ymd, QStringLiteral("300"));
    InOut(in1, rent, Ymd, QStringLiteral("300"));
    // 잡이익 gets 50 and -50, so its brief row sums to 0 and shows empty, while the detail still
    // lists both lines.
    InOut(in1, misc, Ymd, QStringLiteral("50"));
    InOut(in2, misc, Ymd, QStringLiteral("-50"));
    // The two negative lines are the fourth and fifth accounts; the fifth, 환급금, is folded into
    // "(기타)" with -30.
    InOut(in1, fee, Ymd, QStringLiteral("-20"));
    InOut(in1, refund, Ymd, QStringLiteral("-30"));
    InOut(in1, interest, QStringLiteral("2024-03-13"), QStringLiteral("5000"));
    // Accounts of inouttype 1 make the other expenses: 120 + 80 = 200.
    const int supplies = Account(QStringLiteral("소모품비"), 1);
    const int travel = Account(QStringLiteral("교통비"), 1);
    InOut(in1, supplies, Ymd, QStringLiteral("120"));
    InOut(in1, travel, Ymd, QStringLiteral("80"));

    // Banks: an opening balance, a cash deposit, a withdrawal into cash, a transfer between own accounts.
    TBanks b;
    // Each bankbook is added with a code, bank name and account number; the brief row name joins
    // bank name and number.
    b.K = AddBankbook(QStringLiteral("B1"), QStringLiteral("국민은행"), QStringLiteral("111"));
    b.S = AddBankbook(QStringLiteral("B2"), QStringLiteral("신한은행"), QStringLiteral("222"));
    b.W = AddBankbook(QStringLiteral("B3"), QStringLiteral("우리은행"), QStringLiteral("333"));
    b.H = AddBankbook(QStringLiteral("B4"), QStringLiteral("하나은행"), QStringLiteral("444"));
    b.N = AddBankbook(QStringLiteral("B5"), QStringLiteral("농협"), QStringLiteral("555"));
    // Never booked, so it must not appear in any bank list: only five banks are expected.
    AddBankbook(QStringLiteral("B6"), QStringLiteral("씨티은행"), QStringLiteral("666")); // never used
    // Opening rows carry transactid -1. The 201 row adds 100000 to cash; the 211 rows count only
    // for their bankbooks, since the cash sum takes 211 and 212 rows only with transactid > 0.
    AddPayment(-1, QStringLiteral("2024-03-01"), 201, 0, Currency(100000));
    AddPayment(-1, QStringLiteral("2024-03-01"), 211, 0, Currency(70000), b.K);
    AddPayment(-1, QStringLiteral("2024-03-01"), 211, 0, Currency(3000), b.W);
    AddPayment(-1, QStringLiteral("2024-03-01"), 211, 0, Currency(2000), b.H);
    AddPayment(-1, QStringLiteral("2024-03-01"), 211, 0, Currency(500), b.N);
    // Dated after the day, so the last bank stays at 500 and shows no deposit for the day.
    AddPayment(-1, QStringLiteral("2024-03-13"), 211, 0, Currency(100), b.N);
    // A voucher of 0 gives the three bank moves a positive transactid, so they also count in cash.
    const int moves = AddVoucher(50, Ymd, 0, Currency(0));
    // A 211 row moves 5000 out of cash into the second bank: cash falls by 5000 and that bank
    // rises to 5000.
    AddPayment(moves, Ymd, 211, 0, Currency(5000), b.S);
    // A 212 row moves 700 from the third bank into cash: that bank drops to 2300 and cash rises by
    // 700.
    AddPayment(moves, Ymd, 212, 0, Currency(700), b.W);
    // A 215 row takes 1000 from its first bankbook (refid) and puts it into the second (refid2):
    // 70000 - 1000 = 69,000 and 5000 + 1000 = 6,000.
    AddPayment(moves, Ymd, 215, 0, Currency(1000), b.K, b.S);

    // Receivables and payables up to the day, and one after it.
    const QString rp =
        QStringLiteral("insert into receivepay (transactdate, receivablec, receivabled, debtc, "
                       "debtd) values (:0:, :1:, :2:, :3:, :4:)");
    // Receivables 1000 - 300 = 700 and payables 500 - 0 = 500 up to the day.
    InsertRow(
        rp, {Ymd, QStringLiteral("1000"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("500")});
    // Dated after the day, so its 99 must not reach the receivables.
    InsertRow(rp, {QStringLiteral("2024-03-13"), QStringLiteral("99"), QStringLiteral("0"),
                   QStringLiteral("0"), QStringLiteral("0")});
    const QString rp2 =
        QStringLiteral("insert into receivepay2 (transactdate, acctype, accname, dr, cr) values "
                       "(:0:, :1:, :2:, :3:, :4:)");
    // acctype 1 rows sum dr - cr into other receivables: 800.
    InsertRow(rp2, {Ymd, QStringLiteral("1"), QStringLiteral("가지급금"), QStringLiteral("800"),
                    QStringLiteral("0")});
    // acctype 2 rows sum cr - dr into other payables: 600 - 100 = 500.
    InsertRow(rp2, {Ymd, QStringLiteral("2"), QStringLiteral("예수금"), QStringLiteral("100"),
                    QStringLiteral("600")});
    return b;
}

// Two years of cash, bank, receivable and other receivable and payable rows, some on the day and after it.
void MakeYears(const QString &day)
{
    // Three bankbooks that AddPaymentsOverYears books against.
    QList<int> accounts;
    for (int i = 1; i <= 3; ++i)
        accounts << AddBankbook(QStringLiteral("B%1").arg(i), QStringLiteral("은행%1").arg(i),
                                QStringLiteral("%1-0").arg(i));
    // Three days after the tested day; rows on this date must be left out of every sum up to the
    // day.
    const QString after = QDate::fromString(day, Qt::ISODate).addDays(3).toString(Qt::ISODate);
    AddPaymentsOverYears(3, accounts, 300, {day, after});
    // A fixed seed gives the same rows on every run, so a failure can be repeated.
    QRandomGenerator random(4);
    TTransaction transaction;
    for (int i = 0; i < 200; ++i) {
        // Every twentieth row, ten of the 200, falls after the day; the others spread over 731
        // days from 2023-01-01, which reaches 2024-12-31 because 2024 has 366 days.
        const QString date =
            i % 20 == 0 ? after : QDate(2023, 1, 1).addDays(random.bounded(731)).toString(Qt::ISODate);
        // bounded(-100, 10000) / 4.0 gives quarters from -25 to 2499.75, so sums mix negative and
        // fractional amounts.
        const auto amount = [&] { return QString::number(random.bounded(-100, 10000) / 4.0); };
        InsertRow(
            QStringLiteral("insert into receivepay (transactdate, busipartid, receivablec, receivabled, "
                           "debtc, debtd) values (:0:, 1, :1:, :2:, :3:, :4:)"),
            {date, amount(), amount(), amount(), amount()});
        // acctype is drawn from 0 to 2; rows of acctype 0 belong to neither other receivables nor
        // other payables.
        InsertRow(
            QStringLiteral("insert into receivepay2 (transactdate, acctype, accname, dr, cr) values (:0:, "
                           ":1:, :2:, :3:, :4:)"),
            {date, QString::number(random.bounded(3)), QStringList{"가지급금", "예수금"}[random.bounded(2)],
             amount(), amount()});
    }
    // The inserts were made under this transaction and are committed only here, after all 200
    // rows.
    transaction.Commit();
}

// Runs a sum query with :d: bound to the date, falling back to 0 when the query yields no value,
// as a sum over no rows does.
Currency SumThrough(const QString &sql, const QString &ymd)
{
    TSQLStatement st;
    st.AddLine(sql);
    st.SetString(QStringLiteral(":d:"), ymd);
    return QueryCurrencyDef(st.GetText(), Currency(0));
}

// Adds the given number of sales for one partner and computes the day's detail. Amounts fall by
// one per row and remarks run 행1 upward, so a row can be found on the sheet by its remark.
TDailyDetail LongDay(int sales)
{
    const int partner = AddPartner(QStringLiteral("P"), QStringLiteral("가나상사"));
    for (int i = 0; i < sales; ++i)
        AddVoucher(10, Ymd, partner, Currency(10000 - i), QStringLiteral("행%1").arg(i + 1));
    return ComputeDailyDetail(Day);
}

} // namespace

// Each test adds its own rows and checks one day's figures or output.
class TestDailySummary : public TCompanyTestCase
{
    Q_OBJECT

    void TearDown() override { Approval1 = Approval2 = Approval3 = Approval4 = Approval5 = QString(); }

private slots:
    // Checks each asset figure of MakeDay's day against hand-worked numbers and, for cash and
    // deposits, against the BLL ledgers.
    void assetsEqualTheLedgers()
    {
        const TBanks banks = MakeDay();
        const TDailyAssets a = ComputeDailyAssets(Day);
        const TdmBLL bll;
        // 100000 + 30 paid on sales - 400 paid on a purchase - 5000 deposited + 700 withdrawn.
        QCOMPARE(a.Cash, Currency(95330));
        // The cash balance before the next day is the balance at the end of the day itself.
        QCOMPARE(a.Cash, bll.CashBalanceBefore(DateToYmd(Day.addDays(1))));
        Currency deposits;
        for (const int id : {banks.K, banks.S, banks.W, banks.H, banks.N})
            deposits += bll.BankbookBalance(id, Ymd);
        // 69,000 + 6,000 + 2,300 + 2,000 + 500 = 79,800, the sum of the five bankbook balances.
        QCOMPARE(a.Deposits, Currency(79800));
        QCOMPARE(a.Deposits, deposits);
        QCOMPARE(a.Receivables, Currency(700));
        QCOMPARE(a.Payables, Currency(500));
        QCOMPARE(a.OtherReceivables, Currency(800));
        QCOMPARE(a.OtherPayables, Currency(500));
    }

    // The sums up to a day early and late in two years of books are those of the statements over every row;
    // the accounts with bank rows up to the day are listed, largest balance first.
    void assetsAndBanksOverTheYears_data()
    {
        QTest::addColumn<QString>("day");
        QTest::newRow("early") << QStringLiteral("2023-02-14");
        QTest::newRow("late") << QStringLiteral("2024-11-18");
    }
    // Each asset figure must equal its SQL sum over every row up to the day, and the bank list
    // must equal a grouped query over the bank rows.
    void assetsAndBanksOverTheYears()
    {
        QFETCH(QString, day);
        MakeYears(day);
        const TDailyDetail d = ComputeDailyDetail(QDate::fromString(day, Qt::ISODate));
        // Each pair holds a computed figure and an independent SQL sum for it. Deposits add the
        // net of 211 to 215 rows on refid and then the 215 amounts on refid2 once more, so a
        // transfer takes from one bankbook and adds to the other.
        const std::pair<Currency, QString> sums[] = {
            {d.Assets.Cash, QStringLiteral("select sum(iif(transacttype in (201,212), amount, 0) - "
                                           "iif(transacttype in (202,211), amount, 0)) from payment where "
                                           "(transacttype in (201,202) or (transacttype in (211,212) and "
                                           "transactid > 0)) and transactdate <= :d:")},
            {d.Assets.Deposits,
             QStringLiteral(
                 "select (select sum(iif(transacttype in (211,213), amount, 0) - iif(transacttype in "
                 "(212,214,215), amount, 0)) from payment where transacttype between 211 and 215 and "
                 "transactdate <= :d: and refid in (select pkid from bankbook)) + (select sum(amount) "
                 "from payment where transacttype = 215 and transactdate <= :d: and refid2 in (select "
                 "pkid from bankbook))")},
            {d.Assets.Receivables,
             QStringLiteral(
                 "select sum(receivablec - receivabled) from receivepay where transactdate <= :d:")},
            {d.Assets.Payables,
             QStringLiteral("select sum(debtd - debtc) from receivepay where transactdate <= :d:")},
            {d.Assets.OtherReceivables,
             QStringLiteral("select sum(dr - cr) from receivepay2 where acctype = 1 and "
                            "transactdate <= :d:")},
            {d.Assets.OtherPayables,
             QStringLiteral("select sum(cr - dr) from receivepay2 where acctype = 2 and "
                            "transactdate <= :d:")}};
        for (const auto &[sum, sql] : sums)
            QCOMPARE(sum, SumThrough(sql, day));

        QStringList banks;
        for (const TDailyBank &bank : d.Banks)
            banks << QStringList{bank.BankName, bank.AccountNumber, bank.Balance.toString(),
                                 bank.InToday.toString(), bank.OutToday.toString()}
                         .join(QLatin1Char('|'));
        // A bank row is money in for the account when it is a 211 or 213 row, or a 215 row that
        // names the account as refid2. The out expression mirrors this with 212, 214 and refid.
        const QString in = QStringLiteral("iif(b.transacttype in (211,213) or (b.transacttype=215 and "
                                          "b.refid2=a.pkid), b.amount, 0)");
        const QString out = QStringLiteral("iif(b.transacttype in (212,214) or (b.transacttype=215 and "
                                           "b.refid=a.pkid), b.amount, 0)");
        TSQLStatement st;
        // Grouped per bankbook and ordered by balance, largest first, then by name, number and id,
        // so ties keep one order. Accounts with no bank rows up to the day drop out of the join.
        st.AddLine(QStringLiteral(
                       "select a.bankname, a.accountnumber, sum(%1) - sum(%2) as bal, sum(iif("
                       "b.transactdate = :d:, %1, 0)), sum(iif(b.transactdate = :d:, %2, 0)) from bankbook "
                       "a join payment b on (b.refid = a.pkid or b.refid2 = a.pkid) where b.transacttype "
                       "between 211 and 215 and b.transactdate <= :d: group by a.pkid order by bal desc, "
                       "a.bankname, a.accountnumber, a.pkid")
                       .arg(in, out));
        st.SetString(QStringLiteral(":d:"), day);
        QStringList expected;
        const auto q = OpenDataSet(st.GetText());
        while (NextRow(*q)) {
            QStringList cells = {q->value(0).toString(), q->value(1).toString()};
            for (int i = 2; i < 5; ++i)
                cells << Currency::fromVariant(q->value(i)).toString();
            expected << cells.join(QLatin1Char('|'));
        }
        // At least two rows, so the list order is actually checked.
        QVERIFY(expected.size() >= 2);
        QCOMPARE(banks, expected);
    }

    // The brief keeps four named rows, then a "(기타)" row for the rest, then a total where the
    // section has one; a section with fewer entries is padded with blank rows.
    void briefRowsFoldTheRest()
    {
        MakeDay();
        const TDailyBrief b = ComputeDailyBrief(Day);
        QCOMPARE(Rows(b.Sales), (QStringList{"가나상사|100|0", "다라상사|90|0", "마바상사|80|0",
                                             "사아상사|70|0", "(기타)|110|30", "합계|450|30"}));
        QCOMPARE(b.SalesTotal, Currency(450));
        QCOMPARE(b.SalesPaid, Currency(30));
        // Exactly four: no "(기타)".
        QCOMPARE(Rows(b.Purchases), (QStringList{"가나상사|400|400", "다라상사|300|0", "마바상사|200|0",
                                                 "사아상사|100|0", "||", "합계|1,000|400"}));
        // A fifth receipt of 0 still makes a "(기타)" row.
        QCOMPARE(Rows(b.Receipts), (QStringList{"가나상사|500|", "다라상사|400|", "마바상사|300|",
                                                "사아상사|200|", "(기타)|0|", "합계|1,400|"}));
        // One payment, then four blank rows before the total.
        QCOMPARE(Rows(b.Payments), (QStringList{"카타상사|250|", "||", "||", "||", "||", "합계|250|"}));
        QCOMPARE(b.ReceiptsTotal, Currency(1400));
        QCOMPARE(b.PaymentsTotal, Currency(250));
        // 잡이익 sums to 0 and leaves its row empty; the fifth account goes to "(기타)".
        QCOMPARE(Rows(b.OtherReceipts),
                 (QStringList{"이자수익|700|", "임대료|300|", "||", "수수료수익|-20|", "(기타)|-30|"}));
        QCOMPARE(b.OtherReceiptsTotal, Currency(950));
        // Only two expense accounts, so three blank rows follow and no total row is kept in this
        // section.
        QCOMPARE(Rows(b.OtherExpenses), (QStringList{"소모품비|120|", "교통비|80|", "||", "||", "||"}));
        QCOMPARE(b.OtherExpensesTotal, Currency(200));
        // The transfer leaves 국민 and enters 신한; the fifth account goes to "기타".
        QCOMPARE(Rows(b.Banks), (QStringList{"국민은행 111|69,000|", "신한은행 222|6,000|",
                                             "우리은행 333|2,300|", "하나은행 444|2,000|", "기타|500|"}));
    }

    // Detail bank rows come largest balance first, which for MakeDay is the order the bankbooks
    // were added: 69,000, 6,000, 2,300, 2,000, 500.
    void bankRowsEqualTheLedger()
    {
        const TBanks banks = MakeDay();
        const TDailyDetail d = ComputeDailyDetail(Day);
        const TdmBLL bll;
        const QList<int> order{banks.K, banks.S, banks.W, banks.H, banks.N};
        QCOMPARE(d.Banks.size(), 5);
        Currency total;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(d.Banks.at(i).Balance, bll.BankbookBalance(order.at(i), Ymd));
            total += d.Banks.at(i).Balance;
        }
        QCOMPARE(d.BankTotal, total);
        QCOMPARE(d.BankTotal, ComputeDailyAssets(Day).Deposits);
        // The transfer is the first bank's only move on the day; the second gets the 5000 deposit
        // plus the 1000 transfer; the fifth's 100 deposit falls after the day.
        QCOMPARE(d.Banks.at(0).OutToday, Currency(1000));
        QCOMPARE(d.Banks.at(0).InToday, Currency(0));
        QCOMPARE(d.Banks.at(1).InToday, Currency(6000));
        QCOMPARE(d.Banks.at(2).OutToday, Currency(700));
        QCOMPARE(d.Banks.at(4).InToday, Currency(0));
    }

    // Each voucher total must equal the sum of transactlog amounts of its type entered on the day.
    void detailTotalsEqualTheVouchers()
    {
        MakeDay();
        const TDailyDetail d = ComputeDailyDetail(Day);
        const QList<std::pair<int, Currency>> sums = {
            {10, d.SalesTotal}, {20, d.PurchaseTotal}, {30, d.ReceiptsTotal}, {40, d.PaymentsTotal}};
        for (const auto &[type, total] : sums) {
            TSQLStatement st;
            st.AddLine(QStringLiteral(
                "select sum(amount) from transactlog where transacttype = :t: and entered = :d:"));
            st.SetInt64(QStringLiteral(":t:"), type);
            st.SetString(QStringLiteral(":d:"), Ymd);
            QCOMPARE(total, QueryCurrencyDef(st.GetText(), Currency(0)));
        }
        QCOMPARE(d.Sales.size(), 6);
        QCOMPARE(d.SalesPaid, Currency(30));
        QCOMPARE(d.PurchasePaid, Currency(400));
        QCOMPARE(d.Sales.at(0).Remark, QStringLiteral("매출0"));
        QCOMPARE(d.Payments.at(0).Remark, QStringLiteral("3월 임대료"));
        // Per account and voucher remark, largest first.
        QStringList other;
        // The detail lists other receipts per account and voucher, so 잡이익 keeps both its 50 and
        // its -50 lines, unlike the brief.
        for (const TDailyAccount &a : d.OtherReceipts)
            other << a.Name + QLatin1Char('|') + a.Remark + QLatin1Char('|') +
                         FormatFloat(QStringLiteral(",0."), a.Amount.toDouble());
        QCOMPARE(other, (QStringList{"이자수익|3월분|400", "이자수익|4월분|300", "임대료|3월분|300",
                                     "잡이익|3월분|50", "수수료수익|3월분|-20", "환급금|3월분|-30",
                                     "잡이익|4월분|-50"}));
        QCOMPARE(d.OtherReceiptsTotal, Currency(950));
        QCOMPARE(d.OtherExpensesTotal, Currency(200));
    }

    // The partner added second comes first at equal amounts, so the tie is not broken by insertion
    // order. A sale with partner 0 has no name and gives an empty name cell.
    void equalAmountsGoByShortName()
    {
        const int b = AddPartner(QStringLiteral("P2"), QStringLiteral("나중상사"));
        const int a = AddPartner(QStringLiteral("P1"), QStringLiteral("가장먼저"));
        AddVoucher(10, Ymd, b, Currency(500));
        AddVoucher(10, Ymd, a, Currency(500));
        AddVoucher(10, Ymd, 0, Currency(100));
        const TDailyBrief brief = ComputeDailyBrief(Day);
        QCOMPARE(Rows(brief.Sales).mid(0, 3), (QStringList{"가장먼저|500|0", "나중상사|500|0", "|100|0"}));
    }

    // With no vouchers every section is blank rows with zero totals, while the bank and cash
    // balances from earlier days still show.
    void emptyDayShowsZeroTotalsAndTheBalances()
    {
        const int bank = AddBankbook(QStringLiteral("B1"), QStringLiteral("국민은행"), QStringLiteral("111"));
        AddPayment(-1, QStringLiteral("2024-03-01"), 211, 0, Currency(70000), bank);
        AddPayment(-1, QStringLiteral("2024-03-01"), 201, 0, Currency(1234));
        const TDailyBrief b = ComputeDailyBrief(Day);
        QCOMPARE(Rows(b.Sales), (QStringList{"||", "||", "||", "||", "||", "합계|0|0"}));
        QCOMPARE(Rows(b.Receipts).at(4), QStringLiteral("||"));
        QCOMPARE(Rows(b.OtherReceipts), (QStringList{"||", "||", "||", "||", "||"}));
        QCOMPARE(Rows(b.Banks).at(0), QStringLiteral("국민은행 111|70,000|"));
        QCOMPARE(b.Assets.Cash, Currency(1234));
        const QString html = DailySummaryHtml(b);
        // Blank rows must not be drawn as a fold row.
        QVERIFY(!html.contains(QStringLiteral("(기타)")));
        QVERIFY(html.contains(QStringLiteral(
            "결제합계: 0&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;외상합계: 0&nbsp;</td>")));
        QVERIFY(html.contains(QStringLiteral("  <td width=25% align=right>1,234</td>")));
    }

    // Checks the brief HTML: five titled tables and the totals worked from MakeDay.
    void briefPageHasItsTablesAndTotals()
    {
        MakeDay();
        const QString html = DailySummaryHtml(ComputeDailyBrief(Day));
        QVERIFY(html.startsWith(QStringLiteral("<html><head><style>")));
        QVERIFY(html.trimmed().endsWith(QStringLiteral("</html>")));
        for (const char *title :
             {"■ 자산현황", "■ 매출수금현황", "■ 매입지급현황", "■ 기타입출금현황", "■ 계좌별잔고"})
            QVERIFY2(html.contains(QStringLiteral("<b>") + QString::fromUtf8(title) + QStringLiteral("</b>")),
                     title);
        // Paid on sales + receipts; sales - paid. Then the purchases.
        QVERIFY(html.contains(QStringLiteral(
            "결제합계: 1,430&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;외상합계: 420&nbsp;")));
        // Purchases: paid 400 + payments 250 = 650; unpaid 1,000 - 400 = 600.
        QVERIFY(html.contains(QStringLiteral(
            "결제합계: 650&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;외상합계: 600&nbsp;")));
        // The sales total row and the receipts total row share one table row.
        QVERIFY(html.contains(
            QStringLiteral("<tr bgcolor=#e0e0e0>\n  <td>합계&nbsp;</td>\n  <td align=right>450&nbsp;</td>\n"
                           "  <td align=right>30&nbsp;</td>\n  <td>합계&nbsp;</td>\n"
                           "  <td align=right>1,400&nbsp;</td>\n</tr>")));
        QVERIFY(html.contains(QStringLiteral("  <td colspan=2 align=center>합계: 950&nbsp;</td>")));
        // A blank other receipts or expenses row still draws its cells with &nbsp;.
        QVERIFY(html.contains(
            QStringLiteral("<tr>\n  <td>&nbsp;</td>\n  <td align=right>&nbsp;</td>\n  <td>&nbsp;</td>\n"
                           "  <td align=right>&nbsp;</td>\n</tr>")));
        QCOMPARE(html.count(
                     QStringLiteral("<table width=100% border=0 cellspacing=0 cellpadding=0 align=center>")),
                 5);
    }

    // Checks the detail HTML: per-voucher rows with amount, paid, unpaid and remark, the bank
    // rows, and eight tables.
    void detailPageListsEveryVoucher()
    {
        MakeDay();
        const QString html = DailySummary3Html(ComputeDailyDetail(Day));
        // The unpaid column of a sale without payment lines equals its amount.
        QVERIFY(
            html.contains(QStringLiteral("  <td>가나상사&nbsp;</td>\n  <td align=right>100&nbsp;</td>\n"
                                         "  <td align=right>0&nbsp;</td>\n  <td align=right>100&nbsp;</td>\n"
                                         "  <td>매출0&nbsp;</td>")));
        QVERIFY(html.contains(QStringLiteral(
            "  <td>합계</td>\n  <td align=right>450&nbsp;</td>\n  <td align=right>30&nbsp;</td>\n"
            "  <td align=right>420&nbsp;</td>\n  <td>&nbsp;</td>")));
        // The second bank's row: in 6,000, out 0, balance 6,000.
        QVERIFY(html.contains(
            QStringLiteral("  <td>신한은행 222&nbsp;</td>\n  <td align=right>6,000&nbsp;</td>\n"
                           "  <td align=right>0&nbsp;</td>\n  <td align=right>6,000&nbsp;</td>")));
        QVERIFY(html.contains(QStringLiteral("  <td colspan=3>입금(수입)</td>")));
        QVERIFY(html.contains(QStringLiteral("  <td>합계&nbsp;</td>\n  <td align=right>950&nbsp;</td>")));
        QCOMPARE(html.count(QStringLiteral("</table><br>")), 8);
    }

    // Partner, account and bank names and voucher remarks contain markup and '&'; both pages must
    // show them escaped and never as live tags.
    void storedTextIsEscaped()
    {
        const int partner = AddPartner(QStringLiteral("X"), QStringLiteral("<b>굵게</b> & co"));
        AddVoucher(10, Ymd, partner, Currency(100), QStringLiteral("<script>x</script>"));
        AddVoucher(30, Ymd, partner, Currency(50), QStringLiteral("<i>remark</i>"));
        const int account = Account(QStringLiteral("<u>이자</u>"), 0);
        // A line under voucher id 0 still counts as an other receipt of the day.
        InOut(0, account, Ymd, QStringLiteral("10"));
        const int bank = AddBankbook(QStringLiteral("B"), QStringLiteral("<font color=red>은행</font>"),
                                     QStringLiteral("1&2"));
        AddPayment(-1, Ymd, 211, 0, Currency(10), bank);
        const QString brief = DailySummaryHtml(ComputeDailyBrief(Day));
        const QString detail = DailySummary3Html(ComputeDailyDetail(Day));
        for (const QString &html : {brief, detail}) {
            QVERIFY(html.contains(QStringLiteral("&lt;b&gt;굵게&lt;/b&gt; &amp; co")));
            QVERIFY(!html.contains(QStringLiteral("<b>굵게")));
            QVERIFY(html.contains(QStringLiteral("&lt;u&gt;이자&lt;/u&gt;")));
            QVERIFY(html.contains(QStringLiteral("&lt;font color=red&gt;은행&lt;/font&gt; 1&amp;2")));
            QVERIFY(!html.contains(QStringLiteral("<font")));
        }
        // Remarks show only on the detail page, so the remark checks are made there alone.
        QVERIFY(detail.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;")));
        QVERIFY(detail.contains(QStringLiteral("  <td width=60%>&lt;i&gt;remark&lt;/i&gt;</td>")));
        QVERIFY(!detail.contains(QStringLiteral("<script>")));
    }

    // Draws the brief sheet with a three-line note, a long bank name and two of the approvals,
    // then checks page count, boxes and formats.
    void briefSheetIsOnePage()
    {
        MakeDay();
        // Approval texts are global; TearDown clears them so no later test draws them.
        Approval1 = QStringLiteral("담당");
        Approval3 = QStringLiteral("사장");
        TDailyBrief b = ComputeDailyBrief(Day);
        // A long account name is cut at its cell, 56 mm wide.
        b.Banks[0].Name = QStringLiteral("아주아주긴은행이름의지점이름까지들어간계좌 123-456-789012-345");
        TPreviewPages pages;
        TDocumentLog log;
        pages.BeginDoc();
        // The middle approval text is empty, which must leave its head box without text.
        DrawDailySummarySheet(pages, b, {QStringLiteral("첫째 줄\n둘째 줄"), QString(), QStringLiteral("셋")},
                              QDateTime(Day, QTime(18, 30)), &log);
        pages.EndDoc();
        QCOMPARE(pages.PageCount(), 1);

        auto box = [&](const QString &text) {
            const QList<TDrawnText> found = log.Find(text);
            return found.isEmpty() ? QRect() : found.first().Box;
        };
        QCOMPARE(box(QStringLiteral("일  계  표")), PageBox(1000, 2000, 20000, 2800));
        QCOMPARE(box(QStringLiteral("2024년 03월 12일 화요일")), PageBox(1000, 2800, 20000, 3600));
        QCOMPARE(box(QStringLiteral("담당")), PageBox(14300, 2000, 15440, 2420));
        QCOMPARE(box(QStringLiteral("사장")), PageBox(16580, 2000, 17720, 2420));
        // An empty approval leaves its head box empty.
        for (const TDrawnText &t : log.Texts)
            QVERIFY(!(t.Box.left() == 15440 && t.Box.top() == 2000));
        // Sales row 4 ("(기타)") is the seventh row of the table at 7840: name, amount and paid.
        const int y = 7840 + 6 * 420;
        QCOMPARE(box(QStringLiteral("(기타)")), PageBox(1100, y, X(0.2), y + 420));
        QCOMPARE(box(QStringLiteral("110 ")), PageBox(X(0.2), y, X(0.4) - 100, y + 420));
        // On the sheet the second figure is labelled 미결제합계, unlike 외상합계 in the HTML.
        QCOMPARE(box(QStringLiteral("결제합계: 1,430        미결제합계: 420")),
                 PageBox(1000, 7840 + 8 * 420, 20000, 7840 + 9 * 420));
        QCOMPARE(box(QStringLiteral("결제합계: 650        미결제합계: 600")),
                 PageBox(1000, 12460 + 8 * 420, 20000, 12460 + 9 * 420));
        // The cash figure 95,330 in the asset table, right-aligned with a trailing space.
        QCOMPARE(box(QStringLiteral("95,330 ")), PageBox(X(0.25), 5320, X(0.5) - 100, 5740));
        QCOMPARE(box(QStringLiteral("-30 ")),
                 PageBox(X(0.3), 17080 + 6 * 420, X(0.5) - 100, 17080 + 7 * 420));
        const QRect bank = box(b.Banks[0].Name);
        QCOMPARE(bank, PageBox(1100, 21700, X(0.3), 22120));
        QVERIFY(log.Find(b.Banks[0].Name).first().Format.Clip);
        // The clipped name is wider than its box, so the clip is what keeps it in.
        QVERIFY(TDocumentCanvas::TextWidth(b.Banks[0].Name, TDocumentFont{}) > bank.width());
        const QList<TDrawnText> memo = log.Find(QStringLiteral("첫째 줄\n둘째 줄"));
        QCOMPARE(memo.size(), 1);
        QCOMPARE(memo.first().Box.topLeft(), QPoint(1100, 24740));
        // A note with a line break is drawn once in line mode, not as one text per line.
        QVERIFY(memo.first().Format.Mode == TTextMode::Lines);
        QCOMPARE(box(QStringLiteral("작성 2024-03-12 18:30:00 ")), PageBox(X(0.5), 27240, X(1) - 100, 27540));
        QCOMPARE(log.Find(QStringLiteral("작성 2024-03-12 18:30:00 ")).first().Font.Height, 247);
    }

    // Fifty sales overflow the detail sheet; checks where page 1 ends and how page 2 continues.
    void detailSheetFlowsOntoTheNextPage()
    {
        const TDailyDetail d = LongDay(50);
        TPreviewPages pages;
        TDocumentLog log;
        pages.BeginDoc();
        DrawDailySummary3Sheet(pages, d, {}, QDateTime(Day, QTime(9, 0)), &log);
        pages.EndDoc();
        QVERIFY(pages.PageCount() >= 2);
        QCOMPARE(log.Find(QStringLiteral("- 1 -"), 1).size(), 1);
        QCOMPARE(log.Find(QStringLiteral("- 2 -"), 2).size(), 1);
        QCOMPARE(log.Find(QStringLiteral("- 2 -"), 2).first().Box, PageBox(1000, 27700, 20000, 28120));
        // Page 1: title 7390, band, head, then rows from 8680 while they end above 27200: 44 rows.
        QCOMPARE(log.Find(QStringLiteral("행44"), 1).size(), 1);
        // 8680 + 44 × 420 = 27,160 fits above 27,200; the 45th row would end at 27,580, so it
        // moves to page 2.
        QCOMPARE(log.Find(QStringLiteral("행44"), 1).first().Box.bottom() + 1, 8680 + 44 * 420);
        // The next row starts page 2 at its top, without the head row again.
        const QList<TDrawnText> next = log.Find(QStringLiteral("행45"), 2);
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.first().Box.top(), 2000);
        const QList<TDrawnText> onTwo = log.TextsOn(2);
        QCOMPARE(onTwo.at(0).Text, QStringLiteral("- 2 -"));
        // The first text after the page number on page 2 is the partner name of 행45 at the page
        // top, not a head row.
        QCOMPARE(onTwo.at(1).Text, QStringLiteral("가나상사"));
        QCOMPARE(onTwo.at(1).Box.top(), 2000);
        QVERIFY(log.Find(QStringLiteral("매출금액"), 2).isEmpty());
        // The total row follows the last sale on page 2.
        const QList<TDrawnText> total = log.Find(QStringLiteral("합계"), 2);
        QVERIFY(!total.isEmpty());
        // Rows 45 to 50 fill six rows from 2000, so the total row starts at 2000 + 6 × 420 =
        // 4,520.
        QCOMPARE(total.first().Box.top(), 2000 + 6 * 420);
        // Only page numbers may be drawn below BottomLimit.
        for (const TDrawnText &t : log.Texts)
            QVERIFY2(t.Box.bottom() + 1 <= BottomLimit || t.Text.startsWith(QStringLiteral("- ")),
                     qPrintable(t.Text));
    }

    // With no rows at all each section still draws its title and total rows, and the memo block
    // moves to page 2 as a whole.
    void emptyDetailSheetDrawsEverySection()
    {
        const TDailyDetail d = ComputeDailyDetail(Day);
        TPreviewPages pages;
        TDocumentLog log;
        pages.BeginDoc();
        DrawDailySummary3Sheet(pages, d, {}, QDateTime(Day, QTime(9, 0)), &log);
        pages.EndDoc();
        for (const char *title : {"일 계 표(상세)", "자산현황", "매출현황", "수금현황", "매입/지급현황",
                                  "지급현황", "기타입금현황", "기타출금현황", "계좌별잔고", "메모사항"})
            QCOMPARE(log.Find(QString::fromUtf8(title)).size(), 1);
        // Six sections draw a "합계" total row even when empty.
        QCOMPARE(log.Find(QStringLiteral("합계")).size(), 6);
        // Ten totals (sums, paid and unpaid) and the six asset figures.
        QCOMPARE(log.Find(QStringLiteral("0 ")).size(), 10 + 6);
        // Sections follow 810 below each other: 7390 + 6 * (450 + 3 * 420 + 810) for the bank section.
        QCOMPARE(log.Find(QStringLiteral("계좌별잔고")).first().Box.top(), 7390 + 6 * 2520);
        // The memo block does not fit below the bank section and moves to page 2 whole.
        QCOMPARE(pages.PageCount(), 2);
        // Collects the frames drawn on page 2 in drawing order.
        const QList<TDrawnShape> frames = [&] {
            QList<TDrawnShape> list;
            for (const TDrawnShape &s : log.Shapes)
                if (s.Page == 2 && s.Kind == TDrawnShape::Frame)
                    list << s;
            return list;
        }();
        QCOMPARE(frames.size(), 3);
        // The first frame on page 2 starts at the top margin, 2000.
        QCOMPARE(frames.first().Box, PageBox(1000, 2000, X(0.33), 4500));
    }
};

QB_TEST_MAIN(TestDailySummary)
#include "tst_dailysummary.moc"
