#include "EnvironmentValue.h"
#include "MountNamespace.h"
#include "TestSupport.h"
#include "base/PartialFile.h"
#include "base/Preference.h"
#include "base/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A folder's mode changed for the life of the object.
class TFolderMode
{
public:
    TFolderMode(const QString &folder, mode_t mode)
        : m_folder(QFile::encodeName(folder))
    {
        struct stat info = {};
        m_ok = ::stat(m_folder.constData(), &info) == 0 && ::chmod(m_folder.constData(), mode) == 0;
        m_previous = info.st_mode & 07777;
    }
    ~TFolderMode()
    {
        if (m_ok)
            ::chmod(m_folder.constData(), m_previous);
    }
    TFolderMode(const TFolderMode &) = delete;
    TFolderMode &operator=(const TFolderMode &) = delete;
    bool Ok() const { return m_ok; }

private:
    QByteArray m_folder;
    mode_t m_previous = 0;
    bool m_ok = false;
};

mode_t ModeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

QString Canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

enum TRuntime {
    UsersAlone,
    Unset,
    Relative,
    OpenToEnter,
    OpenToWrite,
    AnotherUsers,
    InsideSharedFolder,
    InsideStickyFolder
};

// Another run of the program that made its folder and a file in it: killed there (it ends without
// removing anything), or still running until the pipe it waits on closes. Answers the folder's path.
QString OtherRunsFolder(bool killed, int &holdOpen, pid_t &child)
{
    int told[2] = {-1, -1};
    int hold[2] = {-1, -1};
    if (::pipe(told) != 0 || ::pipe(hold) != 0)
        return {};
    child = ::fork();
    if (child == 0) {
        ::close(told[0]);
        ::close(hold[1]);
        auto *folder = new TPrivateFolder; // never freed: as a kill leaves it
        folder->MakeFile(QStringLiteral("print.pdf"));
        const QByteArray path = QFile::encodeName(folder->Path());
        static_cast<void>(::write(told[1], path.constData(), size_t(path.size())));
        ::close(told[1]);
        char c = 0;
        if (!killed)
            static_cast<void>(::read(hold[0], &c, 1));
        ::_exit(0);
    }
    ::close(told[1]);
    ::close(hold[0]);
    holdOpen = hold[1];
    QByteArray path;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(told[0], buffer, sizeof buffer)) > 0)
        path.append(buffer, got);
    ::close(told[0]);
    return QFile::decodeName(path);
}

// The folders' lock as a system that fails it: every call interrupted once before it is made, or refused
// with an error.
bool s_interruptNext = false;
bool s_interruptEach = false;
int s_lockError = 0;

int FailingLock(int fd, int operation)
{
    if (s_interruptEach && (s_interruptNext = !s_interruptNext)) {
        errno = EINTR;
        return -1;
    }
    if (s_lockError != 0) {
        errno = s_lockError;
        return -1;
    }
    return ::flock(fd, operation);
}

class TFailingLock
{
public:
    TFailingLock(bool interruptEach, int error)
    {
        s_interruptNext = false;
        s_interruptEach = interruptEach;
        s_lockError = error;
        m_previous = TPrivateFolder::SetLockCall(FailingLock);
    }
    ~TFailingLock() { TPrivateFolder::SetLockCall(m_previous); }
    TFailingLock(const TFailingLock &) = delete;
    TFailingLock &operator=(const TFailingLock &) = delete;

private:
    TPrivateFolder::TLockCall m_previous = nullptr;
};

enum TFailure {
    LinkAtWork,
    FileAtWork,
    WorkOfAnotherUser,
    FileAtSettings,
    LocksRefused,
    NoRoom,
    ReadOnlyDisk
};

