#include "TestSupport.h"
#include "data/Dbacc.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Returns the column names lowercased, so they match the lowercase names in the test rows.
// SQLite's table_info gives no rows for an unknown table, so a missing table yields an empty list.
QStringList Columns(const QString &table)
{
    QStringList names;
    auto query = OpenDataSet(QStringLiteral("pragma table_info(\"%1\")").arg(table));
    while (query->next())
        names << query->value(QStringLiteral("name")).toString().toLower();
    return names;
}

} // namespace

class TestTemplate : public QObject
{
    Q_OBJECT
private slots:
    // Each row names a table and its expected columns as one space-separated string. An empty
    // string splits into a single empty name, which the test skips, so such rows only check that
    // the table exists.
    void everyTableIsThere_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        const auto row = [](const char *table, const QString &columns) {
            QTest::newRow(table) << QString::fromLatin1(table) << columns.split(QLatin1Char(' '));
        };
        row("transactlog",
            "pkid entered transacttype amount busipartid inchargeid remark busipartname inchargename");
        row("sale", "transactid taxtype taxrate itemprice tax salecost discount cardfee totalprice taxbillno "
                    "invoiceno remark");
        row("purchase", "transactid taxtype taxrate itemprice tax purchasecost discount cardfee totalprice");
        row("inventorytrack",
            "pkid transactdate transactid itemno itemid invtype invtype2 pricetype quantityin "
            "quantityout unitprice supplyprice tax stockvalue skey inouttype stockvaluestate");
        row("prctable", "itemid busipartid pricetype price transactid itemno skey");
        row("receivepay", "transactid transactdate busipartid receivablec receivabled debtc debtd");
        row("receivepay2",
            "transactid transactdate accname reftype refid refalias refname dr cr bal description "
            "acctype paymentid");
        row("payment", "pkid transactid transactdate transacttype busipartid amount refid refid2 opposite");
        row("note",
            "pkid notenumber publisher publishdate payer paydate amount linkedbankbookid owned "
            "selfpublished expired cleared dishonored discounted receivefromid receivefrom receivedate "
            "transfertoid transferto transferdate");
        row("inout", "pkid transactid transactdate inoutaccountid amount reftype refid refalias refname");
        row("busipart",
            "pkid alias shortname legalname ownername partnerroll orn businesstype businessitem "
            "zipcode address1 address2 phonenumber faxnumber emailaddress homepageaddress incharge "
            "creditlimit totalcredit totaldebt credittransfer lasttransact inchargeid barcode");
        row("item",
            "pkid alias itemname subitemname shortname stockunit purchaseprice wholesaleprice retailprice "
            "optimalstock includetax instock autoasm barcode");
        row("itemasm", "itemid asmitemno asmitemid asmqty");
        row("employee",
            "pkid alias fullname divisionname ssn address1 address2 zipcode homephone cellphone hiredate");
        row("bankbook", "pkid alias bankname accountnumber accountbalance url");
        row("creditcard", "pkid alias name feerate");
        row("inoutaccount", "pkid alias groupname name inouttype acct reftype sysrec");
        row("assemblyitem", "asmno itemno itemid qty");
        row("invadjust", "transactdate");
        row("quote", "quoteno entered customerid amount");
        row("quoteitem", "itemid");
        row("quoteref", "");
        row("taxbill", "pkid");
        row("userinfo", "legalname");
        row("chmod", "empid");
        row("option", "name valuei values");
        row("ver", "dbversion dbkey");
        row("trstype", "trstype trstypename");
        row("saletype", "saletype stockfactor pricefactor");
        row("purchasetype", "purchasetype stockfactor pricefactor");
        row("pricesearcheach", "");
        row("saleitem", "");
        row("purchaseitem", "");
        row("stockvalue", "");
    }
    void everyTableIsThere()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        TTestCompany company;
        const QStringList present = Columns(table);
        // Every existing table has at least one column, so an empty list can only mean the table
        // is absent.
        QVERIFY2(!present.isEmpty(), qPrintable(table + QStringLiteral(" is missing")));
        for (const QString &column : columns) {
            if (!column.isEmpty())
                QVERIFY2(present.contains(column), qPrintable(table + QLatin1Char('.') + column));
        }
    }

    void columnsAreTypedForSqlite()
    {
        // Text compares without regard to case, and no NUMERIC column turns a/b into integer division.
        TTestCompany company;
        // LIKE ignores ASCII case in SQLite, so this leaves out SQLite's internal tables such as
        // sqlite_sequence.
        auto tables = OpenDataSet(QStringLiteral("select name, sql from sqlite_master where type = 'table' "
                                                 "and name not like 'sqlite%'"));
        int checked = 0;
        while (tables->next()) {
            const QString table = tables->value(0).toString();
            auto info = OpenDataSet(QStringLiteral("pragma table_info(\"%1\")").arg(table));
            while (info->next()) {
                const QString type = info->value(QStringLiteral("type")).toString().toUpper();
                // Only these three declared types pass. A NUMERIC or untyped column would get a
                // different affinity.
                QVERIFY2(type == QLatin1String("TEXT") || type == QLatin1String("REAL") ||
                             type == QLatin1String("INTEGER"),
                         qPrintable(table + QLatin1Char('.') + info->value(1).toString() + QLatin1Char(' ') +
                                    type));
                ++checked;
            }
            QString sql = tables->value(1).toString();
            // Comments are stripped first so that a TEXT written inside one is not counted.
            sql.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
            // Every TEXT word must be followed by COLLATE NOCASE. For example, 'a TEXT COLLATE
            // NOCASE, b TEXT' counts 2 against 1 and fails. The chmod table is exempt.
            const int textColumns = int(sql.count(
                QRegularExpression(QStringLiteral("\\bTEXT\\b"), QRegularExpression::CaseInsensitiveOption)));
            const int nocase = int(sql.count(QRegularExpression(QStringLiteral("\\bTEXT COLLATE NOCASE\\b"),
                                                                QRegularExpression::CaseInsensitiveOption)));
            QVERIFY2(textColumns == nocase || table == QLatin1String("chmod"), qPrintable(table));
        }
        // Keeps the type check from passing on an empty schema where no column was looked at.
        QVERIFY(checked > 300);
        // Two literals compare with the BINARY collation, so this counts 0. The next two lines
        // show that a column's NOCASE collation makes 'AB01' equal 'ab01'.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart where 'ABC' = 'abc'")), 0);
        ExecQuery(QStringLiteral("insert into busipart (alias, shortname) values ('AB01', '가나')"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart where alias = 'ab01'")), 1);
        ExecQuery(QStringLiteral("insert into transactlog (amount) values (7)"));
        // amount has REAL affinity, so 7 is stored as 7.0 and 7.0 / 2 gives 3.5. Under NUMERIC
        // affinity it would stay the integer 7, and 7 / 2 would give 3.
        QCOMPARE(QueryString(QStringLiteral("select amount / 2 from transactlog")), QStringLiteral("3.5"));
    }

    void templateRows()
    {
        TTestCompany company;
        QCOMPARE(QueryString(QStringLiteral("select dbversion from [ver]")), QStringLiteral("4.0.14.147"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [ver]")), 1);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from saletype")), 6);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from purchasetype")), 6);
        // Packs both factors of the row into one number, so a single comparison checks them
        // together.
        QCOMPARE(QueryInteger(QStringLiteral("select stockfactor * 10 + pricefactor from saletype "
                                             "where saletype = '환입'")),
                 9);
        QCOMPARE(QueryString(QStringLiteral("select trstypename from trstype where trstype = 10")),
                 QStringLiteral("상품판매(매출)"));
        QCOMPARE(QueryInteger(
                     QStringLiteral("select acct from inoutaccount where alias = 'SYS1001' and sysrec = 1")),
                 2);
        // The option table holds no rows.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option]")), 0);
        // One right column per function code, and the administrator flag.
        const QStringList rights =
            Columns(QStringLiteral("chmod")).filter(QRegularExpression(QStringLiteral("^f\\d+$")));
        // Only names of the form f followed by digits are counted, so admin and other columns stay
        // out of this total.
        QCOMPARE(rights.size(), 86);
        QVERIFY(Columns(QStringLiteral("chmod")).contains(QStringLiteral("admin")));
    }

    void keysAreNeverReused()
    {
        TTestCompany company;
        // With transactlog starting empty, these inserts get pkid 1 and 2. After 2 is deleted, the
        // next insert gets 3 only if the key keeps a high-water mark, as AUTOINCREMENT does; a
        // plain rowid would hand out 2 again.
        ExecQuery(QStringLiteral("insert into transactlog (entered) values ('2026-01-01')"));
        ExecQuery(QStringLiteral("insert into transactlog (entered) values ('2026-01-02')"));
        ExecQuery(QStringLiteral("delete from transactlog where pkid = 2"));
        ExecQuery(QStringLiteral("insert into transactlog (entered) values ('2026-01-03')"));
        QCOMPARE(QueryInteger(QStringLiteral("select max(pkid) from transactlog")), 3);
    }

    void costingQueriesUseIndexes()
    {
        TTestCompany company;
        // Column 3 of the EXPLAIN QUERY PLAN output is the detail text. The details of all steps
        // are joined, so an index search in any step satisfies the check.
        auto plan =
            OpenDataSet(QStringLiteral("explain query plan select sum(stockvalue) from inventorytrack "
                                       "where itemid = 1 and skey < 'x'"));
        QString detail;
        while (plan->next())
            detail += plan->value(3).toString();
        QVERIFY2(detail.contains(QStringLiteral("USING INDEX")), qPrintable(detail));
    }
};

QB_TEST_MAIN(TestTemplate)
#include "tst_template.moc"
