/*
 * Tests the price-table, partner price-list, item price-list and last-sale statements, plus the
 * range labels, against a TTestCompany that init creates and cleanup deletes around each test
 * function. Helpers insert items and one-line trade vouchers straight into the database and load
 * item and partner records by key for the range conditions. Rows flattens a statement's result
 * into '|'-joined text, so each test compares whole rows at once. Items with the same code but a
 * different spec or detail are separate rows. The statements under test meet them only as stored
 * rows.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/LastSalePrices.h"
#include "masters/services/PriceLists.h"
#include "services/BLL.h"

#include <QVariant>

namespace {

// An item with a spec and a detail; a null QString stores NULL.
int AddItem(const QString &alias, const QString &name, const QString &spec = QString(),
            const QString &detail = QString())
{
    // The spec and detail placeholders are written into the text only for non-null arguments, so a
    // null argument becomes the SQL literal null rather than a bound empty string; AddItem("A1",
    // "가위") gives values (:a:, :n:, null, null, 10).
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into item (alias, itemname, subitemname, shortname, purchaseprice) "
                              "values (:a:, :n:, %1, %2, 10)")
                   .arg(spec.isNull() ? QStringLiteral("null") : QStringLiteral(":s:"),
                        detail.isNull() ? QStringLiteral("null") : QStringLiteral(":d:")));
    st.SetString(QStringLiteral(":a:"), alias);
    st.SetString(QStringLiteral(":n:"), name);
    // Binding has to follow the choice made in the statement text: :s: is bound only where it was
    // written, and likewise :d: below.
    if (!spec.isNull())
        st.SetString(QStringLiteral(":s:"), spec);
    if (!detail.isNull())
        st.SetString(QStringLiteral(":d:"), detail);
    // The value of ExecInsert serves as the new item's key, narrowed to int because the tests
    // compare it with pkid values read back as int.
    return int(ExecInsert(st.GetText()));
}

// A key of 0 or less gives a record with only PKId set, which the range conditions take as an open
// bound. A positive key that LoadItem cannot find stops the whole run through qFatal.
TItemRecord Item(int id)
{
    TItemRecord record;
    record.PKId = id;
    if (id > 0 && !TdmBLL().LoadItem(record))
        qFatal("no item %d", id);
    return record;
}

// Same rule as Item: a key of 0 or less is an empty partner record, and an unknown positive key is
// fatal.
TBusiPartRecord Partner(int id)
{
    TBusiPartRecord record;
    record.PKId = id;
    if (id > 0 && !TdmBLL().LoadBusiPart(record))
        qFatal("no partner %d", id);
    return record;
}

// The statement's rows, each as the listed fields joined by "|".
QStringList Rows(const QString &sql, const QStringList &fields)
{
    // NULL prints as '-', strings print as they are, and any other type goes through
    // Currency::fromVariant, so a stored price of 50 prints as '50' in the expected rows.
    QStringList rows;
    const auto query = OpenDataSet(sql);
    while (NextRow(*query)) {
        QStringList values;
        for (const QString &field : fields) {
            // Fields are read by name, so every entry of fields must be a column name of the
            // statement.
            const QVariant value = query->value(field);
            values << (value.isNull()                         ? QStringLiteral("-")
                       : value.typeId() == QMetaType::QString ? value.toString()
                                                              : Currency::fromVariant(value).toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Adds one voucher holding one line for the item and returns the voucher key, so a test can add
// more lines to the same voucher. The Currency(2) passed to AddLine shows up as the quantity 2 in
// the last-sale rows.
int AddTradeLine(int type, int partner, int item, const QString &date, const QString &priceType,
                 Currency price)
{
    const int voucher = Fixture::AddVoucher(type, date, partner, price);
    // Type 10 gets the '매출' line text, and any other type gets '매입'.
    Fixture::AddLine(voucher, date, 1, item, type == 10 ? QStringLiteral("매출") : QStringLiteral("매입"),
                     priceType, Currency(2), price);
    return voucher;
}

} // namespace

class TestPriceLists : public QObject
{
    Q_OBJECT

private:
    // Owned by the test. init creates it and cleanup deletes it and resets the pointer, so no test
    // function sees another's rows.
    TTestCompany *m_company = nullptr;

private slots:
    void init() { m_company = new TTestCompany; }

    void cleanup()
    {
        delete m_company;
        m_company = nullptr;
    }

    // Every row below runs against the same six items, named by code plus spec and detail. An
    // empty bound name is not in the map, so QMap::value returns 0 and Item turns it into an open
    // bound.
    void itemRangesOfThePriceTable_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("listed");
        // The expected order is by code compared without case, then the bare item before its spec,
        // and the spec alone before spec with detail: A1, B1, B1 blue, B1 blue x, b2, C'1.
        QTest::newRow("no bounds") << ""
                                   << "" << QStringList{"A1", "B1", "B1 blue", "B1 blue x", "b2", "C'1"};
        QTest::newRow("from = to, an item without spec") << "B1"
                                                         << "B1" << QStringList{"B1"};
        QTest::newRow("from = to, with spec and detail") << "B1 blue x"
                                                         << "B1 blue x" << QStringList{"B1 blue x"};
        // A bare item as lower bound still takes in its spec and detail variants, because they
        // sort after it.
        QTest::newRow("from an item without spec")
            << "B1"
            << "" << QStringList{"B1", "B1 blue", "B1 blue x", "b2", "C'1"};
        // As upper bound the bare B1 stops before B1 blue, so the variants of an upper-bound code
        // are left out.
        QTest::newRow("to an item without spec") << ""
                                                 << "B1" << QStringList{"A1", "B1"};
        // 'b2' sits between the B1 rows and C'1 in the full list, so the codes compare without
        // regard to case.
        QTest::newRow("codes compare without regard to case") << "b2"
                                                              << "b2" << QStringList{"b2"};
        QTest::newRow("a code with a quote") << "C'1"
                                             << "C'1" << QStringList{"C'1"};
        // A lower bound that sorts after the upper bound yields no rows at all, not an error.
        QTest::newRow("from after to") << "b2"
                                       << "A1" << QStringList{};
    }

    // The items are inserted in a different order from the expected one (B1 blue x before B1), so
    // the check proves the statement sorts the rows and does not merely return them in key order.
    void itemRangesOfThePriceTable()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, listed);
        // Names of the rows: code, then spec and detail when present.
        QMap<QString, int> items;
        // The map links each row name to the key AddItem returned, so the rows the query yields
        // can be turned back into names.
        items.insert(QStringLiteral("A1"), AddItem(QStringLiteral("A1"), QStringLiteral("가위")));
        items.insert(QStringLiteral("B1 blue x"), AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"),
                                                          QStringLiteral("blue"), QStringLiteral("x")));
        items.insert(QStringLiteral("B1"), AddItem(QStringLiteral("B1"), QStringLiteral("볼펜")));
        items.insert(QStringLiteral("B1 blue"),
                     AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"), QStringLiteral("blue")));
        items.insert(QStringLiteral("b2"), AddItem(QStringLiteral("b2"), QStringLiteral("자")));
        items.insert(QStringLiteral("C'1"), AddItem(QStringLiteral("C'1"), QStringLiteral("칼")));
        TPriceTableConditions conditions;
        conditions.ItemFrom = Item(items.value(from));
        conditions.ItemTo = Item(items.value(to));
        QStringList shown;
        const auto query = OpenDataSet(PriceTableStatement(conditions));
        while (NextRow(*query))
            shown << items.key(query->value(QStringLiteral("pkid")).toInt());
        QCOMPARE(shown, listed);
    }

    // Per item the list keeps the partner's newest line, whether sale or purchase. The pen's
    // purchase on 2024-02-10 replaces the earlier sale at 100. The blue pen is its own item under
    // the same code, and the other partner's newer ruler line must not show.
    void aPartnersListShowsTheNewestSaleOrPurchasePerItem()
    {
        const int customer = Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"));
        const int other = Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("다라상회"));
        const int pen = AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"));
        const int bluePen = AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"), QStringLiteral("청색"));
        const int ruler = AddItem(QStringLiteral("A1"), QStringLiteral("자"));
        AddTradeLine(10, customer, pen, QStringLiteral("2024-01-10"), QStringLiteral("소매가"),
                     Currency(100));
        AddTradeLine(20, customer, pen, QStringLiteral("2024-02-10"), QStringLiteral("입고가"), Currency(70));
        AddTradeLine(10, customer, bluePen, QStringLiteral("2024-03-10"), QStringLiteral("도매가"),
                     Currency(90));
        AddTradeLine(10, customer, ruler, QStringLiteral("2024-03-11"), QStringLiteral("최종단가"),
                     Currency(50));
        AddTradeLine(10, other, ruler, QStringLiteral("2024-04-11"), QStringLiteral("최종단가"),
                     Currency(55));
        // A line under voucher key -1 belongs to no partner's voucher. Although its date is the
        // newest, it must not replace the pen's row.
        Fixture::AddLine(-1, QStringLiteral("2024-05-01"), 1, pen, QStringLiteral("매출"),
                         QStringLiteral("소매가"), Currency(1), Currency(1));

        TPriceListForBusiPartConditions conditions;
        conditions.BusiPart = Partner(customer);
        const QStringList fields{"alias", "itemname", "subitemname", "pricetype", "price", "transactdate"};
        // The rows come in code order and then spec order: A1, then B1 without spec, then B1 청색.
        QCOMPARE(Rows(PriceListForBusiPartStatement(conditions), fields),
                 (QStringList{"A1|자|-|최종단가|50|2024-03-11", "B1|볼펜|-|입고가|70|2024-02-10",
                              "B1|볼펜|청색|도매가|90|2024-03-10"}));

        // With the item range narrowed to the pen alone, only its row remains, and the blue pen
        // under the same code drops out.
        conditions.ItemFrom = Item(pen);
        conditions.ItemTo = Item(pen);
        QCOMPARE(Rows(PriceListForBusiPartStatement(conditions), fields),
                 (QStringList{"B1|볼펜|-|입고가|70|2024-02-10"}));

        // An adjusted price newer than the lines stands in for them.
        ExecQuery(
            QStringLiteral("insert into prctable (itemid, busipartid, pricetype, price, transactid, itemno, "
                           "skey) values (%1, %2, '최종단가', 66, 0, %3, '%4')")
                .arg(pen)
                .arg(customer)
                .arg(AdjustedPriceItemNo)
                .arg(TdmBLL::MakeSKey(0, AdjustedPriceItemNo, QDate(2024, 6, 1))));
        // The row now shows the adjusted price, 66. With transactid 0 there is no voucher date, so
        // the 2024-06-01 shown comes from the skey built by MakeSKey.
        QCOMPARE(Rows(PriceListForBusiPartStatement(conditions), fields),
                 (QStringList{"B1|볼펜|-|최종단가|66|2024-06-01"}));
    }

    // For one item the list shows each partner's newest line. Partner b is added as '매입처' and
    // still appears, so the partner's kind does not filter the list. c's ruler line must stay out,
    // because only the pen is asked for.
    void anItemsListShowsEveryPartnerInTheRange()
    {
        const int a = Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"));
        const int b =
            Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("다라상회"), QStringLiteral("매입처"));
        const int c = Fixture::AddPartner(QStringLiteral("P03"), QStringLiteral("마바상사"));
        const int pen = AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"));
        const int ruler = AddItem(QStringLiteral("A1"), QStringLiteral("자"));
        AddTradeLine(10, a, pen, QStringLiteral("2024-01-10"), QStringLiteral("소매가"), Currency(100));
        AddTradeLine(10, a, pen, QStringLiteral("2024-01-10"), QStringLiteral("도매가"), Currency(95));
        AddTradeLine(20, b, pen, QStringLiteral("2024-02-10"), QStringLiteral("입고가"), Currency(70));
        AddTradeLine(10, c, pen, QStringLiteral("2024-03-10"), QStringLiteral("최종단가"), Currency(98));
        AddTradeLine(10, c, ruler, QStringLiteral("2024-03-10"), QStringLiteral("최종단가"), Currency(9));

        TPriceListForItemConditions conditions;
        conditions.Item = Item(pen);
        const QStringList fields{"alias", "shortname", "pricetype", "price", "transactdate"};
        // On one date the higher voucher id is the newer line.
        QCOMPARE(Rows(PriceListForItemStatement(conditions), fields),
                 (QStringList{"P01|가나상사|도매가|95|2024-01-10", "P02|다라상회|입고가|70|2024-02-10",
                              "P03|마바상사|최종단가|98|2024-03-10"}));
        // A partner range from P02 to P03 drops P01 by code, and the remaining rows keep their
        // newest prices.
        conditions.BusiPartFrom = Partner(b);
        conditions.BusiPartTo = Partner(c);
        QCOMPARE(Rows(PriceListForItemStatement(conditions), fields),
                 (QStringList{"P02|다라상회|입고가|70|2024-02-10", "P03|마바상사|최종단가|98|2024-03-10"}));
    }

    // Range labels join name, spec and short name with ', ' and put '부터' and '까지' between the
    // bounds, while ItemLabel leaves the short name out. Records with PKId 0 give the bracketed
    // all or none texts, and an open upper bound leaves a blank before '까지'.
    void labels()
    {
        TItemRecord pen;
        pen.PKId = 1;
        pen.ItemName = QStringLiteral("볼펜");
        pen.SubItemName = QStringLiteral("청색");
        pen.ShortName = QStringLiteral("0.5");
        TItemRecord none;
        QCOMPARE(ItemRangeLabel(none, none), QStringLiteral("(전체상품)"));
        QCOMPARE(ItemRangeLabel(pen, pen), QStringLiteral("볼펜, 청색, 0.5  부터  볼펜, 청색, 0.5  까지"));
        QCOMPARE(ItemRangeLabel(pen, none), QStringLiteral("볼펜, 청색, 0.5  부터    까지"));
        QCOMPARE(ItemLabel(none), QStringLiteral("(선택된 상품 없음)"));
        QCOMPARE(ItemLabel(pen), QStringLiteral("볼펜, 청색"));
        TBusiPartRecord partner;
        QCOMPARE(BusiPartLabel(partner), QStringLiteral("(선택된 업체 없음)"));
        QCOMPARE(BusiPartRangeLabel(partner, partner), QStringLiteral("(전체업체)"));
        partner.PKId = 4;
        partner.ShortName = QStringLiteral("가나상사");
        QCOMPARE(BusiPartLabel(partner), QStringLiteral("가나상사"));
        QCOMPARE(BusiPartRangeLabel(partner, partner), QStringLiteral("가나상사  부터  가나상사  까지"));
    }

    // Only the customer's lines of '매출' kind count, newest per item. The pen was sold twice on one
    // date, and the later voucher's 95 wins. The ruler's row is a second line on the first
    // voucher, with quantity 3 at 20, because its later purchase and the other partner's sale are
    // ignored.
    void theLastSaleOfEachItemSoldToTheCustomer()
    {
        const int customer = Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"));
        const int other = Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("다라상회"));
        const int pen = AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"), QStringLiteral("청색"));
        const int ruler = AddItem(QStringLiteral("A1"), QStringLiteral("자"));
        const int gone = AddItem(QStringLiteral("Z1"), QStringLiteral("지우개"));
        const int first = AddTradeLine(10, customer, pen, QStringLiteral("2024-01-10"),
                                       QStringLiteral("소매가"), Currency(100));
        AddTradeLine(10, customer, pen, QStringLiteral("2024-01-10"), QStringLiteral("도매가"), Currency(95));
        // Purchases and other customers' sales do not count.
        Fixture::AddLine(first, QStringLiteral("2024-01-10"), 2, ruler, QStringLiteral("매출"),
                         QStringLiteral("소매가"), Currency(3), Currency(20));
        AddTradeLine(20, customer, ruler, QStringLiteral("2024-05-10"), QStringLiteral("입고가"),
                     Currency(5));
        AddTradeLine(10, other, ruler, QStringLiteral("2024-05-10"), QStringLiteral("소매가"), Currency(21));
        AddTradeLine(10, customer, gone, QStringLiteral("2024-02-01"), QStringLiteral("소매가"), Currency(7));
        // Once the item row is deleted its sale still comes back, with the item's fields NULL and
        // printed as '-', so the statement does not need the item to exist.
        ExecQuery(QStringLiteral("delete from item where pkid=%1").arg(gone));

        QStringList rows = Rows(LastSaleOfItemsStatement(customer),
                                {"itemname", "subitemname", "transactdate", "price", "quantity"});
        // The test sorts the rows itself because it does not check the order of this statement's
        // rows.
        rows.sort();
        QCOMPARE(rows,
                 (QStringList{"-|-|2024-02-01|7|2", "볼펜|청색|2024-01-10|95|2", "자|-|2024-01-10|20|3"}));
        QCOMPARE(CustomerShortName(customer), QStringLiteral("가나상사"));
        // An unknown partner key gives a null QString rather than an error, and its sale list is
        // empty.
        QCOMPARE(CustomerShortName(9999), QString());
        QVERIFY(Rows(LastSaleOfItemsStatement(9999), {"itemid"}).isEmpty());
    }
};

QB_TEST_MAIN(TestPriceLists)
#include "tst_pricelists.moc"
