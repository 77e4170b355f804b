/*
 * Tests LoadUserInfo, SaveUserInfo and the postal-code box helpers against the userinfo table of a
 * fresh TTestCompany. StoredRows reads the twelve columns back in rowid order as "|"-joined text,
 * so tests compare exact stored values. Sample and SampleRow are the same record, once as a struct
 * and once as that text. Loading an empty table reports false, saving inserts the first row or
 * updates it in place, and a refused write throws EDatabaseError and leaves the row as it was.
 */
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/UserInfo.h"

namespace {

// Rows come back in rowid order, so the first inserted row, the one the company data lives in, is
// always first.
QStringList StoredRows()
{
    QStringList rows;
    const auto query = OpenDataSet(QStringLiteral(
        "select legalname, ownername, orn, businesstype, businessitem, zipcode, address1, address2, "
        "phonenumber, faxnumber, homepageaddress, emailaddress from userinfo order by rowid"));
    while (NextRow(*query)) {
        QStringList values;
        // The count of 12 must match the select list above; a column added there needs this count
        // raised.
        for (int i = 0; i < 12; ++i)
            values << query->value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// The apostrophe and the ":orn:" text must be stored and loaded back unchanged, as the comparisons
// with SampleRow check.
TUserInfo Sample()
{
    TUserInfo info;
    info.LegalName = QStringLiteral("Alpha's 상사");
    info.OwnerName = QStringLiteral("홍길동");
    info.ORN = QStringLiteral("123-45-67890");
    info.BusinessType = QStringLiteral("도소매");
    info.BusinessItem = QStringLiteral("문구 :orn:");
    info.ZipCode = QStringLiteral("135-080");
    info.Address1 = QStringLiteral("서울 강남구 역삼동");
    info.Address2 = QStringLiteral("123-4");
    info.PhoneNumber = QStringLiteral("02-555-1234");
    info.FaxNumber = QStringLiteral("02-555-1235");
    info.HomepageAddress = QStringLiteral("https://alpha.example");
    info.EMailAddress = QStringLiteral("info@alpha.example");
    return info;
}

// This text must follow Sample field by field, in the column order of StoredRows.
const QString SampleRow =
    QStringLiteral("Alpha's 상사|홍길동|123-45-67890|도소매|문구 :orn:|135-080|서울 강남구 역삼동|"
                   "123-4|02-555-1234|02-555-1235|https://alpha.example|info@alpha.example");

} // namespace

class TestUserInfo : public QObject
{
    Q_OBJECT
private slots:
    void anEmptyTableIsCreatedThenUpdated()
    {
        TTestCompany company;
        QVERIFY(StoredRows().isEmpty()); // as the template comes
        TUserInfo info = Sample();
        // Loading from an empty table returns false and empties the struct: LegalName was set by
        // Sample and is empty afterwards.
        QVERIFY(!LoadUserInfo(info));
        QVERIFY(info.LegalName.isEmpty());

        SaveUserInfo(Sample());
        QCOMPARE(StoredRows(), QStringList{SampleRow});
        QVERIFY(LoadUserInfo(info));
        QCOMPARE(info.LegalName, QStringLiteral("Alpha's 상사"));
        QCOMPARE(info.BusinessItem, QStringLiteral("문구 :orn:"));
        QCOMPARE(info.EMailAddress, QStringLiteral("info@alpha.example"));

        info.LegalName = QStringLiteral("Beta");
        // A second save updates the existing row in place, so the table still holds one row.
        SaveUserInfo(info);
        QCOMPARE(StoredRows().size(), 1);
        QVERIFY(StoredRows().first().startsWith(QStringLiteral("Beta|홍길동|")));
    }

    // With two rows, load reads the first and save overwrites only the first; the second row keeps
    // its values.
    void onlyTheFirstRowIsTheCompanys()
    {
        TTestCompany company;
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('First')"));
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('Second')"));
        TUserInfo info;
        QVERIFY(LoadUserInfo(info));
        QCOMPARE(info.LegalName, QStringLiteral("First"));
        SaveUserInfo(Sample());
        const QStringList rows = StoredRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], SampleRow);
        QVERIFY(rows[1].startsWith(QStringLiteral("Second|")));
    }

    void aRefusedWriteLeavesTheRow()
    {
        TTestCompany company;
        // The row exists before the save, so SaveUserInfo takes the update path, which the trigger
        // below aborts.
        ExecQuery(QStringLiteral("insert into userinfo (legalname, zipcode) values ('Old', '100-010')"));
        const QStringList before = StoredRows();
        QCOMPARE(before.size(), 1);
        ExecQuery(QStringLiteral("create trigger refuse before update on userinfo "
                                 "begin select raise(abort, 'read only'); end"));
        // The aborted update must surface as EDatabaseError, and StoredRows must match the
        // snapshot taken before it.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveUserInfo(Sample()));
        QCOMPARE(StoredRows(), before);
    }

    // Each code must round-trip both ways. The box wraps the code in brackets, and reading the box
    // strips them. This holds even for the blank mask and the empty code.
    void thePostalCodeBox_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("box");
        QTest::newRow("looked up") << "135-080"
                                   << "(135-080)";
        QTest::newRow("never looked up") << "   -   "
                                         << "(   -   )";
        QTest::newRow("empty") << ""
                               << "()";
    }
    void thePostalCodeBox()
    {
        QFETCH(QString, code);
        QFETCH(QString, box);
        QCOMPARE(ZipCodeBoxText(code), box);
        QCOMPARE(ZipCodeOfBox(box), code);
    }
};

QB_TEST_MAIN(TestUserInfo)
#include "tst_userinfo.moc"