// Checks a folder that could not be made: the message names the folder tried and says why, also after
// a file was asked of it, and nothing is left where it was tried.
void CheckRefused(TPrivateFolder &made, const QString &folder, const QString &reason)
{
    QVERIFY(!made.IsValid());
    const QString error = made.ErrorString();
    QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(made.MakeFile(QStringLiteral("print.pdf")).isEmpty());
    QCOMPARE(made.ErrorString(), error);
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The next start removes what killed runs left; an export does as it makes its partial file and its
// private folder.
void SweepAt(bool atExport, const QString &folder)
{
    if (!atExport) {
        RemoveLeftoverPartialFiles();
        return;
    }
    const TPartialFile partial(QDir(folder).filePath(QStringLiteral("목록.xlsx")));
    QVERIFY(partial.IsOpen());
    const TPrivateFolder work;
}

// A killed run's private folder, made where the program makes it with the runtime folder as given.
QString KilledRunsFolder(const std::optional<QString> &runtime)
{
    const TEnvironmentValue environment("XDG_RUNTIME_DIR", runtime);
    int hold = -1;
    pid_t killed = -1;
    const QString left = OtherRunsFolder(true, hold, killed);
    ::waitpid(killed, nullptr, 0);
    ::close(hold);
    return left;
}

} // namespace

