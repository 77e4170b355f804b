/*
 * Exercises the permission service: logging in against the chmod table, the UseSecureMode option,
 * per-code rights, the administrator check, password hashing and the pause after refused logins.
 * Each test opens a fresh company through TTestCompany, adds accounts with AddUser and sets the
 * option with SetSecureMode. It then calls LoginUser and reads the globals the service leaves
 * behind: SecureMode, PermissionList and AdminUserId. The login's waits go through the clock
 * handed to SetLoginClock; init hands it one that never waits, and TFakeLoginClock replaces it
 * where timing is measured. TLockHolder plays a second copy writing a row while the service waits,
 * and TScriptedResponder collects the messages the service would show.
 */
#include "LockHolder.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Permission.h"

#include <QMessageBox>
#include <QSet>
#include <QTimer>

#include <ctime>

namespace {

// The login's clock for a test: time moves only by what the login waits for, so that an answer's time is
// the wait the login chose and no noise of the machine.
class TFakeLoginClock
{
public:
    // Hands the login a pair of functions: the first reads the time, the second waits. Both
    // lambdas capture this, so the clock must outlive every login made while it is installed. A
    // wait here only records the request and advances Now, so no real time passes.
    TFakeLoginClock()
    {
        SetLoginClock({[this] { return Now; },
                       [this](qint64 ms) {
                           // Every wait the login asks for is kept in order, across calls, for
                           // refusalsInARowWaitLonger to compare with the answer times.
                           Sleeps << ms;
                           // Advancing Now is the only way this clock moves, so the time between
                           // two readings is exactly the sum of the waits made in between.
                           Now += ms;
                       }});
    }
    // Replaces the pair on destruction so the login stops calling lambdas that point into this
    // object.
    ~TFakeLoginClock() { SetLoginClock({}); }
    // Copying is forbidden because the installed lambdas hold the address of the original; a
    // copy's Now and Sleeps would never move.
    TFakeLoginClock(const TFakeLoginClock &) = delete;
    TFakeLoginClock &operator=(const TFakeLoginClock &) = delete;

    // The time from the call to the answer, by this clock.
    qint64 AnswerTime(const QString &userId, const QString &password, bool *loggedIn = nullptr)
    {
        const qint64 start = Now;
        const bool ok = LoginUser(userId, password);
        // The result is optional: callers that only want the time pass nothing.
        if (loggedIn)
            *loggedIn = ok;
        // If LoginUser waits 250 ms once, Now goes from start to start + 250 and the answer time
        // is 250; a login that never waits gives 0.
        return Now - start;
    }

    // In milliseconds, the unit of the waits the login asks for, starting at zero for each clock.
    qint64 Now = 0;
    QList<qint64> Sleeps;
};

// Quick stores QuickPasswordHash, which passwordHashes shows VerifyPassword accepts, to keep
// account setup fast; AsSaved stores HashPassword's result so a login does the full work of a real
// account.
enum class THashing { Quick, AsSaved };

// Inserts one chmod row. Every value is bound through a TSQLStatement token except the right for
// function code 20101, which is spliced in as text so that a null QVariant can become an SQL null.
void AddUser(int empid, const QString &userId, const QString &password, const QString &admin,
             const QVariant &right20101 = QVariant(), THashing hashing = THashing::Quick)
{
    // A null QVariant gives the literal null, so the "right NULL" case stores a real null rather
    // than an empty string; any other value goes through QuotedString.
    const QString right =
        right20101.isNull() ? QStringLiteral("null") : TSQLStatement::QuotedString(right20101.toString());
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into chmod (empid, userid, passwd, admin, F20101) "
                              "values (:empid:, :userid:, :passwd:, :admin:, %1)")
                   .arg(right));
    st.SetInt64(QStringLiteral(":empid:"), empid);
    st.SetString(QStringLiteral(":userid:"), userId);
    st.SetString(QStringLiteral(":passwd:"),
                 hashing == THashing::Quick ? QuickPasswordHash(password) : HashPassword(password));
    st.SetString(QStringLiteral(":admin:"), admin);
    ExecQuery(st.GetText());
}

