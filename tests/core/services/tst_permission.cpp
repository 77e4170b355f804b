#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Permission.h"

#include <QSet>

namespace {

void AddUser(int empid, const QString &userId, const QString &password, const QString &admin,
             const QVariant &right20101 = QVariant())
{
    const QString right =
        right20101.isNull() ? QStringLiteral("null") : TSQLStatement::QuotedString(right20101.toString());
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into chmod (empid, userid, passwd, admin, F20101) "
                              "values (:empid:, :userid:, :passwd:, :admin:, %1)")
                   .arg(right));
    st.SetInt64(QStringLiteral(":empid:"), empid);
    st.SetString(QStringLiteral(":userid:"), userId);
    st.SetString(QStringLiteral(":passwd:"), HashPassword(password));
    st.SetString(QStringLiteral(":admin:"), admin);
    ExecQuery(st.GetText());
}

void SetSecureMode(int mode)
{
    ExecQuery(QStringLiteral("delete from [option] where name = 'UseSecureMode'"));
    ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', %1)").arg(mode));
    ReadSecureMode();
}

} // namespace

class TestPermission : public QObject
{
    Q_OBJECT
private slots:
    void functionCodeTable()
    {
        QCOMPARE(PermissionRecords.size(), size_t(86));
        QSet<int> codes;
        for (const auto &record : PermissionRecords) {
            codes.insert(record.Code);
            QCOMPARE(QString::fromLatin1(record.Default), QStringLiteral("N"));
        }
        QCOMPARE(codes.size(), 86);
        QCOMPARE(PermissionRecords.front().Code, 1010);
        QCOMPARE(QString::fromUtf8(PermissionRecords.front().Caption), QStringLiteral("거래처(고객)정보"));
        QCOMPARE(PermissionRecords.back().Code, 970103);
        QCOMPARE(QString::fromUtf8(PermissionRecords.back().Caption), QStringLiteral("사업장 자료삭제"));
    }