class TestPrivateFolder : public QObject
{
    Q_OBJECT
private slots:
    // A new folder for the user alone, made in the runtime folder, and gone with its files at the end;
    // its files are made new, never over one that is there, and read back never through a link.
    void madeForTheUserAlone()
    {
        QString path;
        {
            TPrivateFolder folder;
            QVERIFY2(folder.IsValid(), qPrintable(folder.ErrorString()));
            path = folder.Path();
            QCOMPARE(QFileInfo(path).path(), QDir(Canonical(qEnvironmentVariable("XDG_RUNTIME_DIR")))
                                                 .filePath(QStringLiteral("quillbrook")));
            QCOMPARE(ModeOf(path), mode_t(0700));
            QCOMPARE(QFileInfo(path).ownerId(), uint(::geteuid()));

            const QString file = folder.MakeFile(QStringLiteral("print.pdf"));
            QCOMPARE(file, QDir(path).filePath(QStringLiteral("print.pdf")));
            QCOMPARE(ModeOf(file), mode_t(0600));
            QCOMPARE(QFileInfo(file).size(), 0);
            QFile written(file);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write("pdf");
            written.close();
            QVERIFY(folder.MakeFile(QStringLiteral("print.pdf")).isEmpty());
            QVERIFY(folder.ErrorString().contains(QDir::toNativeSeparators(path)));

            const int fd = folder.OpenFile(QStringLiteral("print.pdf"));
            QVERIFY(fd >= 0);
            char content[8] = {};
            QCOMPARE(::read(fd, content, sizeof content), ssize_t(3));
            ::close(fd);
            QVERIFY(QFile::link(file, QDir(path).filePath(QStringLiteral("link.pdf"))));
            QCOMPARE(folder.OpenFile(QStringLiteral("link.pdf")), -1);
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void whereItIsMade_data()
    {
        QTest::addColumn<int>("runtime");
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("runtime folder of the user's alone") << int(UsersAlone) << true;
        QTest::newRow("no runtime folder") << int(Unset) << false;
        QTest::newRow("a relative runtime folder") << int(Relative) << false;
        QTest::newRow("runtime folder others may enter") << int(OpenToEnter) << false;
        QTest::newRow("runtime folder others may write") << int(OpenToWrite) << false;
        QTest::newRow("runtime folder of another user") << int(AnotherUsers) << false;
        QTest::newRow("runtime folder in a folder others may write") << int(InsideSharedFolder) << false;
        QTest::newRow("runtime folder in a sticky shared folder") << int(InsideStickyFolder) << true;
    }

    // The runtime folder is taken only when it is the user's, closed to others, and reached through
    // folders nobody else can change; otherwise the settings folder, and nothing is made in the runtime
    // folder refused.
    void whereItIsMade()
    {
        QFETCH(int, runtime);
        QFETCH(bool, inRuntime);
        QTemporaryDir base;
        const QString parent = base.filePath(QStringLiteral("shared"));
        const QString folder = QDir(parent).filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        switch (TRuntime(runtime)) {
        case OpenToEnter:
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            break;
        case OpenToWrite:
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
            break;
        case AnotherUsers:
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
            break;
        case InsideSharedFolder:
            QVERIFY(::chmod(QFile::encodeName(parent).constData(), 0777) == 0);
            break;
        case InsideStickyFolder:
            QVERIFY(::chmod(QFile::encodeName(parent).constData(), 01777) == 0);
            break;
        default:
            break;
        }
        std::optional<QString> value = folder;
        if (runtime == Unset)
            value.reset();
        else if (runtime == Relative)
            value = QStringLiteral("runtime");
        const TEnvironmentValue environment("XDG_RUNTIME_DIR", value);

        TPrivateFolder made;
        QVERIFY2(made.IsValid(), qPrintable(made.ErrorString()));
        const QString expected = inRuntime ? QDir(Canonical(folder)).filePath(QStringLiteral("quillbrook"))
                                           : QDir(Canonical(ConfigFolder())).filePath(QStringLiteral("work"));
        QCOMPARE(QFileInfo(made.Path()).path(), expected);
        QCOMPARE(TPrivateFolder::Parent(), expected);
        if (!inRuntime)
            QCOMPARE(Entries(folder), QStringList());
    }

    void refusedWhereOthersMayWrite_data()
    {
        QTest::addColumn<bool>("above");
        QTest::newRow("the settings folder") << false;
        QTest::newRow("a folder above it") << true;
    }

    // Without a runtime folder of the user's, a settings folder another account may write (or one reached
    // through such a folder) is refused: nothing is made, and the user is told which folder it is.
    void refusedWhereOthersMayWrite()
    {
        QFETCH(bool, above);
        const TEnvironmentValue environment("XDG_RUNTIME_DIR", std::nullopt);
        QVERIFY(MakePrivateFolder(ConfigFolder()));
        const QString opened = above ? QFileInfo(ConfigFolder()).path() : ConfigFolder();
        const QStringList before = Entries(ConfigFolder());
        QString path;
        QString error;
        {
            const TFolderMode shared(opened, 0777);
            QVERIFY(shared.Ok());
            TPrivateFolder made;
            path = made.Path();
            error = made.ErrorString();
            QVERIFY(!made.IsValid());
            QVERIFY(made.MakeFile(QStringLiteral("print.pdf")).isEmpty());
        }
        QVERIFY(path.isEmpty());
        QVERIFY2(error.contains(QDir::toNativeSeparators(Canonical(opened))), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("다른 사용자도 쓸 수 있습니다")), qPrintable(error));
        QCOMPARE(Entries(ConfigFolder()), before);
    }

    // A folder left by a run killed while it used it is removed when the next one is made, with its
    // files; one a running copy holds stays.
    void leftoversOfAKilledRun()
    {
        int holdKilled = -1;
        int holdRunning = -1;
        pid_t killed = -1;
        pid_t running = -1;
        const QString held = OtherRunsFolder(false, holdRunning, running);
        const QString left = OtherRunsFolder(true, holdKilled, killed);
        QVERIFY(::waitpid(killed, nullptr, 0) == killed);
        QVERIFY(QFileInfo::exists(QDir(left).filePath(QStringLiteral("print.pdf"))));
        QVERIFY(QFileInfo::exists(QDir(held).filePath(QStringLiteral("print.pdf"))));
        {
            TPrivateFolder next;
            QVERIFY(next.IsValid());
            QVERIFY(!QFileInfo::exists(left));
            QVERIFY(QFileInfo::exists(QDir(held).filePath(QStringLiteral("print.pdf"))));
            QCOMPARE(Entries(TPrivateFolder::Parent()).size(), 2);
        }
        ::close(holdKilled);
        ::close(holdRunning);
        QVERIFY(::waitpid(running, nullptr, 0) == running);
        const TPrivateFolder after;
        QCOMPARE(Entries(TPrivateFolder::Parent()), QStringList{QFileInfo(after.Path()).fileName()});
    }

    void failuresNamedWithTheirReason_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link where the work folder goes")
            << int(LinkAtWork) << QStringLiteral("은(는) 폴더가 아니라 링크입니다.");
        QTest::newRow("a file where the work folder goes")
            << int(FileAtWork) << QStringLiteral("은(는) 폴더가 아닙니다.");
        QTest::newRow("the work folder of another user")
            << int(WorkOfAnotherUser) << QStringLiteral("폴더의 주인이 이 사용자가 아닙니다.");
        QTest::newRow("a file where the settings folder goes")
            << int(FileAtSettings) << QStringLiteral("은(는) 폴더가 아닙니다.");
        QTest::newRow("a disk that cannot lock")
            << int(LocksRefused)
            << QStringLiteral("잠글 수 없습니다: 이 디스크에서는 파일을 잠글 수 없습니다.");
    }