// Leaves exactly one UseSecureMode row holding mode and has the service read it, so SecureMode
// equals mode afterwards.
void SetSecureMode(int mode)
{
    // Deleting first keeps the row single even when ReadSecureMode has already added one for the
    // fresh company.
    ExecQuery(QStringLiteral("delete from [option] where name = 'UseSecureMode'"));
    ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', %1)").arg(mode));
    // ReadSecureMode also empties PermissionList and AdminUserId, so the tests call this before
    // LoginUser, never after.
    ReadSecureMode();
}

} // namespace

// Each private slot is a QtTest case; init and cleanup run around every one, and each _data slot
// feeds the rows of the slot with the same name.
class TestPermission : public QObject
{
    Q_OBJECT
private slots:
    // The refusals' pauses are the timing tests' own business; the others answer at once.
    void init()
    {
        // A clock that always reads zero and ignores waits, so a refused login in any test answers
        // at once.
        SetLoginClock({[] { return qint64(0); }, [](qint64) {}});
    }
    // Removes the test's clock so no lambda outlives the slot that installed it.
    void cleanup() { SetLoginClock({}); }

    // The table holds 86 function codes, each defaulting to N, with 1010 first and 970103 last
    // under the captions shown.
    void functionCodeTable()
    {
        QCOMPARE(PermissionRecords.size(), size_t(86));
        QSet<int> codes;
        for (const auto &record : PermissionRecords) {
            codes.insert(record.Code);
            QCOMPARE(QString::fromLatin1(record.Default), QStringLiteral("N"));
        }
        // A set as large as the table proves no code appears twice.
        QCOMPARE(codes.size(), 86);
        QCOMPARE(PermissionRecords.front().Code, 1010);
        QCOMPARE(QString::fromUtf8(PermissionRecords.front().Caption), QStringLiteral("거래처(고객)정보"));
        QCOMPARE(PermissionRecords.back().Code, 970103);
        QCOMPARE(QString::fromUtf8(PermissionRecords.back().Caption), QStringLiteral("사업장 자료삭제"));
    }

