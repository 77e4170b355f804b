#include "TestSupport.h"
#include "data/Dbacc.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Mode = TDatabaseOpenMode;

constexpr uid_t OtherUser = 65534; // nobody

bool RunSql(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool done = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// Books of one table in WAL mode, closed: nothing beside them. The folder gets the mode when given one.
QString MakeBooks(const QString &folder, mode_t folderMode = 0)
{
    if (folderMode != 0)
        ::chmod(QFile::encodeName(folder).constData(), folderMode);
    const QString file = QDir(folder).filePath(QStringLiteral("default.mdb"));
    RunSql(file, "pragma journal_mode=wal; create table t (x); insert into t values (1);");
    return file;
}

QStringList Beside(const QString &file)
{
    QStringList found;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            found << QLatin1String(suffix);
    }
    return found;
}

// Runs as another user while it lives, where the tests run as root (the saved user lets it come back);
// elsewhere the tests' user stays.
class TAsOtherUser
{
public:
    TAsOtherUser()
        : m_switched(::getuid() == 0)
    {
        if (m_switched &&
            (::setresgid(OtherUser, OtherUser, 0) != 0 || ::setresuid(OtherUser, OtherUser, 0) != 0))
            qFatal("cannot run as another user");
    }
    ~TAsOtherUser()
    {
        if (m_switched && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0))
            qFatal("cannot come back to root");
    }
    TAsOtherUser(const TAsOtherUser &) = delete;
    TAsOtherUser &operator=(const TAsOtherUser &) = delete;

private:
    bool m_switched;
};

// Another user who writes the books and has them open, in a process of its own: it saves a row (which
// stays in its -wal file) and keeps the connection until told.
class TOtherWriter
{
public:
    explicit TOtherWriter(const QString &file)
    {
        int ready[2] = {-1, -1};
        int done[2] = {-1, -1};
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            sqlite3 *db = nullptr;
            char byte = 0;
            const bool saved = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
                               sqlite3_exec(db, "pragma wal_autocheckpoint=0; insert into t values (2);",
                                            nullptr, nullptr, nullptr) == SQLITE_OK;
            byte = saved ? 'y' : 'n';
            static_cast<void>(::write(ready[1], &byte, 1));
            static_cast<void>(::read(done[0], &byte, 1));
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        char byte = 0;
        m_saved = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
        m_done = done[1];
    }
    ~TOtherWriter() { Close(); }
    TOtherWriter(const TOtherWriter &) = delete;
    TOtherWriter &operator=(const TOtherWriter &) = delete;

    bool Saved() const { return m_saved; }
    void Close()
    {
        if (m_pid <= 0)
            return;
        const char byte = 'x';
        static_cast<void>(::write(m_done, &byte, 1));
        ::close(m_done);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_done = -1;
    bool m_saved = false;
};

} // namespace

