/*
 * Tests how a company's books are found, opened, upgraded, refused and switched, and how the
 * folder pickers behave, using Qt Test. Each test builds its own company folders through TCompany,
 * runs the open or switch, and then reads the Asked list of a TScriptedResponder to learn which
 * boxes the code showed and in what order. init resets the shared globals before every test:
 * connection, data folder, legal name, secure mode, permissions, remembered folder and shortcut
 * list. Some tests start this same program again as child processes, and main picks each child's
 * role from environment variables. That lets several copies open the same books at once, or lets
 * one open be measured apart from the test process.
 */
#include "CraftedClosing.h"
#include "IrregularFiles.h"
#include "LockHolder.h"
#include "TamperedBooks.h"
#include "TestSupport.h"
#include "WorkCost.h"
#include "base/Preference.h"
#include "data/DAL.h"
#include "data/Dbacc.h"
#include "data/FileLayer.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/CompanyDatabase.h"
#include "services/Options.h"
#include "services/PeriodCloseMoves.h"
#include "services/Permission.h"
#include "services/SchemaUpgrade.h"
#include "windows/CompanySwitch.h"
#include "windows/FolderPicker.h"
#include "windows/Intro.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Expected box texts, compared whole or as prefixes against what the responder recorded, so they
// must match the program's wording character for character.
const QString NoFolderText = QStringLiteral("데이터원본의 위치가 설정되지 않았습니다.");
const QString CannotRunText = QStringLiteral("프로그램을 실행할 수 없습니다.");
const QString ChooseSourceTitle = QStringLiteral("데이터원본의 위치를 지정하세요.");
const QString OpenErrorText = QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n");

// The not-found text with the folder put in place of %1, so a test can compare the whole message
// for the exact folder it refused.
QString NotFoundText(const QString &folder)
{
    return QStringLiteral("지정한 위치 %1 에서 데이터를 찾을 수 없습니다.").arg(folder);
}

// A company folder made from the template, with its legal name, an option that tells it apart, and
// when a user is given, secure mode on with that user. The connection is closed again.
class TCompany
{
public:
    // The body runs after m_company is constructed, as members always are, so these queries go to
    // the connection that member leaves open and reach the folder's books.
    explicit TCompany(const QString &legalName, const QString &userId = {}, const QString &password = {},
                      int amountDigits = 0)
    {
        // Emptying userinfo first leaves one row only, so the legal name read later is always
        // legalName and never a leftover from the template.
        ExecQuery(QStringLiteral("delete from userinfo"));
        TSQLStatement st;
        st.AddLine(QStringLiteral("insert into userinfo (legalname) values (:name:)"));
        st.SetString(QStringLiteral(":name:"), legalName);
        ExecQuery(st.GetText());
        // amountDigits is what LoadCompanyData later puts in AmountFPDigit; for example, 3 here
        // makes switchSucceedsWithLogin expect 3 after the switch.
        SetOption(QStringLiteral("AmountFPDigit"), amountDigits);
        // Secure mode follows userId: an empty id gives 0, so OpenAsAtStart skips the login; any
        // id gives 1 and adds one chmod row below.
        SetOption(QStringLiteral("UseSecureMode"), userId.isEmpty() ? 0 : 1);
        if (!userId.isEmpty()) {
            TSQLStatement user;
            // The user is employee 1, not an admin, with F10 set to Y; switchSucceedsWithLogin
            // expects this to appear as 10=Y in PermissionList after logging in.
            user.AddLine(QStringLiteral("insert into chmod (empid, userid, passwd, admin, F10) "
                                        "values (1, :userid:, :passwd:, 'N', 'Y')"));
            user.SetString(QStringLiteral(":userid:"), userId);
            // The stored password is QuickPasswordHash of the one given, so a login must type the
            // plain password for it to match.
            user.SetString(QStringLiteral(":passwd:"), QuickPasswordHash(password));
            ExecQuery(user.GetText());
        }
        // Closing leaves no connection open, so each test's open starts from nothing and helpers
        // may copy or alter the file freely.
        CloseDbConnection();
    }

    QString Folder() const { return m_company.Folder(); }

private:
    // Delete then insert keeps exactly one row per name whether or not the template had one; the
    // name is spliced into the SQL text, so only the fixed option names used here are passed.
    static void SetOption(const QString &name, int value)
    {
        ExecQuery(QStringLiteral("delete from [option] where name = '%1'").arg(name));
        ExecQuery(
            QStringLiteral("insert into [option] (name, valuei) values ('%1', %2)").arg(name).arg(value));
    }

    // Owns the folder and its books; TCompany keeps no other state.
    TTestCompany m_company;
};

// Takes the key out of a company's books and the named options' rows, as older books come.
QString MakeKeyless(const QString &folder, const QStringList &options)
{
    // Opens its own connection on the books, nulls the key and deletes each listed option's row;
    // an empty list only nulls the key.
    const QString file = QDir(folder).filePath(QStringLiteral("default.mdb"));
    OpenDbConnection(file);
    ExecQuery(QStringLiteral("update [ver] set dbkey = null"));
    for (const QString &option : options)
        ExecQuery(QStringLiteral("delete from [option] where name = '%1'").arg(option));
    // The connection is closed before returning the path, so a TLockHolder or Connect in the test
    // meets the file with nothing of this process holding it.
    CloseDbConnection();
    return file;
}

bool IsKey(const QString &key)
{
    // Exactly 32 lowercase hex digits and nothing else; a key with an upper-case digit, braces or
    // dashes, or a null key read back as empty text, fails.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(key).hasMatch();
}

// Answers the login window as soon as it is up: with a user and password, or with Esc in the password box.
class TLoginAnswer
{
public:
    // Polls every 5 ms on the event loop, so it only fires while the code under test spins one,
    // such as the login window's own loop.
    TLoginAnswer(const QString &userId, const QString &password, bool cancel = false)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, userId, password, cancel] {
            // Skips ticks until the login window exists, is visible and is neither logged in nor
            // cancelled, so it never types into a window that has already finished.
            if (!frmIntro || !frmIntro->isVisible() || frmIntro->LoggedIn || frmIntro->Cancelled)
                return;
            // Stopping before answering makes the answer happen once; a later tick cannot type or
            // press Esc a second time.
            m_timer.stop();
            Answered = true;
            if (cancel) {
                // Esc goes to the password box, as a user cancelling would press it; the switch is
                // then expected to be refused and rolled back.
                QTest::keyClick(frmIntro->Edit2, Qt::Key_Escape);
                return;
            }
            // The id typed may differ in case from the stored one: switchSucceedsWithLogin types
            // LEE for a stored lee and expects the login to pass.
            frmIntro->Edit1->setText(userId);
            frmIntro->Edit2->setText(password);
            frmIntro->btnOk->click();
        });
        m_timer.start();
    }

    // Set once the window was answered; tests use it to prove a login was shown, or, as in
    // windowThatRefusesToCloseStopsTheSwitch, that none was.
    bool Answered = false;

private:
    QTimer m_timer;
};

