/*
 * Tests that issuing a tax bill from a saved sale voucher fills the bill's printed lines, amounts,
 * header and payment type, and keeps the link between sale and bill. Each slot adds a sale through
 * the fixtures, calls BuildTaxBillFromSale, and reads the stored bill back with Bill. The expected
 * lines are compared as "/"-joined text of the seven printed fields. Options set in SetUp, such as
 * whole-number amounts and one line per row, hold unless a slot changes them. The later slots
 * cover reissuing, bills composed or freed in the editor, a link to a bill that is gone, and
 * failures that must leave no bill behind.
 */
#include "CompanyTestCase.h"
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Options.h"
#include "vouchers/services/TaxBillFromSale.h"
#include "vouchers/services/TaxBills.h"

using namespace Fixture;

namespace {

// Loads the stored bill or aborts the whole run through qFatal, so a slot never goes on comparing
// against a default-constructed bill.
TTaxBill Bill(int pkid)
{
    TTaxBill bill;
    if (!LoadTaxBill(pkid, bill))
        qFatal("no tax bill %d", pkid);
    return bill;
}

// Name, quantity, unit price, supply and tax of a printed line, joined with "/".
QString LineText(const TTaxBillLine &line)
{
    return QStringList{line.Month, line.Date, line.Name, line.Quantity, line.UnitPrice, line.Price, line.Tax}
        .join(QLatin1Char('/'));
}

// One text per slot in bill.Lines, including empty slots, which join to "//////" (seven empty
// fields).
QStringList LineTexts(const TTaxBill &bill)
{
    QStringList texts;
    for (const TTaxBillLine &line : bill.Lines)
        texts << LineText(line);
    return texts;
}

} // namespace

class TestTaxBillFromSale : public TCompanyTestCase
{
    Q_OBJECT

    int m_customer = 0;
    // Ids of the five items from SetUp; AddSavedSale resolves each sale line against this list.
    QList<int> m_items;

    int AddSale(const QString &date, int partnerId, int taxType, double taxRate,
                const QList<TSaleLineData> &lines, int taxBillNo = 0)
    {
        return AddSavedSale(date, partnerId, taxType, taxRate, lines, m_items, taxBillNo);
    }

    // Inserts one receivepay row for the sale, dated 2024-03-05 and booked to m_customer; increase
    // goes to receivablec and decrease to receivabled.
    void AddReceivable(int transactId, double increase, double decrease)
    {
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled) values (%1, '2024-03-05', %2, %3, %4)")
                      .arg(transactId)
                      .arg(m_customer)
                      .arg(increase)
                      .arg(decrease));
    }

    // Amounts are whole numbers with no fraction digits, and each sale line gets its own printed
    // row. Short names stay hidden unless a slot turns them on.
    void SetUp() override
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
        TaxBillItemType = 1;
        TaxBillShowItemShortName = 0;
        // The legal name given here comes back as RName in billHeader.
        m_customer =
            AddBillCustomer(QStringLiteral("C001"), QStringLiteral("가나"), QStringLiteral("가나상사(주)"));
        m_items = AddItems(5);
        // Gives item n the spec "규격n" and the short name "약n", which show up as "품목n||규격n" and as
        // the " 약n" suffix in shortNames.
        for (int n = 1; n <= 5; ++n)
            ExecQuery(QStringLiteral("update item set subitemname='규격%1', shortname='약%1' where pkid=%2")
                          .arg(n)
                          .arg(m_items[n - 1]));
    }

