#include "data/SystemOpen.h"

#include "data/Dbacc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TSystemOpen = int (*)(const char *, int, int);
TSystemOpen s_systemOpen = nullptr;
// An open of a name in a folder (AT_FDCWD: a path), as openat(2).
using TOpen = int (*)(int folder, const char *, int, int);

// The two devices SQLite opens itself: its source of randomness, and what it puts on descriptors 0-2 so
// that no file of its lands there. Neither waits.
bool IsSqliteDevice(const char *path)
{
    return std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
}

// SQLite's opens take a folder too (it opens the books' folder to make a new file's name durable).
bool IsAllowed(const struct stat &info, const char *path, bool forSqlite)
{
    return S_ISREG(info.st_mode) ||
           (forSqlite && (S_ISDIR(info.st_mode) || (S_ISCHR(info.st_mode) && IsSqliteDevice(path))));
}

int Refused(int fd, int error)
{
    ::close(fd);
    errno = error;
    return -1;
}

// A file another holds a lease on (a local Samba or NFS server's): the non-blocking open is turned away
// where a plain one waits for the lease to be given back. The file is looked at through a descriptor that
// opens nothing, then opened again by that descriptor, so that nothing put in its place meanwhile is.
int OpenLeased(TOpen open, int folder, const char *path, int flags, int mode, bool forSqlite)
{
    const int handle = open(folder, path, O_PATH | O_CLOEXEC | (flags & O_NOFOLLOW), 0);
    if (handle < 0)
        return -1;
    struct stat info = {};
    if (::fstat(handle, &info) != 0)
        return Refused(handle, errno);
    if (!S_ISREG(info.st_mode) && !(forSqlite && S_ISDIR(info.st_mode)))
        return Refused(handle, S_ISDIR(info.st_mode) ? EISDIR : ENXIO);
    std::array<char, 32> self = {};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", handle);
    const int fd = open(AT_FDCWD, self.data(), flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW), mode);
    const int error = errno;
    ::close(handle);
    errno = error;
    return fd;
}

// Opens as open(2) does, never waiting.
int OpenWithoutWaiting(TOpen open, int folder, const char *path, int flags, int mode, bool forSqlite)
{
    const int fd = open(folder, path, flags | O_NONBLOCK, mode);
    if (fd < 0) {
        if (errno == EWOULDBLOCK)
            return OpenLeased(open, folder, path, flags, mode, forSqlite);
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return Refused(fd, errno);
    if (!IsAllowed(info, path, forSqlite))
        return Refused(fd, S_ISDIR(info.st_mode) ? EISDIR : ENXIO);
    if ((flags & O_NONBLOCK) == 0) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1)
            return Refused(fd, errno);
    }
    return fd;
}

int PlainOpen(int folder, const char *path, int flags, int mode)
{
    return ::openat(folder, path, flags, mode);
}

int SystemCallOpen(int folder, const char *path, int flags, int mode)
{
    return folder == AT_FDCWD ? s_systemOpen(path, flags, mode) : ::openat(folder, path, flags, mode);
}

// SQLite's "open" system call: the unix layer calls it with the mode always given.
int SqliteOpen(const char *path, int flags, int mode)
{
    return OpenWithoutWaiting(&SystemCallOpen, AT_FDCWD, path, flags, mode, true);
}

bool OpenFileForReading(QFile &file, int folder, const char *path, int flags)
{
    file.close();
    const int fd = OpenWithoutWaiting(&PlainOpen, folder, path, O_RDONLY | O_CLOEXEC | flags, 0, false);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

QString KindOf(const QString &file)
{
    // A link is told by what it leads to, where that is no regular file.
    const QByteArray name = QFile::encodeName(file);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        return QStringLiteral("특수 파일");
    struct stat target = {};
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &target) == 0 && !S_ISREG(target.st_mode))
        info = target;
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("파이프(FIFO)");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("폴더");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("장치 파일");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("소켓");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("심볼릭 링크");
    return QStringLiteral("특수 파일");
}

// Whether the name is there as something other than a regular file; follow: as the name's target.
bool IsIrregular(const QString &file, bool follow)
{
    struct stat info = {};
    const QByteArray name = QFile::encodeName(file);
    const int found = follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    return found == 0 && !S_ISREG(info.st_mode);
}

} // namespace

namespace SystemOpen {

bool InstallForSqlite()
{
    static const bool installed = [] {
        // Every unix layer of SQLite ("unix", "unix-excl", ...) shares its system calls.
        sqlite3_vfs *const layer = sqlite3_vfs_find("unix");
        if (!layer || layer->iVersion < 3 || !layer->xGetSystemCall || !layer->xSetSystemCall)
            return false;
        s_systemOpen = reinterpret_cast<TSystemOpen>(layer->xGetSystemCall(layer, "open"));
        return s_systemOpen &&
               layer->xSetSystemCall(layer, "open", reinterpret_cast<sqlite3_syscall_ptr>(&SqliteOpen)) ==
                   SQLITE_OK;
    }();
    return installed;
}

bool OpenForReading(QFile &file, const QString &path)
{
    return OpenFileForReading(file, AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

bool OpenForReadingIn(QFile &file, int folder, const QString &name)
{
    const QByteArray entry = QFile::encodeName(name);
    return !entry.contains('/') && OpenFileForReading(file, folder, entry.constData(), O_NOFOLLOW);
}

QString IrregularDatabaseFile(const QString &databaseFile)
{
    // SQLite follows a link to the books, and keeps its files beside the books the link leads to; those it
    // never follows.
    if (IsIrregular(databaseFile, true))
        return databaseFile;
    const QString books = QFileInfo(databaseFile).canonicalFilePath();
    const QString base = books.isEmpty() ? databaseFile : books;
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = base + QLatin1String(suffix);
        if (IsIrregular(side, false))
            return side;
    }
    return {};
}

QString IrregularFileMessage(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    return QStringLiteral(
               "사업장 폴더의 %1 이(가) 보통 파일이 아니어서 사업장 파일을 열지 않았습니다. 사업장 "
               "파일은 바뀌지 않았습니다.\n\n%1 은(는) %2입니다. 사업장 파일과 SQLite가 그 옆에 "
               "두는 파일(-journal, -wal, -shm)은 보통 파일이어야 합니다. 이것을 지우거나 다른 "
               "곳으로 옮긴 뒤 다시 하십시오.\n\n%3")
        .arg(name, KindOf(file), QDir::toNativeSeparators(file));
}

void RefuseIrregularDatabaseFiles(const QString &databaseFile)
{
    const QString irregular = IrregularDatabaseFile(databaseFile);
    if (!irregular.isEmpty())
        throw EDatabaseError(IrregularFileMessage(irregular), SQLITE_CANTOPEN);
}

} // namespace SystemOpen