// A window whose user keeps unsaved changes: it refuses to close.
class TStubbornWindow : public QWidget
{
protected:
    // Ignoring the event keeps the window open, which the switch must detect and answer with a
    // warning naming the window's title.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

QString DefaultDatabase()
{
    // Reads the remembered folder; it is empty when init deleted it and nothing has written it
    // since.
    return TPreference(QLatin1String(DatabaseKeyPath)).ReadString(QStringLiteral("DefaultDatabase"));
}

void SetDefaultDatabase(const QString &folder)
{
    TPreference(QLatin1String(DatabaseKeyPath)).WriteString(QStringLiteral("DefaultDatabase"), folder);
}

// Each company folder has a seal picture of its own, kept per folder under Option\\Seal.
void SetSeal(const QString &folder, const QString &picture)
{
    // The folder path itself is the value name, so each company's seal picture is looked up by its
    // folder; the switch tests expect SealImageFile to follow the folder that is open.
    TPreference(QStringLiteral("Software\\Quillbrook\\Option\\Seal")).WriteString(folder, picture);
}

QString OpenDatabaseFile()
{
    // Empty when no connection is open, so comparing with DatabaseOf fails instead of matching the
    // name of a closed connection.
    return DbConnection().isOpen() ? DbConnection().databaseName() : QString();
}

QString DatabaseOf(const QString &folder)
{
    // The books always sit in the folder as default.mdb; the tests build every path to them
    // through this.
    return QDir(folder).filePath(QStringLiteral("default.mdb"));
}

bool ShortcutRegistered(const QString &folder)
{
    // Reloads the list from preferences first, so it sees what the code under test saved rather
    // than whatever CompanyList held; a match needs the exact path text.
    LoadCompanyList();
    return std::any_of(CompanyList.cbegin(), CompanyList.cend(),
                       [&folder](const TCompanyListItem &item) { return item.Path == folder; });
}

QStringList Texts(const TScriptedResponder &responder)
{
    // The text of each recorded box, in the order asked, so a whole sequence such as message,
    // picker, message, picker can be compared at once.
    QStringList texts;
    for (const TDialogRequest &request : responder.Asked)
        texts << request.text;
    return texts;
}

// Opens the company as the start does, logging in when it asks for it.
void OpenAsAtStart(const QString &folder, const QString &userId = {}, const QString &password = {})
{
    // QVERIFY here returns from this helper only; the failure is recorded, but the calling test
    // goes on with whatever state the open left.
    QVERIFY(OpenCompanyDatabase({QStringLiteral("quillbrook"), QStringLiteral("database=") + folder}));
    ReadSecureMode();
    // The login is tried only when the books' secure mode is on, which for a TCompany means it was
    // given a user.
    if (SecureMode != 0)
        QVERIFY(LoginUser(userId, password));
    LoadCompanyData();
}

// Opens the company as the start does, or switches to it from the one open, keeping a shortcut.
void OpenOrSwitchTo(const QString &folder, bool switching)
{
    // A switch needs a company already open; the true argument asks SwitchCompany to keep a
    // shortcut, which several tests rely on for the key it writes.
    if (!switching)
        OpenAsAtStart(folder);
    else if (!SwitchCompany(folder, true))
        QFAIL("the switch was refused");
}

// Another copy of the program opening the same books at the same moment: the test program started again,
// which opens them as the start does up to the options once the start file appears, and prints the key
// its shortcut of the folder got.
const char OpeningCopyFolder[] = "QB_COMPANYDB_OPEN_FOLDER";
// The child waits for this file to exist, so all copies start their open at nearly the same moment
// once each has printed ready.
const char OpeningCopyStart[] = "QB_COMPANYDB_OPEN_START";

// The child's side: 0 when it opened without a word.
int OpenAsAnotherCopy(const QString &folder, const QString &start)
{
    ::alarm(HangGuardMs / 1000); // never left hanging
    // Each waits for the others' writes however long a loaded machine makes them: what is tested is that
    // none fails on what another wrote, not the length of the wait.
    SetBusyTimeout(HangGuardMs);
    // Created before the open, so any box the child would show is recorded instead of shown; an
    // empty list afterwards is what exit code 0 requires.
    TScriptedResponder responder;
    // A shortcut at index 0 points to the folder, so the open can hand the books' key to it; the
    // parent reads that key back from the first printed line.
    TPreference shortcuts{QLatin1String(CompanyKeyPath)};
    shortcuts.WriteString(CompanyValueName(0, "Name"), QStringLiteral("Alpha"));
    shortcuts.WriteString(CompanyValueName(0, "Path"), folder);
    // Flushed at once, because the parent reads this line from every copy before creating the
    // start file, so no copy can miss the start.
    std::printf("ready\n");
    std::fflush(stdout);
    // Polls every 200 microseconds; the alarm set above ends the child if the file never appears.
    while (!QFileInfo::exists(start))
        QThread::usleep(200);
    // Exit codes: 0 opened with no box, 1 opened but was told something, 2 the open raised, 3 the
    // open returned false.
    int result = 0;
    QString failure;
    try {
        if (OpenCompanyDatabase({QStringLiteral("quillbrook"), QStringLiteral("database=") + folder})) {
            ReadSecureMode();
            LoadCompanyData();
        } else {
            result = 3;
        }
    } catch (const EDatabaseError &e) {
        result = 2;
        failure = e.Message();
    }
    // Closed before printing so the child holds nothing on the books while the parent waits for
    // the other copies and then reads the file.
    CloseDbConnection();
    // A box only turns an otherwise clean open into a failure; a raised error or a refused open
    // keeps its own code.
    if (result == 0 && !responder.Asked.isEmpty())
        result = 1;
    // Two lines: the key the shortcut got, then the recorded texts and any error message; the
    // parent splits them at the first newline.
    std::printf("%s\n%s %s\n", qPrintable(shortcuts.ReadString(CompanyValueName(0, "Key"))),
                qPrintable(responder.AskedTexts()), qPrintable(failure));
    return result;
}

// A copy of the program opening books whose hot journal names a super-journal: the test program started
// again, which opens them as the start does, or switches to them from the company given, its memory let
// grow by 1 GB only, and prints what it read and how far its memory grew meanwhile.
const char LongListFolder[] = "QB_COMPANYDB_LONG_LIST_FOLDER";
// When set, the child opens this company first and then switches to the books, instead of opening
// them as the start does.
const char LongListFrom[] = "QB_COMPANYDB_LONG_LIST_FROM";

// The child's side: prints "<company's name>|<integrity>|<what it was told>|<bytes read>|<peak growth>".
int OpenBesideALongList(const QString &folder, const QString &from)
{
    ::alarm(HangGuardMs / 1000); // never left hanging
    TScriptedResponder responder;
    // Opens as the start does, in the order open, secure mode, data load; false only when the open
    // itself refuses.
    const auto open = [](const QString &books) {
        if (!OpenCompanyDatabase({QStringLiteral("quillbrook"), QStringLiteral("database=") + books}))
            return false;
        ReadSecureMode();
        LoadCompanyData();
        return true;
    };
    // The starting company is opened before the address space is capped, so only the open or
    // switch under test runs within the limit; 1 << 30 is 1073741824 bytes. Either failing gives
    // exit code 3.
    if ((!from.isEmpty() && !open(from)) || !LimitAddressSpace(qint64(1) << 30))
        return 3;
    // Measuring starts here, after the first company is open, so Read and PeakGrowth cover only
    // the open or switch being tested.
    const TWorkCost cost;
    QString integrity;
    try {
        // integrity stays empty when the open or switch returns false, and an exception puts its
        // message there instead, so the parent sees what went wrong in the second field.
        if (from.isEmpty() ? open(folder) : SwitchCompany(folder, true))
            integrity = QueryString(QStringLiteral("pragma integrity_check"));
    } catch (const EDatabaseError &e) {
        integrity = e.Message();
    }
    const qint64 read = cost.Read();
    const qint64 peak = cost.PeakGrowth();
    CloseDbConnection();
    std::printf("%s|%s|%s|%lld|%lld\n", qPrintable(CompanyLegalName), qPrintable(integrity),
                qPrintable(responder.AskedTexts()), read, peak);
    // Exit code 4 when the measure could not be taken; the parent treats any non-zero code as a
    // failed copy.
    return cost.Measured() ? 0 : 4;
}

} // namespace

// Each private slot is one test or its data; Qt Test runs init before each test and runs every
// data row separately.
class TestCompanyDb : public QObject
{
    Q_OBJECT
private:
    // One scratch folder for the whole run, never emptied between tests, so tests keep their
    // sub-folders apart by name, for example by data tag.
    QTemporaryDir m_scratch;

private slots:
    // Resets every global the open and switch set, so no test sees the previous one's company,
    // login or remembered folder.
    void init()
    {
        // The login window is closed and awaited first; a leftover one would be answered by the
        // next test's TLoginAnswer.
        CloseIntro();
        QTRY_VERIFY_WITH_TIMEOUT(!frmIntro, HangGuardMs);
        CloseDbConnection();
        SetMainWindow(nullptr);
        SetCompanyChangedHandler(nullptr);
        DataFolder.clear();
        CompanyLegalName.clear();
        SecureMode = 0;
        PermissionList.clear();
        AdminUserId.clear();
        AdminPassword.clear();
        // The remembered folder and the shortcut list live in preferences and outlast the process,
        // so they are cleared on disk as well as in memory.
        TPreference(QLatin1String(DatabaseKeyPath)).DeleteValue(QStringLiteral("DefaultDatabase"));
        CompanyList.clear();
        SaveCompanyList();
    }

    // --- the command line and the folder ---