private slots:
    void itemLines_data()
    {
        QTest::addColumn<int>("itemType");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");

        // Expected text of sale line n from SaleLines: quantity n, unit price 1,000, supply n,000
        // and tax 100×n; for example, n = 3 gives "03/05/품목3||규격3/3/1,000/3,000/300".
        const auto line = [](int n) {
            return QStringLiteral("03/05/품목%1||규격%1/%1/1,000/%1,000/%2").arg(n).arg(100 * n);
        };
        const QString empty = QStringLiteral("//////");
        QTest::newRow("one line a row, 5 rows")
            << 1 << 5 << QStringList{line(1), line(2), line(3), QStringLiteral("//외 2 품목///9,000/900")};
        QTest::newRow("any other value as 1, 5 rows")
            << 2 << 5 << QStringList{line(1), line(2), line(3), QStringLiteral("//외 2 품목///9,000/900")};
        // Four sale lines fit exactly, so no rest row is needed.
        QTest::newRow("one line a row, 4 rows") << 1 << 4 << QStringList{line(1), line(2), line(3), line(4)};
        QTest::newRow("one line a row, 1 row") << 1 << 1 << QStringList{line(1), empty, empty, empty};
        QTest::newRow("all in one, 5 rows")
            << 0 << 5 << QStringList{line(1), QStringLiteral("//외 4 품목///14,000/1,400"), empty, empty};
        QTest::newRow("all in one, 2 rows")
            << 0 << 2 << QStringList{line(1), QStringLiteral("//외 1 품목///2,000/200"), empty, empty};
        QTest::newRow("all in one, 1 row") << 0 << 1 << QStringList{line(1), empty, empty, empty};
        // A sale with no lines still issues a bill, with every row empty and all amounts zero.
        QTest::newRow("no rows") << 1 << 0 << QStringList{empty, empty, empty, empty};
    }

    void itemLines()
    {
        QFETCH(int, itemType);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        TaxBillItemType = itemType;
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(count));
        const int id = BuildTaxBillFromSale(sale);
        QVERIFY(id > 0);
        const TTaxBill bill = Bill(id);
        QCOMPARE(LineTexts(bill), lines);
        // The totals are 1000, 100 and 1100 times the triangular number of count; count 5 gives n
        // = 15, so supply 15,000, tax 1,500 and total 16,500.
        const double n = count * (count + 1) / 2.0;
        QCOMPARE(bill.SupplyPrice, C(1000 * n));
        QCOMPARE(bill.Tax, C(100 * n));
        QCOMPARE(bill.TotalPrice, C(1100 * n));
    }

    void shortNames()
    {
        // With short names on, the item's short name follows the printed name after a space.
        TaxBillShowItemShortName = 1;
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(1));
        QCOMPARE(Bill(BuildTaxBillFromSale(sale)).Lines[0].Name, QStringLiteral("품목1||규격1 약1"));
        // Reset so that later slots in the same run print names without the short name.
        TaxBillShowItemShortName = 0;
        const int other = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(1));
        QCOMPARE(Bill(BuildTaxBillFromSale(other)).Lines[0].Name, QStringLiteral("품목1||규격1"));
    }

    // The header of the bill: recipient, date, codes and the link.
    void billHeader()
    {
        // The sale is stored with tax type 2, yet both TaxType1 and TaxType2 on the bill are
        // expected to be 1.
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 2, 10, SaleLines(2));
        const int id = BuildTaxBillFromSale(sale);
        // BillOfSale reads the link from the sale, which must point at the bill just issued.
        QCOMPARE(BillOfSale(sale), id);
        const TTaxBill bill = Bill(id);
        // Bill numbers have the form year-month-sequence, and the sequence starts at 0001 in the
        // month of the sale date.
        QCOMPARE(bill.TaxBillNo, QStringLiteral("2024-03-0001"));
        QCOMPARE(bill.Published, QStringLiteral("2024-03-05"));
        QCOMPARE(bill.PubType, int(TaxBillDirect));
        QCOMPARE(bill.ItemType, 0);
        QCOMPARE(bill.CustomerId, m_customer);
        QCOMPARE(bill.SaleDate1, QStringLiteral("2024-03-05"));
        QCOMPARE(bill.SaleDate2, QStringLiteral("2024-03-05"));
        QCOMPARE(bill.TaxType1, 1);
        QCOMPARE(bill.TaxType2, 1);
        QCOMPARE((QStringList{bill.ROrn, bill.RName, bill.ROwner, bill.RAddress1, bill.RAddress2,
                              bill.RBusinessType, bill.RBusinessItem}),
                 (QStringList{QStringLiteral("123-45-67890"), QStringLiteral("가나상사(주)"),
                              QStringLiteral("홍길동"), QStringLiteral("서울시 중구"), QStringLiteral("1층"),
                              QStringLiteral("도소매"), QStringLiteral("문구")}));
        QCOMPARE((QStringList{bill.PubYear, bill.PubMonth, bill.PubDate}),
                 (QStringList{QStringLiteral("2024"), QStringLiteral("03"), QStringLiteral("05")}));
        // Every NumberOfBlank case in this file matches ten less the characters of the supply
        // written without grouping: 3000 has 4 characters, so 6; "-1500" has 5, so 5.
        QCOMPARE(bill.NumberOfBlank, QStringLiteral("6")); // 3000
        QCOMPARE(bill.Remark, QString());

        // The next voucher of the month gets the next number.
        const int next = AddSale(QStringLiteral("2024-03-20"), m_customer, 1, 10, SaleLines(1));
        // The sequence counts per month: a second March sale gets 0002, and April starts again at
        // 0001.
        QCOMPARE(Bill(BuildTaxBillFromSale(next)).TaxBillNo, QStringLiteral("2024-03-0002"));
        const int april = AddSale(QStringLiteral("2024-04-01"), m_customer, 1, 10, SaleLines(1));
        QCOMPARE(Bill(BuildTaxBillFromSale(april)).TaxBillNo, QStringLiteral("2024-04-0001"));
    }

    void withoutCustomer()
    {
        // Partner id 0 means no customer, so every recipient field stays empty.
        const int sale = AddSale(QStringLiteral("2024-03-05"), 0, 1, 10, SaleLines(1));
        const TTaxBill bill = Bill(BuildTaxBillFromSale(sale));
        QCOMPARE(bill.CustomerId, 0);
        QCOMPARE((QStringList{bill.ROrn, bill.RName, bill.ROwner, bill.RAddress1, bill.RAddress2,
                              bill.RBusinessType, bill.RBusinessItem})
                     .join(QString()),
                 QString());
        // With no customer, and so no receivable row, the payment type falls to 1, as in the
        // billed case of paidOrBilled.
        QCOMPARE(bill.PaymentType, 1);
    }

    void paidOrBilled_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<double>("increase");
        QTest::addColumn<double>("decrease");
        QTest::addColumn<int>("paymentType");
        // PaymentType is 0 only when the receivable row's decrease equals its increase, that is,
        // when the sale is fully paid. A missing row or any unpaid balance gives 1.
        QTest::newRow("no receivable row: billed") << false << 0.0 << 0.0 << 1;
        QTest::newRow("fully paid") << true << 3300.0 << 3300.0 << 0;
        QTest::newRow("partly paid") << true << 3300.0 << 1000.0 << 1;
        QTest::newRow("nothing paid") << true << 3300.0 << 0.0 << 1;
    }

    void paidOrBilled()
    {
        QFETCH(bool, hasRow);
        QFETCH(double, increase);
        QFETCH(double, decrease);
        QFETCH(int, paymentType);
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(2));
        if (hasRow)
            AddReceivable(sale, increase, decrease);
        QCOMPARE(Bill(BuildTaxBillFromSale(sale)).PaymentType, paymentType);
    }

    // Rates other than 10 and 0 print the total split at ten per cent, halves away from zero.
    void amountsByRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QList<TSaleLineData>>("lines");
        QTest::addColumn<Currency>("supply");
        QTest::addColumn<Currency>("tax");
        QTest::addColumn<Currency>("total");
        QTest::addColumn<QString>("blanks");
        QTest::addColumn<QString>("line0");

        // Rates 10 and 0 keep the stored supply and tax. Here supply 9999 has 4 characters, so
        // NumberOfBlank is 6.
        QTest::newRow("rate 10: as stored")
            << 10.0 << QList<TSaleLineData>{{QStringLiteral("매출"), 3, 3333, 9999, 999}} << C(9999) << C(999)
            << C(10998) << QStringLiteral("6") << QStringLiteral("03/05/품목1||규격1/3/3,333/9,999/999");
        QTest::newRow("rate 0: as stored")
            << 0.0 << QList<TSaleLineData>{{QStringLiteral("매출"), 2, 5000, 10000, 0}} << C(10000) << C(0)
            << C(10000) << QStringLiteral("5") << QStringLiteral("03/05/품목1||규격1/2/5,000/10,000/0");
        // 10500 × 10/11 = 9545.45, 10500/11 = 954.55
        QTest::newRow("rate 5: split at ten per cent")
            << 5.0 << QList<TSaleLineData>{{QStringLiteral("매출"), 3, 3500, 10000, 500}} << C(9545) << C(955)
            << C(10500) << QStringLiteral("6") << QStringLiteral("03/05/품목1||규격1/3/3,182/9,545/955");
        // 5.5/11 = 0.5 exactly: away from zero, where halves to even would give 0
        QTest::newRow("rate 5: an exact half goes up")
            << 5.0 << QList<TSaleLineData>{{QStringLiteral("매출"), 1, 5, 5, 0.5}} << C(5) << C(1) << C(5.5)
            << QStringLiteral("9") << QStringLiteral("03/05/품목1||규격1/1/5/5/1");
        // A return carries the same split as a sale, negated along with the quantity. "-9545" has
        // five characters, so NumberOfBlank is 5.
        QTest::newRow("rate 5: a return splits to negative amounts")
            << 5.0 << QList<TSaleLineData>{{QStringLiteral("환입"), 3, 3500, 10000, 500}} << C(-9545)
            << C(-955) << C(-10500) << QStringLiteral("5")
            << QStringLiteral("03/05/품목1||규격1/-3/3,182/-9,545/-955");
    }

    void amountsByRate()
    {
        QFETCH(double, rate);
        QFETCH(QList<TSaleLineData>, lines);
        QFETCH(Currency, supply);
        QFETCH(Currency, tax);
        QFETCH(Currency, total);
        QFETCH(QString, blanks);
        QFETCH(QString, line0);
        // Only the rate differs between rows, and it reaches the bill through the stored sale.
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, rate, lines);
        const TTaxBill bill = Bill(BuildTaxBillFromSale(sale));
        QCOMPARE(bill.SupplyPrice, supply);
        QCOMPARE(bill.Tax, tax);
        QCOMPARE(bill.TotalPrice, total);
        QCOMPARE(bill.NumberOfBlank, blanks);
        QCOMPARE(LineText(bill.Lines[0]), line0);
    }

    // At rate 5 the rest line carries the split total less the split lines.
    void rate5RestLine()
    {
        QList<TSaleLineData> lines;
        // Five lines of 1,000 plus 50 tax each; at rate 5 each splits to unrounded parts of
        // 954.5455 and 95.4545.
        for (int n = 0; n < 5; ++n)
            lines.append({QStringLiteral("매출"), 1, 1000, 1000, 50});
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 5, lines);
        const TTaxBill bill = Bill(BuildTaxBillFromSale(sale));
        // Total 5250: supply 4773, tax 477; each line 1050: 954.55 and 95.45.
        QCOMPARE(bill.SupplyPrice, C(4773));
        QCOMPARE(bill.Tax, C(477));
        // The printed line rounds each part for itself, to 955 and 95. The rest row instead
        // subtracts the unrounded line parts from the rounded totals, so the rows need not add up
        // line by line.
        QCOMPARE(LineText(bill.Lines[0]), QStringLiteral("03/05/품목1||규격1/1/955/955/95"));
        // 4773 - 3 × 954.5455 = 1909.36; 477 - 3 × 95.4545 = 190.64
        QCOMPARE(LineText(bill.Lines[3]), QStringLiteral("//외 2 품목///1,909/191"));
    }

    // Returns and gifts: amounts with the kind's sign, no price for a kind that is not charged.
    void returnsAndGifts()
    {
        // The three lines are a return, a gift and a plain sale, in that order.
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10,
                                 {{QStringLiteral("환입"), 2, 1000, 2000, 200},
                                  {QStringLiteral("기증"), 1, 700, 700, 70},
                                  {QStringLiteral("매출"), 1, 500, 500, 50}});
        const TTaxBill bill = Bill(BuildTaxBillFromSale(sale));
        // The return prints negative quantity, supply and tax. The gift keeps its quantity but
        // prints price, supply and tax as 0. Totals come from the return and the sale only: -2,000
        // + 500 = -1,500 and -200 + 50 = -150.
        QCOMPARE(LineTexts(bill),
                 (QStringList{QStringLiteral("03/05/품목1||규격1/-2/1,000/-2,000/-200"),
                              QStringLiteral("03/05/품목2||규격2/1/0/0/0"),
                              QStringLiteral("03/05/품목3||규격3/1/500/500/50"), QStringLiteral("//////")}));
        QCOMPARE(bill.SupplyPrice, C(-1500));
        QCOMPARE(bill.Tax, C(-150));
        QCOMPARE(bill.NumberOfBlank, QStringLiteral("5"));
    }

    // Issuing again keeps the bill and its number and rewrites the rest from the voucher as it is now.
    void reissueKeepsTheNumber()
    {
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(5));
        const int id = BuildTaxBillFromSale(sale);
        // The second bill takes 2024-03-0002, so the reissue below cannot take over a new sequence
        // number without it showing.
        const int other = AddSale(QStringLiteral("2024-03-06"), m_customer, 1, 10, SaleLines(1));
        BuildTaxBillFromSale(other);

        const int partner = AddPartner(QStringLiteral("C002"), QStringLiteral("다라"));
        ExecQuery(QStringLiteral("update busipart set legalname='다라유통' where pkid=%1").arg(partner));
        // Moves the sale to April and to a new partner that has no registration number set, so
        // ROrn must come back empty.
        ExecQuery(QStringLiteral("update transactlog set entered='2024-04-02', busipartid=%1 where pkid=%2")
                      .arg(partner)
                      .arg(sale));
        // Leaves only the first two lines, priced 1,000 and 2,000 as SaleLines gives them, and
        // sets the stored totals to 3000/300 to match.
        ExecQuery(QStringLiteral("delete from inventorytrack where transactid=%1 and itemno>2").arg(sale));
        ExecQuery(QStringLiteral("update sale set itemprice=3000, tax=300 where transactid=%1").arg(sale));
        AddReceivable(sale, 3300, 3300);

        // Reissuing returns the same id, and the count stays at 2, so no bill is added.
        QCOMPARE(BuildTaxBillFromSale(sale), id);
        QCOMPARE(BillCount(), 2);
        QCOMPARE(BillOfSale(sale), id);
        const TTaxBill bill = Bill(id);
        // The number keeps its March sequence even though the sale date, and so Published and the
        // line dates, now fall in April.
        QCOMPARE(bill.TaxBillNo, QStringLiteral("2024-03-0001"));
        QCOMPARE(bill.Published, QStringLiteral("2024-04-02"));
        QCOMPARE(bill.PubMonth, QStringLiteral("04"));
        QCOMPARE(bill.PubDate, QStringLiteral("02"));
        QCOMPARE(bill.CustomerId, partner);
        QCOMPARE(bill.RName, QStringLiteral("다라유통"));
        QCOMPARE(bill.ROrn, QString());
        // The fully paid receivable added above turns the payment type to 0.
        QCOMPARE(bill.PaymentType, 0);
        QCOMPARE(bill.SupplyPrice, C(3000));
        QCOMPARE(LineTexts(bill), (QStringList{QStringLiteral("04/02/품목1||규격1/1/1,000/1,000/100"),
                                               QStringLiteral("04/02/품목2||규격2/2/1,000/2,000/200"),
                                               QStringLiteral("//////"), QStringLiteral("//////")}));
    }

    // A bill composed in the editor from several sales is printed as it is.
    void composedBillLeftUnchanged()
    {
        const int a = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(2));
        const int b = AddSale(QStringLiteral("2024-03-06"), m_customer, 1, 10, SaleLines(3));
        TTaxBill composed;
        composed.Published = QStringLiteral("2024-03-31");
        // The bill is marked as composed in the editor. Its hand-edited name and supply would
        // differ from anything rebuilt from the sales.
        composed.PubType = TaxBillComposed;
        composed.ItemType = 0;
        composed.CustomerId = m_customer;
        composed.RName = QStringLiteral("손으로 고친 상호");
        composed.SupplyPrice = C(9000);
        composed.Lines[0].Name = QStringLiteral("상품 외");
        // Saving with the ids of both sales links each of them to this bill.
        const int id = SaveTaxBill(composed, {a, b});
        // A snapshot of the stored row, used to show that issuing from sale a rewrites nothing.
        const QStringList before = StoredBillRow(id);

        QCOMPARE(BuildTaxBillFromSale(a), id);
        QCOMPARE(StoredBillRow(id), before);
        QCOMPARE(BillOfSale(a), id);
        QCOMPARE(BillOfSale(b), id);
        QCOMPARE(BillCount(), 1);
    }

    // A bill issued from the voucher and then saved in the editor as written by hand no longer stands for
    // it: issuing again makes a new bill with a new number.
    void freedByTheEditorIssuesANewBill()
    {
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(1));
        const int id = BuildTaxBillFromSale(sale);
        TTaxBill edited = Bill(id);
        // Item type -1 marks the bill as written by hand. Saving it that way clears the sale's
        // link, as the next check shows.
        edited.ItemType = -1;
        SaveTaxBill(edited);
        QCOMPARE(BillOfSale(sale), 0);

        const int again = BuildTaxBillFromSale(sale);
        QVERIFY(again != id);
        QCOMPARE(BillOfSale(sale), again);
        // The freed bill still holds 0001, so the new bill takes the next sequence in March.
        QCOMPARE(Bill(again).TaxBillNo, QStringLiteral("2024-03-0002"));
        QCOMPARE(Bill(id).TaxBillNo, QStringLiteral("2024-03-0001"));
    }

    // A sale naming a bill that is gone gets a new bill, numbered in its month, and points to it.
    void missingBillGetsANewOne()
    {
        // The last argument stores the sale linked to bill 999, which does not exist.
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(1), 999);
        const int id = BuildTaxBillFromSale(sale);
        QVERIFY(id > 0 && id != 999);
        QCOMPARE(BillOfSale(sale), id);
        QCOMPARE(Bill(id).TaxBillNo, QStringLiteral("2024-03-0001"));
        // Once relinked, issuing again reuses the new bill instead of making another one.
        QCOMPARE(BuildTaxBillFromSale(sale), id);
        QCOMPARE(BillCount(), 1);
    }

    void voucherWithoutSaleFails()
    {
        // A voucher of type 10 with no sale rows, so there is nothing to build the bill from.
        const int id = AddVoucher(10, QStringLiteral("2024-03-05"), m_customer, C(0));
        // Issuing must throw EDatabaseError, and the count check below shows that no partial bill
        // was left behind.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, BuildTaxBillFromSale(id));
        QCOMPARE(BillCount(), 0);
    }

    // When the link cannot be written the bill is not written either.
    void failedIssueWritesNothing()
    {
        const int sale = AddSale(QStringLiteral("2024-03-05"), m_customer, 1, 10, SaleLines(2));
        // The trigger aborts any update that sets a positive taxbillno on the sale, so writing the
        // link fails after the bill itself would have been built.
        ExecQuery(QStringLiteral("create trigger no_link before update of taxbillno on sale "
                                 "when new.taxbillno > 0 begin select raise(abort, 'link refused'); end"));
        try {
            BuildTaxBillFromSale(sale);
            QFAIL("the issue should have failed");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.Message().contains(QStringLiteral("link refused")));
        }
        // Neither the bill nor the link remains, so the bill insert was undone together with the
        // failed link.
        QCOMPARE(BillCount(), 0);
        QCOMPARE(BillOfSale(sale), 0);
        ExecQuery(QStringLiteral("drop trigger no_link"));
        // After the trigger is dropped, the issue succeeds and still gets 0001, so the failed
        // attempt did not use up a number.
        QCOMPARE(Bill(BuildTaxBillFromSale(sale)).TaxBillNo, QStringLiteral("2024-03-0001"));
    }
};

// The test class is declared in this .cpp file, so the moc output for its Q_OBJECT is included
// right after this line.
QB_TEST_MAIN(TestTaxBillFromSale)
#include "tst_taxbillfromsale.moc"