    // Reading the option on a fresh company adds its row with 0 and forgets whoever was logged in.
    void readSecureModeAddsTheRowAndForgetsTheLogin()
    {
        TTestCompany company;
        // Stale login state set beforehand, to see ReadSecureMode clear it.
        PermissionList = {QStringLiteral("ADMIN=Y")};
        AdminUserId = QStringLiteral("x");
        ReadSecureMode();
        QCOMPARE(SecureMode, 0);
        QVERIFY(PermissionList.isEmpty());
        QVERIFY(AdminUserId.isEmpty());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option] where name = 'UseSecureMode'")),
                 1);
        // A stored mode other than 0 or 1 is taken as it stands.
        SetSecureMode(3);
        QCOMPARE(SecureMode, 3);
    }

    // Another copy opening the same books writes the row while this one waits for the write lock: its value
    // is taken, the row not written again.
    void secureModeRowWrittenByAnotherCopyMeanwhileIsTaken()
    {
        TTestCompany company;
        TScriptedResponder responder;
        {
            // other holds the database while inserting the row with a lower-case name;
            // ReadSecureMode must wait for it and then take its value.
            TLockHolder other(
                company.DatabaseFile(),
                QStringLiteral("insert into [option] (name, valuei) values ('usesecuremode', 1)"));
            // The lock must be held before ReadSecureMode starts, or there would be nothing to
            // wait for.
            QVERIFY(other.Held);
            // The holder lets go once the service is seen waiting, which is what WaitedFor counts.
            other.ReleaseWhenWaitedFor();
            QVERIFY_THROWS_NO_EXCEPTION(ReadSecureMode());
            // The service waited once and went on without raising.
            QCOMPARE(other.WaitedFor, 1);
        }
        // No message about the busy database reached the user.
        QCOMPARE(responder.AskedTexts(), QString());
        QCOMPARE(SecureMode, 1);
        // The count under the mixed-case name includes the row written in lower case and stays at
        // one: the service did not add its own.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option] where name = 'UseSecureMode'")),
                 1);
    }

    // With secure mode 0 everything is allowed, even unknown codes; an admin column of exactly Y
    // allows everything; otherwise only a right column holding exactly Y allows its code.
    // Lower-case y counts as nothing, and a code with no column, or whose column AddUser leaves
    // unset, is refused.
    void rightRule_data()
    {
        QTest::addColumn<int>("secureMode");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QVariant>("right");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("allowed");
        // Stored by AddUser as SQL null.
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
    // Checks both functions in both modes. With true they only answer; with false a refusal shows
    // a warning without caption, PermissionDenied's naming the code and HasPermission's not, which
    // is why Asked holds two entries in that order.
    void rightRule()
    {
        QFETCH(int, secureMode);
        QFETCH(QString, admin);
        QFETCH(QVariant, right);
        QFETCH(int, code);
        QFETCH(bool, allowed);
        TTestCompany company;
        TScriptedResponder responder;
        // empid 5 carries this row's admin flag and its right for 20101.
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), admin, right);
        // Set after the user is added and before the login, since reading the mode empties the
        // login state.
        SetSecureMode(secureMode);
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));

        QCOMPARE(HasPermission(code, true), allowed);
        QCOMPARE(PermissionDenied(code, true), !allowed);
        // Quiet calls must not reach the user, allowed or not.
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

    // PermissionList starts with ADMIN= and the admin flag, then one code=right entry per function
    // code: 1 + 86 = 87 entries.
    void permissionListShape()
    {
        TTestCompany company;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"), QStringLiteral("Y"));
        AddUser(6, QStringLiteral("lee"), QStringLiteral("pw"), QStringLiteral("Y"), QStringLiteral("N"));
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        QCOMPARE(PermissionList.first(), QStringLiteral("ADMIN=N"));
        QCOMPARE(PermissionList.size(), 87);
        QVERIFY(PermissionList.contains(QStringLiteral("20101=Y")));
        // A right left null in chmod shows as nothing after the equals sign.
        QVERIFY(PermissionList.contains(QStringLiteral("4107=")));
        QVERIFY(LoginUser(QStringLiteral("lee"), QStringLiteral("pw")));
        QCOMPARE(PermissionList.first(), QStringLiteral("ADMIN=Y"));
        // For an administrator every code reads Y, even 20101 stored as N.
        QVERIFY(PermissionList.contains(QStringLiteral("20101=Y")));
        QVERIFY(PermissionList.contains(QStringLiteral("970103=Y")));
    }

    // The ID is matched without regard to case, the password with it, and quotes in either are
    // plain characters. The last rows try texts that match nothing, including the empty ID and
    // password that the administrator row inserted by login() holds.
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
        // Quotes forming a condition are treated as part of the ID and password, so nothing
        // matches.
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
        // Filled before the call so that a refusal is seen to empty the list while a success
        // refills it.
        PermissionList = {QStringLiteral("ADMIN=Y")};
        QCOMPARE(LoginUser(userId, password), accepted);
        QCOMPARE(PermissionList.isEmpty(), !accepted);
    }

    // A login that finds no empid 0 row adds one marked Y, and AdminUserId takes that row's ID,
    // empty here.
    void firstLoginAddsTheAdministratorRow()
    {
        TTestCompany company;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"));
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        QCOMPARE(QueryString(QStringLiteral("select admin from chmod where empid = 0")), QStringLiteral("Y"));
        QCOMPARE(AdminUserId, QString());

        // Gives the administrator row an ID, which the next login reads instead of adding another
        // row.
        ExecQuery(QStringLiteral("update chmod set userid = 'boss' where empid = 0"));
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        QCOMPARE(AdminUserId, QStringLiteral("boss"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from chmod where empid = 0")), 1);
    }

    // Another copy logging in at the same moment adds the administrator row first: it is read, not added
    // again.
    void administratorRowAddedByAnotherCopyMeanwhileIsRead()
    {
        // other inserts the administrator row with ID boss while holding the database; the login
        // waits for it, then reads that row.
        TTestCompany company;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"));
        TScriptedResponder responder;
        bool loggedIn = false;
        {
            TLockHolder other(company.DatabaseFile(),
                              QStringLiteral("insert into chmod (empid, userid, passwd, "
                                             "admin) values (0, 'boss', '', 'Y')"));
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor();
            // The assignment sits inside the macro so the one call is both checked for exceptions
            // and kept.
            QVERIFY_THROWS_NO_EXCEPTION(loggedIn = LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
            QCOMPARE(other.WaitedFor, 1);
        }
        QVERIFY(loggedIn);
        QCOMPARE(responder.AskedTexts(), QString());
        QCOMPARE(AdminUserId, QStringLiteral("boss"));
        // Still one row: the login took the other copy's instead of inserting its own.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from chmod where empid = 0")), 1);
    }

    // All three refusals take the same wait and comparable work, so the answer does not tell
    // whether the ID exists or has a password.
    void unknownIdAndWrongPasswordAnswerAlike()
    {
        TTestCompany company;
        // Hashed as the program saves a password: the work of a login is what this compares.
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"), QVariant(),
                THashing::AsSaved);
        // An account whose password was never set must not answer sooner either.
        AddUser(6, QStringLiteral("park"), QString(), QStringLiteral("N"));
        // Runs under init's clock, which never waits, and ends any run of refusals before the
        // measuring clock is installed.
        LoginUser(QStringLiteral("kim"), QStringLiteral("pw")); // no refusals in a row before
        TFakeLoginClock clock;
        // Each the first refusal after a success.
        const qint64 unknown = clock.AnswerTime(QStringLiteral("nobody"), QStringLiteral("pw"));
        // A success between measurements resets the count, so each measured refusal is a first one
        // and their waits can be equal.
        LoginUser(QStringLiteral("kim"), QStringLiteral("pw"));
        const qint64 wrong = clock.AnswerTime(QStringLiteral("kim"), QStringLiteral("wrong"));
        LoginUser(QStringLiteral("kim"), QStringLiteral("pw"));
        const qint64 unset = clock.AnswerTime(QStringLiteral("park"), QStringLiteral("pw"));
        // Even a first refusal waits.
        QVERIFY(unknown > 0);
        QCOMPARE(wrong, unknown);
        QCOMPARE(unset, unknown);

        // The work before the answer is the same too: an unknown ID has a password hashed as a known one.
        // Counted in the processor time of this thread, which other programs on the machine do not stretch.
        const auto fastest = [](const QString &userId) {
            const auto workNs = [] {
                timespec now = {};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
                // Seconds and nanoseconds folded into one nanosecond count.
                return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
            };
            // Best of two runs in this thread's processor time; every call is a refusal, so the
            // growing waits land on the fake clock and cost no processor time.
            qint64 best = std::numeric_limits<qint64>::max();
            for (int i = 0; i < 2; ++i) {
                const qint64 start = workNs();
                LoginUser(userId, QStringLiteral("wrong"));
                best = qMin(best, workNs() - start);
            }
            return best;
        };
        const qint64 known = fastest(QStringLiteral("kim"));
        // Within a factor of three: if a wrong password for kim costs 90 ms of work, the refusal
        // for nobody must cost at least 30 ms, which a login that skipped hashing would not.
        QVERIFY2(fastest(QStringLiteral("nobody")) * 3 >= known, "an unknown ID is answered without hashing");
        QVERIFY2(fastest(QStringLiteral("park")) * 3 >= known,
                 "an unset password is answered without hashing");
    }

    // Refusals alternate between an unknown ID and a known one with a wrong password, so both
    // count toward the same run.
    void refusalsInARowWaitLonger()
    {
        TTestCompany company;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"));
        LoginUser(QStringLiteral("kim"), QStringLiteral("pw"));
        TFakeLoginClock clock;
        QList<qint64> answers;
        for (int i = 0; i < 4; ++i)
            answers << clock.AnswerTime(i % 2 ? QStringLiteral("kim") : QStringLiteral("lee"),
                                        QStringLiteral("x"));
        QVERIFY(answers.first() > 0);
        // Each refusal in a row waits strictly longer than the one before.
        for (int i = 1; i < answers.size(); ++i)
            QVERIFY2(answers[i] > answers[i - 1], qPrintable(QStringLiteral("refusal %1").arg(i + 1)));
        // Every answer time matches one recorded wait, in order, so each refusal waited exactly
        // once.
        QCOMPARE(clock.Sleeps, answers); // the login waited for each, as the clock moved by nothing else
        // A few seconds at most, however long someone tries.
        for (int refusals : {10, 100, 100000})
            QVERIFY(LoginRefusalTime(refusals) <= 5000 && LoginRefusalTime(refusals) >= answers.last());

        // A success is answered at once and starts the count again.
        bool loggedIn = false;
        // The pointer reports the login's result next to its time; a success waits nothing.
        QCOMPARE(clock.AnswerTime(QStringLiteral("kim"), QStringLiteral("pw"), &loggedIn), qint64(0));
        QVERIFY(loggedIn);
        // The next wrong password waits as long as the very first refusal did, which holds only if
        // the success reset the count.
        QCOMPARE(clock.AnswerTime(QStringLiteral("kim"), QStringLiteral("x")), answers.first());
    }

    // Secure mode 0 denies nobody; otherwise only an admin column of exactly Y passes.
    void administratorRule_data()
    {
        QTest::addColumn<int>("secureMode");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<bool>("denied");
        QTest::newRow("secure mode off") << 0 << "N" << false;
        QTest::newRow("administrator") << 1 << "Y" << false;
        QTest::newRow("user") << 1 << "N" << true;
        QTest::newRow("administrator y is no administrator") << 1 << "y" << true;
    }
    void administratorRule()
    {
        QFETCH(int, secureMode);
        QFETCH(QString, admin);
        QFETCH(bool, denied);
        TTestCompany company;
        TScriptedResponder responder;
        // Right Y for 20101 shows that holding a right does not make a user an administrator.
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), admin, QStringLiteral("Y"));
        SetSecureMode(secureMode);
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        // true asks for a silent answer, so no message yet.
        QCOMPARE(AdministratorDenied(true), denied);
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(AdministratorDenied(false), denied);
        // A non-silent denial shows one message, a warning without caption; an allowed call shows
        // none.
        QCOMPARE(responder.Asked.size(), denied ? 1 : 0);
        if (denied) {
            QCOMPARE(responder.Asked[0].caption, QString());
            QCOMPARE(responder.Asked[0].icon, TDialogs::Warning);
        }
    }

    // The refusal has no caption: its box must not show the program's name, which the platform puts on
    // a window with an empty title.
    void refusalBoxShowsNoCaption()
    {
        TTestCompany company;
        AddUser(5, QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("N"));
        SetSecureMode(1);
        QVERIFY(LoginUser(QStringLiteral("kim"), QStringLiteral("pw")));
        QString title;
        QString text;
        // With no TScriptedResponder a real modal box appears; the timer looks for it every 10 ms,
        // records its title and text and closes it with Ok so PermissionDenied returns.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        poll.start(10);
        QVERIFY(PermissionDenied(20101, false));
        QCOMPARE(text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (20101)"));
        // The title is not empty but only blanks, so the platform has no empty title to replace
        // with the program's name.
        QVERIFY2(!title.isEmpty() && title.trimmed().isEmpty(), qPrintable(title));
        QVERIFY(title != QApplication::applicationName());
    }

    void passwordHashes()
    {
        const QString a = HashPassword(QStringLiteral("비밀"));
        const QString b = HashPassword(QStringLiteral("비밀"));
        QVERIFY(a != b); // salted
        // The hash does not carry the password in readable form.
        QVERIFY(!a.contains(QStringLiteral("비밀")));
        QVERIFY(VerifyPassword(QStringLiteral("비밀"), a));
        QVERIFY(!VerifyPassword(QStringLiteral("비밀번호"), a));
        // An empty password hashes to an empty string, and an empty stored hash never verifies, so
        // a row left empty cannot be logged into.
        QCOMPARE(HashPassword(QString()), QString());
        QVERIFY(!VerifyPassword(QString(), QString()));
        // A password stored as plain text is not taken as its own hash.
        QVERIFY(!VerifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
        // The tests' quick hash of their accounts is one a login checks as it checks these.
        QVERIFY(VerifyPassword(QStringLiteral("비밀"), QuickPasswordHash(QStringLiteral("비밀"))));
        QVERIFY(!VerifyPassword(QStringLiteral("비밀번호"), QuickPasswordHash(QStringLiteral("비밀"))));
    }
};

QB_TEST_MAIN(TestPermission)
#include "tst_permission.moc"
