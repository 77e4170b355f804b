/*
 * Tests the item master service. SaveItem writes a TItemFields to a new or the current row of a
 * TRecordSet, and can rename every row of an article. DeleteItemRecord removes an item together
 * with its opening stock. ReadNumber parses numeric text. The name-list, duplicate, delete-message
 * and VAT-name helpers feed the item checks. Rows are inserted straight into the item table, and
 * Names reads itemname for the whole table in pkid order, so a rename is checked beyond the loaded
 * rows. FieldsOf copies the current row into a TItemFields, so a save changes only the field the
 * test overwrites.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/Items.h"
#include "masters/services/RecordSet.h"

namespace {

// Inserts an item with an empty shortname and returns its pkid. Rows sharing an itemname are the
// products of one article, told apart by subitemname.
int AddProduct(const QString &alias, const QString &name, const QString &spec)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into item (alias, itemname, subitemname, shortname) "
                              "values (:alias:, :name:, :spec:, '')"));
    st.SetString(QStringLiteral(":alias:"), alias);
    st.SetString(QStringLiteral(":name:"), name);
    st.SetString(QStringLiteral(":spec:"), spec);
    return int(ExecInsert(st.GetText()));
}

QStringList Names()
{
    QStringList names;
    const auto query = OpenDataSet(QStringLiteral("select itemname from item order by pkid"));
    while (NextRow(*query))
        names << query->value(0).toString();
    return names;
}

TItemFields FieldsOf(const TRecordSet &records)
{
    TItemFields fields;
    fields.Alias = records.Text(QStringLiteral("alias"));
    fields.ItemName = records.Text(QStringLiteral("itemname"));
    fields.SubItemName = records.Text(QStringLiteral("subitemname"));
    fields.ShortName = records.Text(QStringLiteral("shortname"));
    fields.IncludeTax = records.Value(QStringLiteral("includetax")).toInt();
    return fields;
}

} // namespace

class TestItemRecords : public QObject
{
    Q_OBJECT
private slots:
    void deletingRemovesTheOpeningStockOnly()
    {
        TTestCompany company;
        const int ball = Fixture::AddItem(QStringLiteral("I01"), QStringLiteral("볼펜"));
        const int pencil = Fixture::AddItem(QStringLiteral("I02"), QStringLiteral("연필"));
        // The transactid -1 lines are the opening stock, which the delete must take with the item.
        // The voucher line and the itemasm row that names the ball as asmitemid must stay.
        Fixture::AddLine(-1, QStringLiteral("2024-01-01"), 1, ball, QStringLiteral("이월"),
                         QStringLiteral("입고가"), Currency(10), Currency(100));
        Fixture::AddLine(-1, QStringLiteral("2024-01-01"), 2, pencil, QStringLiteral("이월"),
                         QStringLiteral("입고가"), Currency(5), Currency(50));
        const int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-02-01"), 0, Currency(200));
        Fixture::AddLine(voucher, QStringLiteral("2024-02-01"), 1, ball, QStringLiteral("매출"),
                         QStringLiteral("매출"), Currency(2), Currency(100));
        ExecQuery(
            QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values (%1, 1, %2, 1)")
                .arg(pencil)
                .arg(ball));
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        QVERIFY(records.LocateKey(ball));
        // After the delete the set moves to the remaining row, so Key() is the pencil's pkid.
        DeleteItemRecord(records);

        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from item")), 1);
        QCOMPARE(records.Key(), qint64(pencil));
        QCOMPARE(QueryInteger(QStringLiteral(
                                  "select count(*) from inventorytrack where transactid = -1 and itemid = %1")
                                  .arg(ball)),
                 0);
        QCOMPARE(QueryInteger(QStringLiteral(
                                  "select count(*) from inventorytrack where transactid = -1 and itemid = %1")
                                  .arg(pencil)),
                 1);
        QCOMPARE(Fixture::CountWhere(QStringLiteral("inventorytrack"), QStringLiteral("transactid"), voucher),
                 1);
        QCOMPARE(Fixture::CountWhere(QStringLiteral("itemasm"), QStringLiteral("asmitemid"), ball), 1);
    }

    void renamingAnArticleReachesEveryRowOfTheDatabase()
    {
        TTestCompany company;
        const int first = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("적색"));
        AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("청색"));
        AddProduct(QStringLiteral("A02"), QStringLiteral("볼펜심"), QString());
        AddProduct(QStringLiteral("A03"), QStringLiteral("BALL"), QString());
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        // The caller's list shows only two of the article's products.
        QVERIFY(records.SetFilter(QStringLiteral("subitemname <> '청색'")));
        QVERIFY(records.LocateKey(first));

        TItemFields fields = FieldsOf(records);
        fields.ItemName = QStringLiteral("젤펜");
        // The fourth argument is the old article name. Every row whose itemname equals it is
        // renamed, including the row the filter hides. "볼펜심" and "BALL" are not renamed.
        SaveItem(records, false, fields, QStringLiteral("볼펜"));
        QCOMPARE(Names(), (QStringList{"젤펜", "젤펜", "젤펜", "볼펜심", "BALL"}));
        // The loaded rows show the new name too.
        QCOMPARE(records.AllValues(QStringLiteral("itemname")), Names());
    }

    void withoutTheRenameOnlyTheRowChanges()
    {
        TTestCompany company;
        const int first = AddProduct(QStringLiteral("A01"), QStringLiteral("ball"), QStringLiteral("흑색"));
        AddProduct(QStringLiteral("A01"), QStringLiteral("ball"), QStringLiteral("적색"));
        AddProduct(QStringLiteral("A03"), QStringLiteral("BALL"), QString());
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        QVERIFY(records.LocateKey(first));
        TItemFields fields = FieldsOf(records);
        fields.ItemName = QStringLiteral("pen");
        // Without the old name only the current row changes, even though its sibling has the same
        // itemname.
        SaveItem(records, false, fields);
        QCOMPARE(Names(), (QStringList{"pen", "ball", "BALL"}));
        // Only the exact name is the article: another letter case is another one.
        QVERIFY(records.LocateKey(first + 1));
        fields = FieldsOf(records);
        fields.ItemName = QStringLiteral("Ball");
        // Only row first+1 is renamed. Row first is now "pen", and "BALL" differs from "ball" in
        // case.
        SaveItem(records, false, fields, QStringLiteral("ball"));
        QCOMPARE(Names(), (QStringList{"pen", "Ball", "BALL"}));
    }

    void aFailedRenameWritesNothing()
    {
        TTestCompany company;
        const int first = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        const int second = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("적색"));
        // The trigger aborts the update of the second row only, so the rename fails partway
        // through the article.
        ExecQuery(QStringLiteral("create trigger refuse before update of itemname on item when old.pkid = %1 "
                                 "begin select raise(abort, 'refused'); end")
                      .arg(second));
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        QVERIFY(records.LocateKey(first));
        TItemFields fields = FieldsOf(records);
        fields.ItemName = QStringLiteral("젤펜");
        // After the exception both rows keep the old name, and the set's current value is
        // unchanged, so the row save and the rename are all-or-nothing.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveItem(records, false, fields, QStringLiteral("볼펜")));
        QCOMPARE(Names(), (QStringList{"볼펜", "볼펜"}));
        QCOMPARE(records.Text(QStringLiteral("itemname")), QStringLiteral("볼펜"));
    }

    void numbersAsTheFieldsHoldThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored");
        // Text with thousands separators is stored as its value. Letters and empty text are stored
        // as 0.
        QTest::newRow("whole") << "1500" << 1500.0;
        QTest::newRow("separators") << "12,000" << 12000.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void numbersAsTheFieldsHoldThem()
    {
        QFETCH(QString, text);
        QFETCH(double, stored);
        TTestCompany company;
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        TItemFields fields;
        fields.Alias = QStringLiteral("N01");
        fields.ItemName = QStringLiteral("공책");
        fields.PurchasePriceText = text;
        fields.WholesalePriceText = text;
        fields.RetailPriceText = text;
        fields.OptimalStockText = text;
        // The same text goes into all four numeric fields. The row then holds DefaultIncludeTax
        // and an empty barcode.
        const qint64 key = SaveItem(records, true, fields);
        const auto query = OpenDataSet(SqlWithId(
            QStringLiteral(
                "select purchaseprice, wholesaleprice, retailprice, optimalstock, includetax, barcode "
                "from item where pkid = :id:"),
            key));
        QVERIFY(NextRow(*query));
        for (int column = 0; column < 4; ++column)
            QCOMPARE(query->value(column).toDouble(), stored);
        QCOMPARE(query->value(4).toInt(), DefaultIncludeTax);
        QCOMPARE(query->value(5).toString(), QString());
    }

    void readingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // Surrounding spaces and commas are accepted. Empty text, partly numeric text, "inf" and a
        // value as large as 100,000,000,000 return false with 0 as the output.
        QTest::newRow("decimal") << " 12.5 " << true << 12.5;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("separators") << "1,000" << true << 1000.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("infinite") << "inf" << false << 0.0;
        QTest::newRow("beyond the limit") << "100,000,000,000" << false << 0.0;
    }

    void readingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        // read starts at -1, so each false case also shows that ReadNumber writes 0 to it.
        double read = -1;
        QCOMPARE(ReadNumber(text, read), number);
        QCOMPARE(read, value);
    }

    void theWarningLists()
    {
        TTestCompany company;
        const int black = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("적색"));
        AddProduct(QStringLiteral("A02"), QStringLiteral("연필"), QStringLiteral("HB"));
        AddProduct(QString(), QStringLiteral("지우개"), QStringLiteral("대"));
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        QVERIFY(records.LocateKey(black));
        // The set is positioned on the black pen. Edit and NewSpec list the other articles and
        // leave out the current one, while NewArticle lists all of them. Each name appears once,
        // in sorted order.
        QCOMPARE(ArticleNameList(records, TItemMode::Edit), (QStringList{"연필", "지우개"}));
        QCOMPARE(ArticleNameList(records, TItemMode::NewSpec), (QStringList{"연필", "지우개"}));
        QCOMPARE(ArticleNameList(records, TItemMode::NewArticle), (QStringList{"볼펜", "연필", "지우개"}));
        // Edit lists the current article's other specs only. NewSpec also includes the current
        // spec.
        QCOMPARE(SubItemNameList(records, TItemMode::Edit), QStringList{"적색"});
        QCOMPARE(SubItemNameList(records, TItemMode::NewSpec), (QStringList{"적색", "흑색"}));
        QCOMPARE(SubItemNameList(records, TItemMode::NewArticle), QStringList{"대"});
        // ListHolds matches without regard to letter case.
        QVERIFY(ListHolds(QStringList{"Ball"}, QStringLiteral("BALL")));
    }

    void theDuplicateTestComparesAllThreeNames()
    {
        TTestCompany company;
        const int black = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        ExecQuery(QStringLiteral(
            "insert into item (itemname, subitemname) values ('연필', 'HB')")); // shortname null
        QVERIFY(ItemNameTaken(QStringLiteral("볼펜"), QStringLiteral("흑색"), QString(), 0));
        // The last argument is a pkid to skip, so an item does not clash with itself. The test
        // passes 0 to skip no row.
        QVERIFY(!ItemNameTaken(QStringLiteral("볼펜"), QStringLiteral("흑색"), QString(), black));
        QVERIFY(!ItemNameTaken(QStringLiteral("볼펜"), QStringLiteral("적색"), QString(), 0));
        QVERIFY(ItemNameTaken(QStringLiteral("연필"), QStringLiteral("HB"), QString(), 0));
    }

    void theDeleteWarningNamesTheItem()
    {
        // The alias is shown in parentheses, followed by name and spec. Each part is followed by a
        // space, so the empty shortname leaves a single space before the rest of the text.
        QCOMPARE(ItemDeleteMessage(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"),
                                   QString()),
                 QStringLiteral(
                     "상품 (A01) 볼펜 흑색 을(를) 삭제합니다.\n거래가 있는 상품을 삭제하면, 이전 거래에 "
                     "영향을 미칠 수 있습니다.\n\n정말 삭제하시겠습니까?"));
    }

    void vatNames()
    {
        // Codes 0 to 2 have names. 3 and -1 give an empty string.
        QCOMPARE(IncludeTaxName(0), QStringLiteral("부가세별도"));
        QCOMPARE(IncludeTaxName(1), QStringLiteral("부가세포함"));
        QCOMPARE(IncludeTaxName(2), QStringLiteral("부가세없음"));
        QCOMPARE(IncludeTaxName(3), QString());
        QCOMPARE(IncludeTaxName(-1), QString());
    }
};

QB_TEST_MAIN(TestItemRecords)
#include "tst_itemrecords.moc"
