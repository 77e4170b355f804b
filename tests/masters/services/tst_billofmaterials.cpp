/*
 * Tests the bill-of-materials service: saving an item's component lines, loading them back, and
 * reading and writing quantity text. Each test builds a fresh company with four items through
 * TItems. It calls SaveBillOfMaterials or LoadBillOfMaterials, then checks the tables directly
 * through StoredBill and AutoAsm rather than through the service. Saves are checked for refused
 * lines, renumbering by position, when the auto-assembly flag is set or kept, and nothing being
 * stored when a statement fails.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/BillOfMaterials.h"

namespace {

// Only the component and quantity are set; No and the other fields keep the defaults of TBomLine.
TBomLine Line(int componentId, Currency quantity)
{
    TBomLine line;
    line.ComponentId = componentId;
    line.Quantity = quantity;
    return line;
}

// The stored bill: "no:component:quantity" per row, in line order.
QStringList StoredBill(int itemId)
{
    QStringList rows;
    const auto query = OpenDataSet(SqlWithId(
        QStringLiteral(
            "select asmitemno, asmitemid, asmqty from itemasm where itemid = :id: order by asmitemno"),
        itemId));
    while (NextRow(*query))
        rows << QStringLiteral("%1:%2:%3")
                    .arg(query->value(0).toInt())
                    .arg(query->value(1).toInt())
                    .arg(Currency::fromVariant(query->value(2)).toString());
    return rows;
}

// coalesce turns a null flag into an empty string, so a missing flag compares unequal to both "Y"
// and "N".
QString AutoAsm(int itemId)
{
    return QueryString(
        SqlWithId(QStringLiteral("select coalesce(autoasm, '') from item where pkid = :id:"), itemId));
}

// The company member is constructed before the constructor body runs, so the four AddItem calls
// already have a company to write to.
struct TItems
{
    TItems()
    {
        desk = Fixture::AddItem(QStringLiteral("D01"), QStringLiteral("책상"));
        top = Fixture::AddItem(QStringLiteral("P01"), QStringLiteral("상판"));
        leg = Fixture::AddItem(QStringLiteral("P02"), QStringLiteral("다리"));
        screw = Fixture::AddItem(QStringLiteral("P03"), QStringLiteral("나사"));
    }
    TTestCompany company;
    int desk = 0;
    int top = 0;
    int leg = 0;
    int screw = 0;
};

} // namespace

class TestBillOfMaterials : public QObject
{
    Q_OBJECT
private slots:
    // The line column is the zero-based index that EBillRefused reports, while the message counts
    // from 1: index 2 is "3번째 줄". The tags must match the strings compared in refusedBills.
    void refusedBills_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("no component") << 1 << "2번째 줄: 구성품목이 선택되지 않았습니다.";
        QTest::newRow("quantity 0") << 2 << "3번째 줄: 수량은 0보다 커야 합니다.";
        QTest::newRow("negative quantity") << 0 << "1번째 줄: 수량은 0보다 커야 합니다.";
        // The duplicate is reported on the later line (index 2) and its message names the earlier
        // one (the first line, also top).
        QTest::newRow("the same component twice") << 2 << "3번째 줄: 1번째 줄과 같은 구성품목입니다.";
        QTest::newRow("the item itself")
            << 1 << "2번째 줄: 조립하는 상품은 자신의 구성품목이 될 수 없습니다.";
    }

    void refusedBills()
    {
        QFETCH(int, line);
        QFETCH(QString, message);
        TItems items;
        // A stored one-line bill with the flag set comes first, so the end of the test can show
        // that a refused save leaves both the rows and the "Y" flag.
        SaveBillOfMaterials(items.desk, {Line(items.screw, Currency(8))}, true);
        QList<TBomLine> lines = {Line(items.top, Currency(1)), Line(items.leg, Currency(4)),
                                 Line(items.screw, Currency(8))};
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        // The data tag picks which of the three lines to spoil. The final else is "the item
        // itself": it makes desk, the item being assembled, a component of its own bill.
        if (tag == QLatin1String("no component"))
            lines[1].ComponentId = 0;
        else if (tag == QLatin1String("quantity 0"))
            lines[2].Quantity = Currency();
        else if (tag == QLatin1String("negative quantity"))
            lines[0].Quantity = Currency::fromRaw(-1);
        else if (tag == QLatin1String("the same component twice"))
            lines[2].ComponentId = items.top;
        else
            lines[1].ComponentId = items.desk;

        try {
            SaveBillOfMaterials(items.desk, lines, false);
            // This line is reached only if the save threw nothing.
            QFAIL("the bill was stored");
        } catch (const EBillRefused &e) {
            QCOMPARE(e.Message(), message);
            QCOMPARE(e.Line(), line);
        }
        // The stored bill is untouched, its flag too.
        QCOMPARE(StoredBill(items.desk), QStringList{QStringLiteral("1:%1:8").arg(items.screw)});
        QCOMPARE(AutoAsm(items.desk), QStringLiteral("Y"));
    }

    void linesAreStoredNumberedInTheirOrder()
    {
        TItems items;
        // Raw 12345 is 1.2345, which StoredBill reads back as "1.2345".
        QList<TBomLine> lines = {Line(items.top, Currency(1)), Line(items.screw, Currency::fromRaw(12345)),
                                 Line(items.leg, Currency(4))};
        // The No values 1, 3, 3 are ignored: the expected rows are numbered 1, 2, 3 by list
        // position.
        lines[0].No = 1;
        lines[1].No = 3; // numbers as loaded or shown do not count
        lines[2].No = 3;
        SaveBillOfMaterials(items.desk, lines, true);
        QCOMPARE(StoredBill(items.desk), (QStringList{QStringLiteral("1:%1:1").arg(items.top),
                                                      QStringLiteral("2:%1:1.2345").arg(items.screw),
                                                      QStringLiteral("3:%1:4").arg(items.leg)}));
        QCOMPARE(AutoAsm(items.desk), QStringLiteral("Y"));

        // A second save replaces the whole bill. Leg becomes row 1, and false writes "N".
        SaveBillOfMaterials(items.desk, {lines[2]}, false);
        QCOMPARE(StoredBill(items.desk), QStringList{QStringLiteral("1:%1:4").arg(items.leg)});
        QCOMPARE(AutoAsm(items.desk), QStringLiteral("N"));
    }

    void anEmptyBillKeepsTheFlagWhenNoneIsGiven()
    {
        TItems items;
        SaveBillOfMaterials(items.desk, {Line(items.top, Currency(1))}, true);
        // std::nullopt means no flag is given: the rows are cleared but autoasm stays "Y". The
        // explicit false that follows writes "N".
        SaveBillOfMaterials(items.desk, {}, std::nullopt);
        QVERIFY(StoredBill(items.desk).isEmpty());
        QCOMPARE(AutoAsm(items.desk), QStringLiteral("Y"));
        SaveBillOfMaterials(items.desk, {}, false);
        QCOMPARE(AutoAsm(items.desk), QStringLiteral("N"));
    }

    void aFailingStatementStoresNothing()
    {
        TItems items;
        SaveBillOfMaterials(items.desk, {Line(items.top, Currency(1))}, true);
        // The trigger makes any update of autoasm abort. The earlier bill still being there,
        // without the leg line, shows that the rows of the failed save were not kept.
        ExecQuery(QStringLiteral("create trigger refuse before update of autoasm on item "
                                 "begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 SaveBillOfMaterials(items.desk, {Line(items.leg, Currency(4))}, false));
        QCOMPARE(StoredBill(items.desk), QStringList{QStringLiteral("1:%1:1").arg(items.top)});
    }

    void loading()
    {
        TItems items;
        // Desk's subitem name is 1200, which gives the header "책상, 1200": the name, a comma and a
        // blank, then the subitem name.
        ExecQuery(QStringLiteral("update item set subitemname = '1200', autoasm = 'Y' where pkid = %1")
                      .arg(items.desk));
        ExecQuery(QStringLiteral("update item set stockunit = 'EA', subitemname = '원목' where pkid = %1")
                      .arg(items.top));
        // The rows are inserted out of order: number 2 names item 999, which does not exist,
        // number 1 is top with 1.5, and number 3 has a null component. The load orders them by
        // number and drops the null row, and 1.5 becomes raw 15000.
        ExecQuery(QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values "
                                 "(%1, 2, 999, 2), (%1, 1, %2, 1.5), (%1, 3, null, 1)")
                      .arg(items.desk)
                      .arg(items.top));
        const TBillOfMaterials bill = LoadBillOfMaterials(items.desk);
        QCOMPARE(bill.ItemId, items.desk);
        QCOMPARE(bill.Header, QStringLiteral("책상, 1200"));
        QVERIFY(bill.AutoAsm);
        QCOMPARE(bill.Lines.size(), 2); // the row without a component is no line
        QCOMPARE(bill.Lines.at(0).No, 1);
        QCOMPARE(bill.Lines.at(0).ComponentId, items.top);
        QCOMPARE(bill.Lines.at(0).ItemName, QStringLiteral("상판"));
        QCOMPARE(bill.Lines.at(0).SubItemName, QStringLiteral("원목"));
        QCOMPARE(bill.Lines.at(0).StockUnit, QStringLiteral("EA"));
        QCOMPARE(bill.Lines.at(0).Quantity, Currency::fromRaw(15000));
        // A component that no longer exists keeps its id, without names.
        QCOMPARE(bill.Lines.at(1).ComponentId, 999);
        QCOMPARE(bill.Lines.at(1).ItemName, QString());
        QCOMPARE(bill.Lines.at(1).Quantity, Currency(2));

        // Without rows the box is clear whatever the item says; an unknown item has an empty header.
        const TBillOfMaterials none = LoadBillOfMaterials(items.leg);
        // The flag is set only after none was loaded. The fresh load below still reports false
        // because leg has no rows.
        ExecQuery(QStringLiteral("update item set autoasm = 'Y' where pkid = %1").arg(items.leg));
        QVERIFY(!LoadBillOfMaterials(items.leg).AutoAsm);
        QVERIFY(none.Lines.isEmpty());
        // Item 12345 does not exist, so the header is the separator alone.
        QCOMPARE(LoadBillOfMaterials(12345).Header, QStringLiteral(", "));
    }

    // The raw column is in ten-thousandths: "3" is 30000, "0.25" is 2500, and "1,000" is 1000 ×
    // 10000 = 10000000.
    void quantities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("whole") << "3" << true << qint64(30000);
        QTest::newRow("decimals") << "0.25" << true << qint64(2500);
        QTest::newRow("separators") << "1,000" << true << qint64(10000000);
        // 0.00005 lies below the four-decimal step. It is still accepted as a number and reads as
        // raw 0.
        QTest::newRow("rounded to four decimals") << "0.00005" << true << qint64(0);
        QTest::newRow("letters") << "x" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        // "1e300" lies beyond what a raw value can hold, so it is refused rather than clipped.
        QTest::newRow("too large") << "1e300" << false << qint64(0);
    }

    void quantities()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(qint64, raw);
        Currency quantity;
        QCOMPARE(ReadQuantity(text, quantity), number);
        if (number) {
            QCOMPARE(quantity.raw(), raw);
            // QuantityText's output must read back to the same raw value; for example 10000000 is
            // printed and re-read as 10000000.
            QCOMPARE(ReadQuantity(QuantityText(quantity), quantity), true);
            QCOMPARE(quantity.raw(), raw);
        }
    }
};

QB_TEST_MAIN(TestBillOfMaterials)
#include "tst_billofmaterials.moc"
