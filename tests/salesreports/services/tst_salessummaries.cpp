/*
 * Checks the sales and purchase summary reports and the two ledgers built on receivepay by seeding
 * a fresh company with items, partners, vouchers and inventorytrack or receivepay rows, then
 * comparing the rows a user would read. Grid runs a descriptor's statement under the given
 * conditions, applies its optional FixUpRows, and loads the table into a TReportModel, so detail,
 * subtotal and total rows come back exactly as displayed. The globals AmountFPDigit and
 * StockValueIncludeTax shape decimals and profit, and init and cleanup reset them around every
 * test so a setting changed in one test does not carry into the next.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "print/ReportModel.h"
#include "salesreports/services/SalesLedgers.h"
#include "salesreports/services/SalesSummaries.h"
#include "services/Options.h"

using namespace Fixture;

namespace {

// A line of a voucher with its money: quantities out for sales, in for purchases.
void Line(int transactId, int itemId, const QString &kind, double quantity, double supply, double tax,
          double stockValue, bool sale = true)
{
    // Every line is dated 2024-03-04, the one day Day() selects, so a test sees all its lines
    // without setting any conditions.
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into inventorytrack (transactid, transactdate, itemid, invtype2, "
                              "quantityin, quantityout, supplyprice, tax, stockvalue) values "
                              "(:id:, '2024-03-04', :item:, :kind:, :in:, :out:, :supply:, :tax:, :value:)"));
    st.SetInt64(QStringLiteral(":id:"), transactId);
    st.SetInt64(QStringLiteral(":item:"), itemId);
    st.SetString(QStringLiteral(":kind:"), kind);
    // A sale puts the quantity in quantityout and a purchase in quantityin, with zero in the other
    // column. Sales tests pass a negative stockValue, which the report shows as a positive
    // SaleCost: -12000 becomes 12,000.
    st.SetFloat(QStringLiteral(":in:"), sale ? 0.0 : quantity);
    st.SetFloat(QStringLiteral(":out:"), sale ? quantity : 0.0);
    st.SetFloat(QStringLiteral(":supply:"), supply);
    st.SetFloat(QStringLiteral(":tax:"), tax);
    st.SetFloat(QStringLiteral(":value:"), stockValue);
    ExecInsert(st.GetText());
}

int Item(const QString &alias, const QString &name, const QString &spec)
{
    // AddItem sets only the code and name, so the 규격 value goes into subitemname with a separate
    // update; tests that pass an empty spec expect a blank SubItemName cell.
    const int id = AddItem(alias, name);
    TSQLStatement st;
    st.AddLine(QStringLiteral("update item set subitemname=:spec: where pkid=:id:"));
    st.SetString(QStringLiteral(":spec:"), spec);
    st.SetInt64(QStringLiteral(":id:"), id);
    ExecQuery(st.GetText());
    return id;
}

int Voucher(int type, int partner)
{
    // All vouchers share the lines' date and Currency(1); only the type number and the partner
    // vary.
    return AddVoucher(type, QStringLiteral("2024-03-04"), partner, Currency(1));
}

TReportConditions Day()
{
    // Keeps the other fields of TodayConditions and narrows the date range to the single day the
    // fixture lines use.
    TReportConditions conditions = TodayConditions();
    conditions.DateFrom = QDate(2024, 3, 4);
    conditions.DateTo = conditions.DateFrom;
    return conditions;
}

// The grid as the user reads it: the named fields of every row joined by "|", subtotal rows included.
QStringList Grid(const TReportDescriptor &report, const TReportConditions &conditions,
                 const QStringList &fields, const QList<bool> &switches = {})
{
    TReportContext context;
    context.Conditions = conditions;
    TReportTable table;
    table.Load(report.Statement(context));
    // FixUpRows is optional and, when present, reworks the loaded table before the model receives
    // it.
    if (report.FixUpRows)
        report.FixUpRows(table);
    TReportModel model(report);
    // The same list is passed twice to SetColumns, and the loop below reads the cells back in the
    // order of fields.
    model.SetColumns(fields, fields);
    // With an empty switch list every subtotal row appears in these tests; in itemSoldInTwoSpecs,
    // {false, true, true} removes the 규격 subtotals.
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

} // namespace

// Qt test class. Each private slot is a test function, with init run before it and cleanup after
// it, once per data row in the data-driven tests.
class TestSalesSummaries : public QObject
{
    Q_OBJECT
private:
    // Owns the company for one test and is reset in cleanup, so the next test starts with a new
    // one.
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void init()
    {
        // Every test starts with whole-number amounts and profit counted with tax, and the tests
        // that change these values rely on this reset.
        AmountFPDigit = 0;
        StockValueIncludeTax = 1;
        m_company = std::make_unique<TTestCompany>();
    }
    void cleanup()
    {
        StockValueIncludeTax = 1;
        m_company.reset();
    }

    // One item sold in two 규격 values to two customers: each 규격 closes with its own subtotal,
    // the item with the item subtotal, and the total comes last.
    void itemSoldInTwoSpecs()
    {
        // Both item rows share the code A1 and the name 볼트 and differ only in 규격, so the report
        // gives each 규격 its own subtotal under a single item subtotal.
        const int red = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QStringLiteral("M6"));
        const int blue = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QStringLiteral("M8"));
        const int c1 = AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"));
        const int c2 = AddPartner(QStringLiteral("C2"), QStringLiteral("다라무역"));
        // Worked row: supply 20,000 plus tax 2,000 gives a Price of 22,000, the stock value
        // -12,000 shows as a SaleCost of 12,000, and Profit is 22,000 - 12,000 = 10,000 because
        // profit includes tax by default.
        Line(Voucher(10, c1), red, QStringLiteral("매출"), 2, 20000, 2000, -12000);
        Line(Voucher(10, c2), red, QStringLiteral("매출"), 1, 10000, 1000, -6000);
        Line(Voucher(10, c1), blue, QStringLiteral("매출"), 3, 45000, 4500, -30000);
        const QStringList fields = {"SubItemName", "CustomerName", "Quantity", "SupplyPrice",
                                    "Tax",         "Price",        "SaleCost", "Profit"};
        // In the second comparison, mid(2) skips the two M6 detail rows; with the first switch
        // off, no M6 subtotal follows them, so the M8 line comes next.
        QCOMPARE(Grid(SaleSummaryReport(TSummaryKind::ItemPartner), Day(), fields),
                 (QStringList{"M6|가나상사|2|20,000|2,000|22,000|12,000|10,000",
                              "M6|다라무역|1|10,000|1,000|11,000|6,000|5,000",
                              "|(규격합계: M6)|3|30,000|3,000|33,000|18,000|15,000",
                              "M8|가나상사|3|45,000|4,500|49,500|30,000|19,500",
                              "|(규격합계: M8)|3|45,000|4,500|49,500|30,000|19,500",
                              "|(품목합계: 볼트)|6|75,000|7,500|82,500|48,000|34,500",
                              "|(누계)|6|75,000|7,500|82,500|48,000|34,500"}));
        // Switched off, the 규격 subtotals go and the others keep their sums.
        QCOMPARE(
            Grid(SaleSummaryReport(TSummaryKind::ItemPartner), Day(), fields, {false, true, true}).mid(2),
            (QStringList{"M8|가나상사|3|45,000|4,500|49,500|30,000|19,500",
                         "|(품목합계: 볼트)|6|75,000|7,500|82,500|48,000|34,500",
                         "|(누계)|6|75,000|7,500|82,500|48,000|34,500"}));
    }

    // The sale kinds' factors: a return lowers the money, a sample adds quantity and cost only, and a
    // kind without a row in the kinds table the same.
    void kindsWeighTheMoney_data()
    {
        // Each row feeds one kind into the same line of 2 units, supply 10,000, tax 1,000 and
        // stock value -6,000. For a return, Price -11,000 less cost 6,000 gives a Profit of
        // -17,000. For a sample the money is zero and Profit is -6,000. The unknown kind still
        // shows the 6,000 cost but a Profit of 0.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sale") << "매출"
                              << "볼트|2|10,000|1,000|11,000|6,000|5,000";
        QTest::newRow("return") << "환입"
                                << "볼트|2|-10,000|-1,000|-11,000|6,000|-17,000";
        QTest::newRow("sample") << "샘플"
                                << "볼트|2|0|0|0|6,000|-6,000";
        QTest::newRow("unknown kind") << "없음"
                                      << "볼트|2|0|0|0|6,000|0";
    }
    void kindsWeighTheMoney()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const int bolt = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QString());
        const int c1 = AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"));
        Line(Voucher(10, c1), bolt, kind, 2, 10000, 1000, -6000);
        const QStringList rows =
            Grid(SaleSummaryReport(TSummaryKind::Item), Day(),
                 {"ItemName", "Quantity", "SupplyPrice", "Tax", "Price", "SaleCost", "Profit"});
        // The three rows are the item's line, its item subtotal and the total; only the first row
        // is compared.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first(), expected);
    }

    // Profit with tax (the default) is total less cost; without, supply value less cost. The purchase
    // summaries do not change with the option.
    void profitOption()
    {
        const int bolt = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QString());
        // The third argument sets the partner's type, and every partner in this file that appears
        // on purchase lines is given 매입매출처 or 매입처.
        const int c1 =
            AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"), QStringLiteral("매입매출처"));
        // Price is 100,000 + 10,000 = 110,000 against a cost of 70,000, giving a Profit of 40,000
        // with tax and 100,000 - 70,000 = 30,000 without it.
        Line(Voucher(10, c1), bolt, QStringLiteral("매출"), 1, 100000, 10000, -70000);
        // With sale set to false, the 4 units go into quantityin; the positive stock value feeds
        // none of the purchase columns being compared.
        Line(Voucher(20, c1), bolt, QStringLiteral("매입"), 4, 80000, 8000, 80000, false);
        const QStringList sale = {"CustomerName", "SupplyPrice", "Tax", "Price", "SaleCost", "Profit"};
        const QStringList purchase = {"SupplierName", "Quantity", "SupplyPrice", "Tax", "Price"};
        QCOMPARE(Grid(SaleSummaryReport(TSummaryKind::Partner), Day(), sale).first(),
                 QStringLiteral("가나상사|100,000|10,000|110,000|70,000|40,000"));
        const QStringList bought = Grid(PurchaseSummaryReport(TSummaryKind::Partner), Day(), purchase);
        QCOMPARE(bought, (QStringList{"가나상사|4|80,000|8,000|88,000", "(누계)|4|80,000|8,000|88,000"}));
        // The option is switched partway through the test, and cleanup sets it back to 1 for the
        // tests that follow.
        StockValueIncludeTax = 0;
        QCOMPARE(Grid(SaleSummaryReport(TSummaryKind::Partner), Day(), sale),
                 (QStringList{"가나상사|100,000|10,000|110,000|70,000|30,000",
                              "(누계)|100,000|10,000|110,000|70,000|30,000"}));
        // The purchase grid is compared with the one captured before the switch, so any change to
        // it fails the test.
        QCOMPARE(Grid(PurchaseSummaryReport(TSummaryKind::Partner), Day(), purchase), bought);
    }

    // Partner by item: each partner closes with its subtotal; the partner range compares codes, and a
    // code with a quote is only a value.
    void partnerItemAndRange()
    {
        const int bolt = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QString());
        const int nut = Item(QStringLiteral("B1"), QStringLiteral("너트"), QString());
        // The quote in the code C'1 exercises the range condition with such a character in the
        // alias, while the grid still lists the partner by name.
        const int c1 = AddPartner(QStringLiteral("C'1"), QStringLiteral("가나상사"));
        const int c2 = AddPartner(QStringLiteral("C2"), QStringLiteral("다라무역"));
        // Stock values are 0 because only Quantity and Price are compared, and Price is supply
        // plus tax: 1,000 + 100 = 1,100.
        Line(Voucher(10, c1), bolt, QStringLiteral("매출"), 1, 1000, 100, 0);
        Line(Voucher(10, c1), nut, QStringLiteral("매출"), 2, 2000, 200, 0);
        Line(Voucher(10, c2), nut, QStringLiteral("매출"), 3, 3000, 300, 0);
        const QStringList fields = {"CustomerName", "ItemName", "SubItemName", "Quantity", "Price"};
        const TReportDescriptor report = SaleSummaryReport(TSummaryKind::PartnerItem);
        QCOMPARE(
            Grid(report, Day(), fields),
            (QStringList{"가나상사|볼트||1|1,100", "가나상사|너트||2|2,200", "||(업체합계: 가나상사)|3|3,300",
                         "다라무역|너트||3|3,300", "||(업체합계: 다라무역)|3|3,300", "||(누계)|6|6,600"}));
        TReportConditions conditions = Day();
        // Setting both ends of the range to C'1 keeps only that partner, so 다라무역 and its subtotal
        // disappear and the total falls to 3 units and 3,300.
        conditions.BpFrom.PKId = c1;
        conditions.BpFrom.Alias = QStringLiteral("C'1");
        conditions.BpTo = conditions.BpFrom;
        QCOMPARE(Grid(report, conditions, fields),
                 (QStringList{"가나상사|볼트||1|1,100", "가나상사|너트||2|2,200",
                              "||(업체합계: 가나상사)|3|3,300", "||(누계)|3|3,300"}));
    }

    // Lines without an item code (an item row without one, a movement whose item row is gone) sort first
    // and are summed into the subtotal of the item that follows them, fractions kept: 100.25 + 200.50 +
    // 300.75 = 601.50.
    void linesWithoutItemCode_data()
    {
        // Both rows use the same four lines, and with AmountFPDigit at 2 their quantities show two
        // decimals. The sales row prints supply as whole numbers: 200.50 shows as 201, and the 볼트
        // subtotal 601.50 shows as 602. The purchase row keeps the decimals and sums tax as 10.03
        // + 20.05 + 30.08 = 60.16.
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("sales, whole supply values")
            << true << QStringList{"ItemName", "SubItemName", "Quantity", "SupplyPrice", "SaleCost"}
            << QStringList{"||1.00|100|50.10",         "무코드||2.00|201|100.20",
                           "볼트|M6|3.00|301|150.30",  "|(품목합계: 볼트)|6.00|602|300.60",
                           "너트||1.00|1,000|600.00",  "|(품목합계: 너트)|1.00|1,000|600.00",
                           "|(누계)|7.00|1,602|900.60"};
        QTest::newRow("purchases, with decimals")
            << false << QStringList{"ItemName", "SubItemName", "Quantity", "SupplyPrice", "Tax"}
            << QStringList{"||1.00|100.25|10.03",         "무코드||2.00|200.50|20.05",
                           "볼트|M6|3.00|300.75|30.08",   "|(품목합계: 볼트)|6.00|601.50|60.16",
                           "너트||1.00|1,000.00|100.00",  "|(품목합계: 너트)|1.00|1,000.00|100.00",
                           "|(누계)|7.00|1,601.50|160.16"};
    }
    void linesWithoutItemCode()
    {
        QFETCH(bool, sales);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        // Two decimals make the fractions kept through the subtotals visible.
        AmountFPDigit = 2;
        // The item with an empty code, together with item id 99999 below, which has no item row,
        // provides the two kinds of line without an item code.
        const int nocode = Item(QString(), QStringLiteral("무코드"), QString());
        const int bolt = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QStringLiteral("M6"));
        const int nut = Item(QStringLiteral("B1"), QStringLiteral("너트"), QString());
        const int partner =
            AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"), QStringLiteral("매입매출처"));
        const QString kind = sales ? QStringLiteral("매출") : QStringLiteral("매입");
        const int voucher = Voucher(sales ? 10 : 20, partner);
        // Purchase lines get a stock value of 0 because no compared purchase column uses it.
        Line(voucher, 99999, kind, 1, 100.25, 10.03, sales ? -50.10 : 0, sales);
        Line(voucher, nocode, kind, 2, 200.50, 20.05, sales ? -100.20 : 0, sales);
        Line(voucher, bolt, kind, 3, 300.75, 30.08, sales ? -150.30 : 0, sales);
        Line(voucher, nut, kind, 1, 1000, 100, sales ? -600 : 0, sales);
        const TReportDescriptor report =
            sales ? SaleSummaryReport(TSummaryKind::Item) : PurchaseSummaryReport(TSummaryKind::Item);
        QCOMPARE(Grid(report, Day(), fields), rows);
    }

    // With no lines on the day, both a sales summary and a purchase summary produce no rows at
    // all, not even a total row.
    void emptyPeriodHasNoTotal()
    {
        TReportConditions conditions = Day();
        QVERIFY(Grid(SaleSummaryReport(TSummaryKind::Item), conditions, {"ItemName"}).isEmpty());
        QVERIFY(Grid(PurchaseSummaryReport(TSummaryKind::ItemPartner), conditions, {"ItemName"}).isEmpty());
    }

    // The purchases by item take the amount decimals; the other purchase summaries show whole numbers.
    void purchaseDecimals()
    {
        AmountFPDigit = 2;
        const int bolt = Item(QStringLiteral("A1"), QStringLiteral("볼트"), QString());
        const int s1 = AddPartner(QStringLiteral("S1"), QStringLiteral("가나상사"), QStringLiteral("매입처"));
        // The partner summary rounds only after summing: 1,000.40 + 100.30 = 1,100.70 shows as
        // 1,101 rather than 1,000 + 100 = 1,100.
        Line(Voucher(20, s1), bolt, QStringLiteral("매입"), 1, 1000.4, 100.3, 0, false);
        QCOMPARE(
            Grid(PurchaseSummaryReport(TSummaryKind::Item), Day(), {"SupplyPrice", "Tax", "Price"}).first(),
            QStringLiteral("1,000.40|100.30|1,100.70"));
        QCOMPARE(Grid(PurchaseSummaryReport(TSummaryKind::Partner), Day(), {"SupplyPrice", "Tax", "Price"})
                     .first(),
                 QStringLiteral("1,000|100|1,101"));
        // Set back here as well, although init resets it before the next test.
        AmountFPDigit = 0;
    }

    // The ledgers: one row per date and partner with its sums; opening balances and rows of deleted
    // partners never show.
    void ledgers()
    {
        const int c1 =
            AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"), QStringLiteral("매입매출처"));
        const int c2 = AddPartner(QStringLiteral("C2"), QStringLiteral("다라무역"));
        const int gone = AddPartner(QStringLiteral("C3"), QStringLiteral("없는상사"));
        // post writes one receivepay row, with its four money columns in the order receivablec,
        // receivabled, debtd, debtc.
        const auto post = [](int transactId, const QString &date, int partner, double rc, double rd,
                             double dd, double dc) {
            TSQLStatement st;
            st.AddLine(
                QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                               "receivabled, debtd, debtc) values (:t:, :d:, :p:, :rc:, :rd:, :dd:, :dc:)"));
            st.SetInt64(QStringLiteral(":t:"), transactId);
            st.SetString(QStringLiteral(":d:"), date);
            st.SetInt64(QStringLiteral(":p:"), partner);
            st.SetFloat(QStringLiteral(":rc:"), rc);
            st.SetFloat(QStringLiteral(":rd:"), rd);
            st.SetFloat(QStringLiteral(":dd:"), dd);
            st.SetFloat(QStringLiteral(":dc:"), dc);
            ExecInsert(st.GetText());
        };
        const QString jan31 = QStringLiteral("2024-01-31");
        const QString feb1 = QStringLiteral("2024-02-01");
        // The row with transaction id -1 has no voucher, and the expected receivablec of 33,000 is
        // 11,000 + 22,000 alone, which leaves its 50,000 out.
        post(-1, jan31, c1, 50000, 0, 0, 0);
        post(AddVoucher(10, jan31, c1, Currency(1)), jan31, c1, 11000, 0, 0, 0);
        post(AddVoucher(10, jan31, c1, Currency(1)), jan31, c1, 22000, 0, 0, 0);
        post(AddVoucher(40, jan31, c1, Currency(1)), jan31, c1, 0, 0, 0, 5000);
        post(AddVoucher(30, feb1, c2, Currency(1)), feb1, c2, 0, 7000, 0, 0);
        post(AddVoucher(20, feb1, c1, Currency(1)), feb1, c1, 0, 0, 3000, 0);
        post(AddVoucher(10, feb1, gone, Currency(1)), feb1, gone, 9000, 0, 0, 0);
        // Deleting the partner after posting leaves its 9,000 row in receivepay, yet no grid below
        // has a 없는상사 row or 9,000 in any sum.
        ExecQuery(SqlWithId(QStringLiteral("delete from busipart where pkid=:id:"), gone));
        // These are default conditions with only the dates set, spanning both posting days.
        TReportConditions conditions;
        conditions.DateFrom = QDate(2024, 1, 1);
        conditions.DateTo = QDate(2024, 2, 29);
        const QStringList byDate = {"transactdate", "bpname", "receivablec", "receivabled", "debtd", "debtc"};
        // SalePurchaseReport groups by date: each date closes with a day row and each month with a
        // month row, followed by the total. 다라무역's receivabled of 7,000 and 가나상사's debtd of 3,000
        // meet in the 2024-02-01 day row.
        QCOMPARE(Grid(SalePurchaseReport(), conditions, byDate),
                 (QStringList{"2024-01-31|가나상사|33,000|0|0|5,000", "|(일계: 2024-01-31)|33,000|0|0|5,000",
                              "|(월계: 2024-01)|33,000|0|0|5,000", "2024-02-01|가나상사|0|0|3,000|0",
                              "2024-02-01|다라무역|0|7,000|0|0", "|(일계: 2024-02-01)|0|7,000|3,000|0",
                              "|(월계: 2024-02)|0|7,000|3,000|0", "|(누계)|33,000|7,000|3,000|5,000"}));
        const QStringList byPartner = {"bpname",      "transactdate", "receivablec",
                                       "receivabled", "debtd",        "debtc"};
        // SalePurchase2Report groups by partner instead, with one row per date inside each partner
        // and a partner total after each, whose date cell is left blank.
        QCOMPARE(Grid(SalePurchase2Report(), conditions, byPartner),
                 (QStringList{"가나상사|2024-01-31|33,000|0|0|5,000", "가나상사|2024-02-01|0|0|3,000|0",
                              "(집계: 가나상사)||33,000|0|3,000|5,000", "다라무역|2024-02-01|0|7,000|0|0",
                              "(집계: 다라무역)||0|7,000|0|0", "(누계)||33,000|7,000|3,000|5,000"}));
    }
};

QB_TEST_MAIN(TestSalesSummaries)
#include "tst_salessummaries.moc"