    void readDatabaseParameter_data()
    {
        // The rows show that the key matches in any case, must begin the argument, is never taken
        // from the first argument, is taken from the first match only, and gives nothing for an
        // empty value.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::newRow("lower case") << QStringList{"quillbrook", "database=/books/a"} << "/books/a";
        QTest::newRow("upper case") << QStringList{"quillbrook", "DATABASE=/x"} << "/x";
        QTest::newRow("after other parameters")
            << QStringList{"quillbrook", "-style", "fusion", "DataBase=/c d"} << "/c d";
        QTest::newRow("the first of two")
            << QStringList{"quillbrook", "database=/first", "database=/second"} << "/first";
        QTest::newRow("no such parameter") << QStringList{"quillbrook", "/x", "base=/y"} << "";
        QTest::newRow("not at the start") << QStringList{"quillbrook", "xdatabase=/y"} << "";
        QTest::newRow("the program is no parameter") << QStringList{"database=/self"} << "";
        QTest::newRow("empty folder") << QStringList{"quillbrook", "database="} << "";
    }
    void readDatabaseParameter()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QCOMPARE(ReadDatabaseParameter(arguments), folder);
    }

    void folderValidity_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("valid");
        // The files are built in the data function because every row must find them in place
        // before folderValidity runs.
        QVERIFY(m_scratch.isValid());
        const QDir root(m_scratch.path());
        root.mkpath(QStringLiteral("company"));
        QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), root.filePath(QStringLiteral("company/default.mdb")));
        root.mkpath(QStringLiteral("empty"));
        QFile file(root.filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A folder named default.mdb, so a check that only asks whether the name exists would
        // wrongly pass it.
        root.mkpath(QStringLiteral("dir-named-db/default.mdb"));

        QTest::newRow("company folder") << root.filePath(QStringLiteral("company")) << true;
        QTest::newRow("with a trailing slash") << root.filePath(QStringLiteral("company/")) << true;
        QTest::newRow("empty text") << QString() << false;
        // Relative to the current folder this names the real company, so only the rule against
        // relative paths can refuse it.
        QTest::newRow("relative path")
            << QDir::current().relativeFilePath(root.filePath(QStringLiteral("company"))) << false;
        QTest::newRow("missing folder") << root.filePath(QStringLiteral("gone")) << false;
        QTest::newRow("folder without default.mdb") << root.filePath(QStringLiteral("empty")) << false;
        QTest::newRow("a file instead of a folder") << root.filePath(QStringLiteral("a-file")) << false;
        QTest::newRow("default.mdb is a folder") << root.filePath(QStringLiteral("dir-named-db")) << false;
    }
    void folderValidity()
    {
        QFETCH(QString, folder);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDataFolder(folder), valid);
    }

    // --- the open at start ---

    void openPrefersTheParameterToTheRememberedFolder()
    {
        // Beta is remembered and Alpha is passed as a parameter: the parameter wins, becomes the
        // remembered folder, and the start adds no shortcut for it.
        TCompany alpha(QStringLiteral("Alpha"));
        TCompany beta(QStringLiteral("Beta"));
        SetDefaultDatabase(beta.Folder());
        TScriptedResponder responder;

        QVERIFY(OpenCompanyDatabase(
            {QStringLiteral("quillbrook"), QStringLiteral("DATABASE=") + alpha.Folder()}));
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(DataFolder, alpha.Folder());
        QCOMPARE(CompanyLegalName, QStringLiteral("Alpha"));
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(alpha.Folder()));
        QCOMPARE(DefaultDatabase(), alpha.Folder());
        QVERIFY(!ShortcutRegistered(alpha.Folder()));
    }

    void openUsesTheRememberedFolder()
    {
        TCompany beta(QStringLiteral("Beta"));
        // Remembered with a trailing slash, to check that the open strips it before storing
        // DataFolder and writing the folder back.
        SetDefaultDatabase(beta.Folder() + QLatin1Char('/'));
        TScriptedResponder responder;
        QVERIFY(OpenCompanyDatabase({QStringLiteral("quillbrook")}));
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(DataFolder, beta.Folder()); // stored without the trailing separator
        QCOMPARE(CompanyLegalName, QStringLiteral("Beta"));
        QCOMPARE(DefaultDatabase(), beta.Folder());
    }

    void openWithoutUsableFolder_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pickerStart");
        // Three rows: nothing remembered, a deleted folder and a relative path. The picker starts
        // at the default root only when nothing was remembered, and otherwise at the remembered
        // text even though it is unusable.
        QTest::newRow("never set") << QString() << NoFolderText << DefaultDataRoot();
        const QString gone = QDir(m_scratch.path()).filePath(QStringLiteral("deleted-company"));
        QTest::newRow("deleted folder") << gone << NotFoundText(gone) << gone;
        QTest::newRow("relative path")
            << QStringLiteral("Data/Sample") << NotFoundText(QStringLiteral("Data/Sample"))
            << QStringLiteral("Data/Sample");
    }
    void openWithoutUsableFolder()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, message);
        QFETCH(QString, pickerStart);
        if (!remembered.isEmpty())
            SetDefaultDatabase(remembered);
        TScriptedResponder responder; // the picker is cancelled

        // With the picker cancelled, the open must fail after exactly three boxes: the reason, the
        // picker, and the closing message.
        QVERIFY(!OpenCompanyDatabase({QStringLiteral("quillbrook")}));
        QCOMPARE(responder.Asked.size(), 3);
        QCOMPARE(responder.Asked[0].kind, TDialogRequest::Message);
        QCOMPARE(responder.Asked[0].text, message);
        QCOMPARE(responder.Asked[1].kind, TDialogRequest::Folder);
        QCOMPARE(responder.Asked[1].caption, ChooseSourceTitle);
        QCOMPARE(responder.Asked[1].text, pickerStart);
        QCOMPARE(responder.Asked[2].text, CannotRunText);
        QVERIFY(!DbConnection().isOpen());
        QVERIFY(DataFolder.isEmpty());
        // A failed open leaves the remembered folder as it was, whether empty or not.
        QCOMPARE(DefaultDatabase(), remembered);
    }

    // The first open of books without a key while another copy saves waits as a save does, and stores
    // the key once that save has ended.
    void firstOpenOfKeylessBooksBesideASave()
    {
        TCompany alpha(QStringLiteral("Alpha"));
        const QString file = MakeKeyless(alpha.Folder(), {});
        TScriptedResponder responder;
        {
            // The holder lets go once something has waited on it, so Connect must wait exactly
            // once and then write the key.
            TLockHolder other(file);
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor();
            Connect(alpha.Folder());
            QCOMPARE(other.WaitedFor, 1);
        }
        QCOMPARE(responder.Asked.size(), 0);
        // The key read is put in the failure message, so a wrong form of key shows what was
        // stored.
        QVERIFY2(IsKey(QueryString(QStringLiteral("select dbkey from [ver]"))),
                 qPrintable(QueryString(QStringLiteral("select dbkey from [ver]"))));
    }

    // A save elsewhere that outlasts the wait: the open says once what it waited for, in words that fit
    // an open, and goes on without the key and the options' rows, which the next open writes.
    void firstOpenOfKeylessBooksPastTheWait()
    {
        TCompany alpha(QStringLiteral("Alpha"), {}, {}, 2);
        const QString file = MakeKeyless(
            alpha.Folder(), {QStringLiteral("UseSecureMode"), QStringLiteral("ConfirmPaymentCashOnSaving")});
        TScriptedResponder responder;
        {
            // Shortens the busy wait, so a lock held longer than it makes the open give up instead
            // of waiting.
            const TShortBusyWait wait;
            TLockHolder other(file);
            QVERIFY(other.Held);
            Connect(alpha.Folder());
            ReadSecureMode();
            LoadOptions();
            // Released only after LoadOptions, so the whole first open, options included, ran
            // against the held lock.
            other.Release();
        }
        QVERIFY(DbConnection().isOpen());
        // The digits still load as 2, so the options' rows that were kept are read even though the
        // missing ones could not be written.
        QCOMPARE(AmountFPDigit, 2);
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked.first().text;
        // The text is checked by fragments, and one fragment must be absent, so the wording used
        // for a save that waited is not reused for an open.
        QVERIFY2(told.contains(QStringLiteral("데이터베이스 키를")) &&
                     told.contains(QStringLiteral("기다렸지만")) &&
                     told.contains(QStringLiteral("사업장을 열")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("입력한 내용")), qPrintable(told));
        // coalesce turns a null key into empty text, so this checks that no key was written while
        // the lock was held.
        QCOMPARE(QueryString(QStringLiteral("select coalesce(dbkey, '') from [ver]")), QString());

        // A second open, with nothing holding the lock, writes the key and both missing options'
        // rows without another box; the count stays at 1.
        Connect(alpha.Folder());
        ReadSecureMode();
        LoadOptions();
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(IsKey(QueryString(QStringLiteral("select dbkey from [ver]"))));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option] where name in "
                                             "('UseSecureMode', 'ConfirmPaymentCashOnSaving')")),
                 2);
    }

    // Books kept with a rollback journal take WAL at the open only while nobody else writes them: beside
    // another copy's save the open waits as a save does and then opens in WAL; past the wait it says, in
    // words that fit an open, what it waited for, and opens nothing.
    void rollbackJournalBooksOpenedBesideASave()
    {
        TCompany alpha(QStringLiteral("Alpha"));
        const QString file = QDir(alpha.Folder()).filePath(QStringLiteral("default.mdb"));
        // Sets the journal mode through the SQLite C API on a connection of its own, outside the
        // program's connection, so the open meets the file in rollback mode.
        const auto journalToDelete = [&file] {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "pragma journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
        journalToDelete();
        TScriptedResponder responder;
        {
            TLockHolder other(file);
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor();
            Connect(alpha.Folder());
            QCOMPARE(other.WaitedFor, 1);
        }
        QCOMPARE(responder.Asked.size(), 0);
        QVERIFY(DbConnection().isOpen());
        // After waiting out the other writer, the open switched the books to WAL.
        QCOMPARE(QueryString(QStringLiteral("pragma journal_mode")), QStringLiteral("wal"));
        CloseDbConnection();

        // Reset to DELETE, because the first open left the file in WAL mode.
        journalToDelete();
        {
            const TShortBusyWait wait;
            TLockHolder other(file);
            QVERIFY(other.Held);
            // Past the shortened wait the open raises and leaves no connection open.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, Connect(alpha.Folder()));
            other.Release();
        }
        QVERIFY(!DbConnection().isOpen());
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked.first().text;
        QVERIFY2(told.contains(QStringLiteral("기다렸지만")) &&
                     told.contains(QStringLiteral("사업장을 열지")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("입력한 내용")), qPrintable(told));
    }

    // Copies started together on older books: one upgrades them, the others wait for it; each writes what it
    // finds missing under the write lock, so that none fails on the rows another wrote meanwhile, and every
    // copy hands the one key the books hold to its shortcut.
    void copiesOpeningBooksTogether_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("lacking"); // what is taken out of the books
        // Two statements joined by ';', which the test splits and runs one by one.
        const QString both = QStringLiteral("update [ver] set dbkey = null; delete from [option]");
        QTest::newRow("older books") << QStringLiteral("4.0.14.146") << both;
        QTest::newRow("books of this level") << ProgramSchemaLevel() << both;
        QTest::newRow("keyless books")
            << ProgramSchemaLevel() << QStringLiteral("update [ver] set dbkey = null");
        QTest::newRow("books without options")
            << ProgramSchemaLevel() << QStringLiteral("delete from [option]");
    }
    void copiesOpeningBooksTogether()
    {
        QFETCH(QString, level);
        QFETCH(QString, lacking);
        TCompany alpha(QStringLiteral("Alpha"));
        const QString file = DatabaseOf(alpha.Folder());
        OpenDbConnection(file);
        LoadOptions(); // every row there but those taken out
        // A fresh key is set before the deletions, so rows that keep the key must keep this very
        // key through the copies' opens.
        ExecQuery(
            QStringLiteral("update [ver] set dbversion = '%1', dbkey = '%2'").arg(level, NewDatabaseKey()));
        for (const QString &statement : lacking.split(QLatin1Char(';')))
            ExecQuery(statement);
        // Empty when the row nulled the key; then any well-formed key passes, otherwise every copy
        // must keep this one.
        const QString keyBefore = QueryStringDef(QStringLiteral("select dbkey from [ver]"), QString());
        CloseDbConnection();
        const QString start = QDir(m_scratch.path()).filePath(QStringLiteral("start-the-copies"));
        // Removing the start file first keeps one left from an earlier row from releasing the
        // copies early.
        QFile::remove(start);
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < 3; ++i) {
            auto copy = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(OpeningCopyFolder), alpha.Folder());
            environment.insert(QLatin1String(OpeningCopyStart), start);
            copy->setProcessEnvironment(environment);
            // Starts this same test program with the environment set, so main runs
            // OpenAsAnotherCopy instead of the tests.
            copy->start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(copy->waitForStarted(HangGuardMs));
            copies.push_back(std::move(copy));
        }
        for (const auto &copy : copies) {
            // waitForReadyRead(-1) has no timeout; the children's alarm bounds the wait.
            while (!copy->canReadLine())
                QVERIFY(copy->waitForReadyRead(-1));
            QCOMPARE(copy->readLine(), QByteArray("ready\n"));
        }
        QFile go(start);
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QStringList keys;
        for (const auto &copy : copies) {
            QVERIFY(copy->waitForFinished(-1));
            // The key its shortcut got, then what it was told.
            const QString said = QString::fromUtf8(copy->readAllStandardOutput());
            // lineEnd splits the key from the rest; on failure, what the copy was told goes into
            // the message.
            const qsizetype lineEnd = said.indexOf(QLatin1Char('\n'));
            QVERIFY2(copy->exitStatus() == QProcess::NormalExit && copy->exitCode() == 0,
                     qPrintable(QStringLiteral("%1: %2").arg(copy->exitCode()).arg(said.mid(lineEnd + 1))));
            keys << said.left(lineEnd);
        }
        OpenDbConnection(file);
        const QString key = QueryString(QStringLiteral("select dbkey from [ver]"));
        QVERIFY2(IsKey(key), qPrintable(key));
        if (!keyBefore.isEmpty())
            QCOMPARE(key, keyBefore);
        // All three copies must report the single key the books hold, so no copy wrote a key of
        // its own over another's.
        QCOMPARE(keys, QStringList(3, key));
        // Whatever level the books started at, the copies leave them at the program's level, with
        // one [ver] row.
        QCOMPARE(QueryString(QStringLiteral("select dbversion from [ver]")), ProgramSchemaLevel());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [ver]")), 1);
        // The total count, with exactly one UseSecureMode row, shows no copy inserted an option
        // another had already written.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option]")), 24);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option] where name = 'UseSecureMode'")),
                 1);
    }

    void openAsksUntilTheFolderIsValidThenRemembersIt()
    {
        TCompany alpha(QStringLiteral("Alpha"));
        const QString gone = QDir(m_scratch.path()).filePath(QStringLiteral("deleted-company"));
        const QString empty = QDir(m_scratch.path()).filePath(QStringLiteral("no-database"));
        QDir().mkpath(empty);
        SetDefaultDatabase(gone);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok);                 // the message on the remembered folder
        responder.Queue(TDialogs::Ok, empty);          // picks a folder without a database
        responder.Queue(TDialogs::Ok);                 // the message on it
        responder.Queue(TDialogs::Ok, alpha.Folder()); // then the company

        QVERIFY(OpenCompanyDatabase({QStringLiteral("quillbrook")}));
        // Each refusal gives a not-found box and then the picker starting at the folder just
        // refused, so the list alternates message and folder.
        QCOMPARE(Texts(responder), (QStringList{NotFoundText(gone), gone, NotFoundText(empty), empty}));
        QCOMPARE(DataFolder, alpha.Folder());
        QCOMPARE(DefaultDatabase(), alpha.Folder());
        // The picker's shortcut box is checked unless the user clears it.
        QVERIFY(ShortcutRegistered(alpha.Folder()));
        // item is dereferenced below; the ShortcutRegistered check above has already shown that
        // the entry exists.
        const auto item =
            std::find_if(CompanyList.cbegin(), CompanyList.cend(),
                         [&alpha](const TCompanyListItem &i) { return i.Path == alpha.Folder(); });
        QCOMPARE(item->Name, QStringLiteral("Alpha"));
        // The shortcut's key equals the books' key, which must not be empty, so the picker's
        // shortcut was written after the key was stored.
        QCOMPARE(item->Key, QueryString(QStringLiteral("select dbkey from [ver]")));
        QVERIFY(!item->Key.isEmpty());
    }

    // A closing stopped after the old database went into the archive: the next open puts the new books
    // in place when they are there, else the old ones back, and says which.
    void openSetsRightAClosingStoppedBetweenItsMoves_data()
    {
        QTest::addColumn<bool>("newBooks");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("told");
        QTest::newRow("finished") << true << QStringLiteral("New") << QStringLiteral("마감을 마쳤습니다.");
        QTest::newRow("undone") << false << QStringLiteral("Old")
                                << QStringLiteral("사업장 폴더로 되돌렸습니다.");
    }

    void openSetsRightAClosingStoppedBetweenItsMoves()
    {
        QFETCH(bool, newBooks);
        QFETCH(QString, opened);
        QFETCH(QString, told);
        TCompany company(QStringLiteral("Old"));
        TCompany closed(QStringLiteral("New"));
        const QDir folder(company.Folder());
        // The archive name is also written into the marker file, which is how the open finds where
        // the old books went.
        const QString archive = folder.filePath(QStringLiteral("마감(2024-03)"));
        QVERIFY(QDir().mkdir(archive));
        // Moves the old books into the archive, as a closing stopped after its first move would
        // leave them.
        QVERIFY(QFile::rename(DatabaseOf(company.Folder()),
                              QDir(archive).filePath(QStringLiteral("default.mdb"))));
        // The New company's books stand in as the closing's new file, only in the finished row.
        if (newBooks)
            QVERIFY(QFile::copy(DatabaseOf(closed.Folder()), folder.filePath(PeriodCloseNewFileName)));
        QFile marker(folder.filePath(PeriodCloseMarkerFileName));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write(QStringLiteral("마감(2024-03)").toUtf8());
        marker.close();
        TScriptedResponder responder;

        QVERIFY(OpenCompanyDatabase(
            {QStringLiteral("quillbrook"), QStringLiteral("database=") + company.Folder()}));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(responder.Asked[0].text.contains(told), qPrintable(responder.Asked[0].text));
        QCOMPARE(CompanyLegalName, opened);
        // The marker is gone either way; the archive remains only when the new books were put in
        // place, since undoing moves the old books back out of it.
        QVERIFY(!QFileInfo::exists(folder.filePath(PeriodCloseMarkerFileName)));
        QCOMPARE(QFileInfo::exists(archive), newBooks);
    }

    void aCraftedClosingFolderLeadsNowhere_data()
    {
        QTest::addColumn<int>("crafted");
        QTest::addColumn<bool>("switching");
        // Two rows per crafted layout, one at the start and one in a switch, tagged by the
        // layout's Tag.
        for (int i = 0; i < CraftedClosings().size(); ++i) {
            QTest::addRow("%s, at the start", CraftedClosings()[i].Tag) << i << false;
            QTest::addRow("%s, in a switch", CraftedClosings()[i].Tag) << i << true;
        }
    }

    // A company folder laid out as a stopped closing leaves it, with links leading to another company's
    // books or to a folder elsewhere, opened at the start and in a switch: one box names the link, nothing in
    // the folder or outside it is moved, renamed, written or deleted, and no other company's books are
    // opened as this one's.
    void aCraftedClosingFolderLeadsNowhere()
    {
        QFETCH(int, crafted);
        QFETCH(bool, switching);
        const TCraftedClosing &layout = CraftedClosings()[crafted];
        const TCompany own(QStringLiteral("Crafted Co"));
        const TCompany other(QStringLiteral("Other Co"));
        const TCompany current(QStringLiteral("Current Co"));
        const QTemporaryDir elsewhere;
        const QString folder =
            QDir(m_scratch.path()).filePath(QStringLiteral("crafted-%1-%2").arg(crafted).arg(switching));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(LayOutCraftedClosing(QString::fromUtf8(layout.Tag), folder, DatabaseOf(own.Folder()),
                                     other.Folder(), elsewhere.path()));
        // Snapshots are taken before the open: the folder itself, and the other company and the
        // outside folder, so any move, rename, write or delete shows as a difference.
        const QStringList inside = FolderSnapshot(folder, false);
        const QStringList outside =
            FolderSnapshot(other.Folder(), true) + FolderSnapshot(elsewhere.path(), true);
        if (switching)
            OpenAsAtStart(current.Folder());
        TScriptedResponder responder; // the folder picker, when it comes, is cancelled

        // With false, the switch keeps no shortcut, so a successful switch cannot write a key into
        // the shortcut list.
        const bool opened =
            switching
                ? SwitchCompany(folder, false)
                : OpenCompanyDatabase({QStringLiteral("quillbrook"), QStringLiteral("database=") + folder});
        // The open succeeds exactly when the layout's CompanysOwnBooks says so; every layout still
        // yields the box naming the refused link.
        QCOMPARE(opened, layout.CompanysOwnBooks);
        QVERIFY(!responder.Asked.isEmpty());
        QVERIFY2(
            responder.Asked[0].text.contains(QStringLiteral("%1 이(가) 링크여서 아무 파일도 옮기거나 지우지 "
                                                            "않았습니다.")
                                                 .arg(QString::fromUtf8(layout.Refused))),
            qPrintable(responder.Asked[0].text));
        // Only when the books are the company's own is the crafted company open; a switch
        // otherwise falls back to the company that was open, and the start leaves none open.
        if (layout.CompanysOwnBooks)
            QCOMPARE(CompanyLegalName, QStringLiteral("Crafted Co"));
        else if (switching)
            QCOMPARE(CompanyLegalName, QStringLiteral("Current Co"));
        else
            QVERIFY(!DbConnection().isOpen());
        // Closed before the snapshots are compared.
        CloseDbConnection();
        QCOMPARE(FolderSnapshot(folder, false), inside);
        QCOMPARE(FolderSnapshot(other.Folder(), true) + FolderSnapshot(elsewhere.path(), true), outside);
    }

    // A FIFO where a stopped closing leaves its note of the moves: no closing wrote it, and the start neither
    // waits on it nor says anything of it.
    void aFifoAsTheClosingsNoteIsNone()
    {
        TCompany company(QStringLiteral("Plain Co"));
        const QString note = QDir(company.Folder()).filePath(PeriodCloseMarkerFileName);
        QVERIFY(PlaceIrregular(note, TIrregularKind::Fifo));
        TScriptedResponder responder;
        {
            // Waited must stay false: the start did not block on the pipe.
            const TFifoWatch watch({note});
            OpenAsAtStart(company.Folder());
            QVERIFY(!watch.Waited());
        }
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(Texts(responder).join(QLatin1Char('\n'))));
        QCOMPARE(CompanyLegalName, QStringLiteral("Plain Co"));
        // The FIFO is still in place, so the start neither removed nor replaced it.
        QVERIFY(IsFifo(note));
    }

    void openOfABrokenDatabaseIsShownAndRaised()
    {
        const QDir folder(QDir(m_scratch.path()).filePath(QStringLiteral("broken")));
        QDir().mkpath(folder.path());
        QFile file(folder.filePath(QStringLiteral("default.mdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' carry no SQLite header, so the open fails as soon as it reads the
        // file.
        file.write(QByteArray(4096, 'x'));
        file.close();
        SetDefaultDatabase(folder.path());
        TScriptedResponder responder;

        QVERIFY_THROWS_EXCEPTION(EDatabaseError, OpenCompanyDatabase({QStringLiteral("quillbrook")}));
        QCOMPARE(responder.Asked.size(), 1);
        // The text starts with OpenErrorText and runs longer, so the details of the failure follow
        // the fixed words.
        QVERIFY(responder.Asked[0].text.startsWith(OpenErrorText));
        QVERIFY(responder.Asked[0].text.size() > OpenErrorText.size());
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        QVERIFY(!DbConnection().isOpen());
        QVERIFY(DataFolder.isEmpty());
    }

    void refusedBeforeAnythingChanges_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty file") << "empty" << QStringLiteral("사업장 데이터베이스가 아닙니다.");
        QTest::newRow("another program's database")
            << "foreign" << QStringLiteral("사업장 데이터베이스가 아닙니다.");
        QTest::newRow("without userinfo")
            << "no userinfo" << QStringLiteral("사업장 데이터베이스가 아닙니다.");
        QTest::newRow("a newer level") << "newer"
                                       << QStringLiteral("이 사업장 데이터베이스는 4.0.15.0 버전으로, 이 "
                                                         "프로그램이 다룰 수 있는 4.0.14.147 버전보다");
        // Books that cannot be written cannot be upgraded either.
        QTest::newRow("an older level, read-only")
            << "older, read-only"
            << QStringLiteral(
                   "이 사업장 파일은 이 프로그램에 맞게 업데이트해야 하는데(4.0.13.121 버전), 읽기 "
                   "전용이어서");
    }

    void refusedBeforeAnythingChanges()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        // A folder per data tag, since the scratch folder is shared by every row.
        const QDir folder(
            QDir(m_scratch.path()).filePath(QStringLiteral("refused-") + QTest::currentDataTag()));
        QDir().mkpath(folder.path());
        const QString path = folder.filePath(QStringLiteral("default.mdb"));
        if (kind == QLatin1String("empty")) {
            // Opening write-only creates an empty file, closed when file leaves scope.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            if (kind == QLatin1String("foreign")) {
                // A connection of its own, named other, so the program's named connection is never
                // touched while the file is built.
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery(db).exec(QStringLiteral("create table photos (id integer primary key, name text)"));
                QSqlQuery(db).exec(QStringLiteral("insert into photos (name) values ('a')"));
                db.close();
            } else {
                TCompany company(QStringLiteral("Later Co"));
                QVERIFY(QFile::copy(DatabaseOf(company.Folder()), path));
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                // One statement per kind: a level above the program's, a missing userinfo table,
                // or a level below it.
                QSqlQuery(db).exec(kind == QLatin1String("newer")
                                       ? QStringLiteral("update [ver] set dbversion = '4.0.15.0'")
                                   : kind == QLatin1String("no userinfo")
                                       ? QStringLiteral("drop table userinfo")
                                       : QStringLiteral("update [ver] set dbversion = '4.0.13.121'"));
                // Delete journal mode, so closing leaves no -wal file and the last check can show
                // the open created none.
                QSqlQuery(db).exec(QStringLiteral("pragma journal_mode=delete"));
                db.close();
                // Read-only for everyone, so an upgrade would have to write a file it cannot.
                if (kind == QLatin1String("older, read-only"))
                    QVERIFY(
                        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            }
            // The QSqlDatabase objects are out of scope here, which removeDatabase needs to drop
            // the connection.
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        }
        // Reads the whole file, or a fixed marker when it cannot be read, so before and after can
        // always be compared.
        const auto contents = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        };
        const QByteArray before = contents();
        TScriptedResponder responder;

        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Connect(folder.path()));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(responder.Asked[0].text.startsWith(told), qPrintable(responder.Asked[0].text));
        QVERIFY(responder.Asked[0].text.contains(path));
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        QVERIFY(!DbConnection().isOpen());
        // Same bytes and no -wal afterwards: the refusal came before anything was written.
        QCOMPARE(contents(), before);
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    // Books someone else wrote so that the open's first write hands the tokenizer a pointer of theirs and
    // the read of the name calls it: refused before anything they hold runs, and left as they were.
    void booksHoldingAVirtualTableAreRefusedAtTheStart()
    {
        TCompany company(QStringLiteral("Trap Co"));
        const QString file = DatabaseOf(company.Folder());
        QVERIFY(PlantTokenizerSwap(file, true));
        // Bytes on disk before the open, compared again at the end.
        const QByteArray before = BooksOnDisk(file);
        TScriptedResponder responder;

        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 OpenCompanyDatabase({QStringLiteral("quillbrook"),
                                                      QStringLiteral("database=") + company.Folder()}));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(TellsVirtualTableRefused(responder.Asked[0].text, file),
                 qPrintable(responder.Asked[0].text));
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        QVERIFY(!DbConnection().isOpen());
        // The program's named connection is removed as well as closed.
        QVERIFY(!QSqlDatabase::contains(QLatin1String(DbConnectionName)));
        QVERIFY(DataFolder.isEmpty());
        // A refused open writes no remembered folder.
        QVERIFY(DefaultDatabase().isEmpty());
        QCOMPARE(BooksOnDisk(file), before);
    }

    // The trigger and its CHECK alone: the open's write of the key runs them, and the CHECK's handing of a
    // pointer to the tokenizer is refused. The books open without a key, saying so, and the program's
    // connection never took the pointer.
    void booksWhoseTriggerHandsTheTokenizerAPointerOpenWithoutIt()
    {
        TCompany company(QStringLiteral("Trap Co"));
        // The false variant plants only the trigger and its CHECK.
        QVERIFY(PlantTokenizerSwap(DatabaseOf(company.Folder()), false));
        TScriptedResponder responder;

        OpenAsAtStart(company.Folder());
        QCOMPARE(CompanyLegalName, QStringLiteral("Trap Co"));
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked[0].text;
        QVERIFY2(told.startsWith(QStringLiteral("데이터베이스 키를 저장하지 못했습니다.")) &&
                     told.contains(QStringLiteral("이 프로그램이 만들지 않는 트리거, 뷰 또는 제약 조건")),
                 qPrintable(told));
        // Only the fixture's own write got through the CHECK.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from t5")), 1);
        // The key write failed, so [ver] still holds none.
        QCOMPARE(QueryString(QStringLiteral("select dbkey from [ver]")), QString());
        QSqlQuery swap(DbConnection());
        // Asking the program's connection to hand the tokenizer a pointer directly must also fail.
        QVERIFY(!swap.exec(QStringLiteral("select fts3_tokenizer('simple', x'4141414141414141')")));
    }

    // Books whose open's write of the key runs a CHECK that reads the tokenizer by its name, which once read
    // what the guard's drop of the modules had freed: at the start and in a switch the books open, the call
    // refused in the function's own words.
    void booksWhoseCheckReadsTheTokenizerOpen_data()
    {
        QTest::addColumn<bool>("switching");
        QTest::newRow("at the start") << false;
        QTest::newRow("in a switch") << true;
    }
    void booksWhoseCheckReadsTheTokenizerOpen()
    {
        QFETCH(bool, switching);
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany trap(QStringLiteral("Trap Co"));
        QVERIFY(PlantTokenizerRead(DatabaseOf(trap.Folder())));
        if (switching)
            OpenAsAtStart(oldCo.Folder());
        TScriptedResponder responder;

        OpenOrSwitchTo(trap.Folder(), switching);
        // The legal name expected is the one the planted books hold, not the TCompany's, which
        // shows the books opened and were read.
        QCOMPARE(CompanyLegalName, QStringLiteral("시험상사"));
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(trap.Folder()));
        // A switch that keeps a shortcut takes the key the open left: one refusal, one box.
        QCOMPARE(responder.Asked.size(), 1);
        // Every box, whatever their number, must carry the program's sentence and end with the
        // guard's refusal of fts3_tokenizer.
        for (const QString &told : Texts(responder))
            QVERIFY2(told.startsWith(QStringLiteral("데이터베이스 키를 저장하지 못했습니다.")) &&
                         told.contains(QStringLiteral("그것이 부르는 함수를 실행하지 않았습니다.")) &&
                         told.endsWith(GuardRefusedCallText(QStringLiteral("fts3_tokenizer"))),
                     qPrintable(told));
        // Still one row in t5, so the refused CHECK let no write of the key through.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from t5")), 1);
    }

    // Books whose trigger on [ver] names a column they lack or a function nobody has, or inserts into a
    // table whose CHECK loads an extension: the open's write of the key fails in SQLite's words, or the
    // file's (a column named as a message to the user). At the start and in a switch the books open, told
    // once, the program's sentence first and those words only after "자세한 내용:".
    void booksWhoseTriggerFailsAreToldInTheProgramsWords_data()
    {
        QTest::addColumn<bool>("switching");
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("words");
        // Three planted schemas: a trigger updating a column the books lack, one calling an
        // unknown function, and one inserting into a table whose CHECK calls load_extension.
        const QString column = QStringLiteral("create trigger tf after update on ver begin update ver set "
                                              "\"010-0000-0000 으로 전화하십시오\" = 1; "
                                              "end;");
        const QString function =
            QStringLiteral("create trigger tf after update on ver begin select nosuchfunction(); end;");
        const QString extension =
            QStringLiteral("create table t5(x check (load_extension('libnothing') is null));"
                           "create trigger tf after update on ver begin insert into t5 values(1); end;");
        // The program's sentence expected first for each planted schema; SQLite's words are the
        // last column.
        const QString structure = QStringLiteral("사업장 파일의 구조(표, 열, 뷰, 색인, 트리거)가");
        const QString noFunction =
            QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰, 색인,");
        const QString refused =
            QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰 또는 제약 조건");
        // Every case twice, at the start and in a switch.
        for (const bool switching : {false, true}) {
            const char *const when = switching ? "in a switch" : "at the start";
            QTest::addRow("a missing column, %s", when)
                << switching << column << structure
                << QStringLiteral("no such column: 010-0000-0000 으로 전화하십시오");
            QTest::addRow("a missing function, %s", when)
                << switching << function << noFunction << QStringLiteral("no such function: nosuchfunction");
            QTest::addRow("load_extension in a CHECK, %s", when)
                << switching << extension << refused << QStringLiteral("not authorized");
        }
    }
    void booksWhoseTriggerFailsAreToldInTheProgramsWords()
    {
        QFETCH(bool, switching);
        QFETCH(QString, planted);
        QFETCH(QString, said);
        QFETCH(QString, words);
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany trap(QStringLiteral("Trap Co"));
        const QString file = DatabaseOf(trap.Folder());
        // The key is emptied first, so the open tries to write one and the trigger on [ver] runs.
        QVERIFY(ExecOnBooks(file, "update ver set dbkey = '';"));
        QVERIFY(ExecOnBooks(file, planted.toUtf8().constData()));
        if (switching)
            OpenAsAtStart(oldCo.Folder());
        TScriptedResponder responder;

        OpenOrSwitchTo(trap.Folder(), switching);
        QCOMPARE(CompanyLegalName, QStringLiteral("Trap Co"));
        QCOMPARE(OpenDatabaseFile(), file);
        QCOMPARE(Texts(responder).size(), 1);
        const QString told = responder.Asked[0].text;
        // The program's sentence comes first, the note that the file was unchanged follows, and
        // SQLite's words come only at the end.
        QVERIFY2(told.startsWith(QStringLiteral("데이터베이스 키를 저장하지 못했습니다.\n\n") + said),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("사업장 파일은 바뀌지 않았습니다.")), qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("\n\n자세한 내용: ") + words), qPrintable(told));
        // The first index of words equals the text's size minus their length, so they occur once,
        // at the very end, and nowhere in the program's sentence.
        QCOMPARE(told.indexOf(words), told.size() - words.size());
        // The failed key write left no key, yet the books are open.
        QCOMPARE(QueryString(QStringLiteral("select dbkey from [ver]")), QString());
    }

    // Older books holding a view where the upgrade drops a table of an older level: the upgrade fails in
    // SQLite's words ("use DROP VIEW ..."), told after the program's sentences; the books stay as they were.
    void anUpgradeMeetingAViewIsToldInTheProgramsWords()
    {
        TCompany older(QStringLiteral("Older Co"));
        const QString file = DatabaseOf(older.Folder());
        // The level is set below the program's so the upgrade runs, and a view takes the name of a
        // table the upgrade drops.
        QVERIFY(ExecOnBooks(file, "update [ver] set dbversion = '4.0.13.121';"
                                  "create view stockrunitem as select 1 as x;"));
        const QByteArray before = BooksOnDisk(file);
        TScriptedResponder responder;

        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Connect(older.Folder()));
        QCOMPARE(Texts(responder).size(), 1);
        const QString told = responder.Asked[0].text;
        const QString words = QStringLiteral("use DROP VIEW to delete view stockrunitem");
        // The text begins with OpenErrorText and then the sentence on the upgrade, so the failed
        // upgrade reads as an open error.
        QVERIFY2(told.startsWith(OpenErrorText + QStringLiteral("데이터베이스를 이 프로그램에 맞게")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("사업장 파일의 구조(표, 열, 뷰, 색인, 트리거)가")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("사업장 파일은 바뀌지 않았습니다.")), qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("\n\n자세한 내용: ") + words), qPrintable(told));
        QCOMPARE(told.indexOf(words), told.size() - words.size());
        QVERIFY(!DbConnection().isOpen());
        // No connection remains and the bytes are unchanged, so the failed upgrade wrote nothing.
        QCOMPARE(BooksOnDisk(file), before);
    }

    void booksWhoseTriggerBuildsAHugeTextAreToldAtOnce_data()
    {
        QTest::addColumn<bool>("switching");
        QTest::newRow("at the start") << false;
        QTest::newRow("in a switch") << true;
    }

    // Books without option rows, whose trigger on the options asks SQLite for a character two thousand
    // million times at every row the open writes: SQLite refuses the first as too big at once, building
    // nothing longer than the books need, and one box says so in the program's words; nothing is written.
    void booksWhoseTriggerBuildsAHugeTextAreToldAtOnce()
    {
        QFETCH(bool, switching);
        TCompany company(QStringLiteral("Trap Co"));
        TCompany current(QStringLiteral("Current Co"));
        const QString file = DatabaseOf(company.Folder());
        // With no option rows, the open inserts some, firing the trigger; its printf asks for
        // 2147483647 characters, the largest 32-bit signed integer.
        QVERIFY(ExecOnBooks(file, "delete from [option];"
                                  "create trigger slow before insert on option begin "
                                  "select printf('%.*c', 2147483647, 'x'); end;"));
        if (switching)
            OpenAsAtStart(current.Folder());
        TScriptedResponder responder;
        // Measured from here, so PeakGrowth covers only the open or the switch.
        const TWorkCost cost;
        QVERIFY(cost.Measured());

        QString told;
        if (switching) {
            // The switch shows its own box and goes back to the company that was open.
            QVERIFY(!SwitchCompany(company.Folder(), false));
            QCOMPARE(responder.Asked.size(), 1);
            told = responder.Asked[0].text;
            QCOMPARE(CompanyLegalName, QStringLiteral("Current Co"));
        } else {
            // As the start does: the box comes from main() with what the open raised.
            QVERIFY(OpenCompanyDatabase(
                {QStringLiteral("quillbrook"), QStringLiteral("database=") + company.Folder()}));
            // The open itself succeeds; the first write of option rows comes with ReadSecureMode,
            // which must raise.
            try {
                ReadSecureMode();
                QFAIL("the open wrote its option rows through the trigger");
            } catch (const EDatabaseError &e) {
                told = e.Message();
            }
            // At the start no box is shown here; the text comes from the raised error.
            QCOMPARE(responder.Asked.size(), 0);
        }
        // 256 << 20 is 268435456 bytes; shifting right by 20 gives whole MB for the message.
        QVERIFY2(cost.PeakGrowth() < qint64(256) << 20,
                 qPrintable(QStringLiteral("%1 MB more at the peak").arg(cost.PeakGrowth() >> 20)));
        // The program's sentence must appear, and SQLite's words must end the text.
        QVERIFY2(told.contains(QStringLiteral("자료가 사업장 파일에 담을 수 있는 크기보다 큽니다.")) &&
                     told.endsWith(QStringLiteral("자세한 내용: string or blob too big")),
                 qPrintable(told));
        // A fresh plain connection counts the rows; zero shows nothing was written through the
        // trigger.
        CloseDbConnection();
        OpenDbConnection(file);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option]")), 0);
    }

    // A hot journal beside the books naming another file as its super-journal, which SQLite would open,
    // read and delete: at the start and in a switch the file stays as it was and the books open whole.
    void aJournalNamingAnotherFileIsNotFollowed_data()
    {
        QTest::addColumn<bool>("switching");
        QTest::addColumn<bool>("namesTheBooks");
        QTest::newRow("a file elsewhere, at the start") << false << false;
        QTest::newRow("the books themselves, at the start") << false << true;
        QTest::newRow("a file elsewhere, in a switch") << true << false;
        QTest::newRow("the books themselves, in a switch") << true << true;
    }
    void aJournalNamingAnotherFileIsNotFollowed()
    {
        QFETCH(bool, switching);
        QFETCH(bool, namesTheBooks);
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany trap(QStringLiteral("Trap Co"));
        const QString file = DatabaseOf(trap.Folder());
        // NamedByAJournal gives either the books themselves or a file in the scratch folder,
        // depending on namesTheBooks.
        const QString named = NamedByAJournal(namesTheBooks, file, m_scratch.path());
        const QByteArray before = FileBytes(named);
        QVERIFY(PlantSuperJournalNaming(file, named));
        if (switching)
            OpenAsAtStart(oldCo.Folder());
        TScriptedResponder responder;

        OpenOrSwitchTo(trap.Folder(), switching);
        QCOMPARE(CompanyLegalName, QStringLiteral("Trap Co"));
        QCOMPARE(OpenDatabaseFile(), file);
        QVERIFY2(responder.Asked.isEmpty(), qPrintable(Texts(responder).join(QLatin1Char('\n'))));
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        CloseDbConnection();
        // Only a file elsewhere is compared byte for byte; the books are checked by their
        // integrity, their existence and their legal name.
        if (!namesTheBooks)
            QCOMPARE(FileBytes(named), before);
        QVERIFY(QFileInfo::exists(file));
        // No hot journal is left beside the books.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        OpenDbConnection(file);
        QCOMPARE(ReadCompanyLegalName(), QStringLiteral("Trap Co"));
    }

    // A hot journal beside the books naming a super-journal of SQLite's name beside them that no SQLite
    // wrote, far too long (300 MB of empty names, 40 MB of names): at the start and in a switch the books
    // open as they stand, whole, without a word, and the file is left as it is. Nothing of it is read or
    // held: a copy of the program opening the same books beside no such file reads as much, give or take
    // less than a super-journal SQLite writes, and grows as far, give or take 4 MB.
    void aJournalNamingATooLongSuperJournalOpensTheBooksAsTheyStand_data()
    {
        QTest::addColumn<bool>("switching");
        QTest::addColumn<TLongList>("list");
        QTest::addColumn<qint64>("size");
        // One MiB, 1048576 bytes; for example 300 * MiB is 314572800 bytes.
        constexpr qint64 MiB = 1 << 20;
        for (const bool switching : {false, true}) {
            const char *const when = switching ? "in a switch" : "at the start";
            QTest::addRow("300 MB of empty names, sparse, %s", when)
                << switching << TLongList::EmptyNames << 300 * MiB;
            QTest::addRow("40 MB of journals' names, %s", when)
                << switching << TLongList::JournalNames << 40 * MiB;
            QTest::addRow("40 MB of empty names, then a journal's, %s", when)
                << switching << TLongList::EmptyNamesThenOne << 40 * MiB;
        }
    }
    void aJournalNamingATooLongSuperJournalOpensTheBooksAsTheyStand()
    {
        QFETCH(bool, switching);
        QFETCH(TLongList, list);
        QFETCH(qint64, size);
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany trap(QStringLiteral("Trap Co"));
        // A second company of the same name, whose journal names a super-journal that is never
        // written, gives the baseline for reading and growth.
        TCompany twin(QStringLiteral("Trap Co"));
        const QString file = DatabaseOf(trap.Folder());
        // The long list sits beside the books under this name, which the planted journal then
        // points to.
        const QString super = file + QStringLiteral("-mjABCDEF9AB");
        QVERIFY(WriteLongList(super, list, size));
        QVERIFY(PlantSuperJournalNaming(file, super));
        const QString twinFile = DatabaseOf(twin.Folder());
        // The twin's journal names a file of the same form that does not exist, so only the long
        // list tells the two opens apart.
        QVERIFY(PlantSuperJournalNaming(twinFile, twinFile + QStringLiteral("-mjABCDEF9AB")));
        // Runs one child copy; it returns the five fields on success, or one field with the exit
        // status, code and output otherwise.
        const auto openCopy = [&](const QString &folder) {
            QProcess copy;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(LongListFolder), folder);
            if (switching)
                environment.insert(QLatin1String(LongListFrom), oldCo.Folder());
            copy.setProcessEnvironment(environment);
            copy.start(QCoreApplication::applicationFilePath(), {});
            const bool ended =
                copy.waitForFinished(-1) && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
            const QString said = QString::fromUtf8(copy.readAllStandardOutput()).trimmed();
            return ended ? said.split(QLatin1Char('|'))
                         : QStringList{QStringLiteral("ended: %1 %2 %3")
                                           .arg(copy.exitStatus())
                                           .arg(copy.exitCode())
                                           .arg(said + QString::fromUtf8(copy.readAllStandardError()))};
        };

        // The twin runs first, so its numbers are the baseline the trap's numbers are compared
        // with.
        const QStringList asTwin = openCopy(twin.Folder());
        const QStringList beside = openCopy(trap.Folder());
        QVERIFY2(asTwin.size() == 5, qPrintable(asTwin.join(QLatin1Char('|'))));
        QVERIFY2(beside.size() == 5, qPrintable(beside.join(QLatin1Char('|'))));
        // Name, integrity ok, and an empty third field: no box was shown.
        QCOMPARE(beside.mid(0, 3), (QStringList{QStringLiteral("Trap Co"), QStringLiteral("ok"), QString()}));
        QCOMPARE(asTwin.mid(0, 3), beside.mid(0, 3));
        // The differences in bytes read and in peak growth between the two copies are what the
        // long list cost.
        const qint64 read = beside.at(3).toLongLong() - asTwin.at(3).toLongLong();
        const qint64 grown = beside.at(4).toLongLong() - asTwin.at(4).toLongLong();
        // Less than the longest super-journal FileLayer accepts, so the long list was not read
        // through.
        QVERIFY2(read < FileLayer::LongestSuperJournal(), qPrintable(QString::number(read)));
        // 4 * (1 << 20) is 4194304 bytes.
        QVERIFY2(grown < 4 * (1 << 20), qPrintable(QString::number(grown)));
        // The list keeps its size, so it was neither truncated nor deleted.
        QCOMPARE(QFileInfo(super).size(), size);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        OpenDbConnection(file);
        QCOMPARE(ReadCompanyLegalName(), QStringLiteral("Trap Co"));
        QCOMPARE(QueryString(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }

    // A FIFO or a folder where the books or a file SQLite keeps beside them belongs: at the start and in a
    // switch the open neither waits nor changes anything, and says which file it refused; a switch goes back
    // to the company that was open.
    void irregularFileIsRefusedWithoutWaiting_data()
    {
        QTest::addColumn<bool>("switching");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<TIrregularKind>("kind");
        for (const bool switching : {false, true}) {
            const char *const when = switching ? "in a switch" : "at the start";
            // Adds one row named by the case and the moment, with the suffix added to the books'
            // path.
            const auto row = [&](const char *what, const char *suffix, TIrregularKind kind) {
                QTest::addRow("%s, %s", what, when) << switching << QString::fromLatin1(suffix) << kind;
            };
            row("a FIFO as the books", "", TIrregularKind::Fifo);
            row("a FIFO as the journal", "-journal", TIrregularKind::Fifo);
            row("a FIFO as the -wal", "-wal", TIrregularKind::Fifo);
            row("a FIFO as the -shm", "-shm", TIrregularKind::Fifo);
            row("a folder as the journal", "-journal", TIrregularKind::Folder);
            row("a folder as the -wal", "-wal", TIrregularKind::Folder);
        }
    }
    void irregularFileIsRefusedWithoutWaiting()
    {
        QFETCH(bool, switching);
        QFETCH(QString, suffix);
        QFETCH(TIrregularKind, kind);
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany trap(QStringLiteral("Trap Co"));
        const QString file = DatabaseOf(trap.Folder());
        const QString irregular = file + suffix;
        QVERIFY(PlaceIrregular(irregular, kind));
        // An empty suffix means the books themselves are the irregular file.
        const bool books = suffix.isEmpty();
        // When the books are the FIFO there are no bytes to read, so none are compared.
        const QByteArray before = books ? QByteArray() : FileBytes(file);
        if (switching)
            OpenAsAtStart(oldCo.Folder());
        TScriptedResponder responder;
        {
            // Waited must stay false: the open checked the file's kind before anything could block
            // on it.
            const TFifoWatch watch({irregular});
            if (switching)
                QVERIFY(!SwitchCompany(trap.Folder(), false));
            else
                QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                         OpenCompanyDatabase({QStringLiteral("quillbrook"),
                                                              QStringLiteral("database=") + trap.Folder()}));
            QVERIFY(!watch.Waited());
        }
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked[0].text;
        // One critical box naming the refused file and its kind, after the fixed open-error words.
        QVERIFY2(told.startsWith(OpenErrorText) &&
                     told.contains(QFileInfo(irregular).fileName() +
                                   QStringLiteral(" 이(가) 보통 파일이 아니어서 사업장 파일을 열지 "
                                                  "않았습니다. 사업장 파일은 바뀌지 않았습니다.")) &&
                     told.contains(kind == TIrregularKind::Fifo ? QStringLiteral("파이프(FIFO)")
                                                                : QStringLiteral("폴더")),
                 qPrintable(told));
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        // A switch stays on the old company, which is still readable; the start leaves nothing
        // open and remembers nothing.
        if (switching) {
            QCOMPARE(DataFolder, oldCo.Folder());
            QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
            QCOMPARE(ReadCompanyLegalName(), QStringLiteral("Old Co"));
        } else {
            QVERIFY(!DbConnection().isOpen());
            QVERIFY(DataFolder.isEmpty());
            QVERIFY(DefaultDatabase().isEmpty());
        }
        if (!books)
            QCOMPARE(FileBytes(file), before);
        // The irregular file is left in place, of the same kind.
        QCOMPARE(kind == TIrregularKind::Fifo ? IsFifo(irregular) : QFileInfo(irregular).isDir(), true);
    }

    void openLoadsTheCompanyData()
    {
        TCompany alpha(QStringLiteral("Alpha"), QString(), QString(), 2);
        // Reset to 0 so the 2 can only come from the load.
        AmountFPDigit = 0;
        OpenAsAtStart(alpha.Folder());
        QCOMPARE(AmountFPDigit, 2);
        // The open leaves the data modules created and the computer name read.
        QVERIFY(dmDAL);
        QVERIFY(dmBLL);
        QCOMPARE(ComputerName, ReadComputerName());
    }

    // --- captions ---

    void retitledCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        // Text up to the first " - " is kept and the rest replaced, so a company name with its own
        // dash is replaced whole; a caption starting with the dash or lacking blanks around it is
        // left alone.
        QTest::newRow("title and company") << "매출명세서 - Old Co"
                                           << "매출명세서 - New Co";
        QTest::newRow("company with a dash") << "매출명세서 - Old - Co"
                                             << "매출명세서 - New Co";
        QTest::newRow("begins with the dash") << " - Old Co"
                                              << " - Old Co";
        QTest::newRow("no dash") << "매출명세서"
                                 << "매출명세서";
        QTest::newRow("dash without blanks") << "A-B"
                                             << "A-B";
        // One character before the dash is enough for it to count.
        QTest::newRow("one character before") << "A - x"
                                              << "A - New Co";
    }
    void retitledCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(RetitledCaption(caption, QStringLiteral("New Co")), expected);
    }

    // --- the switch ---

    void switchSucceedsWithLogin()
    {
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany newCo(QStringLiteral("New Co"), QStringLiteral("lee"), QStringLiteral("pw2"), 3);
        SetSeal(oldCo.Folder(), QStringLiteral("/seals/old.png"));
        SetSeal(newCo.Folder(), QStringLiteral("/seals/new.png"));
        OpenAsAtStart(oldCo.Folder());
        // The start reads the seal of the folder it opened.
        QCOMPARE(SealImageFile, QStringLiteral("/seals/old.png"));
        QWidget mainWindow;
        mainWindow.setWindowTitle(QStringLiteral("Quillbrook - Old Co"));
        mainWindow.show();
        // The main window is kept through the switch and retitled; other windows, like the report,
        // are closed.
        SetMainWindow(&mainWindow);
        int refreshed = 0;
        // Counts how many times the switch calls the handler.
        SetCompanyChangedHandler([&refreshed] { ++refreshed; });
        QWidget report;
        report.setWindowTitle(QStringLiteral("매출명세서 - Old Co"));
        report.show();
        TScriptedResponder responder;
        // The stored id is lee; typing LEE checks that the id matches regardless of case.
        TLoginAnswer login(QStringLiteral("LEE"), QStringLiteral("pw2"));

        QVERIFY(SwitchCompany(newCo.Folder(), true));
        QVERIFY(login.Answered);
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(DataFolder, newCo.Folder());
        QCOMPARE(CompanyLegalName, QStringLiteral("New Co"));
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(newCo.Folder()));
        // A successful switch becomes the remembered folder.
        QCOMPARE(DefaultDatabase(), newCo.Folder());
        QCOMPARE(SecureMode, 1);
        QVERIFY(PermissionList.contains(QStringLiteral("10=Y")));
        QCOMPARE(AmountFPDigit, 3);
        QCOMPARE(SealImageFile, QStringLiteral("/seals/new.png"));
        // Main window still shown and retitled; the report window was closed.
        QVERIFY(mainWindow.isVisible());
        QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Quillbrook - New Co"));
        QVERIFY(!report.isVisible());
        QVERIFY(ShortcutRegistered(newCo.Folder()));
        // Called exactly once by a successful switch.
        QCOMPARE(refreshed, 1);
        // The login window is gone once the switch has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!frmIntro, HangGuardMs);
    }

    void switchRollsBackWhenTheLoginIsCancelled()
    {
        TCompany oldCo(QStringLiteral("Old Co"), QStringLiteral("kim"), QStringLiteral("pw1"), 1);
        TCompany newCo(QStringLiteral("New Co"), QStringLiteral("lee"), QStringLiteral("pw2"), 3);
        SetSeal(oldCo.Folder(), QStringLiteral("/seals/old.png"));
        SetSeal(newCo.Folder(), QStringLiteral("/seals/new.png"));
        OpenAsAtStart(oldCo.Folder(), QStringLiteral("kim"), QStringLiteral("pw1"));
        // Saved to check that a cancelled login restores them exactly.
        const QStringList permissions = PermissionList;
        const QString adminId = AdminUserId;
        QVERIFY(!permissions.isEmpty());
        QWidget mainWindow;
        mainWindow.setWindowTitle(QStringLiteral("Quillbrook - Old Co"));
        mainWindow.show();
        SetMainWindow(&mainWindow);
        int refreshed = 0;
        SetCompanyChangedHandler([&refreshed] { ++refreshed; });
        TScriptedResponder responder;
        // Cancels the login with Esc.
        TLoginAnswer login(QString(), QString(), true);

        // No box: a cancelled login is no error.
        QVERIFY(!SwitchCompany(newCo.Folder(), true));
        QVERIFY(login.Answered);
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(DataFolder, oldCo.Folder());
        QCOMPARE(CompanyLegalName, QStringLiteral("Old Co"));
        QCOMPARE(SecureMode, 1);
        QCOMPARE(PermissionList, permissions);
        QCOMPARE(AdminUserId, adminId);
        // 1 is the old company's digits, read again after the rollback.
        QCOMPARE(AmountFPDigit, 1);
        QCOMPARE(SealImageFile, QStringLiteral("/seals/old.png"));
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
        QCOMPARE(ReadCompanyLegalName(), QStringLiteral("Old Co"));
        QCOMPARE(DefaultDatabase(), oldCo.Folder());
        QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Quillbrook - Old Co"));
        QVERIFY(!ShortcutRegistered(newCo.Folder()));
        // The handler still runs once, though the switch was rolled back.
        QCOMPARE(refreshed, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!frmIntro, HangGuardMs);
    }

    void windowThatRefusesToCloseStopsTheSwitch()
    {
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany newCo(QStringLiteral("New Co"));
        OpenAsAtStart(oldCo.Folder());
        TStubbornWindow editor;
        editor.setWindowTitle(QStringLiteral("매출전표 - Old Co"));
        editor.show();
        TScriptedResponder responder;
        // Set to cancel, but it must never be asked: the switch stops before any login.
        TLoginAnswer login(QString(), QString(), true);

        QVERIFY(!SwitchCompany(newCo.Folder(), false));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked[0].text.contains(QStringLiteral("매출전표 - Old Co")));
        // One warning box, whose text names the window that refused to close.
        QCOMPARE(responder.Asked[0].icon, TDialogs::Warning);
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.windowTitle(), QStringLiteral("매출전표 - Old Co"));
        QVERIFY(!login.Answered);
        QCOMPARE(DataFolder, oldCo.Folder());
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
    }

    void switchToABrokenDatabaseReturnsToThePreviousCompany()
    {
        TCompany oldCo(QStringLiteral("Old Co"));
        OpenAsAtStart(oldCo.Folder());
        const QDir broken(QDir(m_scratch.path()).filePath(QStringLiteral("broken-switch")));
        QDir().mkpath(broken.path());
        QFile file(broken.filePath(QStringLiteral("default.mdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        TScriptedResponder responder;

        // The broken books give the open-error box and the old company stays open.
        QVERIFY(!SwitchCompany(broken.path(), false));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked[0].text.startsWith(OpenErrorText));
        QCOMPARE(DataFolder, oldCo.Folder());
        QCOMPARE(CompanyLegalName, QStringLiteral("Old Co"));
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
        QCOMPARE(ReadCompanyLegalName(), QStringLiteral("Old Co"));
    }

    // Older books whose upgrade cannot get the write lock (another copy saving past the wait) are a failed
    // open: the switch returns to the company that was open, and the books keep their level.
    void switchToBooksThatCannotBeUpgradedReturnsToThePreviousCompany()
    {
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany older(QStringLiteral("Older Co"));
        {
            // Lowers the level so that opening needs an upgrade.
            OpenDbConnection(DatabaseOf(older.Folder()));
            ExecQuery(QStringLiteral("update [ver] set dbversion = '4.0.13.121'"));
            CloseDbConnection();
        }
        OpenAsAtStart(oldCo.Folder());
        TScriptedResponder responder;
        {
            // A short wait of 100, so the held lock outlasts it.
            const TShortBusyWait wait(100);
            TLockHolder other(DatabaseOf(older.Folder()));
            QVERIFY(other.Held);
            QVERIFY(!SwitchCompany(older.Folder(), false));
        }
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked[0].text;
        QVERIFY2(told.startsWith(OpenErrorText) &&
                     told.contains(QStringLiteral("사업장 파일은 바뀌지 않았습니다.")),
                 qPrintable(told));
        QCOMPARE(DataFolder, oldCo.Folder());
        QCOMPARE(CompanyLegalName, QStringLiteral("Old Co"));
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
        CloseDbConnection();
        OpenDbConnection(DatabaseOf(older.Folder()));
        // The books keep the lower level: the upgrade never started.
        QCOMPARE(QueryString(QStringLiteral("select dbversion from [ver]")), QStringLiteral("4.0.13.121"));
    }

    void switchToBooksHoldingAVirtualTableReturnsToThePreviousCompany()
    {
        TCompany oldCo(QStringLiteral("Old Co"));
        TCompany trap(QStringLiteral("Trap Co"));
        const QString file = DatabaseOf(trap.Folder());
        QVERIFY(PlantTokenizerSwap(file, true));
        const QByteArray before = BooksOnDisk(file);
        OpenAsAtStart(oldCo.Folder());
        TScriptedResponder responder;

        // The switch keeps a shortcut only when it succeeds; this one fails, so none is
        // registered.
        QVERIFY(!SwitchCompany(trap.Folder(), true));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(TellsVirtualTableRefused(responder.Asked[0].text, file),
                 qPrintable(responder.Asked[0].text));
        QCOMPARE(DataFolder, oldCo.Folder());
        QCOMPARE(CompanyLegalName, QStringLiteral("Old Co"));
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
        QCOMPARE(ReadCompanyLegalName(), QStringLiteral("Old Co"));
        QCOMPARE(DefaultDatabase(), oldCo.Folder());
        QVERIFY(!ShortcutRegistered(trap.Folder()));
        QCOMPARE(BooksOnDisk(file), before);
    }

    void selectCompanyCancelledChangesNothing()
    {
        TCompany oldCo(QStringLiteral("Old Co"));
        OpenAsAtStart(oldCo.Folder());
        TScriptedResponder responder;
        // With nothing queued, the picker is cancelled and SelectCompany returns false.
        QVERIFY(!SelectCompany());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].kind, TDialogRequest::Folder);
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("사업장을 선택하세요."));
        // The picker starts at the folder of the company that is open.
        QCOMPARE(responder.Asked[0].text, oldCo.Folder());
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
        QCOMPARE(DataFolder, oldCo.Folder());
    }

    void shortcutWithoutDatabaseOffersThePickerAtTheOpenCompany()
    {
        TCompany oldCo(QStringLiteral("Old Co"));
        OpenAsAtStart(oldCo.Folder());
        const QString empty = QDir(m_scratch.path()).filePath(QStringLiteral("shortcut-without-db"));
        QDir().mkpath(empty);
        TScriptedResponder responder;
        // The not-found box, then a picker starting at the open company; cancelled, so the old
        // books stay open.
        QVERIFY(!SwitchCompany(empty, false));
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked[0].text, NotFoundText(empty));
        QCOMPARE(responder.Asked[1].caption, ChooseSourceTitle);
        QCOMPARE(responder.Asked[1].text, oldCo.Folder());
        QCOMPARE(OpenDatabaseFile(), DatabaseOf(oldCo.Folder()));
    }

    // --- the folder pickers ---

    void dataFolderPickerConfirmsOnlyAWritableDatabase_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("confirmable");
        const QDir root(m_scratch.path());
        root.mkpath(QStringLiteral("picker/company"));
        QFile::copy(QStringLiteral(QB_TEMPLATE_FILE),
                    root.filePath(QStringLiteral("picker/company/default.mdb")));
        // Owner read and write, so the picker can accept it.
        QFile::setPermissions(root.filePath(QStringLiteral("picker/company/default.mdb")),
                              QFile::ReadOwner | QFile::WriteOwner);
        root.mkpath(QStringLiteral("picker/read-only"));
        const QString readOnly = root.filePath(QStringLiteral("picker/read-only/default.mdb"));
        QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), readOnly);
        // Read-only for all, so the picker refuses it.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        root.mkpath(QStringLiteral("picker/empty"));

        QTest::newRow("company folder") << root.filePath(QStringLiteral("picker/company")) << true;
        QTest::newRow("read-only database") << root.filePath(QStringLiteral("picker/read-only")) << false;
        QTest::newRow("no database") << root.filePath(QStringLiteral("picker/empty")) << false;
    }
    void dataFolderPickerConfirmsOnlyAWritableDatabase()
    {
        QFETCH(QString, folder);
        QFETCH(bool, confirmable);
        // Opened elsewhere, then the user clicks the folder in the tree.
        TLarkBrowseForDataFolderDialog dialog(ChooseSourceTitle, m_scratch.path(), false);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("데이터폴더 찾아보기"));
        QCOMPARE(dialog.lblTitle->text(), ChooseSourceTitle);
        QCOMPARE(dialog.SelectedPath(), m_scratch.path());
        // OK is off at first: the scratch root holds no default.mdb of its own.
        QVERIFY(!dialog.btnOk->isEnabled());
        auto *model = qobject_cast<QFileSystemModel *>(dialog.VET1->model());
        QVERIFY(model);
        // Choosing the folder in the tree sets the selected path, the label's tooltip and whether
        // OK is enabled.
        dialog.VET1->setCurrentIndex(model->index(folder));
        QCOMPARE(dialog.SelectedPath(), folder);
        QCOMPARE(dialog.btnOk->isEnabled(), confirmable);
        QCOMPARE(dialog.lblSelectedFolder->toolTip(), folder);
        // The shortcut box shows, checked by default, when the third argument is false.
        QVERIFY(dialog.chkAddToFavorite->isVisibleTo(&dialog));
        QVERIFY(dialog.chkAddToFavorite->isChecked());
        QCOMPARE(dialog.chkAddToFavorite->text(), QStringLiteral("선택한 사업장을 바로가기에 추가"));
    }

    void dataFolderPickerOpensAtTheFolderAndCanHideTheShortcutBox()
    {
        const QString folder =
            QDir(m_scratch.path())
                .filePath(QStringLiteral("a-rather-long-folder-name/another-long-company-name"));
        QDir().mkpath(folder);
        QVERIFY(QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), DatabaseOf(folder)));
        QFile::setPermissions(DatabaseOf(folder), QFile::ReadOwner | QFile::WriteOwner);
        // true as the third argument hides the shortcut box.
        TLarkBrowseForDataFolderDialog dialog(QStringLiteral("기초자료를 가져올 사업장 폴더를 선택하세요."),
                                              folder, true);
        QCOMPARE(dialog.SelectedPath(), folder);
        QVERIFY(dialog.btnOk->isEnabled());
        QVERIFY(!dialog.chkAddToFavorite->isVisibleTo(&dialog));
        // A long path is shortened in its middle to the label's width.
        dialog.resize(220, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, HangGuardMs));
        // The folder is in view, however deep it lies.
        QTRY_VERIFY_WITH_TIMEOUT(
            dialog.VET1->viewport()->rect().contains(dialog.VET1->visualRect(dialog.VET1->currentIndex())),
            HangGuardMs);
        const QString shown = dialog.lblSelectedFolder->text();
        // U+2026 is the horizontal ellipsis, the mark left where the path was shortened.
        QVERIFY(shown.contains(QChar(0x2026)));
        // The shortened text fits the label's width less 8 pixels.
        QVERIFY(dialog.lblSelectedFolder->fontMetrics().horizontalAdvance(shown) <=
                dialog.lblSelectedFolder->width() - 8);
    }

    void browseForDataFolderAnswers()
    {
        TCompany company(QStringLiteral("Alpha"));
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, company.Folder());
        QString folder = QStringLiteral("/start");
        bool add = false;
        // Picks the queued folder, which is returned through folder, and sets add from the
        // shortcut box.
        QVERIFY(BrowseForDataFolder(ChooseSourceTitle, folder, add, false));
        QCOMPARE(folder, company.Folder());
        QVERIFY(add);
        QCOMPARE(responder.Asked[0].caption, ChooseSourceTitle);
        QCOMPARE(responder.Asked[0].text, QStringLiteral("/start"));

        folder = QStringLiteral("/start");
        add = false;
        // With nothing queued the picker is cancelled; folder and add keep their values.
        QVERIFY(!BrowseForDataFolder(ChooseSourceTitle, folder, add, false)); // cancelled
        QCOMPARE(folder, QStringLiteral("/start"));
        QVERIFY(!add);
    }

    void subFolderIsAppended_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("subFolder");
        QTest::addColumn<QString>("expected");
        // Joins with exactly one separator; an empty sub-folder gives the path, and an empty path
        // gives empty whatever the sub-folder.
        QTest::newRow("folder") << "/books"
                                << "Company1"
                                << "/books/Company1";
        QTest::newRow("root") << "/"
                              << "Company1"
                              << "/Company1";
        QTest::newRow("trailing separator") << "/books/"
                                            << "Company1"
                                            << "/books/Company1";
        QTest::newRow("no sub-folder") << "/books"
                                       << ""
                                       << "/books";
        QTest::newRow("nothing selected") << ""
                                          << "Company1"
                                          << "";
    }
    void subFolderIsAppended()
    {
        QFETCH(QString, path);
        QFETCH(QString, subFolder);
        QFETCH(QString, expected);
        QCOMPARE(TLarkBrowseForFolderDialog::WithSubFolder(path, subFolder), expected);
    }

    void folderPickerShowsTheSubFolderAndMakesNewFolders()
    {
        const QString parent = QDir(m_scratch.path()).filePath(QStringLiteral("new-company-parent"));
        QDir().mkpath(parent);
        // The last argument is the sub-folder, added after the chosen path in eSelectedFolder.
        TLarkBrowseForFolderDialog dialog(QStringLiteral("새 사업장의 폴더"), parent, true,
                                          QStringLiteral("Company1"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("폴더 찾아보기"));
        QCOMPARE(dialog.eSelectedFolder->text(), parent + QStringLiteral("/Company1"));
        QVERIFY(dialog.btnOk->isEnabled());
        QVERIFY(dialog.btnNewFolder->isVisibleTo(&dialog));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, HangGuardMs));
        // Creates a folder in the selected one, selects it, and opens its name for editing.
        dialog.btnNewFolder->click();
        const QString created = QDir(parent).filePath(QStringLiteral("새 폴더"));
        QVERIFY(QFileInfo(created).isDir());
        QCOMPARE(dialog.SelectedPath(), created);
        QCOMPARE(dialog.eSelectedFolder->text(), created + QStringLiteral("/Company1"));
        // The user names it in place.
        QVERIFY(dialog.VET1->indexWidget(dialog.VET1->currentIndex()));

        // A second folder gets a name of its own.
        dialog.VET1->setCurrentIndex(qobject_cast<QFileSystemModel *>(dialog.VET1->model())->index(parent));
        dialog.btnNewFolder->click();
        // A second new folder in the same parent gets the next free name.
        QVERIFY(QFileInfo(QDir(parent).filePath(QStringLiteral("새 폴더 (2)"))).isDir());

        // false hides the new-folder button, and an empty sub-folder shows the path alone.
        TLarkBrowseForFolderDialog plain(QString(), parent, false, QString());
        QVERIFY(!plain.btnNewFolder->isVisibleTo(&plain));
        QCOMPARE(plain.eSelectedFolder->text(), parent);
    }
};

int main(int argc, char *argv[])
{
    // The test environment is set up before QApplication is built, for the tests and the child
    // copies alike.
    InitTestEnvironment();
    QApplication app(argc, argv);
    // A child started with either variable set runs only its part and returns its own exit code;
    // the tests do not run in it.
    const QString openingCopy = qEnvironmentVariable(OpeningCopyFolder);
    if (!openingCopy.isEmpty())
        return OpenAsAnotherCopy(openingCopy, qEnvironmentVariable(OpeningCopyStart));
    const QString longList = qEnvironmentVariable(LongListFolder);
    if (!longList.isEmpty())
        return OpenBesideALongList(longList, qEnvironmentVariable(LongListFrom));
    TestCompanyDb tc;
    // Without either variable, this process runs the tests.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_companydb.moc"
