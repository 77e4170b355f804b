/*
 * Tests how a sale statement is built. PlanStatementPages spreads a document's lines and its
 * discount, cost, card fee and memo rows over pages and sets each page's totals. StatementNumber
 * gives a sale a number based on its month and stores it. StatementBalance sums a partner's ledger
 * rows before or up to the voucher. LoadStatementDocument gathers all of these with the seller,
 * the buyer and the option values. The local helpers write voucher, sale and receivepay rows
 * straight into the test company's database, and init gives each test a new company and resets the
 * global options that several tests change.
 */
#include "Fixtures.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Options.h"
#include "vouchers/services/StatementDocument.h"

using namespace Fixture;

namespace {

// Shorthand used for every amount written or expected in this file.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

// A line of 2 at 500, so supply 1000 and tax 100, which makes the page totals in pagePlan_data
// multiples of these. A priceFactor of -1 marks a return and 0 a line that prints no price, as
// returnLinePrintsNegativeAmounts checks.
TStatementLine Line(int priceFactor = 1)
{
    TStatementLine line;
    line.ItemName = QStringLiteral("볼펜");
    line.Quantity = C(2);
    line.UnitPrice = C(500);
    line.SupplyPrice = C(1000);
    line.Tax = C(100);
    line.PriceFactor = priceFactor;
    return line;
}

// The rows of a page as letters: L line, D discount, C other costs, F card fee, M memo.
QString RowLetters(const TStatementPage &page)
{
    QString letters;
    // The letter is picked by the kind's integer value, so the order of the letters has to follow
    // the order of TStatementRowKind.
    for (const TStatementRow &row : page.Rows)
        letters += QStringLiteral("LDCFM").at(int(row.Kind));
    return letters;
}

// Writes a voucher and a sale row holding the given invoice number, and returns the voucher id,
// which is also the sale's transactid. An invoiceNo of 0 leaves the sale without a number, so
// StatementNumber assigns one.
int AddSale(const QString &date, int partnerId, int invoiceNo, const QString &remark = QString())
{
    const int id = AddVoucher(10, date, partnerId, C(0));
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into sale (transactid, invoiceno, remark) values (:id:, :no:, :remark:)"));
    st.SetInt64(QStringLiteral(":id:"), id);
    st.SetInt64(QStringLiteral(":no:"), invoiceNo);
    st.SetString(QStringLiteral(":remark:"), remark);
    ExecQuery(st.GetText());
    return id;
}

// Reads back the invoice number that StatementNumber wrote into the sale row.
int StoredNumber(int transactId)
{
    return QueryInteger(
        SqlWithId(QStringLiteral("select invoiceno from sale where transactid = :id:"), transactId));
}

// Writes one ledger row for a partner. As the balance tests trace, a balance adds receivablec
// minus receivabled, and when netted it also adds debtc minus debtd. Rows count by date and, on
// the voucher's own date, by transactid compared with the voucher's.
void AddReceivePay(int transactId, const QString &date, int partnerId, double receivableC, double receivableD,
                   double debtC, double debtD)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                       "receivabled, debtc, debtd) values (:id:, :date:, :bp:, :rc:, :rd:, :dc:, :dd:)"));
    st.SetInt64(QStringLiteral(":id:"), transactId);
    st.SetString(QStringLiteral(":date:"), date);
    st.SetInt64(QStringLiteral(":bp:"), partnerId);
    st.SetFloat(QStringLiteral(":rc:"), receivableC);
    st.SetFloat(QStringLiteral(":rd:"), receivableD);
    st.SetFloat(QStringLiteral(":dc:"), debtC);
    st.SetFloat(QStringLiteral(":dd:"), debtD);
    ExecQuery(st.GetText());
}

} // namespace

class TestStatementDocument : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;