    // Whatever keeps the folder from being made, the user is told which folder was tried and why, in
    // Korean: never a blank folder and "폴더가 없습니다".
    void failuresNamedWithTheirReason()
    {
        QFETCH(int, failure);
        QFETCH(QString, reason);
        const TEnvironmentValue environment("XDG_RUNTIME_DIR", std::nullopt);
        QVERIFY(MakePrivateFolder(ConfigFolder()));
        const QString settings = Canonical(ConfigFolder());
        QVERIFY(!settings.isEmpty());
        const QString work = QDir(settings).filePath(QStringLiteral("work"));
        QTemporaryDir elsewhere;
        const QString moved = elsewhere.filePath(QStringLiteral("settings"));
        QString tried = work;
        QStringList before;
        switch (TFailure(failure)) {
        case LinkAtWork:
            QVERIFY(QDir(work).removeRecursively());
            QVERIFY(QFile::link(elsewhere.path(), work));
            break;
        case FileAtWork:
            QVERIFY(QDir(work).removeRecursively());
            QVERIFY(QFile(work).open(QIODevice::WriteOnly));
            break;
        case WorkOfAnotherUser:
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(QDir().mkpath(work));
            QVERIFY(::chown(QFile::encodeName(work).constData(), 65534, 65534) == 0);
            break;
        case FileAtSettings:
            QVERIFY(QDir().rename(settings, moved));
            QVERIFY(QFile(settings).open(QIODevice::WriteOnly));
            tried = settings;
            break;
        case LocksRefused:
            QVERIFY(QDir().mkpath(work));
            before = Entries(work);
            break;
        default:
            QFAIL("no such case");
        }
        {
            const TFailingLock lock(false, failure == LocksRefused ? ENOLCK : 0);
            TPrivateFolder made;
            CheckRefused(made, tried, reason);
        }
        if (failure == LocksRefused)
            QCOMPARE(Entries(work), before);
        // The settings as they were for the tests that follow.
        if (failure == FileAtSettings) {
            QVERIFY(QFile::remove(settings));
            QVERIFY(QDir().rename(moved, settings));
        } else {
            QVERIFY(QFile::remove(work) || QDir(work).removeRecursively());
        }
        const TPrivateFolder after;
        QVERIFY2(after.IsValid(), qPrintable(after.ErrorString()));
    }

