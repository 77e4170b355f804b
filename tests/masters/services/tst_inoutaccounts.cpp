/*
 * Tests the in/out account service against a TTestCompany database. SaveInOutAccount writes a
 * TInOutAccountFields to a new or the current row of a TRecordSet and returns its key.
 * IsSystemInOutAccount and DeleteInOutAccountRecord guard rows whose sysrec is nonzero.
 * InOutGroupNames and AddInOutGroupName build the group list. The helpers write rows straight into
 * inoutaccount and read them back as one pipe-joined string, so each check compares the stored
 * columns in a fixed order rather than what the record set shows.
 */
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/InOutAccounts.h"
#include "masters/services/RecordSet.h"

namespace {

// Inserts an ordinary row with inouttype 0, acct 6 and reftype 0 without going through
// SaveInOutAccount, and returns ExecInsert's key narrowed to int. Passing system as true stores
// sysrec 1.
int AddAccount(const QString &alias, const QString &group, const QString &name, bool system = false)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype, "
                              "sysrec) values (:a:, :g:, :n:, 0, 6, 0, :s:)"));
    st.SetString(QStringLiteral(":a:"), alias);
    st.SetString(QStringLiteral(":g:"), group);
    st.SetString(QStringLiteral(":n:"), name);
    st.SetInt64(QStringLiteral(":s:"), system ? 1 : 0);
    return int(ExecInsert(st.GetText()));
}

// Joins alias, groupname, name, inouttype, acct, reftype and sysrec with '|'. For example,
// AddAccount("A1", "운영비", "전기료") reads back as "A1|운영비|전기료|0|6|0|0". A pkid with no row gives
// "(none)", which is how the delete test sees that a row is gone.
QString StoredRow(int pkid)
{
    const auto query = OpenDataSet(SqlWithId(
        QStringLiteral("select alias, groupname, name, inouttype, acct, reftype, sysrec from inoutaccount "
                       "where pkid = :id:"),
        pkid));
    if (!NextRow(*query))
        return QStringLiteral("(none)");
    QStringList values;
    for (int i = 0; i < 7; ++i)
        values << query->value(i).toString();
    return values.join(QLatin1Char('|'));
}

// min(pkid) picks the lowest system row the company holds. The caller checks that the result is
// positive before using it.
int SystemRowId()
{
    return QueryInteger(QStringLiteral("select min(pkid) from inoutaccount where sysrec <> 0"));
}

} // namespace

class TestInOutAccounts : public QObject
{
    Q_OBJECT
private slots:
    void aNewItemIsAnOrdinaryRowWithTheGivenKinds()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        TInOutAccountFields fields;
        fields.Alias = QStringLiteral("EX0012");
        fields.GroupName = QStringLiteral("운영비");
        fields.Name = QStringLiteral("사무용품");
        // Passing true appends a row. Key() must equal the returned key, so the set is left on the
        // new row.
        const qint64 key = SaveInOutAccount(records, true, fields);
        QVERIFY(key > 0);
        QCOMPARE(records.Key(), key);
        // The defaults of a new item: out, expense, no related party.
        QCOMPARE(StoredRow(int(key)), QStringLiteral("EX0012|운영비|사무용품|1|5|0|0"));

        // Passing false rewrites the current row under the same key. The apostrophe in the name
        // checks that quoted text is stored exactly as given.
        fields.InoutType = 0;
        fields.Acct = 6;
        fields.RefType = 2;
        fields.Name = QStringLiteral("O'Brien 수수료");
        QCOMPARE(SaveInOutAccount(records, false, fields), key);
        QCOMPARE(StoredRow(int(key)), QStringLiteral("EX0012|운영비|O'Brien 수수료|0|6|2|0"));
    }

    void aSystemRowIsNeitherWrittenNorDeleted()
    {
        TTestCompany company;
        const int system = SystemRowId();
        QVERIFY(system > 0);
        const QString before = StoredRow(system);
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        QVERIFY(records.LocateKey(system));
        QVERIFY(IsSystemInOutAccount(records));

        TInOutAccountFields fields;
        fields.Alias = QStringLiteral("X");
        // On a system row a save returns 0 and a delete returns false. Afterwards both the stored
        // row and the set's own Alias value are unchanged.
        QCOMPARE(SaveInOutAccount(records, false, fields), 0);
        QVERIFY(!DeleteInOutAccountRecord(records));
        QCOMPARE(StoredRow(system), before);
        QCOMPARE(records.Text(QStringLiteral("Alias")), QStringLiteral("SYS1001"));
        // Appending stays possible from a system row: the new row is an ordinary one.
        QVERIFY(SaveInOutAccount(records, true, fields) > 0);
        QVERIFY(!IsSystemInOutAccount(records));
    }

    void deletingRemovesOnlyTheItem()
    {
        TTestCompany company;
        const int keep = AddAccount(QStringLiteral("A1"), QStringLiteral("운영비"), QStringLiteral("전기료"));
        const int gone = AddAccount(QStringLiteral("A2"), QStringLiteral("운영비"), QStringLiteral("수도료"));
        // What a voucher wrote with the item keeps its copied name.
        ExecQuery(QStringLiteral("insert into receivepay2 (transactid, accname) values (7, '운영비')"));
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        QVERIFY(records.LocateKey(gone));
        // The delete acts on the row the set is positioned at. The receivepay2 row holding the
        // group text survives, so nothing else is removed by matching name.
        QVERIFY(DeleteInOutAccountRecord(records));
        QCOMPARE(StoredRow(gone), QStringLiteral("(none)"));
        QCOMPARE(StoredRow(keep), QStringLiteral("A1|운영비|전기료|0|6|0|0"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepay2 where accname = '운영비'")),
                 1);
    }

    void groupNamesAreListedOnceSorted()
    {
        TTestCompany company;
        // The table is emptied first, system rows included, so only the five rows below feed the
        // group list.
        ExecQuery(QStringLiteral("delete from inoutaccount"));
        AddAccount(QStringLiteral("B"), QStringLiteral("운영비"), QStringLiteral("x"));
        AddAccount(QStringLiteral("C"), QStringLiteral("Travel"), QStringLiteral("x"));
        AddAccount(QStringLiteral("D"), QStringLiteral("travel"), QStringLiteral("x"));
        AddAccount(QStringLiteral("E"), QString(), QStringLiteral("x"));
        AddAccount(QStringLiteral("F"), QStringLiteral("광고비"), QStringLiteral("x"));
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        // Of "Travel" and "travel" only "Travel" is listed, and the empty group is left out. The
        // rest come back sorted, with the Latin name before the Hangul ones.
        QStringList names = InOutGroupNames(records);
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Travel"), QStringLiteral("광고비"), QStringLiteral("운영비")}));

        // A name already present in another letter case is ignored, and so is an empty name. A new
        // name is inserted at its sorted place.
        AddInOutGroupName(names, QStringLiteral("TRAVEL"));
        AddInOutGroupName(names, QString());
        AddInOutGroupName(names, QStringLiteral("복리후생비"));
        QCOMPARE(names, (QStringList{QStringLiteral("Travel"), QStringLiteral("광고비"),
                                     QStringLiteral("복리후생비"), QStringLiteral("운영비")}));
    }
};

QB_TEST_MAIN(TestInOutAccounts)
#include "tst_inoutaccounts.moc"