private slots:
    // A new company per test keeps data from passing between tests. The options are globals, so
    // each one is set back to a known value before every test.
    void init()
    {
        m_company = new TTestCompany;
        AmountFraction = 0;
        AmountFPDigit = 0;
        UseBalancedCredit = 0;
        UserPrint = 1;
        InvoiceAutoMemo = 0;
        InvoiceAutoMemoText.clear();
    }

    void cleanup()
    {
        delete m_company;
        m_company = nullptr;
    }

    // Summary type 0 gives each page its own totals, 1 gives running totals and 2 shows totals on
    // the last page only, as the row names show. Supply and tax are the amounts the page shows.
    void pagePlan_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("returnLine"); // index of a line with price factor -1, or -1
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("saleCost");
        QTest::addColumn<double>("cardFee");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<int>("summaryType");
        QTest::addColumn<QStringList>("rows");     // per page
        QTest::addColumn<QList<bool>>("shown");    // totals shown per page
        QTest::addColumn<QList<double>>("supply"); // per page
        QTest::addColumn<QList<double>>("tax");    // per page
        QTest::addColumn<int>("totalPages");       // as "페이지 n / m" prints it

        const QString l13(13, QLatin1Char('L'));
        QTest::newRow("13 lines") << 13 << -1 << 0.0 << 0.0 << 0.0 << QString() << 13 << 0 << QStringList{l13}
                                  << QList<bool>{true} << QList<double>{13000} << QList<double>{1300} << 1;
        // The discount does not fit after 13 lines, so it opens page 2. With own totals that page
        // shows -500 supply and no tax; with running totals it shows 13000 - 500 = 12500 and keeps
        // the tax of 1300.
        QTest::newRow("13 lines and a discount, own totals")
            << 13 << -1 << 500.0 << 0.0 << 0.0 << QString() << 13 << 0
            << QStringList{l13, QStringLiteral("D")} << QList<bool>{true, true} << QList<double>{13000, -500}
            << QList<double>{1300, 0} << 2;
        QTest::newRow("13 lines and a discount, running totals")
            << 13 << -1 << 500.0 << 0.0 << 0.0 << QString() << 13 << 1
            << QStringList{l13, QStringLiteral("D")} << QList<bool>{true, true} << QList<double>{13000, 12500}
            << QList<double>{1300, 1300} << 2;
        QTest::newRow("14 lines, each page its own totals")
            << 14 << -1 << 0.0 << 0.0 << 0.0 << QString() << 13 << 0 << QStringList{l13, QStringLiteral("L")}
            << QList<bool>{true, true} << QList<double>{13000, 1000} << QList<double>{1300, 100} << 2;
        QTest::newRow("14 lines, running totals")
            << 14 << -1 << 0.0 << 0.0 << 0.0 << QString() << 13 << 1 << QStringList{l13, QStringLiteral("L")}
            << QList<bool>{true, true} << QList<double>{13000, 14000} << QList<double>{1300, 1400} << 2;
        // Summary type 2 hides the first page's totals but still carries running amounts on it.
        QTest::newRow("14 lines, totals on the last page only")
            << 14 << -1 << 0.0 << 0.0 << 0.0 << QString() << 13 << 2 << QStringList{l13, QStringLiteral("L")}
            << QList<bool>{false, true} << QList<double>{13000, 14000} << QList<double>{1300, 1400} << 2;
        QTest::newRow("a return line lowers the totals")
            << 3 << 1 << 0.0 << 0.0 << 0.0 << QString() << 13 << 0 << QStringList{QStringLiteral("LLL")}
            << QList<bool>{true} << QList<double>{1000} << QList<double>{100} << 1;
        // Supply is 2000 - 300 discount + 200 cost + 50 fee = 1950, while tax stays 200 because
        // only the lines carry tax.
        QTest::newRow("every extra row after the lines")
            << 2 << -1 << 300.0 << 200.0 << 50.0 << QStringLiteral("감사합니다") << 13 << 0
            << QStringList{QStringLiteral("LLDCFM")} << QList<bool>{true} << QList<double>{1950}
            << QList<double>{200} << 1;
        // Twelve lines and the cost fill the 13 rows, so the fee and the memo move to page 2.
        // Running supply is 12000 + 200 = 12200, then + 50 = 12250.
        QTest::newRow("extra rows that do not fit go on")
            << 12 << -1 << 0.0 << 200.0 << 50.0 << QStringLiteral("메모") << 13 << 1
            << QStringList{QString(12, QLatin1Char('L')) + QLatin1Char('C'), QStringLiteral("FM")}
            << QList<bool>{true, true} << QList<double>{12200, 12250} << QList<double>{1200, 1200} << 2;
        // An empty document still plans one page with its zero totals shown, while
        // StatementTotalPages counts 0.
        QTest::newRow("nothing at all: one page numbered of 0")
            << 0 << -1 << 0.0 << 0.0 << 0.0 << QString() << 13 << 2 << QStringList{QString()}
            << QList<bool>{true} << QList<double>{0} << QList<double>{0} << 0;
        // With 48 rows per page, the 49th line opens a second page.
        QTest::newRow("full form, 49 lines")
            << 49 << -1 << 0.0 << 0.0 << 0.0 << QString() << 48 << 0
            << QStringList{QString(48, QLatin1Char('L')), QStringLiteral("L")} << QList<bool>{true, true}
            << QList<double>{48000, 1000} << QList<double>{4800, 100} << 2;
    }

    void pagePlan()
    {
        QFETCH(int, lines);
        QFETCH(int, returnLine);
        QFETCH(double, discount);
        QFETCH(double, saleCost);
        QFETCH(double, cardFee);
        QFETCH(QString, memo);
        QFETCH(int, rowsPerPage);
        QFETCH(int, summaryType);
        QFETCH(QStringList, rows);
        QFETCH(QList<bool>, shown);
        QFETCH(QList<double>, supply);
        QFETCH(QList<double>, tax);
        QFETCH(int, totalPages);

        TStatementDocument document;
        for (int i = 0; i < lines; ++i)
            document.Lines.append(Line(i == returnLine ? -1 : 1));
        document.Discount = C(discount);
        document.SaleCost = C(saleCost);
        document.CardFee = C(cardFee);
        document.Memo = memo;
        // Collects from each page what the data row expects; on every page Total must equal Supply
        // plus Tax.
        const QList<TStatementPage> pages = PlanStatementPages(document, rowsPerPage, summaryType);
        QStringList gotRows;
        QList<bool> gotShown;
        QList<double> gotSupply;
        QList<double> gotTax;
        for (const TStatementPage &page : pages) {
            gotRows << RowLetters(page);
            gotShown << page.ShowTotals;
            gotSupply << page.Supply.toDouble();
            gotTax << page.Tax.toDouble();
            QCOMPARE(page.Total(), page.Supply + page.Tax);
        }
        QCOMPARE(gotRows, rows);
        QCOMPARE(gotShown, shown);
        QCOMPARE(gotSupply, supply);
        QCOMPARE(gotTax, tax);
        QCOMPARE(StatementTotalPages(document, rowsPerPage), totalPages);
        // Every line is printed once, in order.
        QList<int> printed;
        // Gathers the LineIndex of every Line row across all pages, so a line dropped, repeated or
        // reordered by the split shows up.
        for (const TStatementPage &page : pages) {
            for (const TStatementRow &row : page.Rows) {
                if (row.Kind == TStatementRowKind::Line)
                    printed << row.LineIndex;
            }
        }
        QCOMPARE(printed.size(), lines);
        for (int i = 0; i < printed.size(); ++i)
            QCOMPARE(printed.at(i), i);
    }

    void returnLinePrintsNegativeAmounts()
    {
        // A return flips the sign of supply and tax but prints its unit price as positive.
        const TStatementLine back = Line(-1);
        QCOMPARE(back.PrintedSupply(), C(-1000));
        QCOMPARE(back.PrintedTax(), C(-100));
        QCOMPARE(back.PrintedUnitPrice(), C(500));
        // A kind that is not charged (a gift) or unknown prints no price.
        QCOMPARE(Line(0).PrintedUnitPrice(), C(0));
        QCOMPARE(Line(0).PrintedSupply(), C(0));
    }

    // A number is the sale's year and month followed by a six-digit sequence one above the highest
    // stored invoice number of that month. March holds 41, so the new sale gets 42, and 99 in
    // February and 77 in April are ignored.
    void numberFollowsTheMonthsHighest()
    {
        const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        AddSale(QStringLiteral("2024-03-02"), partner, 41);
        AddSale(QStringLiteral("2024-02-29"), partner, 99); // other months do not count
        AddSale(QStringLiteral("2024-04-01"), partner, 77);
        const int sale = AddSale(QStringLiteral("2024-03-15"), partner, 0);
        QCOMPARE(StatementNumber(sale), QStringLiteral("2024-03-000042"));
        // The number is written to the sale row, so a second call returns it instead of counting
        // again.
        QCOMPARE(StoredNumber(sale), 42);
        // Printed again: the same number.
        QCOMPARE(StatementNumber(sale), QStringLiteral("2024-03-000042"));
        QCOMPARE(StoredNumber(sale), 42);
        // The next statement of the month does not share it.
        const int next = AddSale(QStringLiteral("2024-03-31"), partner, 0);
        // The result is 43 because 42 is now stored for March.
        QCOMPARE(StatementNumber(next), QStringLiteral("2024-03-000043"));
        // A month without statements starts at 1.
        const int may = AddSale(QStringLiteral("2024-05-10"), partner, 0);
        QCOMPARE(StatementNumber(may), QStringLiteral("2024-05-000001"));
        // Moved to April by the voucher save (number cleared): numbered anew within April.
        ExecQuery(SqlWithId(QStringLiteral("update transactlog set entered = '2024-04-20' where pkid = :id:"),
                            sale));
        // The month is read from the voucher's transactlog date. With the stored number reset to
        // 0, the sale is counted within April, one above its 77.
        ExecQuery(SqlWithId(QStringLiteral("update sale set invoiceno = 0 where transactid = :id:"), sale));
        QCOMPARE(StatementNumber(sale), QStringLiteral("2024-04-000078"));
        // A voucher without its sale row has no number, and nothing is written.
        const int bare = AddVoucher(10, QStringLiteral("2024-03-20"), partner, C(0));
        QCOMPARE(StatementNumber(bare), QString());
        QCOMPARE(CountWhere(QStringLiteral("sale"), QStringLiteral("transactid"), bare), 0);
    }

    // Traced with the rows written below. Before the voucher come 1000 from March 1 and 700 - 200
    // from an earlier id on the same day, 1500 in all; netting adds 50 - 200, giving 1350. The
    // voucher's row adds 3000, and netted it also adds -30, giving 4500 and 4320.
    void balancesBeforeAndIncludingTheVoucher_data()
    {
        QTest::addColumn<int>("balanced");
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        // Receivables 1000 + 500 before, 3000 of the voucher; payables +200 and -50 before, -30 with it.
        QTest::newRow("receivables only") << 0 << 1500.0 << 4500.0;
        QTest::newRow("netted with payables") << 1 << 1350.0 << 4320.0;
    }

    void balancesBeforeAndIncludingTheVoucher()
    {
        QFETCH(int, balanced);
        QFETCH(double, previous);
        QFETCH(double, current);
        const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        const int other = AddPartner(QStringLiteral("P2"), QStringLiteral("다라상사"));
        const int sale = AddSale(QStringLiteral("2024-03-15"), partner, 0);
        AddReceivePay(sale - 100, QStringLiteral("2024-03-01"), partner, 1000, 0, 50, 0);
        AddReceivePay(sale - 1, QStringLiteral("2024-03-15"), partner, 700, 200, 0, 200);
        AddReceivePay(sale, QStringLiteral("2024-03-15"), partner, 3000, 0, 0, 30);
        AddReceivePay(sale + 1, QStringLiteral("2024-03-15"), partner, 7000, 0, 0, 0);   // same day, later
        AddReceivePay(sale - 200, QStringLiteral("2024-03-16"), partner, 9000, 0, 0, 0); // a later day
        AddReceivePay(sale - 100, QStringLiteral("2024-03-01"), other, 8000, 0, 0, 0);   // someone else
        // The fourth argument includes the voucher's own row, as the two expected values show; the
        // fifth nets payables.
        QCOMPARE(StatementBalance(partner, QDate(2024, 3, 15), sale, false, balanced != 0), C(previous));
        QCOMPARE(StatementBalance(partner, QDate(2024, 3, 15), sale, true, balanced != 0), C(current));

        // LoadStatementDocument takes the netting from the UseBalancedCredit option rather than
        // from an argument, and it has to give the same two values.
        UseBalancedCredit = balanced;
        const TStatementDocument document = LoadStatementDocument(sale);
        QCOMPARE(document.PreviousBalance, C(previous));
        QCOMPARE(document.CurrentBalance, C(current));
    }

    // Rows over eight months, several a month, the voucher's day with rows before and after it and on it
    // on both sides of the voucher: the balance read through the month totals equals the sum over every
    // row, for a day early and a day late in the books.
    void balancesAcrossMonths_data()
    {
        QTest::addColumn<QString>("day");
        QTest::newRow("early in the books") << QStringLiteral("2023-12-15");
        QTest::newRow("late in the books") << QStringLiteral("2024-05-15");
    }

    void balancesAcrossMonths()
    {
        QFETCH(QString, day);
        const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        const int other = AddPartner(QStringLiteral("P2"), QStringLiteral("다라상사"));
        const int sale = AddSale(day, partner, 0);
        // Eight months from November 2023 to June 2024 with five days each, so both test days have
        // rows in earlier and later months.
        const QDate first(2023, 11, 1);
        for (int month = 0; month < 8; ++month) {
            for (const int date : {1, 14, 15, 16, 28}) {
                const QString when = first.addMonths(month).addDays(date - 1).toString(Qt::ISODate);
                // Fractional amounts that differ by month and day, so a row counted twice or
                // missed changes the sum.
                const double amount = 1000.25 * (month + 1) + date;
                // Ids below the voucher on every date; on the voucher's own day these count toward
                // the previous balance.
                AddReceivePay(sale - 50 - date, when, partner, amount, amount / 4, 30.5 * date, 7.125);
                // Ids above the voucher; on its day these are left out of both balances.
                AddReceivePay(sale + 50 + date, when, partner, 10, 0, 0, 3.5 * month);
                // Another partner's rows, which must not count.
                AddReceivePay(sale - 50, when, other, 90000, 0, 0, 777);
            }
        }
        AddReceivePay(sale, day, partner, 4400, 0, 0, 40);
        // The reference is one SQL sum over every row of the partner dated before the day, or on
        // the day with a transactid below ("<") or up to ("<=") the voucher.
        const auto everyRow = [&](bool balanced, const char *upTo) {
            return QueryCurrency(QStringLiteral("select sum(receivablec - receivabled%1) from receivepay "
                                                "where busipartid = %2 and (transactdate < '%3' or "
                                                "(transactdate = '%3' and transactid %4 %5))")
                                     .arg(balanced ? QStringLiteral(" + debtc - debtd") : QString())
                                     .arg(partner)
                                     .arg(day, QLatin1String(upTo))
                                     .arg(sale));
        };
        const QDate date = QDate::fromString(day, Qt::ISODate);
        for (const bool balanced : {false, true}) {
            QCOMPARE(StatementBalance(partner, date, sale, false, balanced), everyRow(balanced, "<"));
            QCOMPARE(StatementBalance(partner, date, sale, true, balanced), everyRow(balanced, "<="));
        }
        // The voucher's own row (4400 - 40 when netted) must make the two sums differ; otherwise
        // the previous and current checks could not tell the balances apart.
        QVERIFY(everyRow(true, "<=") != everyRow(true, "<"));
    }

    // The new books of a closing carry a partner's receivable and payable of twelve digits in one row dated
    // the closing date. Netted (options kept as entered, four decimals), the previous balance of a sale of
    // 1,000 that day, read from the rows, and of one the next day, read from the month totals, are the
    // rows' to the last 1/10000.
    void carriedTwelveDigitBalancesNettedExactly()
    {
        AmountFraction = 2;
        AmountFPDigit = 4;
        UseBalancedCredit = 1;
        const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        // Written as the closing writes it: the decimal text nearest, not a double of fifteen digits.
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled, debtc, debtd) values (-1, '2024-03-31', %1, "
                                 "424423011227.0795, 0, 0, 473740261248.3768)")
                      .arg(partner));
        const int closingDay = AddSale(QStringLiteral("2024-03-31"), partner, 0);
        AddReceivePay(closingDay, QStringLiteral("2024-03-31"), partner, 1000, 0, 0, 0);
        const int nextDay = AddSale(QStringLiteral("2024-04-01"), partner, 0);
        AddReceivePay(nextDay, QStringLiteral("2024-04-01"), partner, 1000, 0, 0, 0);
        // The raw value of the netted carry, 424423011227.0795 - 473740261248.3768 =
        // -49317250021.2973, with its four decimals written as digits.
        const Currency carried = Currency::fromRaw(-493172500212973);
        // The carried row has transactid -1, below the sale's, so on the closing day it already
        // counts in the previous balance.
        const TStatementDocument first = LoadStatementDocument(closingDay);
        QCOMPARE(first.PreviousBalance.toString(), QStringLiteral("-49317250021.2973"));
        QCOMPARE(first.CurrentBalance, carried + Currency(1000));
        // The next day reads both March 31 rows as earlier ones: the carry + 1000 before the sale,
        // and + 2000 with its own row.
        const TStatementDocument second = LoadStatementDocument(nextDay);
        QCOMPARE(second.PreviousBalance, carried + Currency(1000));
        QCOMPARE(second.CurrentBalance, carried + Currency(2000));
    }

    // A balance that cannot be read (the month totals taken away while another copy holds the write lock past
    // the wait, so they cannot be made again) fails the statement with a read's message, never a 0.
    void unreadableBalanceIsNoZero()
    {
        UseBalancedCredit = 1;
        const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        AddReceivePay(AddSale(QStringLiteral("2024-02-10"), partner, 0), QStringLiteral("2024-02-10"),
                      partner, 500, 0, 0, 0);
        const int sale = AddSale(QStringLiteral("2024-03-15"), partner, 0);
        AddReceivePay(sale, QStringLiteral("2024-03-15"), partner, 1000, 0, 0, 0);
        // Without the month totals table the balance has to build it again, which needs the write
        // lock that is held below.
        ExecQuery(QStringLiteral("drop table partnermonth"));
        const TShortBusyWait shortWait(200);
        TScriptedResponder responder;
        {
            // Holds the database file's lock for the whole try block. Held must be true, or the
            // failure would have some other cause.
            const TLockHolder other(m_company->DatabaseFile());
            QVERIFY(other.Held);
            try {
                // This call must throw; returning any value, 0 included, fails the test.
                static_cast<void>(StatementBalance(partner, QDate(2024, 3, 15), sale, false, true));
                QFAIL("a balance that could not be read was given");
            } catch (const EDatabaseError &e) {
                // The message must come from a read, not the one about an unsaved write that
                // contains this phrase.
                QVERIFY2(!e.Message().contains(QStringLiteral("저장하지 않았습니다")),
                         qPrintable(e.Message()));
            }
        }
        // Once the lock is let go the statement is made, the totals made again, with its balances.
        // (The statement's number, written first, makes them again.)
        const TStatementDocument document = LoadStatementDocument(sale);
        // 500 from February before the voucher, plus the voucher's own 1000.
        QCOMPARE(document.PreviousBalance, C(500));
        QCOMPARE(document.CurrentBalance, C(1500));
    }

    void noRowsMeansZeroBalance()
    {
        // A partner with no ledger rows gets 0, even with the voucher included and netting on.
        QCOMPARE(StatementBalance(12345, QDate(2024, 3, 15), 1, true, true), C(0));
    }

    void loadReadsTheWholeStatement()
    {
        // Emptying userinfo leaves only the seller row inserted next.
        ExecQuery(QStringLiteral("delete from userinfo"));
        ExecQuery(QStringLiteral(
            "insert into userinfo (legalname, orn, phonenumber, ownername, address1, address2) "
            "values ('퀼브룩', '123-45-67890', '02-111-2222', '홍길동', '서울시', '1층')"));
        const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나"));
        ExecQuery(
            SqlWithId(QStringLiteral("update busipart set legalname = '(주)가나상사', orn = '220-81-00001', "
                                     "ownername = '김대표', phonenumber = '031-555-0000', "
                                     "address1 = '수원시', address2 = '2층' where pkid = :id:"),
                      partner));
        const int pen = AddItem(QStringLiteral("A-1"), QStringLiteral("볼펜"));
        const int note = AddItem(QStringLiteral("B-2"), QStringLiteral("노트"));
        const int sale = AddSale(QStringLiteral("2024-03-15"), partner, 0);
        ExecQuery(SqlWithId(QStringLiteral("update sale set discount = 100, salecost = 20, cardfee = 3, "
                                           "taxtype = 2 where transactid = :id:"),
                            sale));
        AddLine(sale, QStringLiteral("2024-03-15"), 2, note, QStringLiteral("매출"), QStringLiteral("매출"),
                C(1), C(2000));
        AddLine(sale, QStringLiteral("2024-03-15"), 1, pen, QStringLiteral("매출"), QStringLiteral("매출"),
                C(3), C(500));
        // The automatic memo applies while the sale's remark is empty. Approval1 is not reset by
        // init, so this test clears it at the end.
        InvoiceAutoMemo = 1;
        InvoiceAutoMemoText = QStringLiteral("항상 감사합니다");
        Approval1 = QStringLiteral("담당");

        TStatementDocument document = LoadStatementDocument(sale);
        QVERIFY(document.HasSale);
        QCOMPARE(document.Date, QDate(2024, 3, 15));
        // The first numbered sale of March 2024, numbered by the load itself.
        QCOMPARE(document.Number, QStringLiteral("2024-03-000001"));
        QCOMPARE(document.PartnerId, partner);
        QCOMPARE(document.TaxType, 2);
        QCOMPARE(document.Lines.size(), 2);
        QCOMPARE(document.Lines.at(0).ItemName, QStringLiteral("볼펜")); // in line order
        QCOMPARE(document.Lines.at(0).Quantity, C(3));
        // 3 × 500 = 1500.
        QCOMPARE(document.Lines.at(0).PrintedSupply(), C(1500));
        // Alias is the item code given to AddItem.
        QCOMPARE(document.Lines.at(1).Alias, QStringLiteral("B-2"));
        QCOMPARE(document.Discount, C(100));
        QCOMPARE(document.SaleCost, C(20));
        QCOMPARE(document.CardFee, C(3));
        QCOMPARE(document.Memo, QStringLiteral("항상 감사합니다"));
        QCOMPARE(document.Buyer.LegalName, QStringLiteral("(주)가나상사"));
        QCOMPARE(document.Buyer.Address2, QStringLiteral("2층"));
        QCOMPARE(document.Seller.LegalName, QStringLiteral("퀼브룩"));
        QCOMPARE(document.Seller.ORN, QStringLiteral("123-45-67890"));
        QCOMPARE(document.Approvals.value(0), QStringLiteral("담당"));

        // A memo of its own wins over the automatic one; without UserPrint the seller block is blank.
        ExecQuery(SqlWithId(QStringLiteral("update sale set remark = '직접 쓴 메모' where transactid = :id:"),
                            sale));
        UserPrint = 0;
        document = LoadStatementDocument(sale);
        QCOMPARE(document.Memo, QStringLiteral("직접 쓴 메모"));
        QCOMPARE(document.Seller.LegalName, QString());
        QCOMPARE(document.Seller.ORN, QString());
        // The number stored by the first load is kept.
        QCOMPARE(document.Number, QStringLiteral("2024-03-000001"));
        Approval1.clear();
    }

    // LoadStatementDocument still reads the lines of a voucher that has no sale row, but leaves
    // its date invalid and its number empty.
    void voucherWithoutSaleRowPrintsItsLines()
    {
        const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나"));
        const int pen = AddItem(QStringLiteral("A-1"), QStringLiteral("볼펜"));
        const int bare = AddVoucher(10, QStringLiteral("2024-03-20"), partner, C(0));
        AddLine(bare, QStringLiteral("2024-03-20"), 1, pen, QStringLiteral("매출"), QStringLiteral("매출"),
                C(1), C(10));
        const TStatementDocument document = LoadStatementDocument(bare);
        QVERIFY(!document.HasSale);
        QVERIFY(!document.Date.isValid());
        QCOMPARE(document.Number, QString());
        QCOMPARE(document.Lines.size(), 1);
    }
};

QB_TEST_MAIN(TestStatementDocument)
#include "tst_statementdocument.moc"
