/*
 * Checks the tax bill service against the company database. NextTaxBillNo gives the next free
 * number of a month, and TaxBillBlankCount gives a supply amount's blank count, which is ten less
 * the length of its written form. SaveTaxBill, LoadTaxBill and DeleteTaxBill handle whole bills
 * together with the sales linked to them. A sale points to a bill through its taxbillno column,
 * which holds the bill's pkid, or 0 for none. SaveTaxBill fills in the caller's PKId and number
 * and takes a list of ticked sales, which a composed bill links exactly and a direct bill leaves
 * unlinked. The failure tests plant triggers that abort a statement partway, then check that
 * nothing of the save or delete remains.
 */
#include "CompanyTestCase.h"
#include "TaxBillFixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "vouchers/services/TaxBills.h"

#include <QRegularExpression>

using namespace Fixture;

namespace {

// Puts a bare row holding only a number into the table, bypassing SaveTaxBill so that numbers the
// service would never make can be stored. The date is the number's first seven characters plus
// -01, so 2006-03-0007 is dated 2006-03-01.
void StoreNumber(const QString &number)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into taxbill (taxbillno, published) values (:no:, :published:)"));
    st.SetString(QStringLiteral(":no:"), number);
    st.SetString(QStringLiteral(":published:"), number.left(7) + QStringLiteral("-01"));
    ExecQuery(st.GetText());
}

int AddSale(const QString &date, int taxBillId = 0)
{
    // Each sale is a voucher of its own. The sale row's taxbillno takes a bill's pkid, so 0 leaves
    // the sale unlinked and an id links it from the start.
    const int id = AddVoucher(10, date, 0, C(0));
    ExecQuery(
        QStringLiteral("insert into sale (transactid, taxtype, taxrate, taxbillno) values (%1, 1, 10, %2)")
            .arg(id)
            .arg(taxBillId));
    return id;
}

// A bill with every field set to something of its own.
TTaxBill FullBill(int pubType)
{
    TTaxBill bill;
    bill.TaxBillNo = QStringLiteral("2006-03-0042");
    bill.Published = QStringLiteral("2006-03-15");
    bill.PubType = pubType;
    bill.PaymentType = 1;
    // Only a composed bill gets item type 1 and every other bill gets -1, matching what
    // directSaveFreesItsSales sets when it switches a bill to direct.
    bill.ItemType = pubType == TaxBillComposed ? 1 : -1;
    bill.CustomerId = 77;
    bill.SaleDate1 = QStringLiteral("2006-03-01");
    bill.SaleDate2 = QStringLiteral("2006-03-31");
    bill.TaxType1 = 0;
    bill.TaxType2 = 1;
    bill.ROrn = QStringLiteral("123-45-67890");
    bill.RName = QStringLiteral("가나상사");
    bill.ROwner = QStringLiteral("홍길동");
    bill.RAddress1 = QStringLiteral("서울시 중구");
    // The address holds a placeholder token and the remark holds quotes. A save that substituted
    // tokens in text or quoted it badly would alter them, and the round trip would show it.
    bill.RAddress2 = QStringLiteral("1층 ':pkid:'");
    bill.RBusinessType = QStringLiteral("도소매");
    bill.RBusinessItem = QStringLiteral("문구");
    bill.PubYear = QStringLiteral("06");
    bill.PubMonth = QStringLiteral("03");
    bill.PubDate = QStringLiteral("15");
    bill.SupplyPrice = C(1234567);
    bill.Tax = C(123456.5);
    bill.TotalPrice = C(1358023.5);
    // Computed rather than typed, so it always agrees with the supply: 1234567 gives 3.
    bill.NumberOfBlank = TaxBillBlankCount(bill.SupplyPrice);
    bill.Remark = QStringLiteral("비고 ''");
    for (int line = 0; line < 4; ++line) {
        TTaxBillLine &l = bill.Lines[line];
        l.Month = QStringLiteral("0%1").arg(line + 1);
        l.Date = QStringLiteral("1%1").arg(line);
        l.Name = QStringLiteral("품목%1||규격%1").arg(line);
        l.Quantity = QString::number(line + 2);
        l.UnitPrice = QString::number(1000 * (line + 1));
        l.Price = QString::number(2000 * (line + 1));
        l.Tax = QString::number(200 * (line + 1));
    }
    return bill;
}

