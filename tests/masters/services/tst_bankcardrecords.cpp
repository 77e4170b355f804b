/*
 * Tests the bank-account and credit-card records. Each test opens a TTestCompany and writes rows
 * with Fixture helpers or raw SQL. It then drives the save, delete and list services through a
 * TRecordSet opened on the table. Finally it reads the table back with queries and checks where
 * the record set stands and how many rows it counts. PaymentRows flattens the payment table into
 * strings of the form PaymentRow builds, so deletes can be checked line by line.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/Bankbooks.h"
#include "masters/services/CreditCards.h"
#include "masters/services/RecordSet.h"

namespace {

// Every payment row as "transactid/type/refid", in key order.
QStringList PaymentRows()
{
    QStringList rows;
    // Ordered by pkid, so rows come in the order they were inserted.
    const auto query =
        OpenDataSet(QStringLiteral("select transactid, transacttype, refid from payment order by pkid"));
    while (NextRow(*query))
        rows << QStringLiteral("%1/%2/%3")
                    .arg(query->value(0).toInt())
                    .arg(query->value(1).toInt())
                    .arg(query->value(2).toInt());
    return rows;
}

QString PaymentRow(int transactId, int type, int refId)
{
    return QStringLiteral("%1/%2/%3").arg(transactId).arg(type).arg(refId);
}

} // namespace

class TestBankCardRecords : public QObject
{
    Q_OBJECT
private slots:
    void bankAccountTextsAreStoredAsTyped()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("bankbook"));
        records.Open();
        // True appends a new row and returns its key; the URL's apostrophe checks that the text is
        // quoted, and the empty account number checks that empty text is stored as empty.
        const qint64 key = SaveBankbook(records, true,
                                        {QStringLiteral("BK001"), QStringLiteral("국민"), QString(),
                                         QStringLiteral("https://bank.example/it's")});
        const QString row =
            SqlWithId(QStringLiteral("select alias || '|' || bankname || '|' || accountnumber || '|' "
                                     "|| url from bankbook where pkid = :id:"),
                      key);
        // An empty text is stored empty, not as null (which would drop the whole joined text).
        QCOMPARE(QueryString(row), QStringLiteral("BK001|국민||https://bank.example/it's"));
        // After the append, the record set stands on the new row.
        QCOMPARE(records.Key(), key);

        // False edits the current row, so the key stays the same and the count stays at 1.
        QCOMPARE(SaveBankbook(records, false,
                              {QStringLiteral("BK002"), QString(), QStringLiteral("12-34"), QString()}),
                 key);
        QCOMPARE(QueryString(row), QStringLiteral("BK002||12-34|"));
        QCOMPARE(records.Text(QStringLiteral("AccountNumber")), QStringLiteral("12-34"));
        QCOMPARE(records.TotalCount(), 1);
    }

    void deletingAnAccountTakesItsOpeningBalanceAlone()
    {
        TTestCompany company;
        const int gone =
            Fixture::AddBankbook(QStringLiteral("BK01"), QStringLiteral("국민"), QStringLiteral("111"));
        const int kept =
            Fixture::AddBankbook(QStringLiteral("BK02"), QStringLiteral("신한"), QStringLiteral("222"));
        const int voucher = Fixture::AddVoucher(30, QStringLiteral("2024-03-02"), 0, 5000);
        // Each account gets an opening balance of its own, kind 211 on voucher -1.
        Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, 100000, gone);
        Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, 200000, kept);
        // The opening cash happens to carry the same number in refid; it is no bank row.
        Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 201, 0, 300000, gone);
        Fixture::AddPayment(voucher, QStringLiteral("2024-03-02"), 213, 0, 5000, gone);
        // This kind 215 line refers to kept and also gets gone as an extra argument; its row
        // survives with refid kept.
        Fixture::AddPayment(voucher, QStringLiteral("2024-03-02"), 215, 0, 1000, kept, gone);
        // A note linked to the account, which the delete leaves in place.
        ExecQuery(SqlWithId(
            QStringLiteral("insert into [note] (notenumber, linkedbankbookid) values ('N1', :id:)"), gone));

        TRecordSet records(QStringLiteral("bankbook"));
        records.Open();
        QVERIFY(records.LocateKey(gone));
        DeleteBankbookRecord(records);

        // Only the deleted account's 211 opening row goes, with its 100,000; the cash row, both
        // voucher lines and the other account's balance stay.
        QCOMPARE(PaymentRows(),
                 (QStringList{PaymentRow(-1, 211, kept), PaymentRow(-1, 201, gone),
                              PaymentRow(voucher, 213, gone), PaymentRow(voucher, 215, kept)}));
        QCOMPARE(Fixture::CountWhere(QStringLiteral("note"), QStringLiteral("linkedbankbookid"), gone), 1);
        QCOMPARE(Fixture::CountWhere(QStringLiteral("bankbook"), QStringLiteral("pkid"), gone), 0);
        QCOMPARE(records.TotalCount(), 1);
        // The record set moves on to the remaining account.
        QCOMPARE(records.Key(), qint64(kept));
    }

    void aRefusedAccountDeleteKeepsItsOpeningBalance()
    {
        TTestCompany company;
        const int account =
            Fixture::AddBankbook(QStringLiteral("BK01"), QStringLiteral("국민"), QStringLiteral("111"));
        Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, 100000, account);
        // The trigger makes the bankbook delete fail, so the removal of the opening balance must
        // not outlast it.
        ExecQuery(QStringLiteral(
            "create trigger refuse before delete on bankbook begin select raise(abort, 'no'); end"));
        TRecordSet records(QStringLiteral("bankbook"));
        records.Open();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, DeleteBankbookRecord(records));
        // The opening row, the count and the position are all as they were before the call.
        QCOMPARE(PaymentRows(), QStringList{PaymentRow(-1, 211, account)});
        QCOMPARE(records.TotalCount(), 1);
        QCOMPARE(records.Key(), qint64(account));
    }

    void bankNamesAreOfferedOnceEachSorted()
    {
        TTestCompany company;
        // Seven names plus a row with no name: the empty and missing names are dropped, the
        // repeated 국민 counts once, and Shinhan and SHINHAN become one entry, which leaves four.
        for (const char *name : {"신한", "국민", "", "Shinhan", "국민", "SHINHAN", "농협"})
            Fixture::AddBankbook(QStringLiteral("B"), QString::fromUtf8(name), QStringLiteral("1"));
        ExecQuery(QStringLiteral("insert into bankbook (alias) values ('B')")); // no name at all
        TRecordSet records(QStringLiteral("bankbook"));
        records.Open();
        const QStringList names = BankNameList(records);
        QCOMPARE(names.size(), 4);
        // Which casing survives is not fixed, so the Latin name is compared in lower case; it
        // sorts before the Hangul names.
        QCOMPARE(names.first().toLower(), QStringLiteral("shinhan"));
        QCOMPARE(names.mid(1), (QStringList{"국민", "농협", "신한"}));
    }

    void feeRatesAreNumbersOrRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("stored");

        // Accepted: plain decimals, blanks around, empty as 0, and 100. Refused: letters, a
        // percent sign, a decimal comma, nan, an overflow, an exponent and hexadecimal.
        QTest::newRow("decimal") << "2.5" << true << 2.5;
        QTest::newRow("blanks around") << " 3 " << true << 3.0;
        QTest::newRow("empty is no fee") << "" << true << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("percent sign") << "2.5%" << false << 0.0;
        QTest::newRow("decimal comma") << "2,5" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
        QTest::newRow("beyond range") << "1e999" << false << 0.0;
        QTest::newRow("exponent") << "1e1" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        QTest::newRow("hundred") << "100" << true << 100.0;
    }

    void feeRatesAreNumbersOrRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, stored);
        TTestCompany company;
        const int card = Fixture::AddCreditCard(QStringLiteral("C01"), QStringLiteral("비자"), 1.5);
        TRecordSet records(QStringLiteral("creditcard"));
        records.Open();

        // True appends a new card; false rewrites the card the record set stands on.
        const auto save = [&](bool append) {
            return SaveCreditCard(records, append, {QStringLiteral("C02"), QStringLiteral("마스터"), text});
        };
        if (!accepted) {
            // A refused rate throws on both paths and changes nothing: the table keeps its single
            // card C01 at 1.5, read back concatenated as C011.5, and the record set stays on it.
            QVERIFY_THROWS_EXCEPTION(EInvalidFeeRate, save(true));
            QVERIFY_THROWS_EXCEPTION(EInvalidFeeRate, save(false));
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from creditcard")), 1);
            QCOMPARE(QueryString(QStringLiteral("select alias || feerate from creditcard")),
                     QStringLiteral("C011.5"));
            QCOMPARE(records.Text(QStringLiteral("alias")), QStringLiteral("C01"));
            QCOMPARE(records.TotalCount(), 1);
            return;
        }
        const qint64 key = save(true);
        const QString rate =
            SqlWithId(QStringLiteral("select feerate from creditcard where pkid = :id:"), key);
        QCOMPARE(QueryCurrency(rate).toDouble(), stored);
        QCOMPARE(records.Value(QStringLiteral("FeeRate")).toDouble(), stored);
        // The edit path is checked on the first card too, which must take the same rate.
        QVERIFY(records.LocateKey(card));
        save(false);
        QCOMPARE(
            QueryCurrency(SqlWithId(QStringLiteral("select feerate from creditcard where pkid = :id:"), card))
                .toDouble(),
            stored);
    }

    void feeRatesShowAsTheStoredNumber()
    {
        // Rates show without trailing zeros: 3 as 3, 0 as 0, and 0.125 in full.
        QCOMPARE(FeeRateText(2.5), QStringLiteral("2.5"));
        QCOMPARE(FeeRateText(0), QStringLiteral("0"));
        QCOMPARE(FeeRateText(3), QStringLiteral("3"));
        QCOMPARE(FeeRateText(0.125), QStringLiteral("0.125"));
    }

    void deletingACardLeavesThePaymentLines()
    {
        TTestCompany company;
        const int card = Fixture::AddCreditCard(QStringLiteral("C01"), QStringLiteral("비자"), 1.5);
        const int other = Fixture::AddCreditCard(QStringLiteral("C02"), QStringLiteral("마스터"), 2);
        const int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-03-02"), 0, 5000);
        Fixture::AddPayment(voucher, QStringLiteral("2024-03-02"), 231, 0, 5000, card);
        TRecordSet records(QStringLiteral("creditcard"));
        records.Open();
        QVERIFY(records.LocateKey(card));
        DeleteCreditCardRecord(records);
        // The card's payment line stays, with its refid pointing at the deleted card; only the
        // card row goes, and the record set moves to the other card.
        QCOMPARE(PaymentRows(), QStringList{PaymentRow(voucher, 231, card)});
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from creditcard")), 1);
        QCOMPARE(records.Key(), qint64(other));
    }
};

QB_TEST_MAIN(TestBankCardRecords)
#include "tst_bankcardrecords.moc"