class TestOpenMode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Folders the other user can reach.
        QVERIFY(m_root.isValid());
        QVERIFY(::chmod(QFile::encodeName(m_root.path()).constData(), 0755) == 0);
    }

    void modeOfEachCase_data()
    {
        QTest::addColumn<bool>("readOnlyMount");
        QTest::addColumn<bool>("fileWriteBits");
        QTest::addColumn<bool>("folderWriteBits");
        QTest::addColumn<bool>("userWritesFile");
        QTest::addColumn<bool>("userWritesFolder");
        QTest::addColumn<bool>("wal");
        QTest::addColumn<bool>("sideFiles");
        QTest::addColumn<int>("mode");
        const auto row = [](const char *name, bool ro, bool fileBits, bool folderBits, bool userFile,
                            bool userFolder, bool wal, bool side, Mode mode) {
            QTest::newRow(name) << ro << fileBits << folderBits << userFile << userFolder << wal << side
                                << int(mode);
        };
        row("this user writes", false, true, true, true, true, true, false, Mode::ReadWrite);
        row("this user writes, another has it open", false, true, true, true, true, true, true,
            Mode::ReadWrite);
        row("read-only mount", true, true, true, false, false, true, false, Mode::AsItStands);
        row("read-only mount, rollback journal", true, true, true, false, false, false, false,
            Mode::ReadOnly);
        row("no write bit on the file", false, false, true, true, true, true, false, Mode::AsItStands);
        row("no write bit on the folder", false, true, false, true, false, true, false, Mode::AsItStands);
        row("no write bit, side files left", false, false, true, false, true, true, true, Mode::ReadOnly);
        row("another may write, nobody has it open", false, true, true, false, true, true, false,
            Mode::Refused);
        row("another may write the folder only", false, true, true, true, false, true, false, Mode::Refused);
        row("another may write and has it open", false, true, true, false, true, true, true, Mode::ReadOnly);
        row("another may write, rollback journal", false, true, true, false, true, false, false,
            Mode::ReadOnly);
    }
    // Immutable (as it stands, without locks) only where nobody can write; read-only under the writers'
    // locks where somebody may; refused where that would mean making side files for another user's books.
    void modeOfEachCase()
    {
        QFETCH(bool, readOnlyMount);
        QFETCH(bool, fileWriteBits);
        QFETCH(bool, folderWriteBits);
        QFETCH(bool, userWritesFile);
        QFETCH(bool, userWritesFolder);
        QFETCH(bool, wal);
        QFETCH(bool, sideFiles);
        QFETCH(int, mode);
        TDatabaseFileFacts facts;
        facts.ReadOnlyMount = readOnlyMount;
        facts.FileWriteBits = fileWriteBits;
        facts.FolderWriteBits = folderWriteBits;
        facts.UserWritesFile = userWritesFile;
        facts.UserWritesFolder = userWritesFolder;
        facts.Wal = wal;
        facts.WalFile = sideFiles;
        facts.ShmFile = sideFiles;
        QCOMPARE(int(DatabaseOpenMode(facts)), mode);
    }

    // A file with no write bit for anyone opens as it stands, for any user, and nothing is made beside it.
    void noWriteBitOpensAsItStands()
    {
        QTemporaryDir folder(QDir(m_root.path()).filePath(QStringLiteral("XXXXXX")));
        const QString file = MakeBooks(folder.path(), 0777);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
        {
            TAsOtherUser other;
            QCOMPARE(int(DatabaseOpenMode(ReadDatabaseFileFacts(file))), int(Mode::AsItStands));
            OpenDbConnection(file);
            QVERIFY(DbReadOnly());
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from t")), 1);
            CloseDbConnection();
        }
        QVERIFY(Beside(file).isEmpty());
    }

    // Books another user may write (the owner, or a group) but this one may not, which nobody has open:
    // refused with the reason, and nothing made beside them that would stop that user's saves.
    void anotherUsersBooksNobodyHasOpen()
    {
        QTemporaryDir folder(QDir(m_root.path()).filePath(QStringLiteral("XXXXXX")));
        const QString file = MakeBooks(folder.path(), 0777);
        // As root the file is root's and the test runs as another user; otherwise its group may write it
        // and its owner, this user, may not.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), ::getuid() == 0 ? 0644 : 0464) == 0);
        {
            TAsOtherUser other;
            QCOMPARE(int(DatabaseOpenMode(ReadDatabaseFileFacts(file))), int(Mode::Refused));
            try {
                OpenDbConnection(file);
                QFAIL("opened");
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.Message(), UnsharedReadOnlyMessage.arg(file));
            }
            QVERIFY(!DbConnection().isOpen());
        }
        QVERIFY(Beside(file).isEmpty());
    }

    // The owner has the books open and saved a row that is still in its -wal file: another user, who may
    // not write, reads it under the owner's locks, and leaves nothing of its own beside the books: once
    // the owner closes, no side file is left. Needs two users: run as root only.
    void anotherUsersBooksOpenByTheWriter()
    {
        if (::getuid() != 0)
            QSKIP("needs a second user: run as root");
        QTemporaryDir folder(QDir(m_root.path()).filePath(QStringLiteral("XXXXXX")));
        const QString file = MakeBooks(folder.path(), 0777);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        TOtherWriter writer(file);
        QVERIFY(writer.Saved());
        QCOMPARE(Beside(file), (QStringList{QStringLiteral("-wal"), QStringLiteral("-shm")}));
        {
            TAsOtherUser other;
            QCOMPARE(int(DatabaseOpenMode(ReadDatabaseFileFacts(file))), int(Mode::ReadOnly));
            OpenDbConnection(file);
            QVERIFY(DbReadOnly());
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from t")), 2);
            // A sort and a temporary table too large for the cache spill into temporary files, which the
            // reader may make.
            QSqlQuery q(DbConnection());
            QVERIFY(q.exec(QStringLiteral("pragma cache_size=2")));
            QVERIFY(q.exec(QStringLiteral("pragma temp_store=1")));
            QVERIFY2(q.exec(QStringLiteral(
                         "create temp table spill as with recursive n(i) as (select 1 union all select i + 1 "
                         "from n where i < 20000) select i, hex(randomblob(64)) h from n order by h")),
                     qPrintable(q.lastError().text()));
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from temp.spill")), 20000);
            q.finish();
            CloseDbConnection();
        }
        for (const char *suffix : {"-wal", "-shm"}) {
            struct stat info = {};
            QVERIFY(::stat(QFile::encodeName(file + QLatin1String(suffix)).constData(), &info) == 0);
            QCOMPARE(info.st_uid, uid_t(0)); // the writer's, as they were
        }
        writer.Close();
        QVERIFY(Beside(file).isEmpty());
        QVERIFY(RunSql(file, "insert into t values (3);")); // the owner still saves
    }

    // Books on a read-only mount open as they stand. The mount is made in a private mount namespace of a
    // child process, where the system allows one.
    void readOnlyMountOpensAsItStands()
    {
        QTemporaryDir folder(QDir(m_root.path()).filePath(QStringLiteral("XXXXXX")));
        const QString file = MakeBooks(folder.path());
        int result[2] = {-1, -1};
        QVERIFY(::pipe(result) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const QByteArray path = QFile::encodeName(folder.path());
            char answer = 's'; // skipped
            if (::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
                const TDatabaseFileFacts facts = ReadDatabaseFileFacts(file);
                answer = facts.ReadOnlyMount && DatabaseOpenMode(facts) == Mode::AsItStands ? 'y' : 'n';
            }
            static_cast<void>(::write(result[1], &answer, 1));
            ::_exit(0);
        }
        ::close(result[1]);
        char answer = 0;
        const bool heard = ::read(result[0], &answer, 1) == 1;
        ::close(result[0]);
        ::waitpid(child, nullptr, 0);
        QVERIFY(heard);
        if (answer == 's')
            QSKIP("the system allows no mount here");
        QCOMPARE(answer, 'y');
    }

private:
    QTemporaryDir m_root;
};

QB_TEST_MAIN(TestOpenMode)
#include "tst_openmode.moc"