// Flattens a bill into strings in a fixed order, so two bills compare field by field in one
// QCOMPARE. PKId is left out, so a bill compares equal to a copy taken before it was saved.
QStringList Fields(const TTaxBill &b)
{
    QStringList f = {b.TaxBillNo,
                     b.Published,
                     QString::number(b.PubType),
                     QString::number(b.PaymentType),
                     QString::number(b.ItemType),
                     QString::number(b.CustomerId),
                     b.SaleDate1,
                     b.SaleDate2,
                     QString::number(b.TaxType1),
                     QString::number(b.TaxType2),
                     b.ROrn,
                     b.RName,
                     b.ROwner,
                     b.RAddress1,
                     b.RAddress2,
                     b.RBusinessType,
                     b.RBusinessItem,
                     b.PubYear,
                     b.PubMonth,
                     b.PubDate,
                     b.NumberOfBlank,
                     b.SupplyPrice.toString(),
                     b.Tax.toString(),
                     b.TotalPrice.toString(),
                     b.Remark};
    for (const TTaxBillLine &l : b.Lines)
        f << l.Month << l.Date << l.Name << l.Quantity << l.UnitPrice << l.Price << l.Tax;
    return f;
}

} // namespace

class TestTaxBills : public TCompanyTestCase
{
    Q_OBJECT

private slots:
    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected"); // empty: the month is used up

