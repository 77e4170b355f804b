/*
 * Qt Test cases for stock costing in TdmBLL: the text keys that order inventory movements,
 * first-in-first-out and moving-average valuation of issues and returns, an item's average cost,
 * and building a product from its bill of materials. Move writes movements straight through
 * TInventoryController with their ordering keys, and Value asks CalcLineStockValue to price a line
 * that is not saved. Each test therefore builds a history and prices one more line against it.
 * StockValuation, AmountFraction and AmountFPDigit are globals shared with the code under test,
 * and init resets them before every test. TTestCompany provides the database that each costing
 * test writes to.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Options.h"

using namespace Fixture;

namespace {

// Returns the date d days after a fixed start, so tests can write days as small numbers that keep
// their order.
const QDate Day(int d)
{
    return QDate(2026, 1, 1).addDays(d);
}

// A movement as the voucher saves write it; in and out as given, the value as far as known.
int Move(int day, int transactId, int itemNo, int itemId, Currency in, Currency out,
         Currency value = Currency())
{
    TInventoryLine line;
    line.TransactDate = Day(day).toString(Qt::ISODate);
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    // The label follows the sign of the quantity received: a positive in gets one label, and
    // anything else gets the other.
    line.InvType = in > Currency() ? QStringLiteral("매입") : QStringLiteral("매출");
    line.QuantityIn = in;
    line.QuantityOut = out;
    line.StockValue = value;
    // The unit price is the value over the quantity received, and zero when nothing is received,
    // so the division never sees a zero quantity.
    line.UnitPrice = in.isZero() ? Currency() : value / in;
    // The key orders the line by day, voucher and line number, so only movements keyed before a
    // priced line count for it.
    line.SKey = TdmBLL::MakeSKey(transactId, itemNo, Day(day));
    return TInventoryController::Insert(line);
}

Currency Value(const TdmBLL &bll, int day, int transactId, int itemNo, int itemId, Currency in, Currency out)
{
    // Prices a line keyed as Move would key it, without saving it, so only the earlier movements
    // count. Issues come back negative and returns of goods sold come back positive.
    return bll.CalcLineStockValue(itemId, transactId, Day(day), itemNo, in, out,
                                  TdmBLL::MakeSKey(transactId, itemNo, Day(day)));
}

void SetPurchasePrice(int itemId, int price)
{
    // The purchase price is the fallback value for issuing stock that was never received.
    ExecQuery(QStringLiteral("update item set purchaseprice=%1 where pkid=%2").arg(price).arg(itemId));
}

} // namespace

class TestCosting : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // As the tests here use it, StockValuation 0 is first-in-first-out and 1 is moving
        // average. A test that needs another method sets it after init.
        StockValuation = 0;
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    void orderingKey_data()
    {
        QTest::addColumn<qint64>("transactId");
        QTest::addColumn<qint64>("itemNo");
        QTest::addColumn<QString>("key");
        QTest::newRow("voucher 1") << qint64(1) << qint64(1) << "2024-03-0521474836482147483648";
        // Opening stock uses transactId -1, which gives 2147483646, so it sorts before every
        // voucher on the same day.
        QTest::newRow("opening") << qint64(-1) << qint64(1) << "2024-03-0521474836462147483648";
        QTest::newRow("adjustment") << qint64(2147483647) << qint64(0) << "2024-03-0542949672942147483647";
        // -2147483647 maps to all zeros, and the padding keeps the key at 30 characters.
        QTest::newRow("lowest") << qint64(-2147483647) << qint64(0) << "2024-03-0500000000002147483647";
    }
    void orderingKey()
    {
        QFETCH(qint64, transactId);
        QFETCH(qint64, itemNo);
        QFETCH(QString, key);
        QCOMPARE(TdmBLL::MakeSKey(transactId, itemNo, QDate(2024, 3, 5)), key);
        QCOMPARE(key.size(), 30);
        // MakeKey builds the same key from a date that is already text.
        QCOMPARE(TdmBLL::MakeKey(QStringLiteral("2024-03-05"), transactId, itemNo), key);
    }

    void keysSortLikeTheMovements()
    {
        const QDate d(2024, 3, 5);
        QStringList keys{TdmBLL::MakeSKey(-1, 5, d),           TdmBLL::MakeSKey(1, 2, d),
                         TdmBLL::MakeSKey(1, 10, d),           TdmBLL::MakeSKey(9, 1, d),
                         TdmBLL::MakeSKey(10, 1, d),           TdmBLL::MakeSKey(2147483647, 1, d),
                         TdmBLL::MakeSKey(-1, 1, d.addDays(1))};
        QStringList sorted = keys;
        sorted.sort();
        QCOMPARE(sorted, keys);
    }

    void firstInFirstOut()
    {
        TTestCompany company;
        TdmBLL bll;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        Move(0, 1, 1, item, Currency(10), Currency(), Currency(1000));
        Move(1, 2, 1, item, Currency(10), Currency(), Currency(1200));
        // The first issue of 5 takes half of the first receipt, at 100 each.
        Move(2, 3, 1, item, Currency(), Currency(5), Currency(-500));
        // 8 more take the remaining 5 at 100 and 3 of the second receipt at 120: 500 + 360 = 860.
        QCOMPARE(Value(bll, 3, 4, 1, item, Currency(), Currency(8)), Currency(-860));
        Move(3, 4, 1, item, Currency(), Currency(8), Currency(-860));
        // 23 issued against 20 received: the whole issue at the latest receipt's unit value.
        QCOMPARE(Value(bll, 4, 5, 1, item, Currency(), Currency(10)), Currency(-1200));
    }

    void firstInFirstOutOverLongHistory()
    {
        // Receipts spread over a year: the search for the layers must step back and forth in time.
        TTestCompany company;
        TdmBLL bll;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        for (int month = 0; month < 12; ++month)
            Move(month * 30, 100 + month, 1, item, Currency(1), Currency(), Currency(100 + month));
        // This issue uses up the first three one-unit receipts: 100 + 101 + 102 = 303.
        Move(360, 200, 1, item, Currency(), Currency(3), Currency(-303));
        // The fourth to sixth receipts: 103 + 104 + 105.
        QCOMPARE(Value(bll, 361, 201, 1, item, Currency(), Currency(3)), Currency(-312));
    }

    void issueWithoutReceiptTakesThePurchasePrice()
    {
        TTestCompany company;
        TdmBLL bll;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        SetPurchasePrice(item, 70);
        // With no receipt, 3 units go out at the purchase price of 70 under first-in-first-out,
        // and again under moving average.
        QCOMPARE(Value(bll, 0, 1, 1, item, Currency(), Currency(3)), Currency(-210));
        StockValuation = 1;
        QCOMPARE(Value(bll, 0, 1, 1, item, Currency(), Currency(3)), Currency(-210));
    }

    void movingAverage()
    {
        TTestCompany company;
        TdmBLL bll;
        StockValuation = 1;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        Move(0, 1, 1, item, Currency(10), Currency(), Currency(1000));
        Move(1, 2, 1, item, Currency(10), Currency(), Currency(2000));
        // 3000 over 20 units averages 150, so 5 units cost 750.
        QCOMPARE(Value(bll, 2, 3, 1, item, Currency(), Currency(5)), Currency(-750));
        // Later movements of the same day and voucher order do not count.
        Move(2, 3, 2, item, Currency(10), Currency(), Currency(9000));
        QCOMPARE(Value(bll, 2, 3, 1, item, Currency(), Currency(5)), Currency(-750));
    }

    void movingAverageDividesAsMoney()
    {
        TTestCompany company;
        TdmBLL bll;
        StockValuation = 1;
        AmountFraction = 2; // the item's average cost unrounded
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        Move(0, 1, 1, item, Currency(13), Currency(), Currency(382592));
        Move(1, 2, 1, item, Currency::fromRaw(15000), Currency(), Currency(17427));
        // 400,019 over 14.5 units is 27,587.517241... a unit, so 27,587.5172; 10.5 units 289,668.9306.
        const Currency first = Value(bll, 2, 3, 1, item, Currency(), Currency::fromRaw(105000));
        QCOMPARE(first, Currency::fromRaw(-2896689306));
        // The issue is saved with its value, so the next pricing sees 4 units and 110,350.0694
        // left.
        Move(2, 3, 1, item, Currency(), Currency::fromRaw(105000), first);
        // 110,350.0694 left over 4 units is exactly 27,587.51735, a half: the even 27,587.5174, and
        // 2.1234 units 58,579.33444716. In binary floating point the quotient falls just below the half.
        QCOMPARE(Value(bll, 3, 4, 1, item, Currency(), Currency::fromRaw(21234)),
                 Currency::fromRaw(-585793344));
        // ItemAverageCost gives the same rounded unit value that the last pricing used.
        QCOMPARE(bll.ItemAverageCost(item), Currency::fromRaw(275875174));
    }

    void averageCostWithoutQuantityOnHand()
    {
        TTestCompany company;
        TdmBLL bll;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        Move(0, 1, 1, item, Currency(10), Currency(), Currency(1000));
        // 1000 in and 999 out leave a value of 1 with no units on hand.
        Move(1, 2, 1, item, Currency(), Currency(10), Currency(-999));
        // A value left without a quantity has no unit value.
        QCOMPARE(bll.ItemAverageCost(item), Currency());
    }

    void returnDividesTheReceiptAsMoney()
    {
        TTestCompany company;
        TdmBLL bll;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        // A negative out marks a return of goods sold, which comes back as a positive value.
        Move(0, 1, 1, item, Currency(12), Currency(), Currency::fromRaw(3314707662));
        // 331,470.7662 over 12 units is exactly 27,622.56385: the even 27,622.5638, three of them
        // 82,867.6914.
        QCOMPARE(Value(bll, 1, 2, 1, item, Currency(), Currency(-3)), Currency::fromRaw(828676914));
    }

    void returns()
    {
        TTestCompany company;
        TdmBLL bll;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        // One receipt of 10 for 1000 sets the unit value at 100 for every case below.
        Move(0, 1, 1, item, Currency(10), Currency(), Currency(1000));
        // A return of goods sold comes back at the latest receipt's unit value.
        QCOMPARE(Value(bll, 1, 2, 1, item, Currency(), Currency(-2)), Currency(200));
        // A return to the supplier leaves like an issue.
        QCOMPARE(Value(bll, 1, 3, 1, item, Currency(-3), Currency()), Currency(-300));
        // A receipt and a line without quantities are not valued here.
        QCOMPARE(Value(bll, 1, 4, 1, item, Currency(4), Currency()), Currency());
        QCOMPARE(Value(bll, 1, 4, 1, item, Currency(), Currency()), Currency());
    }

    void unknownValuationGivesZero()
    {
        TTestCompany company;
        TdmBLL bll;
        // A valuation code other than 0 or 1 prices the issue at zero, despite the receipt and the
        // purchase price.
        StockValuation = 2;
        const int item = AddItem(QStringLiteral("I"), QStringLiteral("사과"));
        SetPurchasePrice(item, 70);
        Move(0, 1, 1, item, Currency(10), Currency(), Currency(1000));
        QCOMPARE(Value(bll, 1, 2, 1, item, Currency(), Currency(5)), Currency());
    }

    void assembly()
    {
        TTestCompany company;
        TdmBLL bll;
        const int product = AddItem(QStringLiteral("P"), QStringLiteral("선물세트"));
        const int a = AddItem(QStringLiteral("A"), QStringLiteral("사과"));
        const int b = AddItem(QStringLiteral("B"), QStringLiteral("배"));
        // transactId -1 marks opening stock, keyed before any voucher on the same day.
        Move(0, -1, 1, a, Currency(10), Currency(), Currency(1500)); // opening stock, 150 each
        Move(0, -1, 2, b, Currency(10), Currency(), Currency(2500)); // 250 each
        // These two bill-of-materials rows list a and b for the product; the values below show one
        // of each going into a product.
        ExecQuery(QStringLiteral("insert into itemasm values (%1, 1, %2, 1)").arg(product).arg(a));
        ExecQuery(QStringLiteral("insert into itemasm values (%1, 2, %2, 1)").arg(product).arg(b));
        const int voucher = AddVoucher(70, Day(1).toString(Qt::ISODate), 0, Currency());

        // Assembling 2 products issues 2 of a at 150 and 2 of b at 250, and returns the total: 300
        // + 500 = 800.
        QCOMPARE(bll.ApplyAssembly(voucher, product, Day(1), Currency(2)), Currency(800));
        // Reads one column of this voucher's line, chosen by its line number.
        const auto row = [voucher](int itemNo, const char *column) {
            return QueryCurrency(
                QStringLiteral("select %1 from inventorytrack where transactid=%2 and itemno=%3")
                    .arg(QLatin1String(column))
                    .arg(voucher)
                    .arg(itemNo));
        };
        QCOMPARE(row(1, "stockvalue"), Currency(-300));
        QCOMPARE(row(1, "unitprice"), Currency(150));
        QCOMPARE(row(2, "stockvalue"), Currency(-500));
        QCOMPARE(row(3, "stockvalue"), Currency(800));
        QCOMPARE(row(3, "unitprice"), Currency(400));
        QCOMPARE(row(3, "quantityin"), Currency(2));
        QCOMPARE(
            QueryString(QStringLiteral("select invtype2 from inventorytrack where transactid=%1 and itemno=3")
                            .arg(voucher)),
            QStringLiteral("조립입고"));
        // Every line the assembly writes has stockvaluestate 0.
        QCOMPARE(
            QueryInteger(QStringLiteral(
                             "select count(*) from inventorytrack where transactid=%1 and stockvaluestate<>0")
                             .arg(voucher)),
            0);

        // A second assembly on the same voucher numbers its lines after the first.
        bll.ApplyAssembly(voucher, product, Day(1), Currency(1));
        QCOMPARE(
            QueryInteger(
                QStringLiteral("select max(itemno) from inventorytrack where transactid=%1").arg(voucher)),
            6);
    }

    void assemblyWithoutBillOfMaterials()
    {
        TTestCompany company;
        TdmBLL bll;
        TScriptedResponder responder;
        const int product = AddItem(QStringLiteral("P"), QStringLiteral("선물세트"));
        // With no bill of materials, nothing is written, the result is zero and exactly one
        // message goes to the responder.
        QCOMPARE(bll.ApplyAssembly(5, product, Day(1), Currency(2)), Currency());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack")), 0);
        QCOMPARE(responder.Asked.size(), 1);
    }
};

QB_TEST_MAIN(TestCosting)
#include "tst_costing.moc"