    void readSecureModeAddsTheRowAndForgetsTheLogin()
    {
        TTestCompany company;
        PermissionList = {QStringLiteral("ADMIN=Y")};
        AdminUserId = QStringLiteral("x");
        ReadSecureMode();
        QCOMPARE(SecureMode, 0);
        QVERIFY(PermissionList.isEmpty());
        QVERIFY(AdminUserId.isEmpty());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option] where name = 'UseSecureMode'")),
                 1);
        SetSecureMode(3);
        QCOMPARE(SecureMode, 3);
    }

    void rightRule_data()
    {
        QTest::addColumn<int>("secureMode");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QVariant>("right");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("allowed");
        const QVariant null;
        QTest::newRow("secure mode off, no right") << 0 << "N" << QVariant("N") << 20101 << true;
        QTest::newRow("secure mode off, unknown code") << 0 << "N" << null << 99999 << true;
        QTest::newRow("administrator, right N") << 1 << "Y" << QVariant("N") << 20101 << true;
        QTest::newRow("administrator, unknown code") << 1 << "Y" << null << 99999 << true;
        QTest::newRow("administrator y is no administrator") << 1 << "y" << QVariant("N") << 20101 << false;
        QTest::newRow("right Y") << 1 << "N" << QVariant("Y") << 20101 << true;
        QTest::newRow("right y") << 1 << "N" << QVariant("y") << 20101 << false;
        QTest::newRow("right N") << 1 << "N" << QVariant("N") << 20101 << false;
        QTest::newRow("right NULL") << 1 << "N" << null << 20101 << false;
        QTest::newRow("code without a column") << 1 << "N" << QVariant("Y") << 99999 << false;
        QTest::newRow("other column unset") << 1 << "N" << QVariant("Y") << 10 << false;
    }
    void rightRule()
    {
        QFETCH(int, secureMode);
        QFETCH(QString, admin);
        QFETCH(QVariant, right);
        QFETCH(int, code);
        QFETCH(bool, allowed);
        TTestCompany company;
        TScriptedResponder responder;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), admin, right);
        SetSecureMode(secureMode);
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));

        QCOMPARE(HasPermission(code, true), allowed);
        QCOMPARE(PermissionDenied(code, true), !allowed);
        QVERIFY(responder.Asked.isEmpty());

        QCOMPARE(PermissionDenied(code, false), !allowed);
        QCOMPARE(HasPermission(code, false), allowed);
        if (allowed) {
            QVERIFY(responder.Asked.isEmpty());
        } else {
            QCOMPARE(responder.Asked.size(), 2);
            QCOMPARE(responder.Asked[0].text,
                     QStringLiteral("해당 항목에 대한 권한이 없습니다. (%1)").arg(code));
            QCOMPARE(responder.Asked[0].caption, QString());
            QCOMPARE(responder.Asked[0].icon, TDialogs::Warning);
            QCOMPARE(responder.Asked[1].text, QStringLiteral("해당 항목에 대한 권한이 없습니다."));
        }
    }

    void permissionListShape()
    {
        TTestCompany company;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"), QStringLiteral("Y"));
        AddUser(6, QStringLiteral("lee"), QStringLiteral("pw"), QStringLiteral("Y"), QStringLiteral("N"));
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        QCOMPARE(PermissionList.first(), QStringLiteral("ADMIN=N"));
        QCOMPARE(PermissionList.size(), 87);
        QVERIFY(PermissionList.contains(QStringLiteral("20101=Y")));
        QVERIFY(PermissionList.contains(QStringLiteral("4107=")));
        QVERIFY(LoginUser(QStringLiteral("lee"), QStringLiteral("pw")));
        QCOMPARE(PermissionList.first(), QStringLiteral("ADMIN=Y"));
        QVERIFY(PermissionList.contains(QStringLiteral("20101=Y")));
        QVERIFY(PermissionList.contains(QStringLiteral("970103=Y")));
    }

    void login_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as stored") << "O'Neil"
                                   << "s3cr'et" << true;
        QTest::newRow("ID in other case") << "o'NEIL"
                                          << "s3cr'et" << true;
        QTest::newRow("password in other case") << "O'Neil"
                                                << "S3CR'ET" << false;
        QTest::newRow("wrong password") << "O'Neil"
                                        << "secret" << false;
        QTest::newRow("ID without apostrophe") << "ONeil"
                                               << "s3cr'et" << false;
        QTest::newRow("injection attempt") << "x' or '1'='1"
                                           << "x' or '1'='1" << false;
        QTest::newRow("empty ID and password") << ""
                                               << "" << false;
        QTest::newRow("empty password") << "O'Neil"
                                        << "" << false;
    }
    void login()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TTestCompany company;
        AddUser(5, QStringLiteral("O'Neil"), QStringLiteral("s3cr'et"), QStringLiteral("N"));
        // The administrator row as the options dialog leaves it when never filled in: empty ID and password.
        ExecQuery(QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (0, '', '', 'Y')"));
        PermissionList = {QStringLiteral("ADMIN=Y")};
        QCOMPARE(LoginUser(userId, password), accepted);
        QCOMPARE(PermissionList.isEmpty(), !accepted);
    }

    void firstLoginAddsTheAdministratorRow()
    {
        TTestCompany company;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"));
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        QCOMPARE(QueryString(QStringLiteral("select admin from chmod where empid = 0")), QStringLiteral("Y"));
        QCOMPARE(AdminUserId, QString());

        ExecQuery(QStringLiteral("update chmod set userid = 'boss' where empid = 0"));
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        QCOMPARE(AdminUserId, QStringLiteral("boss"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from chmod where empid = 0")), 1);
    }

    void passwordHashes()
    {
        const QString a = HashPassword(QStringLiteral("비밀"));
        const QString b = HashPassword(QStringLiteral("비밀"));
        QVERIFY(a != b); // salted
        QVERIFY(!a.contains(QStringLiteral("비밀")));
        QVERIFY(VerifyPassword(QStringLiteral("비밀"), a));
        QVERIFY(!VerifyPassword(QStringLiteral("비밀번호"), a));
        QCOMPARE(HashPassword(QString()), QString());
        QVERIFY(!VerifyPassword(QString(), QString()));
        QVERIFY(!VerifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
    }
};

QB_TEST_MAIN(TestPermission)
#include "tst_permission.moc"