        // Holds serials from other months of the same year and from the same month of another
        // year, so only the prefix's exact month may count.
        const QStringList mixed = {QStringLiteral("2006-03-0007"), QStringLiteral("2006-03-0012"),
                                   QStringLiteral("2006-04-0050"), QStringLiteral("2006-02-0099"),
                                   QStringLiteral("2005-03-0500")};
        QTest::newRow("empty table") << QStringList() << QStringLiteral("2006-03")
                                     << QStringLiteral("2006-03-0001");
        QTest::newRow("gaps: highest plus one")
            << mixed << QStringLiteral("2006-03") << QStringLiteral("2006-03-0013");
        QTest::newRow("a month of its own")
            << mixed << QStringLiteral("2006-04") << QStringLiteral("2006-04-0051");
        QTest::newRow("the next month restarts")
            << mixed << QStringLiteral("2006-05") << QStringLiteral("2006-05-0001");
        // Only four-digit serials count. 00A9, abcd, the two-digit 12 and the space-led 999 are
        // all ignored, which leaves 0007 as the highest.
        QTest::newRow("non-digit serials are passed over")
            << QStringList{QStringLiteral("2006-03-0007"), QStringLiteral("2006-03-00A9"),
                           QStringLiteral("2006-03-abcd"), QStringLiteral("2006-03-12"),
                           QStringLiteral("2006-03- 999")}
            << QStringLiteral("2006-03") << QStringLiteral("2006-03-0008");
        QTest::newRow("only non-digit serials")
            << QStringList{QStringLiteral("2006-03-XXXX"), QStringLiteral("2006-03-")}
            << QStringLiteral("2006-03") << QStringLiteral("2006-03-0001");
        // The lowest serial handed out is 0001, even when 0000 is stored.
        QTest::newRow("a serial of 0000") << QStringList{QStringLiteral("2006-03-0000")}
                                          << QStringLiteral("2006-03") << QStringLiteral("2006-03-0001");
        QTest::newRow("the last serial of a month")
            << QStringList{QStringLiteral("2006-03-9998")} << QStringLiteral("2006-03")
            << QStringLiteral("2006-03-9999");
        // 9999 is the last four-digit serial, so the month has no number left; the empty
        // expectation marks this case as one that must throw.
        QTest::newRow("a month used up")
            << QStringList{QStringLiteral("2006-03-9999")} << QStringLiteral("2006-03") << QString();
    }

    void nextNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        for (const QString &number : stored)
            StoreNumber(number);
        // An empty expectation means the call must throw EDatabaseError, and the return skips the
        // comparison.
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, NextTaxBillNo(prefix));
            return;
        }
        QCOMPARE(NextTaxBillNo(prefix), expected);
    }

    // The count is ten less the length of the amount as written, sign and decimal point included.
    // 1234567 has 7 characters and gives 3; 0 is written as one character and gives 9; an
    // eleven-character amount drops below zero to -1.
    void blankCount_data()
    {
        QTest::addColumn<Currency>("supply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("seven digits") << C(1234567) << QStringLiteral("3");
        QTest::newRow("zero") << C(0) << QStringLiteral("9");
        QTest::newRow("ten digits") << C(1000000000) << QStringLiteral("0");
        QTest::newRow("eleven characters") << C(12345678901.0) << QStringLiteral("-1");
        QTest::newRow("negative: the sign counts") << C(-1234) << QStringLiteral("5");
        QTest::newRow("decimals: point and digits count") << C(1234.5) << QStringLiteral("4");
        // 1234.50 is written as 1234.5, which is six characters, so the trailing zero does not
        // lower the count.
        QTest::newRow("trailing zeros are not written") << C(1234.50) << QStringLiteral("4");
        // -0.25 is five characters long, so it gives 5.
        QTest::newRow("negative with decimals") << C(-0.25) << QStringLiteral("5");
    }

    void blankCount()
    {
        QFETCH(Currency, supply);
        QFETCH(QString, expected);
        QCOMPARE(TaxBillBlankCount(supply), expected);
    }

    // Every field goes in and comes back as written, quotes and tokens in texts included.
    void saveAndLoadEveryField()
    {
        TTaxBill bill = FullBill(TaxBillDirect);
        const QStringList written = Fields(bill);
        // The first save inserts a row, returns the new pkid and stores it in the bill's PKId.
        const int id = SaveTaxBill(bill);
        QVERIFY(id > 0);
        QCOMPARE(bill.PKId, id);
        TTaxBill read;
        QVERIFY(LoadTaxBill(id, read));
        QCOMPARE(read.PKId, id);
        QCOMPARE(Fields(read), written);

        read.Remark = QStringLiteral("고침");
        read.Lines[3].Name = QStringLiteral("다른 품목");
        read.Tax = C(10);
        const QStringList changed = Fields(read);
        // Saving a bill that already has a PKId updates that row: the same id comes back and the
        // count stays at one.
        QCOMPARE(SaveTaxBill(read), id);
        TTaxBill again;
        QVERIFY(LoadTaxBill(id, again));
        QCOMPARE(Fields(again), changed);
        QCOMPARE(BillCount(), 1);

        TTaxBill none;
        // An id with no row gives false, not an exception.
        QVERIFY(!LoadTaxBill(id + 1, none));
    }

    // A composed bill points exactly the ticked sales; saving it with fewer ticks frees the others.
    void composedRelinksTheTickedSales()
    {
        // A second bill with its own number owns sale d, so the test can see that relinking
        // touches only this bill's sales.
        TTaxBill other = FullBill(TaxBillDirect);
        other.TaxBillNo = QStringLiteral("2006-03-0001");
        const int otherId = SaveTaxBill(other);
        const int a = AddSale(QStringLiteral("2006-03-02"));
        const int b = AddSale(QStringLiteral("2006-03-03"));
        const int c = AddSale(QStringLiteral("2006-03-04"));
        const int d = AddSale(QStringLiteral("2006-03-05"), otherId);

        TTaxBill bill = FullBill(TaxBillComposed);
        const int id = SaveTaxBill(bill, {a, b});
        QCOMPARE(BillOfSale(a), id);
        QCOMPARE(BillOfSale(b), id);
        QCOMPARE(BillOfSale(c), 0);
        QCOMPARE(BillOfSale(d), otherId);

        // Ticking b and c instead of a and b frees a, takes c and keeps b.
        SaveTaxBill(bill, {b, c});
        QCOMPARE(BillOfSale(a), 0);
        QCOMPARE(BillOfSale(b), id);
        QCOMPARE(BillOfSale(c), id);
        QCOMPARE(BillOfSale(d), otherId);

        // With no ticks, every sale of this bill is unlinked, while d still stays with the other
        // bill.
        SaveTaxBill(bill, {});
        for (const int sale : {a, b, c})
            QCOMPARE(BillOfSale(sale), 0);
        QCOMPARE(BillOfSale(d), otherId);
    }

    // A directly written bill leaves no sale pointing to it, ticked or not, also the voucher it came from.
    void directSaveFreesItsSales()
    {
        const int a = AddSale(QStringLiteral("2006-03-02"));
        const int b = AddSale(QStringLiteral("2006-03-03"));
        TTaxBill bill = FullBill(TaxBillComposed);
        const int id = SaveTaxBill(bill, {a});
        QCOMPARE(BillOfSale(a), id);

        // The same bill is switched to direct, so even the ticked sales a and b must end up
        // unlinked.
        bill.PubType = TaxBillDirect;
        bill.ItemType = -1;
        SaveTaxBill(bill, {a, b});
        QCOMPARE(BillOfSale(a), 0);
        QCOMPARE(BillOfSale(b), 0);
        TTaxBill read;
        QVERIFY(LoadTaxBill(id, read));
        // The bill itself is still saved under the same id, with its new type.
        QCOMPARE(read.PubType, int(TaxBillDirect));
    }

    // Changing only the payment type of a stored composed bill, with its sales still ticked, keeps every
    // link and every other column.
    void paymentTypeAloneKeepsTheLinks()
    {
        const int a = AddSale(QStringLiteral("2006-03-02"));
        const int b = AddSale(QStringLiteral("2006-03-03"));
        const int c = AddSale(QStringLiteral("2006-03-04"));
        TTaxBill bill = FullBill(TaxBillComposed);
        const int id = SaveTaxBill(bill, {a, b, c});
        // StoredBillRow is compared as column=value strings, the form the regular expression below
        // relies on.
        const QStringList before = StoredBillRow(id);

        TTaxBill stored;
        QVERIFY(LoadTaxBill(id, stored));
        QList<int> linked;
        // Reads the linked sales back from the database, ordered so that the list compares with a,
        // b, c.
        const auto q = OpenDataSet(SqlWithId(
            QStringLiteral("select transactid from sale where taxbillno = :id: order by transactid"), id));
        while (NextRow(*q))
            linked << q->value(0).toInt();
        QCOMPARE(linked, (QList<int>{a, b, c}));
        stored.PaymentType = 0;
        // Saving with the same ticks and only the payment type changed returns the same id.
        QCOMPARE(SaveTaxBill(stored, linked), id);

        for (const int sale : {a, b, c})
            QCOMPARE(BillOfSale(sale), id);
        QStringList after = StoredBillRow(id);
        QCOMPARE(after.size(), before.size());
        QStringList expected = before;
        // Only the paymenttype entry may differ between before and after, going from 1 to 0.
        expected.replaceInStrings(QRegularExpression(QStringLiteral("^paymenttype=1$")),
                                  QStringLiteral("paymenttype=0"));
        // Guards against a replacement that matched nothing, which would let the final comparison
        // pass trivially.
        QVERIFY(expected != before);
        QCOMPARE(after, expected);
    }

    // A new bill takes its number as typed when it is free, the next of its month when it is taken or empty.
    void newBillNumbers()
    {
        // 0005 is taken by a bare row, and as March's highest serial it makes 0006 the next
        // number.
        StoreNumber(QStringLiteral("2006-03-0005"));
        TTaxBill taken = FullBill(TaxBillDirect);
        taken.TaxBillNo = QStringLiteral("2006-03-0005");
        SaveTaxBill(taken);
        QCOMPARE(taken.TaxBillNo, QStringLiteral("2006-03-0006"));

        TTaxBill empty = FullBill(TaxBillDirect);
        // With no number, the month comes from the publish date, 2006-04-20; April has no bills
        // yet, so the number is 0001.
        empty.TaxBillNo.clear();
        empty.Published = QStringLiteral("2006-04-20");
        SaveTaxBill(empty);
        QCOMPARE(empty.TaxBillNo, QStringLiteral("2006-04-0001"));

        TTaxBill free = FullBill(TaxBillDirect);
        // 0100 is free, so it is kept as typed even though it skips serials.
        free.TaxBillNo = QStringLiteral("2006-03-0100");
        SaveTaxBill(free);
        QCOMPARE(free.TaxBillNo, QStringLiteral("2006-03-0100"));

        // The taken number was not stored twice, and the renumbered bill's own row carries 0006,
        // so the new number reaches both the caller's bill and the table.
        QCOMPARE(
            QueryInteger(QStringLiteral("select count(*) from taxbill where taxbillno = '2006-03-0005'")), 1);
        QCOMPARE(QueryString(SqlWithId(QStringLiteral("select taxbillno from taxbill where pkid = :id:"),
                                       taken.PKId)),
                 QStringLiteral("2006-03-0006"));
    }

    void deleteFreesItsSales()
    {
        const int a = AddSale(QStringLiteral("2006-03-02"));
        const int b = AddSale(QStringLiteral("2006-03-03"));
        const int c = AddSale(QStringLiteral("2006-03-04"));
        TTaxBill bill = FullBill(TaxBillComposed);
        const int id = SaveTaxBill(bill, {a, b});
        TTaxBill other = FullBill(TaxBillComposed);
        // With its number cleared, the second bill takes the next serial of March: 0042 is the
        // highest, so it gets 2006-03-0043.
        other.TaxBillNo.clear();
        const int otherId = SaveTaxBill(other, {c});

        // Deleting one bill unlinks only its own sales; c stays with the other bill, which can
        // still be loaded.
        DeleteTaxBill(id);
        TTaxBill read;
        QVERIFY(!LoadTaxBill(id, read));
        QCOMPARE(BillOfSale(a), 0);
        QCOMPARE(BillOfSale(b), 0);
        QCOMPARE(BillOfSale(c), otherId);
        QVERIFY(LoadTaxBill(otherId, read));
    }

    // A deletion that fails half-way keeps both the bill and its links.
    void failedDeleteKeepsEverything()
    {
        const int a = AddSale(QStringLiteral("2006-03-02"));
        TTaxBill bill = FullBill(TaxBillComposed);
        const int id = SaveTaxBill(bill, {a});
        // The trigger aborts every delete on the bill table, so DeleteTaxBill fails at the row
        // itself.
        ExecQuery(QStringLiteral("create trigger no_delete before delete on taxbill begin select "
                                 "raise(abort, 'delete refused'); end"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, DeleteTaxBill(id));
        // Sale a must still point to the bill, so no unlinking remains once the row deletion has
        // failed.
        QCOMPARE(BillOfSale(a), id);
        QCOMPARE(BillCount(), 1);
    }

    // A save whose relinking fails writes nothing: no row, no links, and the caller's bill as it was.
    void failedSaveWritesNothing()
    {
        const int a = AddSale(QStringLiteral("2006-03-02"));
        const int b = AddSale(QStringLiteral("2006-03-03"));
        TTaxBill stored = FullBill(TaxBillComposed);
        const int id = SaveTaxBill(stored, {a});
        const QStringList before = StoredBillRow(id);
        // The trigger refuses any sale update that links to a bill but allows setting 0, so
        // freeing sales still works and only linking fails.
        ExecQuery(QStringLiteral("create trigger no_link before update of taxbillno on sale "
                                 "when new.taxbillno > 0 begin select raise(abort, 'link refused'); end"));

        TTaxBill fresh = FullBill(TaxBillComposed);
        fresh.TaxBillNo = stored.TaxBillNo; // taken: renumbered inside the save
        const QStringList typed = Fields(fresh);
        try {
            // The link of b is refused, so the whole save, including the renumbering, must be
            // undone.
            SaveTaxBill(fresh, {b});
            QFAIL("the save should have failed");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.Message().contains(QStringLiteral("link refused")));
        }
        // The caller's bill keeps PKId 0 and its typed number, no row was added, and b is still
        // free.
        QCOMPARE(fresh.PKId, 0);
        QCOMPARE(Fields(fresh), typed);
        QCOMPARE(BillCount(), 1);
        QCOMPARE(BillOfSale(b), 0);

        TTaxBill changed = stored;
        changed.Remark = QStringLiteral("바뀜");
        changed.PaymentType = 0;
        // An update of the stored bill that also ticks b fails the same way. The row keeps its old
        // remark and payment type, and a stays linked.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveTaxBill(changed, {a, b}));
        QCOMPARE(StoredBillRow(id), before);
        QCOMPARE(BillOfSale(a), id);
        QCOMPARE(BillOfSale(b), 0);
    }

    // Saving a bill deleted meanwhile fails instead of passing for a save, and makes no new row.
    void savingADeletedBillFails()
    {
        TTaxBill bill = FullBill(TaxBillDirect);
        const int id = SaveTaxBill(bill);
        DeleteTaxBill(id);
        // The bill still holds the deleted row's PKId, so the save throws rather than inserting a
        // fresh row, as the zero count confirms.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveTaxBill(bill));
        QCOMPARE(BillCount(), 0);
    }
};

QB_TEST_MAIN(TestTaxBills)
#include "tst_taxbills.moc"
