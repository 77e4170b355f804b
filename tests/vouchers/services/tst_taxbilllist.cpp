/*
 * Checks the tax bill list. LoadTaxBillList reads the stored bills of a date range from the
 * company database, optionally only those of one customer. TaxBillListText turns one field of a
 * row into the text a list column shows. SortTaxBillList reorders loaded rows by a field named at
 * run time. Bills are stored through the fixtures for the loading tests, while the text and sort
 * tests build rows in memory and never touch the database. A filter whose customer is 0 lists the
 * bills of every customer.
 */
#include "CompanyTestCase.h"
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "vouchers/services/TaxBillList.h"
#include "vouchers/services/TaxBills.h"

using namespace Fixture;

namespace {

// Builds an in-memory row whose tax is a tenth of its supply and whose total is their sum; supply
// 500 gives tax 50 and total 550. Only the number, date, name and amounts are set.
TTaxBillListRow Row(const QString &number, const QString &published, double supply, const QString &name = {})
{
    TTaxBillListRow row;
    row.TaxBillNo = number;
    row.Published = published;
    row.RName = name;
    row.SupplyPrice = Currency::fromDouble(supply);
    row.Tax = Currency::fromDouble(supply / 10);
    row.TotalPrice = row.SupplyPrice + row.Tax;
    return row;
}

// Reduces rows to their numbers in the order given, so one comparison checks both which bills were
// listed and in what order.
QStringList Numbers(const QList<TTaxBillListRow> &rows)
{
    QStringList numbers;
    for (const TTaxBillListRow &row : rows)
        numbers << row.TaxBillNo;
    return numbers;
}

TTaxBillListFilter Filter(const QDate &from, const QDate &to, int customerId = 0)
{
    TTaxBillListFilter filter;
    filter.DateFrom = from;
    filter.DateTo = to;
    filter.CustomerId = customerId;
    return filter;
}

} // namespace

class TestTaxBillList : public TCompanyTestCase
{
    Q_OBJECT

private slots:
    void listsTheBillsOfThePeriodByDateAndNumber()
    {
        const int first = AddPartner(QStringLiteral("C1"), QStringLiteral("가나상사"));
        const int second = AddPartner(QStringLiteral("C2"), QStringLiteral("다라상사"));
        // Five bills straddle March: one on the day before it, one on the day after it, and two on
        // its first day stored out of number order. The expected order therefore shows the date
        // deciding first and the number second.
        StoreTaxBill(QStringLiteral("2006-02-0009"), QStringLiteral("2006-02-28"), first, 100);
        StoreTaxBill(QStringLiteral("2006-03-0002"), QStringLiteral("2006-03-31"), first, 200);
        StoreTaxBill(QStringLiteral("2006-03-0003"), QStringLiteral("2006-03-01"), second, 300);
        StoreTaxBill(QStringLiteral("2006-03-0001"), QStringLiteral("2006-03-01"), first, 400);
        StoreTaxBill(QStringLiteral("2006-04-0001"), QStringLiteral("2006-04-01"), second, 500);

        const QDate from(2006, 3, 1);
        const QDate to(2006, 3, 31);
        // Both ends of the month belong to it; the days around it do not.
        QCOMPARE(Numbers(LoadTaxBillList(Filter(from, to))),
                 (QStringList{"2006-03-0001", "2006-03-0003", "2006-03-0002"}));
        // With a customer set, only that customer's bills remain, still in date and number order.
        QCOMPARE(Numbers(LoadTaxBillList(Filter(from, to, first))),
                 (QStringList{"2006-03-0001", "2006-03-0002"}));
        QCOMPARE(Numbers(LoadTaxBillList(Filter(from, to, second))), QStringList{"2006-03-0003"});
        // A range holding no bill gives an empty list rather than an error.
        QVERIFY(LoadTaxBillList(Filter(QDate(2006, 5, 1), QDate(2006, 5, 31))).isEmpty());

        // The one-day range of March 1 with the second customer leaves only 2006-03-0003. If it
        // were missing, value(0) would give a default row, so the comparisons below would fail
        // rather than crash.
        const TTaxBillListRow row = LoadTaxBillList(Filter(from, from, second)).value(0);
        QCOMPARE(row.CustomerId, second);
        // The name is the first partner's although the bill belongs to the second, so the listed
        // name is not taken from the customer the bill points to.
        QCOMPARE(row.RName, QStringLiteral("가나상사"));
        // A supply of 300 reads back with a tenth, 30, as tax and 330 as total.
        QCOMPARE(row.SupplyPrice, Currency(300));
        QCOMPARE(row.Tax, Currency(30));
        QCOMPARE(row.TotalPrice, Currency(330));
    }