    void failuresOfTheDisk_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no room") << int(NoRoom) << QStringLiteral("디스크에 남은 공간이 없습니다.");
        QTest::newRow("a read-only disk")
            << int(ReadOnlyDisk) << QStringLiteral("읽기 전용 디스크나 폴더입니다.");
    }

    // The same when the disk of the work folder is full or read-only (a disk of its own mounted there).
    void failuresOfTheDisk()
    {
        QB_IN_OWN_MOUNT_NAMESPACE();
        QFETCH(int, failure);
        QFETCH(QString, reason);
        const TEnvironmentValue environment("XDG_RUNTIME_DIR", std::nullopt);
        QVERIFY(MakePrivateFolder(ConfigFolder()));
        const QString work = QDir(Canonical(ConfigFolder())).filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        // One file's room: the folder itself takes it.
        const TTmpfs disk(work, "mode=0700,nr_inodes=1");
        QVERIFY(disk.Mounted);
        if (failure == ReadOnlyDisk) {
            QVERIFY(::mount(nullptr, QFile::encodeName(work).constData(), nullptr,
                            MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "mode=0700") == 0);
        }
        TPrivateFolder made;
        CheckRefused(made, work, reason);
        QCOMPARE(Entries(work), QStringList());
    }

    // The folder goes with the files in it, a link itself and never what it leads to; a subfolder someone
    // put in it is never gone into, and the folder then stays with it.
    void ownFolderNeverGoneBelow()
    {
        QTemporaryDir elsewhere;
        WriteFile(elsewhere.filePath(QStringLiteral("mine")), "mine");
        QString path;
        {
            TPrivateFolder folder;
            QVERIFY2(folder.IsValid(), qPrintable(folder.ErrorString()));
            path = folder.Path();
            QVERIFY(!folder.MakeFile(QStringLiteral("print.pdf")).isEmpty());
            QVERIFY(QDir(path).mkpath(QStringLiteral("sub")));
            WriteFile(QDir(path).filePath(QStringLiteral("sub/keep")), "keep");
            QVERIFY(QFile::link(elsewhere.path(), QDir(path).filePath(QStringLiteral("link"))));
        }
        const auto clean = qScopeGuard([&] { QDir(path).removeRecursively(); });
        QCOMPARE(Entries(path), QStringList{QStringLiteral("sub")});
        QVERIFY(QFileInfo::exists(QDir(path).filePath(QStringLiteral("sub/keep"))));
        QCOMPARE(Entries(elsewhere.path()), QStringList{QStringLiteral("mine")});
    }

    void sweepRemovesOnlyItsOwn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("atExport");
        QTest::newRow("work folder open to others, next start") << 0777 << false;
        QTest::newRow("work folder open to others, next export") << 0777 << true;
        QTest::newRow("work folder the user's alone, next start") << 0700 << false;
        QTest::newRow("work folder the user's alone, next export") << 0700 << true;
    }

    // In the settings folder's work folder, the sweep removes only a folder a killed run of the program
    // made: named as it names them, the user's alone, holding its files. A folder another account could
    // have moved there (while the work folder was open to others), one that holds a subfolder, one open
    // to others and a link stay with everything in them; and a work folder open to others is not used.
    void sweepRemovesOnlyItsOwn()
    {
        QFETCH(int, mode);
        QFETCH(bool, atExport);
        const TEnvironmentValue environment("XDG_RUNTIME_DIR", std::nullopt);
        QTemporaryDir elsewhere;
        const QString left = KilledRunsFolder(std::nullopt);
        const QString work = QFileInfo(left).path();
        QCOMPARE(work, QDir(Canonical(ConfigFolder())).filePath(QStringLiteral("work")));
        const QStringList kept = {QStringLiteral("사진/a.jpg"), QStringLiteral("abcdef/sub/keep"),
                                  QStringLiteral("ghijkl/open"), QStringLiteral("mnopqr/linked")};
        const QDir folder(work);
        const auto clean = qScopeGuard([&] {
            ::chmod(QFile::encodeName(work).constData(), 0700);
            QFile::remove(folder.filePath(QStringLiteral("mnopqr")));
            for (const QString &name :
                 {QStringLiteral("사진"), QStringLiteral("abcdef"), QStringLiteral("ghijkl")})
                QDir(folder.filePath(name)).removeRecursively();
            QDir(left).removeRecursively();
        });
        QVERIFY(folder.mkpath(QStringLiteral("사진")) && folder.mkpath(QStringLiteral("abcdef/sub")) &&
                folder.mkpath(QStringLiteral("ghijkl")));
        QVERIFY(::chmod(QFile::encodeName(folder.filePath(QStringLiteral("abcdef"))).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder.filePath(QStringLiteral("ghijkl"))).constData(), 0755) == 0);
        QVERIFY(QFile::link(elsewhere.path(), folder.filePath(QStringLiteral("mnopqr"))));
        for (const QString &file : kept)
            WriteFile(folder.filePath(file), "mine");
        {
            const TFolderMode open(work, mode_t(mode));
            QVERIFY(open.Ok());
            SweepAt(atExport, elsewhere.path());
            QCOMPARE(ModeOf(work), mode_t(mode));
        }
        for (const QString &file : kept)
            QVERIFY2(QFileInfo::exists(folder.filePath(file)), qPrintable(file));
        QCOMPARE(QFileInfo::exists(left), mode == 0777);
    }

    void leftoversGoFromBothPlaces_data()
    {
        QTest::addColumn<bool>("atExport");
        QTest::newRow("next start") << false;
        QTest::newRow("next export") << true;
    }

    // A run killed without a runtime folder left its folder in the settings folder, one killed with it in
    // the runtime folder: whichever folder the next run uses, both go.
    void leftoversGoFromBothPlaces()
    {
        QFETCH(bool, atExport);
        QTemporaryDir elsewhere;
        const QString inSettings = KilledRunsFolder(std::nullopt);
        const QString inRuntime = KilledRunsFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        QVERIFY(QFileInfo(inSettings).path() != QFileInfo(inRuntime).path());
        QVERIFY(QFileInfo::exists(QDir(inSettings).filePath(QStringLiteral("print.pdf"))));
        QVERIFY(QFileInfo::exists(QDir(inRuntime).filePath(QStringLiteral("print.pdf"))));
        SweepAt(atExport, elsewhere.path());
        QVERIFY(!QFileInfo::exists(inSettings));
        QVERIFY(!QFileInfo::exists(inRuntime));
    }

    // A lock interrupted by a signal is tried again: the folder is held, and another copy's sweep leaves
    // it. A lock that fails otherwise never lets a sweep remove a folder (it may be in use), nor is a
    // folder used unlocked.
    void lockFailuresKeepFoldersInUse()
    {
        QString kept;
        {
            const TFailingLock interrupted(true, 0);
            TPrivateFolder first;
            QVERIFY2(first.IsValid(), qPrintable(first.ErrorString()));
            kept = first.Path();
            QVERIFY(!first.MakeFile(QStringLiteral("print.pdf")).isEmpty());
            const TFailingLock plain(false, 0);
            const TPrivateFolder second;
            QVERIFY(second.IsValid());
            QVERIFY(QFileInfo::exists(QDir(kept).filePath(QStringLiteral("print.pdf"))));
            // Held: a lock through another opening of the folder is refused.
            const int fd = ::open(QFile::encodeName(kept).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            QVERIFY(held);
        }
        QVERIFY(!QFileInfo::exists(kept));

        int holdKilled = -1;
        pid_t killed = -1;
        const QString left = OtherRunsFolder(true, holdKilled, killed);
        QVERIFY(::waitpid(killed, nullptr, 0) == killed);
        ::close(holdKilled);
        for (const int error : {ENOLCK, EIO, EINVAL}) {
            const TFailingLock failing(false, error);
            const TPrivateFolder refused;
            QVERIFY(!refused.IsValid());
            QVERIFY(QFileInfo::exists(QDir(left).filePath(QStringLiteral("print.pdf"))));
            QCOMPARE(Entries(TPrivateFolder::Parent()), QStringList{QFileInfo(left).fileName()});
        }
        const TPrivateFolder swept;
        QVERIFY(swept.IsValid());
        QVERIFY(!QFileInfo::exists(left));
    }
};

QB_TEST_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
