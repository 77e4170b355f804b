/*
 * Tests how a tax bill is composed from sales. ComposeTaxBillLines turns the ticked sales into the
 * bill's four text lines and its totals, and RecomputeTypedLines redoes the lines after the user
 * edits a column. TaxBillFromEntry turns the form's fields into the stored bill row, while
 * LoadOfferedSales, SaveTaxBill and LinkedSales cover which sales a bill may take and which it
 * holds. One test company serves every test, so rows written by one test remain for the next, and
 * the database tests use their own partners and periods to stay apart.
 */
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "vouchers/services/TaxBillComposition.h"
#include "vouchers/services/TaxBills.h"

using namespace Fixture;

namespace {

// A sale as the list shows it, with the supply stored in ItemPrice.
TSaleListItem Entry(const QString &date, const QString &item, double supply, double tax, bool ticked = true)
{
    TSaleListItem entry;
    entry.VoucherDate = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    entry.ItemText = item;
    entry.ItemPrice = C(supply);
    entry.Tax = C(tax);
    entry.Ticked = ticked;
    return entry;
}

// The seven text cells of a bill line, in the order the expected lists use.
QStringList LineTexts(const TTaxBillLine &line)
{
    return {line.Month, line.Date, line.Name, line.Quantity, line.UnitPrice, line.Price, line.Tax};
}

// A sale voucher of the partner with its sale row.
int AddSale(const QString &date, int partner, double supply, double tax, int taxType = 1, int taxBillNo = 0)
{
    // The voucher amount is supply plus tax. A taxBillNo of 0 means the sale is not linked to a
    // bill, and the tax rate is fixed at 10.
    const int id = AddVoucher(10, date, partner, C(supply + tax));
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into sale (transactid, taxtype, taxrate, itemprice, tax, taxbillno)"));
    st.AddLine(QStringLiteral("values (:id:, :taxtype:, 10, :supply:, :tax:, :bill:)"));
    st.SetInt64(QStringLiteral(":id:"), id);
    st.SetInt64(QStringLiteral(":taxtype:"), taxType);
    st.SetFloat(QStringLiteral(":supply:"), C(supply));
    st.SetFloat(QStringLiteral(":tax:"), C(tax));
    st.SetInt64(QStringLiteral(":bill:"), taxBillNo);
    ExecQuery(st.GetText());
    return id;
}

// TransactIds in list order, optionally only the ticked ones.
QList<int> Ids(const QList<TSaleListItem> &entries, bool tickedOnly = false)
{
    QList<int> ids;
    for (const TSaleListItem &entry : entries)
        if (!tickedOnly || entry.Ticked)
            ids << entry.TransactId;
    return ids;
}

} // namespace

class TestTaxBillComposition : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;

