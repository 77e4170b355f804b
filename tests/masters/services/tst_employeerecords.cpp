/*
 * Tests the employee services against a fresh test company: saving an employee with or without
 * login fields, the single chmod row that holds the login and its rights, refused logins, renaming
 * that rewrites copied names, deleting, and reading logins, hire dates and division names back.
 * SaveEmployee takes a TRecordSet opened on the employee table, a flag for a new row, the edited
 * fields and an optional TLoginFields; a null pointer stands for "rights tab not shown". The
 * globals SecureMode and PermissionList decide who is acting: init makes the run an administrator,
 * and tests that need another user overwrite them only after building their fixtures. Results are
 * checked through raw chmod rows and plain queries rather than through the services under test.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/Employees.h"
#include "masters/services/RecordSet.h"
#include "services/Permission.h"

#include <QScopeGuard>
#include <QSqlRecord>

namespace {

// Every column of the employee's chmod rows, by name.
QList<QVariantMap> ChmodRows(qint64 employeeId)
{
    // Keys are lower-cased field names, so lookups such as "passwd" or "f10" work whatever case
    // the schema uses. Comparing two such lists compares every column, which lets a test assert
    // that a login row was left untouched.
    QList<QVariantMap> rows;
    const auto query =
        OpenDataSet(SqlWithId(QStringLiteral("select * from chmod where empid = :id:"), employeeId));
    while (NextRow(*query)) {
        QVariantMap row;
        const QSqlRecord record = query->record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), query->value(i));
        rows << row;
    }
    return rows;
}

// Copies only alias, full name and hire date from the record set's current row; every other field
// keeps its TEmployeeFields default. A save built from it writes those three back unchanged.
TEmployeeFields FieldsOf(const TRecordSet &records)
{
    TEmployeeFields fields;
    fields.Alias = records.Text(QStringLiteral("alias"));
    fields.FullName = records.Text(QStringLiteral("fullname"));
    fields.HireDate = records.Text(QStringLiteral("hiredate"));
    return fields;
}

// Rights default to none. The password goes into NewPassword, the field SaveEmployee treats as the
// typed password; an empty one on an existing login keeps the stored hash.
TLoginFields Login(const QString &userId, const QString &password, QSet<int> rights = {})
{
    TLoginFields login;
    login.UserId = userId;
    login.NewPassword = password;
    login.Rights = std::move(rights);
    return login;
}

// A voucher of the employee carrying the name given as its copy.
void AddVoucherInCharge(int employeeId, const QString &name)
{
    // The fixture makes the voucher, then a separate update sets the in-charge id and the copied
    // name. This lets a test give the copy a name that the employee table does not hold.
    const int id = Fixture::AddVoucher(10, QStringLiteral("2024-03-01"), 0, Currency(1000));
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("update transactlog set inchargeid = :emp:, inchargename = :name: where pkid = :id:"));
    st.SetInt64(QStringLiteral(":emp:"), employeeId);
    st.SetString(QStringLiteral(":name:"), name);
    st.SetInt64(QStringLiteral(":id:"), id);
    ExecQuery(st.GetText());
}

void AddOtherReceivable(int refType, int refId, const QString &alias, const QString &name)
{
    TSQLStatement st;
    // Transaction id is fixed at 5. The caller's reftype tells which kind of record refid names,
    // so the rename test can add two rows with the same refid under different types.
    st.AddLine(QStringLiteral("insert into receivepay2 (transactid, reftype, refid, refalias, refname) "
                              "values (5, :type:, :id:, :alias:, :name:)"));
    st.SetInt64(QStringLiteral(":type:"), refType);
    st.SetInt64(QStringLiteral(":id:"), refId);
    st.SetString(QStringLiteral(":alias:"), alias);
    st.SetString(QStringLiteral(":name:"), name);
    ExecQuery(st.GetText());
}

// First column of each row as text, in the query's own order; callers add "order by pkid" so the
// expected lists are stable.
QStringList Column(const QString &sql)
{
    QStringList texts;
    const auto query = OpenDataSet(sql);
    while (NextRow(*query))
        texts << query->value(0).toString();
    return texts;
}

} // namespace

class TestEmployeeRecords : public QObject
{
    Q_OBJECT
private slots:
    // Secure mode with ADMIN=Y makes the test the administrator, the only user allowed to give
    // logins.
    void init()
    {
        // The administrator gives logins; the tests that need another user say so.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=Y")};
    }

    // Resets both globals so a test that changed them does not carry its user into the next test.
    void cleanup()
    {
        SecureMode = 0;
        PermissionList.clear();
    }

    // Both rows must refuse a login: secure mode off, and a logged-in user who holds one right but
    // is not an administrator.
    void onlyAnAdministratorGivesALogin_data()
    {
        QTest::addColumn<int>("secure");
        QTest::addColumn<QStringList>("permissions");
        QTest::newRow("secure mode off") << 0 << QStringList();
        QTest::newRow("a user with the employee right") << 1 << QStringList{"ADMIN=N", "1040=Y"};
    }

    // The globals are changed only after AddEmployee, so the fixture itself runs as administrator.
    // The refusal must come before anything is written: no chmod row appears and the full name
    // stays 김유신 rather than 김유신2.
    void onlyAnAdministratorGivesALogin()
    {
        QFETCH(int, secure);
        QFETCH(QStringList, permissions);
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        SecureMode = secure;
        PermissionList = permissions;
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TEmployeeFields fields = FieldsOf(records);
        fields.FullName = QStringLiteral("김유신2");
        const TLoginFields login = Login(QStringLiteral("kim"), QStringLiteral("pw"), {10});
        QVERIFY_THROWS_EXCEPTION(EEmployeeRefused, SaveEmployee(records, false, fields, &login));
        QVERIFY(ChmodRows(kim).isEmpty());
        QCOMPARE(QueryString(QStringLiteral("select fullname from employee")), QStringLiteral("김유신"));
    }

    // The password contains a quote to show it is stored hashed rather than quoted into SQL as
    // typed. The new row's admin column is N even though the saving user is an administrator.
    void aNewEmployeeGetsOneLoginRowWithTheTickedRights()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TEmployeeFields fields;
        fields.Alias = QStringLiteral("E01");
        fields.FullName = QStringLiteral("홍길동");
        fields.HireDate = QStringLiteral("2024-03-02");
        TLoginFields login = Login(QStringLiteral("hong"), QStringLiteral("pa'ss"), {20101, 10});
        const qint64 key = SaveEmployee(records, true, fields, &login);
        QVERIFY(key > 0);
        QCOMPARE(records.Key(), key);

        const QList<QVariantMap> rows = ChmodRows(key);
        QCOMPARE(rows.size(), 1);
        // Counting rows with empid above zero shows the save added no stray login for another
        // employee.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from chmod where empid > 0")), 1);
        const QVariantMap &row = rows.first();
        QCOMPARE(row.value(QStringLiteral("userid")).toString(), QStringLiteral("hong"));
        QCOMPARE(row.value(QStringLiteral("admin")).toString(), QStringLiteral("N"));
        const QString stored = row.value(QStringLiteral("passwd")).toString();
        QVERIFY(stored != QStringLiteral("pa'ss"));
        QVERIFY(VerifyPassword(QStringLiteral("pa'ss"), stored));
        // Each permission record has a column f<code>. With rights {20101, 10}, f20101 and f10 are
        // Y and every other code's column is N, so unticked rights are written out explicitly.
        for (const TPermissionRecord &right : PermissionRecords) {
            const QString expected =
                right.Code == 20101 || right.Code == 10 ? QStringLiteral("Y") : QStringLiteral("N");
            QCOMPARE(row.value(QStringLiteral("f%1").arg(right.Code)).toString(), expected);
        }
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select hiredate from employee where pkid = :id:"), key)),
            QStringLiteral("2024-03-02"));
    }

    // The user ID matches case-insensitively ("HONG" logs in as hong), a wrong password fails, and
    // only the ticked right 20101 is granted. 20201, right 10 and administrator status are all
    // denied.
    void theNewLoginLogsInWithItsRightsOnly()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TEmployeeFields fields;
        fields.FullName = QStringLiteral("홍길동");
        TLoginFields login = Login(QStringLiteral("hong"), QStringLiteral("secret"), {20101});
        SaveEmployee(records, true, fields, &login);

        SecureMode = 1;
        QVERIFY(!LoginUser(QStringLiteral("hong"), QStringLiteral("wrong")));
        QVERIFY(LoginUser(QStringLiteral("HONG"), QStringLiteral("secret")));
        QVERIFY(!PermissionDenied(20101, true));
        QVERIFY(PermissionDenied(20201, true));
        QVERIFY(PermissionDenied(10, true));
        QVERIFY(!LoggedInAsAdministrator());
    }

    // An empty message means the save is accepted. "existing" picks whether kim already has a
    // chmod row, and with it whether the save is an edit or adds a new employee.
    void loginsRefused_data()
    {
        QTest::addColumn<bool>("existing"); // the employee has a login already
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: accepted

        const QString noPassword = QStringLiteral("로그인 암호를 입력하십시오.");
        const QString noId = QStringLiteral("로그인 아이디를 입력하십시오.");
        const QString taken =
            QStringLiteral("이미 다른 사용자가 사용하고 있는 아이디입니다.\n다른 아이디를 입력하십시오.");
        QTest::newRow("new: an ID without a password") << false << "kim"
                                                       << "" << noPassword;
        QTest::newRow("new: a password without an ID") << false << ""
                                                       << "pw" << noId;
        QTest::newRow("new: another employee's ID") << false << "lee"
                                                    << "pw" << taken;
        QTest::newRow("new: in another letter case") << false << "LEE"
                                                     << "pw" << taken;
        // The row with empid 0 inserted by the test is the administrator account, so its ID counts
        // as taken like any employee's.
        QTest::newRow("new: the administrator account's ID") << false << "admin"
                                                             << "pw" << taken;
        QTest::newRow("new: neither") << false << ""
                                      << ""
                                      << "";
        QTest::newRow("new: both") << false << "kim"
                                   << "pw"
                                   << "";
        // On an edit, an empty password keeps the stored hash, unlike a new login, where it is
        // refused.
        QTest::newRow("existing: the stored password kept") << true << "kim"
                                                            << ""
                                                            << "";
        QTest::newRow("existing: its own ID") << true << "KIM"
                                              << "new"
                                              << "";
        QTest::newRow("existing: another employee's ID") << true << "lee"
                                                         << "" << taken;
    }

    // The fixture holds three logins at most: the administrator account, lee, and kim when
    // "existing" is set. The snapshot in "before" lets a refusal be checked against kim's whole
    // row.
    void loginsRefused()
    {
        QFETCH(bool, existing);
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TTestCompany company;
        ExecQuery(
            QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (0, 'admin', 'x', 'Y')"));
        const int lee = Fixture::AddEmployee(QStringLiteral("E01"), QStringLiteral("이순신"));
        ExecQuery(
            QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (%1, 'lee', '%2', 'N')")
                .arg(lee)
                .arg(HashPassword(QStringLiteral("lee-pw"))));
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        const QString kimHash = HashPassword(QStringLiteral("kim-pw"));
        if (existing)
            ExecQuery(QStringLiteral(
                          "insert into chmod (empid, userid, passwd, admin) values (%1, 'kim', '%2', 'N')")
                          .arg(kim)
                          .arg(kimHash));
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        QVERIFY(records.LocateKey(kim));
        const QList<QVariantMap> before = ChmodRows(kim);

        const TLoginFields login = Login(userId, password);
        QString refused;
        try {
            SaveEmployee(records, !existing, FieldsOf(records), &login);
        } catch (const EEmployeeRefused &e) {
            refused = e.Message();
        }
        // On a refusal, kim's row must be unchanged and there must still be two employees. This
        // shows that a refused new employee is not inserted either.
        QCOMPARE(refused, message);
        if (!message.isEmpty()) {
            QCOMPARE(ChmodRows(kim), before);
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from employee")), 2);
            return;
        }
        // A new employee's key is read from the record set after the save; an edit keeps kim's
        // key.
        const qint64 key = existing ? kim : records.Key();
        const QList<QVariantMap> rows = ChmodRows(key);
        // Empty ID with empty password (the "neither" row) saves the employee with no login row at
        // all.
        if (userId.isEmpty()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        const QString stored = rows.first().value(QStringLiteral("passwd")).toString();
        // Only the kept password can be compared exactly; a new one is hashed, so it is checked
        // with VerifyPassword.
        if (password.isEmpty())
            QCOMPARE(stored, kimHash);
        else
            QVERIFY(VerifyPassword(password, stored));
    }

    // The existing row has admin Y and rights {10} are ticked, yet an empty ID with the tab shown
    // still deletes the whole login.
    void emptyingTheIdRemovesTheLogin()
    {
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        ExecQuery(
            QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (%1, 'kim', 'h', 'Y')")
                .arg(kim));
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        const TLoginFields login = Login(QString(), QString(), {10});
        SaveEmployee(records, false, FieldsOf(records), &login);
        QVERIFY(ChmodRows(kim).isEmpty());
        QVERIFY(!EmployeeHasLogin(kim));
    }

    // A null login pointer leaves kim's row exactly as it was, F10 and admin included, while the
    // other fields such as the cell phone are still saved.
    void withoutTheRightsTabTheLoginStaysAsItIs()
    {
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        ExecQuery(
            QStringLiteral(
                "insert into chmod (empid, userid, passwd, admin, F10) values (%1, 'kim', 'h', 'N', 'Y')")
                .arg(kim));
        const QList<QVariantMap> before = ChmodRows(kim);
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TEmployeeFields fields = FieldsOf(records);
        fields.CellPhone = QStringLiteral("010-1234-5678");
        SaveEmployee(records, false, fields, nullptr);
        QCOMPARE(ChmodRows(kim), before);
        QCOMPARE(records.Text(QStringLiteral("cellphone")), QStringLiteral("010-1234-5678"));
        // A new employee saved so gets no row at all.
        fields.Alias = QStringLiteral("E03");
        const qint64 added = SaveEmployee(records, true, fields, nullptr);
        QVERIFY(ChmodRows(added).isEmpty());
    }

    // Two vouchers (kim's and lee's) and two receivables for kim's id, one as an employee and one
    // as a partner, check that only kim's copies change.
    void renamingRewritesTheCopiesOfTheName()
    {
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        const int lee = Fixture::AddEmployee(QStringLiteral("E01"), QStringLiteral("이순신"));
        AddVoucherInCharge(kim, QStringLiteral("김유신"));
        AddVoucherInCharge(lee, QStringLiteral("이순신"));
        AddOtherReceivable(2, kim, QStringLiteral("E02"), QStringLiteral("김유신"));
        AddOtherReceivable(1, kim, QStringLiteral("P01"),
                           QStringLiteral("가나상사")); // a partner with the same id
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        QVERIFY(records.LocateKey(kim));

        // The code alone rewrites nothing.
        TEmployeeFields fields = FieldsOf(records);
        fields.Alias = QStringLiteral("E09");
        SaveEmployee(records, false, fields, nullptr);
        // The alias alone changed, so the employee receivable still reads E02.
        QCOMPARE(Column(QStringLiteral("select refalias from receivepay2 order by pkid")),
                 (QStringList{"E02", "P01"}));

        fields.FullName = QStringLiteral("김유신2");
        // The name change rewrites kim's voucher name and his receivable's name and alias (now
        // E09), but not lee's voucher or the partner row that shares kim's id.
        SaveEmployee(records, false, fields, nullptr);
        QCOMPARE(Column(QStringLiteral("select inchargename from transactlog order by pkid")),
                 (QStringList{"김유신2", "이순신"}));
        QCOMPARE(Column(QStringLiteral("select refname || '/' || refalias from receivepay2 order by pkid")),
                 (QStringList{"김유신2/E09", "가나상사/P01"}));
    }

    // A login counts only when its user ID is non-empty. With secure mode off, deletion is allowed
    // because nobody could log in as administrator.
    void deletingNeedsAnAdministratorForALogin_data()
    {
        QTest::addColumn<int>("secure");
        QTest::addColumn<bool>("login");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no login, nobody logged in") << 1 << false << QStringList() << true;
        QTest::newRow("a login, nobody logged in") << 1 << true << QStringList() << false;
        QTest::newRow("a login, a user") << 1 << true << QStringList{"ADMIN=N", "1040=Y"} << false;
        QTest::newRow("a login, an administrator") << 1 << true << QStringList{"ADMIN=Y"} << true;
        // A copied login without secure mode: no administrator can ever log in to delete it.
        QTest::newRow("a login, secure mode off") << 0 << true << QStringList() << true;
    }

    // The chmod row is always inserted; an empty userid stands for an employee without a login.
    void deletingNeedsAnAdministratorForALogin()
    {
        QFETCH(int, secure);
        QFETCH(bool, login);
        QFETCH(QStringList, permissions);
        QFETCH(bool, deleted);
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        ExecQuery(QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (%1, %2, 'h', 'N')")
                      .arg(kim)
                      .arg(login ? QStringLiteral("'kim'") : QStringLiteral("''")));
        SecureMode = secure;
        PermissionList = permissions;
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        bool refused = false;
        try {
            DeleteEmployeeRecord(records);
        } catch (const EEmployeeRefused &e) {
            refused = true;
            // Checked inside the handler, so the message is compared only when a refusal actually
            // happens.
            QCOMPARE(e.Message(), QStringLiteral("로그인 계정이 있는 사원은 관리자만 삭제할 수 있습니다."));
        }
        QCOMPARE(refused, !deleted);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from employee")), deleted ? 0 : 1);
        // A successful delete removes the employee's chmod row along with the employee.
        QCOMPARE(ChmodRows(kim).size(), deleted ? 0 : 1);
    }

    // Before any row exists, Exists is false. Rights count only columns holding exactly "Y": F10
    // counts, while lowercase "y" in F20 and null in F30 do not, giving {10}.
    void theStoredLoginAsTheTabShowsIt()
    {
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        QVERIFY(!ReadLogin(kim).Exists);
        ExecQuery(QStringLiteral("insert into chmod (empid, userid, passwd, admin, F10, F20, F30) "
                                 "values (%1, 'kim', 'h', 'Y', 'Y', 'y', null)")
                      .arg(kim));
        const TStoredLogin stored = ReadLogin(kim);
        QVERIFY(stored.Exists);
        QCOMPARE(stored.UserId, QStringLiteral("kim"));
        QVERIFY(stored.HasPassword);
        QVERIFY(stored.Admin);
        QCOMPARE(stored.Rights, QSet<int>{10});
    }

    // Dashes, slashes and unpadded dots are all read. Empty text, non-date text and an impossible
    // day such as February 30 give a null QDate.
    void hireDates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("date");
        QTest::newRow("stored form") << "2024-03-02" << QDate(2024, 3, 2);
        QTest::newRow("slashes") << "2024/03/02" << QDate(2024, 3, 2);
        QTest::newRow("dots, short") << "2024.3.2" << QDate(2024, 3, 2);
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("no date") << "입사예정" << QDate();
        QTest::newRow("impossible") << "2024-02-30" << QDate();
    }

    void hireDates()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, date);
        QCOMPARE(ReadHireDate(stored), date);
    }

    // Six rows hold two duplicates, one empty name and a pair differing only in case. The record
    // set is filtered to 관리부, yet the list still holds every non-empty division, each once.
    // "Sales" and "sales" appear as the single "Sales", and the list comes back in the order
    // shown.
    void departmentsOnceEach()
    {
        TTestCompany company;
        for (const char *division : {"영업부", "관리부", "", "영업부", "Sales", "sales"}) {
            const int id = Fixture::AddEmployee(QString(), QStringLiteral("x"));
            ExecQuery(QStringLiteral("update employee set divisionname = '%1' where pkid = %2")
                          .arg(QString::fromUtf8(division))
                          .arg(id));
        }
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        QVERIFY(records.SetFilter(QStringLiteral("divisionname = '관리부'")));
        QCOMPARE(DivisionNameList(records), (QStringList{"Sales", "관리부", "영업부"}));
    }
};

QB_TEST_MAIN(TestEmployeeRecords)
#include "tst_employeerecords.moc"
