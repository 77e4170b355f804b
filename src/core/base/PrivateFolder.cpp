#include "base/PrivateFolder.h"

#include "base/Preference.h"
#include "base/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t OthersWrite = S_IWGRP | S_IWOTH;
constexpr mode_t OthersAny = S_IRWXG | S_IRWXO;
constexpr int MakeAttempts = 5;
constexpr std::size_t NameLength = 6;
constexpr char NameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

TPrivateFolder::TLockCall s_lockCall = ::flock;

enum class TLock { Held, Busy, Failed };

// Takes the folder's lock without waiting, again when a signal interrupted the call. Busy: another copy of
// the program holds it; Failed (errno says why): nothing is known of who uses the folder.
TLock LockFolder(int fd)
{
    for (;;) {
        if (s_lockCall(fd, LOCK_EX | LOCK_NB) == 0)
            return TLock::Held;
        if (errno != EINTR)
            return errno == EWOULDBLOCK ? TLock::Busy : TLock::Failed;
    }
}

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Empty when the folder is the user's own and closed to others as closedTo says; otherwise why not.
QString NotOwnFolder(const QString &folder, mode_t closedTo)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(Shown(folder), FileErrorText(errno));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 은(는) 폴더가 아니라 링크입니다.").arg(Shown(folder));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 은(는) 폴더가 아닙니다.").arg(Shown(folder));
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 폴더의 주인이 이 사용자가 아닙니다.").arg(Shown(folder));
    if (info.st_mode & closedTo)
        return QStringLiteral("%1 폴더에 다른 사용자도 쓸 수 있습니다.").arg(Shown(folder));
    return {};
}

// Empty when nobody but the user and the system can change where the folder's path leads: every folder
// above it belongs to the user or to root, and no other may write one unless its sticky bit keeps them
// from moving what is not theirs (as in /tmp).
QString UnsafeAncestor(const QString &folder)
{
    QString path = QFileInfo(folder).path();
    for (;;) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return QStringLiteral("%1: %2").arg(Shown(path), FileErrorText(errno));
        if (info.st_uid != ::geteuid() && info.st_uid != 0)
            return QStringLiteral("%1 폴더의 주인이 다른 사용자입니다.").arg(Shown(path));
        if ((info.st_mode & OthersWrite) && !(info.st_mode & S_ISVTX))
            return QStringLiteral("%1 폴더에 다른 사용자도 쓸 수 있습니다.").arg(Shown(path));
        const QString above = QFileInfo(path).path();
        if (above == path)
            return {};
        path = above;
    }
}

// The folder's own subfolder name, made for the user alone when missing (with make); empty with why on
// failure, or when others may do in it what refused says.
QString WorkFolderIn(const QString &folder, const QString &name, mode_t refused, bool make, QString &why)
{
    const QString work = QDir(folder).filePath(name);
    const QByteArray path = QFile::encodeName(work);
    if (make && ::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        why = QStringLiteral("%1 폴더를 만들 수 없습니다: %2").arg(Shown(work), FileErrorText(errno));
        return {};
    }
    why = NotOwnFolder(work, refused);
    if (!why.isEmpty())
        return {};
    // Opened to others' reading by another hand: closed again before anything is made in it.
    if (::chmod(path.constData(), S_IRWXU) != 0) {
        why = QStringLiteral("%1: %2").arg(Shown(work), FileErrorText(errno));
        return {};
    }
    return work;
}

QString Usable(const QString &folder, mode_t closedTo)
{
    const QString own = NotOwnFolder(folder, closedTo);
    return own.isEmpty() ? UnsafeAncestor(folder) : own;
}

// The settings folder's subfolder name as WorkFolderIn makes it, when the settings folder is the user's,
// closed to others' writes and reached through folders nobody else can change; empty with why otherwise.
QString InSettingsFolder(const QString &name, mode_t refused, bool make, QString &why)
{
    const QString config = ConfigFolder();
    why.clear();
    const QString folder =
        MakePrivateFolder(config, &why) ? QFileInfo(config).canonicalFilePath() : QString();
    if (folder.isEmpty() && why.isEmpty())
        why = QStringLiteral("%1 폴더를 만들 수 없습니다: %2").arg(Shown(config), FileErrorText(ENOENT));
    else if (!folder.isEmpty())
        why = Usable(folder, OthersWrite);
    return why.isEmpty() ? WorkFolderIn(folder, name, refused, make, why) : QString();
}