    void longTextsAreCutToWholeCharacters()
    {
        // Twenty syllables take forty bytes of the thirty the list keeps: fifteen remain, none halved.
        const QString longName = QString(20, QChar(0xAC00));
        // Customer 0 and a supply of 1 are used because only the name matters here; the rising
        // dates fix the row order checked below.
        StoreTaxBill(QStringLiteral("2006-03-0001"), QStringLiteral("2006-03-02"), 0, 1, longName);
        // One single-byte letter plus fifteen two-byte characters make 31 bytes. The last
        // character would be halved at 30, so it is dropped, leaving 29 bytes.
        StoreTaxBill(QStringLiteral("2006-03-0002"), QStringLiteral("2006-03-03"), 0, 1,
                     QStringLiteral("A") + QString(15, QChar(0xAC00)));
        // Single-byte text is cut at exactly thirty characters.
        StoreTaxBill(QStringLiteral("2006-03-0003"), QStringLiteral("2006-03-04"), 0, 1, QString(35, 'x'));
        const QList<TTaxBillListRow> rows = LoadTaxBillList(Filter(QDate(2006, 3, 1), QDate(2006, 3, 31)));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).RName, QString(15, QChar(0xAC00)));
        QCOMPARE(rows.at(1).RName, QStringLiteral("A") + QString(14, QChar(0xAC00)));
        QCOMPARE(rows.at(2).RName, QString(30, 'x'));
    }

    void aFailedReadRaises()
    {
        // Renaming the table makes the list's query fail, and the failure must surface as
        // EDatabaseError rather than as an empty list.
        ExecQuery(QStringLiteral("alter table taxbill rename to taxbill_gone"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 LoadTaxBillList(Filter(QDate(2006, 3, 1), QDate(2006, 3, 31))));
    }

    // Field names match without regard to case. Amounts are written whole, rounded and with
    // thousands separators, so 123456.7 becomes 123,457. A field with no list text gives an empty
    // string, even one the row holds, such as rorn.
    void texts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << "taxbillno"
                                << "2006-03-0007";
        QTest::newRow("date") << "published"
                              << "2006-03-02";
        QTest::newRow("name") << "rname"
                              << "가나상사";
        QTest::newRow("supply") << "supplyprice"
                                << "1,234,567";
        QTest::newRow("tax") << "tax"
                             << "123,457";
        QTest::newRow("total, any case") << "TotalPrice"
                                         << "1,358,024";
        QTest::newRow("another field") << "rorn"
                                       << "";
        QTest::newRow("unknown") << "remark"
                                 << "";
    }

    void texts()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TTaxBillListRow row;
        row.TaxBillNo = QStringLiteral("2006-03-0007");
        row.Published = QStringLiteral("2006-03-02");
        row.RName = QStringLiteral("가나상사");
        row.ROrn = QStringLiteral("123-45-67890");
        row.SupplyPrice = Currency(1234567);
        // The fractional tax and total exercise the rounding to whole numbers in the text.
        row.Tax = Currency::fromDouble(123456.7);
        row.TotalPrice = Currency::fromDouble(1358023.7);
        QCOMPARE(TaxBillListText(row, field), text);
    }

    void sorting_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("numbers");
        // Equal amounts follow the issue date, then the number; descending turns the whole order over.
        QTest::newRow("supply up") << "supplyprice" << true
                                   << QStringList{"2006-03-0004", "2006-03-0002", "2006-03-0003",
                                                  "2006-03-0001", "2006-03-0010"};
        QTest::newRow("supply down") << "SupplyPrice" << false
                                     << QStringList{"2006-03-0010", "2006-03-0001", "2006-03-0003",
                                                    "2006-03-0002", "2006-03-0004"};
        // The numbers are zero-padded, so their text order is also their numeric order.
        QTest::newRow("number down") << "taxbillno" << false
                                     << QStringList{"2006-03-0010", "2006-03-0004", "2006-03-0003",
                                                    "2006-03-0002", "2006-03-0001"};
        QTest::newRow("total up") << "totalprice" << true
                                  << QStringList{"2006-03-0004", "2006-03-0002", "2006-03-0003",
                                                 "2006-03-0001", "2006-03-0010"};
        // Two bills share March 2 and two share March 9; within each day the number decides.
        QTest::newRow("date up") << "published" << true
                                 << QStringList{"2006-03-0002", "2006-03-0003", "2006-03-0001",
                                                "2006-03-0004", "2006-03-0010"};
        // The Latin names B and Z sort before the others, and the two equal names fall back to
        // date, then number.
        QTest::newRow("name up") << "rname" << true
                                 << QStringList{"2006-03-0004", "2006-03-0010", "2006-03-0001",
                                                "2006-03-0002", "2006-03-0003"};
    }

    void sorting()
    {
        QFETCH(QString, field);
        QFETCH(bool, ascending);
        QFETCH(QStringList, numbers);
        // The rows are given out of every order. Two of them, 0003 and 0002, share date, amount
        // and name, so only the tie rule can order them.
        QList<TTaxBillListRow> rows = {
            Row(QStringLiteral("2006-03-0001"), QStringLiteral("2006-03-05"), 1000, QStringLiteral("나")),
            Row(QStringLiteral("2006-03-0003"), QStringLiteral("2006-03-02"), 500, QStringLiteral("다")),
            Row(QStringLiteral("2006-03-0002"), QStringLiteral("2006-03-02"), 500, QStringLiteral("다")),
            Row(QStringLiteral("2006-03-0010"), QStringLiteral("2006-03-09"), 90000, QStringLiteral("Z")),
            Row(QStringLiteral("2006-03-0004"), QStringLiteral("2006-03-09"), 9, QStringLiteral("B")),
        };
        // Numbers are compared as numbers, not as their texts ("9" before "500").
        SortTaxBillList(rows, field, ascending);
        QCOMPARE(Numbers(rows), numbers);
    }
};

QB_TEST_MAIN(TestTaxBillList)
#include "tst_taxbilllist.moc"