private slots:
    // One company for the whole class, so data written by one test is visible to the later ones.
    void initTestCase() { m_company = new TTestCompany; }
    void cleanupTestCase() { delete m_company; }

    // By the row names, tax types 0 to 4 are VAT excluded, VAT included, zero rate, exempt and
    // none. A range is allowed only within 0–1, within 2–3, or at 4 alone, and only 0–1 is
    // taxable.
    void vatGroups_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("taxable");
        QTest::newRow("별도~포함") << 0 << 1 << true << true;
        QTest::newRow("포함~포함") << 1 << 1 << true << true;
        QTest::newRow("별도~영세율") << 0 << 2 << false << false;
        QTest::newRow("포함~면세율") << 1 << 3 << false << false;
        QTest::newRow("영세율~면세율") << 2 << 3 << true << false;
        QTest::newRow("면세율~없음") << 3 << 4 << false << false;
        QTest::newRow("없음~없음") << 4 << 4 << true << false;
        QTest::newRow("별도~없음") << 0 << 4 << false << false;
    }
    void vatGroups()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, allowed);
        QFETCH(bool, taxable);
        QCOMPARE(IsTaxTypeRangeAllowed(first, last), allowed);
        // Taxability is only checked for an allowed range.
        if (allowed)
            QCOMPARE(IsTaxableRange(first, last), taxable);
    }

    // Per-sale mode gives the first three ticked sales a line each and sums every later ticked
    // sale into a fourth line. The unticked sale of 5000 is left out.
    void lineAPerSaleWithRest()
    {
        const QList<TSaleListItem> entries = {
            Entry(QStringLiteral("2024-03-02"), QStringLiteral("백미"), 100, 9),
            Entry(QStringLiteral("2024-03-03"), QStringLiteral("skipped"), 5000, 500, false),
            Entry(QStringLiteral("2024-03-05"), QStringLiteral("현미 외"), 1000, 100),
            Entry(QStringLiteral("2024-03-09"), QStringLiteral("찹쌀"), 200, 20),
            Entry(QStringLiteral("2024-04-01"), QStringLiteral("보리"), 300, 30),
            Entry(QStringLiteral("2024-04-11"), QStringLiteral("귀리"), 400, 40),
        };
        const TTaxBillLines bill = ComposeTaxBillLines(entries, TaxBillLinePerSale, true);
        // Gross 109 split at one eleventh, half-up.
        QCOMPARE(LineTexts(bill.Lines[0]), (QStringList{"03", "02", "백미", "", "", "99", "10"}));
        QCOMPARE(LineTexts(bill.Lines[1]), (QStringList{"03", "05", "현미 외", "", "", "1000", "100"}));
        QCOMPARE(LineTexts(bill.Lines[2]), (QStringList{"03", "09", "찹쌀", "", "", "200", "20"}));
        // The rest: 330 + 440.
        QCOMPARE(LineTexts(bill.Lines[3]), (QStringList{"", "", "외 2 건", "", "", "700", "70"}));
        // The totals add the ticked sales as given, 100+1000+200+300+400 = 2000 and 9+100+20+30+40
        // = 199, not the re-split 99 and 10 of the first line.
        QCOMPARE(bill.Supply, C(2000));
        QCOMPARE(bill.Tax, C(199));
        QCOMPARE(bill.Total, C(2199));

        // Four ticked: four sale lines, no rest.
        QList<TSaleListItem> four = entries;
        // With the last sale unticked, the fourth ticked sale gets its own dated line, and the
        // total is 1600 + 159 = 1759.
        four[5].Ticked = false;
        const TTaxBillLines fourLines = ComposeTaxBillLines(four, TaxBillLinePerSale, true);
        QCOMPARE(LineTexts(fourLines.Lines[3]), (QStringList{"04", "01", "보리", "", "", "300", "30"}));
        QCOMPARE(fourLines.Total, C(1759));
    }

    // When not taxable, the tax cells print 0 and the 100 with tax 9 is not re-split. The sales d
    // and e add up to 900 in the rest line.
    void lineAPerSaleNotTaxable()
    {
        const QList<TSaleListItem> entries = {
            Entry(QStringLiteral("2024-05-02"), QStringLiteral("a"), 100, 9),
            Entry(QStringLiteral("2024-05-03"), QStringLiteral("b"), 200, 0),
            Entry(QStringLiteral("2024-05-04"), QStringLiteral("c"), 300, 0),
            Entry(QStringLiteral("2024-05-05"), QStringLiteral("d"), 400, 0),
            Entry(QStringLiteral("2024-05-06"), QStringLiteral("e"), 500, 0),
        };
        const TTaxBillLines bill = ComposeTaxBillLines(entries, TaxBillLinePerSale, false);
        QCOMPARE(LineTexts(bill.Lines[0]), (QStringList{"05", "02", "a", "", "", "100", "0"}));
        QCOMPARE(LineTexts(bill.Lines[3]), (QStringList{"", "", "외 2 건", "", "", "900", "0"}));
    }

    void allSalesOnOneLine()
    {
        QList<TSaleListItem> entries = {
            Entry(QStringLiteral("2024-03-02"), QStringLiteral("백미 10kg "), 100, 10, false),
            Entry(QStringLiteral("2024-03-05"), QStringLiteral("현미"), 1000, 100),
        };
        TTaxBillLines bill = ComposeTaxBillLines(entries, TaxBillOneLine, true);
        // One sale ticked: " 외" all the same.
        QCOMPARE(LineTexts(bill.Lines[0]), (QStringList{"", "", "현미 외", "", "", "1000", "100"}));
        for (int i = 1; i < 4; ++i)
            QCOMPARE(LineTexts(bill.Lines[i]), (QStringList{"", "", "", "", "", "", ""}));

        // Text that already ends in " 외" does not get it twice; both sales add up to 1100 and 110.
        entries[0].Ticked = true;
        entries[0].ItemText = QStringLiteral("백미 외");
        bill = ComposeTaxBillLines(entries, TaxBillOneLine, true);
        QCOMPARE(bill.Lines[0].Name, QStringLiteral("백미 외"));
        QCOMPARE(bill.Lines[0].Price, QStringLiteral("1100"));
        QCOMPARE(bill.Lines[0].Tax, QStringLiteral("110"));

        // With nothing ticked, the line's name is empty and the total is 0.
        for (TSaleListItem &entry : entries)
            entry.Ticked = false;
        bill = ComposeTaxBillLines(entries, TaxBillOneLine, true);
        QCOMPARE(bill.Lines[0].Name, QString());
        QCOMPARE(bill.Total, C(0));
    }

    // column is the cell the user has just edited. In the first row, 3 × 1234.5 = 3703.5 keeps its
    // whole part 3703 with tax 370, and "1,234.5" is read with its thousands separator.
    void typedLines_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("supplies");
        QTest::addColumn<QStringList>("taxes");
        QTest::addColumn<QStringList>("wantSupplies");
        QTest::addColumn<QStringList>("wantTaxes");
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("tax");
        const QStringList none = {"", "", "", ""};
        // Row 3 does not read as a number and is neither changed nor counted.
        QTest::newRow("수량, 부가세별도")
            << int(ColQuantity) << 0 << QStringList{"3", "2", "x", ""}
            << QStringList{"1,234.5", "10", "5", ""} << QStringList{"", "", "777", ""} << none
            << QStringList{"3703", "20", "777", ""} << QStringList{"370", "2", "", ""} << 3723.0 << 372.0;
        // With tax included, 3 × 1234.5 = 3703.5 is split into supply 3366 and tax 337, and 11
        // into 10 and 1.
        QTest::newRow("단가, 부가세포함")
            << int(ColUnitPrice) << 1 << QStringList{"3", "1", "", ""} << QStringList{"1234.5", "11", "", ""}
            << none << none << QStringList{"3366", "10", "", ""} << QStringList{"337", "1", "", ""} << 3376.0
            << 338.0;
        // The whole part of the exact product, not of one first rounded to four decimals (12.99999 is 12).
        QTest::newRow("수량, 정확한 곱의 정수부")
            << int(ColQuantity) << 0 << QStringList{"0.01", "0.0001", "-0.01", ""}
            << QStringList{"1,299.999", "29,999.9999", "1,299.999", ""} << none << none
            << QStringList{"12", "2", "-12", ""} << QStringList{"1", "0", "0", ""} << 2.0 << 1.0;
        // With a zero rate, 2.5 × 3 = 7.5 gives 7 with tax 0.
        QTest::newRow("수량, 영세율")
            << int(ColQuantity) << 2 << QStringList{"2.5", "", "", ""} << QStringList{"3", "", "", ""} << none
            << none << QStringList{"7", "", "", ""} << QStringList{"0", "", "", ""} << 7.0 << 0.0;
        // Editing supply: 1234.7 becomes 1234 with tax 123, -15 keeps its sign with tax -1, and
        // "abc" stays as typed and is not counted, so 1234 - 15 = 1219 and 123 - 1 = 122.
        QTest::newRow("공급가액, 부가세별도")
            << int(ColPrice) << 0 << none << none << QStringList{"1,234.7", "", "abc", "-15"} << none
            << QStringList{"1234", "", "abc", "-15"} << QStringList{"123", "", "", "-1"} << 1219.0 << 122.0;
        // When exempt, the typed tax of 50 is replaced by 0.
        QTest::newRow("공급가액, 면세율")
            << int(ColPrice) << 3 << none << none << QStringList{"500.9", "", "", ""}
            << QStringList{"50", "", "", ""} << QStringList{"500", "", "", ""} << QStringList{"0", "", "", ""}
            << 500.0 << 0.0;
    }
    void typedLines()
    {
        QFETCH(int, column);
        QFETCH(int, taxType);
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, prices);
        QFETCH(QStringList, supplies);
        QFETCH(QStringList, taxes);
        QFETCH(QStringList, wantSupplies);
        QFETCH(QStringList, wantTaxes);
        QFETCH(double, supply);
        QFETCH(double, tax);
        TTaxBillLines bill;
        // A stale Supply that the recompute must replace, not add to.
        bill.Supply = C(99999);
        for (int i = 0; i < 4; ++i) {
            bill.Lines[i].Quantity = quantities.at(i);
            bill.Lines[i].UnitPrice = prices.at(i);
            bill.Lines[i].Price = supplies.at(i);
            bill.Lines[i].Tax = taxes.at(i);
        }
        RecomputeTypedLines(bill, column, taxType);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(bill.Lines[i].Price, wantSupplies.at(i));
            QCOMPARE(bill.Lines[i].Tax, wantTaxes.at(i));
        }
        QCOMPARE(bill.Supply, C(supply));
        QCOMPARE(bill.Tax, C(tax));
        QCOMPARE(bill.Total, C(supply + tax));
    }

    // Editing the tax column cuts each tax cell to its whole part and sums the taxes, but keeps
    // the bill's Supply. The price of 800 is not added, so the total is 5000 + 123 + 7 = 5130.
    void enterInTaxColumnKeepsSupply()
    {
        TTaxBillLines bill;
        bill.Supply = C(5000);
        bill.Lines[0].Tax = QStringLiteral("123.9");
        bill.Lines[1].Tax = QStringLiteral("7");
        bill.Lines[2].Price = QStringLiteral("800");
        RecomputeTypedLines(bill, ColTax, 0);
        QCOMPARE(bill.Lines[0].Tax, QStringLiteral("123"));
        QCOMPARE(bill.Lines[2].Price, QStringLiteral("800"));
        QCOMPARE(bill.Supply, C(5000));
        QCOMPARE(bill.Tax, C(130));
        QCOMPARE(bill.Total, C(5130));

        // With tax type 4, the tax cells and the tax total become 0.
        RecomputeTypedLines(bill, ColTax, 4);
        QCOMPARE(bill.Lines[0].Tax, QStringLiteral("0"));
        QCOMPARE(bill.Tax, C(0));

        // Other columns change nothing.
        bill.Lines[0].Quantity = QStringLiteral("2");
        bill.Lines[0].UnitPrice = QStringLiteral("2");
        // The name column triggers no recompute: quantity 2 × 2 does not fill the price, and the
        // total stays 5000.
        RecomputeTypedLines(bill, ColName, 0);
        QCOMPARE(bill.Lines[0].Price, QString());
        QCOMPARE(bill.Total, C(5000));
    }

    // A direct bill ignores the entry's item type, sale dates and the two tax types. It writes -1
    // as the item type, the published date for both sale dates, and TaxType for both tax types.
    void rowWrittenFromTheFields()
    {
        TTaxBillEntry entry;
        entry.NumberPrefix = QStringLiteral("2024-03-");
        entry.Serial = QStringLiteral("0042");
        entry.Published = QDate(2024, 3, 7);
        entry.PubType = TaxBillDirect;
        entry.PaymentType = 0;
        entry.TaxType = 2;
        entry.ItemType = 1;
        entry.SaleDate1 = QDate(2024, 1, 1);
        entry.SaleDate2 = QDate(2024, 2, 1);
        entry.TaxType1 = 0;
        entry.TaxType2 = 1;
        entry.Bill.Supply = C(1234567.5);
        entry.Bill.Tax = C(-2.5);
        entry.Bill.Total = C(1234565);
        // Each of these letters counts as two bytes toward the remark limit, so the 90-byte cut
        // keeps 45 of them.
        entry.Remark = QString(50, QChar(0xAC00)); // 50 Korean letters: 100 bytes
        entry.Bill.Lines[2].Name = QStringLiteral("백미||10kg");
        TTaxBill bill = TaxBillFromEntry(entry);
        QCOMPARE(bill.TaxBillNo, QStringLiteral("2024-03-0042"));
        QCOMPARE(bill.Published, QStringLiteral("2024-03-07"));
        QCOMPARE(bill.ItemType, -1);
        QCOMPARE(bill.SaleDate1, QStringLiteral("2024-03-07"));
        QCOMPARE(bill.SaleDate2, QStringLiteral("2024-03-07"));
        QCOMPARE(bill.TaxType1, 2);
        QCOMPARE(bill.TaxType2, 2);
        QCOMPARE(bill.PaymentType, 0);
        QCOMPARE(bill.PubYear, QStringLiteral("24"));
        QCOMPARE(bill.PubMonth, QStringLiteral("03"));
        QCOMPARE(bill.PubDate, QStringLiteral("07"));
        // Halves away from zero.
        QCOMPARE(bill.SupplyPrice, C(1234568));
        QCOMPARE(bill.Tax, C(-3));
        QCOMPARE(bill.TotalPrice, C(1234565));
        QCOMPARE(bill.NumberOfBlank, QStringLiteral("3"));
        QCOMPARE(bill.Remark.size(), 45);
        // Line names pass through unchanged, "||" included.
        QCOMPARE(bill.Lines[2].Name, QStringLiteral("백미||10kg"));

        // A composed bill keeps the entry's item type, sale dates and tax types.
        entry.PubType = TaxBillComposed;
        bill = TaxBillFromEntry(entry);
        QCOMPARE(bill.ItemType, 1);
        QCOMPARE(bill.SaleDate1, QStringLiteral("2024-01-01"));
        QCOMPARE(bill.SaleDate2, QStringLiteral("2024-02-01"));
        QCOMPARE(bill.TaxType1, 0);
        QCOMPARE(bill.TaxType2, 1);
    }

    void remarkCutAtNinetyBytes()
    {
        // ASCII letters count one byte each, so 95 become 90.
        QCOMPARE(CutTaxBillRemark(QString(95, QLatin1Char('a'))).size(), 90);
        // 89 bytes, then a Korean letter that would need two more.
        QCOMPARE(CutTaxBillRemark(QString(89, QLatin1Char('a')) + QStringLiteral("가나")).size(), 89);
        QCOMPARE(CutTaxBillRemark(QStringLiteral("비고")), QStringLiteral("비고"));
    }

    // For January and range 0 to 1, only linked, free1 and noLines are offered: takenElsewhere is
    // on another bill, outOfPeriod falls in February, zeroRated has type 3 and ofOther belongs to
    // another partner.
    void salesOffered()
    {
        const int partner = AddPartner(QStringLiteral("offer"), QStringLiteral("제공상사"));
        const int other = AddPartner(QStringLiteral("offer2"), QStringLiteral("다른상사"));
        const int rice = AddItem(QStringLiteral("rice"), QStringLiteral("백미"));
        ExecQuery(SqlWithId(
            QStringLiteral("update item set subitemname = '10kg', shortname = 'R' where pkid = :id:"), rice));
        const int barley = AddItem(QStringLiteral("barley"), QStringLiteral("보리"));
        // Two stored bills: the one being edited, and another whose sale must stay out.
        TTaxBill stored;
        stored.Published = QStringLiteral("2023-01-31");
        const int billId = SaveTaxBill(stored);
        TTaxBill another;
        another.Published = QStringLiteral("2023-01-31");
        const int otherBill = SaveTaxBill(another);

        const int free1 = AddSale(QStringLiteral("2023-01-10"), partner, 1000, 100);
        AddLine(free1, QStringLiteral("2023-01-10"), 2, rice, QStringLiteral("매출"), QStringLiteral("매출"),
                C(1), C(600));
        AddLine(free1, QStringLiteral("2023-01-10"), 3, barley, QStringLiteral("매출"),
                QStringLiteral("매출"), C(1), C(400));
        const int linked = AddSale(QStringLiteral("2023-01-05"), partner, 200, 20, 2, billId);
        AddLine(linked, QStringLiteral("2023-01-05"), 1, barley, QStringLiteral("매출"),
                QStringLiteral("매출"), C(2), C(100));
        const int takenElsewhere = AddSale(QStringLiteral("2023-01-06"), partner, 300, 30, 1, otherBill);
        const int outOfPeriod = AddSale(QStringLiteral("2023-02-01"), partner, 400, 40);
        const int zeroRated = AddSale(QStringLiteral("2023-01-07"), partner, 500, 0, 3);
        const int ofOther = AddSale(QStringLiteral("2023-01-08"), other, 600, 60);
        // Its bill number is then set to null, which counts as not linked.
        const int noLines = AddSale(QStringLiteral("2023-01-10"), partner, 50, 5);
        ExecQuery(
            SqlWithId(QStringLiteral("update sale set taxbillno = null where transactid = :id:"), noLines));

        QList<TSaleListItem> offered =
            LoadOfferedSales(partner, QDate(2023, 1, 1), QDate(2023, 1, 31), 0, 1, billId);
        QCOMPARE(Ids(offered), (QList<int>{linked, free1, noLines}));
        QCOMPARE(Ids(offered, true), QList<int>{linked});
        // A single line reads as the name, subitem and short name joined by spaces, with empty
        // parts left in, giving "보리  ".
        QCOMPARE(offered.at(0).ItemText, QStringLiteral("보리  "));
        // With more lines, the line with the lowest line number is used and " 외" is appended.
        QCOMPARE(offered.at(1).ItemText, QStringLiteral("백미 10kg R 외"));
        // A sale without lines has empty text.
        QCOMPARE(offered.at(2).ItemText, QString());
        QCOMPARE(offered.at(1).ItemPrice, C(1000));
        QCOMPARE(offered.at(1).Tax, C(100));
        QCOMPARE(offered.at(0).TaxType, 2);
        // Text() prints the date in brackets, then the text, then supply and tax with thousands
        // separators.
        QCOMPARE(offered.at(1).Text(), QStringLiteral("(2023-01-10)백미 10kg R 외 1,000, 100"));

        // A new bill: nothing comes ticked, the other bills' sales stay out.
        offered = LoadOfferedSales(partner, QDate(2023, 1, 1), QDate(2023, 1, 31), 0, 1, 0);
        QCOMPARE(Ids(offered), (QList<int>{free1, noLines}));
        QCOMPARE(Ids(offered, true), QList<int>{});

        // Range 2 to 3, up to the end of February, offers only zeroRated.
        offered = LoadOfferedSales(partner, QDate(2023, 1, 1), QDate(2023, 2, 28), 2, 3, billId);
        QCOMPARE(Ids(offered), QList<int>{zeroRated});
        Q_UNUSED(takenElsewhere);
        Q_UNUSED(outOfPeriod);
        Q_UNUSED(ofOther);
    }

    // Saving a composed bill links exactly the given sales and writes the new number back into
    // bill.TaxBillNo, 0001 here as the first bill of May 2022.
    void savingRelinksExactlyTheTickedSales()
    {
        const int partner = AddPartner(QStringLiteral("relink"), QStringLiteral("연결상사"));
        const int a = AddSale(QStringLiteral("2022-05-02"), partner, 100, 10);
        const int b = AddSale(QStringLiteral("2022-05-03"), partner, 200, 20);
        const int c = AddSale(QStringLiteral("2022-05-04"), partner, 300, 30);
        TTaxBill bill;
        bill.Published = QStringLiteral("2022-05-31");
        bill.PubType = TaxBillComposed;
        const int id = SaveTaxBill(bill, {a, b, c});
        QVERIFY(id > 0);
        QCOMPARE(bill.TaxBillNo, QStringLiteral("2022-05-0001"));
        QCOMPARE(LinkedSales(id), (QList<int>{a, b, c}));

        // The same bill is saved again with only b, which frees a and c.
        SaveTaxBill(bill, {b});
        QCOMPARE(LinkedSales(id), QList<int>{b});
        QCOMPARE(BillOfSale(a), 0);
        QCOMPARE(BillOfSale(c), 0);
        // The freed sales are offered again.
        const QList<TSaleListItem> offered =
            LoadOfferedSales(partner, QDate(2022, 5, 1), QDate(2022, 5, 31), 0, 1, 0);
        QCOMPARE(Ids(offered), (QList<int>{a, c}));

        // A direct bill keeps no linked sales, so saving it as direct removes every link.
        bill.PubType = TaxBillDirect;
        SaveTaxBill(bill, {a});
        QCOMPARE(LinkedSales(id), QList<int>{});
    }
};

QB_TEST_MAIN(TestTaxBillComposition)
#include "tst_taxbillcomposition.moc"