// The runtime folder's "quillbrook" as WorkFolderIn makes it, when the runtime folder is the user's alone
// and reached through folders nobody else can change; empty otherwise.
QString InRuntimeFolder(bool make, QString &why)
{
    // The system makes it for the user alone and empties it at logout.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(runtime))
        return {};
    const QString folder = QFileInfo(runtime).canonicalFilePath();
    if (folder.isEmpty() || !Usable(folder, OthersAny).isEmpty())
        return {};
    return WorkFolderIn(folder, QStringLiteral("quillbrook"), OthersWrite, make, why);
}

// The folder the private folders are made in, opened never through a link at its name and still the
// user's and closed to others' writes once open; -1 otherwise (errno).
int OpenParent(const QString &parent)
{
    const int fd =
        ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info = {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & OthersWrite))) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool IsFolderName(const char *name)
{
    return std::strlen(name) == NameLength && std::strspn(name, NameLetters) == NameLength;
}

QByteArray NewFolderName()
{
    QByteArray name(NameLength, Qt::Uninitialized);
    for (char &c : name)
        c = NameLetters[QRandomGenerator::system()->bounded(int(sizeof NameLetters - 1))];
    return name;
}

// Removes the folder name of parent, open as fd, with its files, when name still leads to it. A leftover
// holding anything but regular files (all the program puts there) is not the program's and is left
// whole; a folder of this run's own loses all but its subfolders (a link itself, never what it leads
// to), and then stays when it holds one. Nothing is followed through a link or looked into below the
// folder.
bool RemoveFolder(int parent, const QByteArray &name, int fd, bool leftover)
{
    std::vector<QByteArray> files;
    const bool onlyFiles = ForEachEntry(fd, [&](const char *entry) {
        struct stat info = {};
        if (leftover && (::fstatat(fd, entry, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)))
            return false;
        files.emplace_back(entry);
        return true;
    });
    struct stat held = {};
    struct stat named = {};
    if (!onlyFiles || ::fstat(fd, &held) != 0 ||
        ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return false;
    for (const QByteArray &file : files)
        ::unlinkat(fd, file.constData(), 0);
    return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

// Removes the folders of parent that runs killed while they used them left behind: those of the program's
// own making (RemoveFolder) that nobody holds locked. A folder whose lock cannot be tried stays: it may be
// in use.
void RemoveLeftovers(int parent)
{
    std::vector<QByteArray> names;
    ForEachEntry(parent, [&names](const char *name) {
        if (IsFolderName(name))
            names.emplace_back(name);
        return true;
    });
    for (const QByteArray &name : names) {
        const TFileDescriptor fd(
            ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info = {};
        if (fd.IsOpen() && ::fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU &&
            LockFolder(fd.Get()) == TLock::Held)
            RemoveFolder(parent, name, fd.Get(), true);
    }
}

} // namespace

QString TPrivateFolder::Parent(QString *why)
{
    QString reason;
    QString work = InRuntimeFolder(true, reason);
    // Each run makes its folders in it anew and checks them.
    if (work.isEmpty())
        work = InSettingsFolder(QStringLiteral("work"), OthersWrite, true, reason);
    if (why)
        *why = reason;
    return work;
}

void TPrivateFolder::RemoveLeftoverFolders()
{
    // A run killed while another place was in use (the runtime folder unset then) left its folder there.
    QString why;
    const QString runtime = InRuntimeFolder(false, why);
    const QString settings = InSettingsFolder(QStringLiteral("work"), OthersWrite, false, why);
    for (const QString &parent : {runtime, settings}) {
        const TFileDescriptor fd(parent.isEmpty() ? -1 : OpenParent(parent));
        if (fd.IsOpen())
            RemoveLeftovers(fd.Get());
    }
}

QString TPrivateFolder::SettingsSubfolder(const QString &name, QString *why)
{
    QString reason;
    // What is in it is trusted by a later run: a folder others could have written into is never used.
    const QString folder = InSettingsFolder(name, OthersWrite, true, reason);
    if (why)
        *why = reason;
    return folder;
}

TPrivateFolder::TPrivateFolder()
{
    QString unsafe;
    const QString parent = Parent(&unsafe);
    if (parent.isEmpty()) {
        m_error = QStringLiteral("작업 폴더를 안전하게 만들 수 없습니다: %1").arg(unsafe);
        return;
    }
    const QString failed = QStringLiteral("%1 폴더에 작업 폴더를 만들 수 없습니다: ").arg(Shown(parent));
    m_parent = OpenParent(parent);
    if (m_parent < 0) {
        m_error = failed + FileErrorText(errno);
        return;
    }
    RemoveLeftovers(m_parent);
    for (int attempt = 0; attempt < MakeAttempts && m_fd < 0; ++attempt) {
        const QByteArray name = NewFolderName();
        if (::mkdirat(m_parent, name.constData(), S_IRWXU) != 0) {
            if (errno == EEXIST)
                continue;
            m_error = failed + FileErrorText(errno);
            return;
        }
        const int fd = ::openat(m_parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            m_error = failed + FileErrorText(errno);
            ::unlinkat(m_parent, name.constData(), AT_REMOVEDIR);
            return;
        }
        // Locked before it is used, and still there once locked: another copy of the program that took it
        // for a leftover in the moment before has removed it, and a new one is made. A folder that cannot
        // be locked is not used: another copy's sweep could take it for a leftover and remove it.
        const TLock lock = LockFolder(fd);
        if (lock == TLock::Failed) {
            m_error = QStringLiteral("%1 폴더에 만든 작업 폴더를 잠글 수 없습니다: %2")
                          .arg(Shown(parent), FileErrorText(errno));
            ::unlinkat(m_parent, name.constData(), AT_REMOVEDIR);
            ::close(fd);
            return;
        }
        // Of the mode the sweep knows its folders by, whatever the umask.
        struct stat info = {};
        if (lock == TLock::Held && ::fchmod(fd, S_IRWXU) == 0 && ::fstat(fd, &info) == 0 &&
            info.st_nlink > 0 && info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU) {
            m_fd = fd;
            m_path = QDir(parent).filePath(QFile::decodeName(name));
        } else {
            ::close(fd);
        }
    }
    if (m_fd < 0)
        m_error =
            failed + QStringLiteral("만든 폴더가 %1번 모두 다른 프로그램에 의해 지워지거나 바뀌었습니다.")
                         .arg(MakeAttempts);
}

TPrivateFolder::~TPrivateFolder()
{
    if (m_fd >= 0) {
        RemoveFolder(m_parent, QFile::encodeName(QFileInfo(m_path).fileName()), m_fd, false);
        ::close(m_fd);
    }
    if (m_parent >= 0)
        ::close(m_parent);
}

QString TPrivateFolder::MakeFile(const QString &name)
{
    // A folder that was not made keeps saying which folder and why.
    if (!IsValid())
        return {};
    const QString path = QDir(m_path).filePath(name);
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        m_error = QStringLiteral("작업 폴더 %1에 파일을 만들 수 없습니다: %2")
                      .arg(Shown(m_path), FileErrorText(errno));
        return {};
    }
    ::close(fd);
    return path;
}

int TPrivateFolder::OpenFile(const QString &name) const
{
    if (!IsValid()) {
        errno = ENOENT;
        return -1;
    }
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info = {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

TPrivateFolder::TLockCall TPrivateFolder::SetLockCall(TLockCall call)
{
    const TLockCall previous = s_lockCall;
    s_lockCall = call ? call : ::flock;
    return previous;
}

QString TPrivateFolder::WriteFailure(int error) const
{
    if (error == 0 && DiskFull(m_path))
        error = ENOSPC;
    return QStringLiteral("작업 폴더 %1에 쓰지 못했습니다: %2").arg(Shown(m_path), FileErrorText(error));
}
