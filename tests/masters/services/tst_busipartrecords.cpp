/*
 * Tests saving, checking and deleting business partners (busipart rows) through a TRecordSet
 * placed on the partner's row. A rename through SaveBusiPart must copy the new short name into the
 * busipartname of that partner's vouchers in transactlog while leaving other partners' vouchers
 * alone. When a voucher update fails, the partner row and the record set's values must stay as
 * they were. It also checks how a new partner's fields and credit limit are stored, the
 * duplicate-name lookup that skips a given partner, the delete warning text, and that deleting a
 * partner keeps its vouchers.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/BusiParts.h"
#include "masters/services/RecordSet.h"
#include "services/FigureInput.h"
#include "services/Options.h"

namespace {

// The copies of partner names the vouchers carry, by voucher.
QStringList VoucherNames()
{
    // A null copy is shown as "<null>", so it stays distinct from an empty name in the
    // comparisons.
    QStringList names;
    const auto query = OpenDataSet(QStringLiteral("select busipartname from transactlog order by pkid"));
    while (NextRow(*query))
        names << (query->value(0).isNull() ? QStringLiteral("<null>") : query->value(0).toString());
    return names;
}

// A voucher of the partner carrying the name given as its copy (a null text: no copy).
int AddVoucherNamed(int partnerId, const QString &name)
{
    // The voucher is added with an amount of 1000, then its name copy is overwritten by the update
    // below.
    const int id = Fixture::AddVoucher(10, QStringLiteral("2024-03-01"), partnerId, Currency(1000));
    TSQLStatement st;
    // A null QString writes SQL null. Any other text goes through TSQLStatement::QuotedString
    // before it is placed in the statement.
    st.AddLine(QStringLiteral("update transactlog set busipartname = %1 where pkid = :id:")
                   .arg(name.isNull() ? QStringLiteral("null") : TSQLStatement::QuotedString(name)));
    // The :id: token in the text is replaced by the voucher's key before GetText hands the
    // statement to ExecQuery.
    st.SetInt64(QStringLiteral(":id:"), id);
    ExecQuery(st.GetText());
    return id;
}

// Copies alias, short name and role from the row the record set is on. Every other field keeps its
// TBusiPartFields default, and the credit limit is 0.
TBusiPartFields FieldsOf(const TRecordSet &records)
{
    TBusiPartFields fields;
    fields.Alias = records.Text(QStringLiteral("alias"));
    fields.ShortName = records.Text(QStringLiteral("shortname"));
    fields.PartnerRoll = records.Text(QStringLiteral("partnerroll"));
    fields.CreditLimit = Currency();
    return fields;
}

} // namespace

class TestBusiPartRecords : public QObject
{
    Q_OBJECT
private slots:
    void renamingReachesOnlyThePartnersVouchersWithAnotherName()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        const int other = Fixture::AddPartner(QStringLiteral("C02"), QStringLiteral("다라상회"));
        AddVoucherNamed(partner, QStringLiteral("가나상사"));
        AddVoucherNamed(partner, QStringLiteral("옛이름"));
        AddVoucherNamed(partner, QString());
        AddVoucherNamed(other, QStringLiteral("가나상사")); // another partner's voucher with the old name
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        QVERIFY(records.LocateKey(partner));

        TBusiPartFields fields = FieldsOf(records);
        fields.ShortName = QStringLiteral("가나상사(주)");
        // False saves the row the set is on, not a new one, and the call returns that row's key.
        QCOMPARE(SaveBusiPart(records, false, fields), qint64(partner));
        // All three of the partner's vouchers take the new name: the one with the old name, the
        // one with another name, and the one with no copy. The other partner's voucher keeps
        // "가나상사" although it matches the old name, so the copy follows the partner and not the
        // name.
        QCOMPARE(VoucherNames(), (QStringList{"가나상사(주)", "가나상사(주)", "가나상사(주)", "가나상사"}));
        QCOMPARE(records.Text(QStringLiteral("shortname")), QStringLiteral("가나상사(주)"));
    }

    void aChangeOfLetterCaseIsARename()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("abc trading"));
        AddVoucherNamed(partner, QStringLiteral("abc trading"));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TBusiPartFields fields = FieldsOf(records);
        // Only the letter case differs, yet the vouchers are renamed as for any other new name.
        fields.ShortName = QStringLiteral("ABC Trading");
        SaveBusiPart(records, false, fields);
        QCOMPARE(VoucherNames(), QStringList{"ABC Trading"});
    }

    void savingWithoutANameChangeLeavesTheVouchers()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        AddVoucherNamed(partner, QStringLiteral("옛이름"));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TBusiPartFields fields = FieldsOf(records);
        // Only the phone changes, so the voucher keeps its stale copy "옛이름".
        fields.PhoneNumber = QStringLiteral("02-123-4567");
        SaveBusiPart(records, false, fields);
        QCOMPARE(VoucherNames(), QStringList{"옛이름"});
        QCOMPARE(QueryString(QStringLiteral("select phonenumber from busipart")),
                 QStringLiteral("02-123-4567"));
    }

    void aFailedRenameLeavesThePartnerAsItWas()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        AddVoucherNamed(partner, QStringLiteral("가나상사"));
        // The trigger makes every update of transactlog abort, so copying the new name to the
        // voucher fails.
        ExecQuery(QStringLiteral("create trigger refuse before update on transactlog begin "
                                 "select raise(abort, 'refused'); end"));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TBusiPartFields fields = FieldsOf(records);
        fields.ShortName = QStringLiteral("새이름");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveBusiPart(records, false, fields));
        // Both the stored row and the record set's own value are back to the old name, not only
        // one of them.
        QCOMPARE(QueryString(QStringLiteral("select shortname from busipart")), QStringLiteral("가나상사"));
        QCOMPARE(records.Text(QStringLiteral("shortname")), QStringLiteral("가나상사"));
        QCOMPARE(VoucherNames(), QStringList{"가나상사"});
    }

    void aNewPartnerIsWrittenAsEntered()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TBusiPartFields fields;
        fields.Alias = QStringLiteral("S01");
        fields.ShortName = QStringLiteral("마바물산");
        fields.LegalName = QStringLiteral("마바물산 주식회사");
        fields.PartnerRoll = QStringLiteral("매입처");
        // A panel that was never filled in gives the blank mask checked below.
        fields.ZipCode = ZipCodeFromPanel(BlankZipCodePanel);
        fields.Address1 = QStringLiteral("서울 강남구 역삼동");
        fields.CreditLimit = Currency(1500000);
        fields.InchargeId = 7;
        // True adds a row. The record set ends on the new row, so its Key matches the key
        // returned.
        const qint64 key = SaveBusiPart(records, true, fields);
        QCOMPARE(records.Key(), key);
        const auto query = OpenDataSet(SqlWithId(
            QStringLiteral("select alias, shortname, legalname, partnerroll, zipcode, address1, creditlimit, "
                           "inchargeid, totalcredit, totaldebt from busipart where pkid = :id:"),
            key));
        QVERIFY(NextRow(*query));
        QCOMPARE(query->value(0).toString(), QStringLiteral("S01"));
        QCOMPARE(query->value(1).toString(), QStringLiteral("마바물산"));
        QCOMPARE(query->value(2).toString(), QStringLiteral("마바물산 주식회사"));
        QCOMPARE(query->value(3).toString(), QStringLiteral("매입처"));
        // A postal code never looked up is stored as the blank mask.
        QCOMPARE(query->value(4).toString(), QStringLiteral("   -   "));
        QCOMPARE(query->value(5).toString(), QStringLiteral("서울 강남구 역삼동"));
        QCOMPARE(query->value(6).toDouble(), 1500000.0);
        QCOMPARE(query->value(7).toInt(), 7);
        // A new partner starts with both totals at 0.
        QCOMPARE(query->value(8).toDouble(), 0.0);
        QCOMPARE(query->value(9).toDouble(), 0.0);
    }

    // The credit limit box's text, read by the box's rule (empty is 0, rounded by the options), as stored.
    void creditLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("stored");
        QTest::newRow("plain") << "2000000" << true << 2000000.0;
        QTest::newRow("separators") << "3,000" << true << 3000.0;
        QTest::newRow("rounded by the options") << "1,234.5" << true << 1235.0;
        QTest::newRow("letters refused") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << true << 0.0;
    }

    void creditLimits()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, stored);
        TTestCompany company;
        // With zero fraction digits in the options, the amount rule rounds 1,234.5 to 1235.
        AmountFPDigit = 0;
        AmountFraction = 0;
        // Optional lets empty text parse as a success with value 0, which is why the "empty" row
        // stores 0.
        const TFigure limit = ParseFigure(text, TFigureRule::Amount().Optional());
        QCOMPARE(limit.Ok, ok);
        // Text that is refused never reaches the save.
        if (!ok)
            return;
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TBusiPartFields fields;
        fields.Alias = QStringLiteral("C09");
        fields.ShortName = QStringLiteral("한도상사");
        fields.CreditLimit = limit.Value;
        const qint64 key = SaveBusiPart(records, true, fields);
        const QString sql =
            SqlWithId(QStringLiteral("select creditlimit from busipart where pkid = :id:"), key);
        QCOMPARE(QueryCurrency(sql).toDouble(), stored);
    }

    void theDuplicateNameTestSkipsThePartnerItself()
    {
        TTestCompany company;
        const int first = Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        Fixture::AddPartner(QStringLiteral("C02"), QStringLiteral("다라상회"));
        // The second argument is the partner to skip; 0 skips none. Given first, its own name is
        // not taken, but the other partner's name still is.
        QVERIFY(PartnerNameTaken(QStringLiteral("가나상사"), 0));
        QVERIFY(!PartnerNameTaken(QStringLiteral("가나상사"), first));
        QVERIFY(PartnerNameTaken(QStringLiteral("다라상회"), first));
        // A name holding a quote finds no match and returns false instead of failing.
        QVERIFY(!PartnerNameTaken(QStringLiteral("가나'상사"), 0));
    }

    void theDeleteWarningNamesThePartner()
    {
        QCOMPARE(
            PartnerDeleteMessage(QStringLiteral("C01"), QStringLiteral("가나상사")),
            QStringLiteral("거래처 (C01) 가나상사 을(를) 삭제합니다.\n거래가 있는 거래처를 삭제하면, 이전 "
                           "거래에 영향을 미칠 수 있습니다.\n\n정말 삭제하시겠습니까?"));
        // With an empty code and name, the text keeps "()", and the name goes along with the blank
        // that comes before it.
        QCOMPARE(
            PartnerDeleteMessage(QString(), QString()),
            QStringLiteral("거래처 () 을(를) 삭제합니다.\n거래가 있는 거래처를 삭제하면, 이전 거래에 영향을 "
                           "미칠 수 있습니다.\n\n정말 삭제하시겠습니까?"));
    }

    void deletingKeepsTheVouchers()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        AddVoucherNamed(partner, QStringLiteral("가나상사"));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        // Deletes the row the record set is on. The voucher still carries the partner's id
        // afterwards.
        DeleteBusiPartRecord(records);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart")), 0);
        QCOMPARE(Fixture::CountWhere(QStringLiteral("transactlog"), QStringLiteral("busipartid"), partner),
                 1);
    }
};

QB_TEST_MAIN(TestBusiPartRecords)
#include "tst_busipartrecords.moc"
