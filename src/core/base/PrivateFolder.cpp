#include "base/PrivateFolder.h"

#include "base/Preference.h"
#include "base/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t OthersWrite = S_IWGRP | S_IWOTH;
constexpr mode_t OthersAny = S_IRWXG | S_IRWXO;
constexpr int MakeAttempts = 5;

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

// The folder's own subfolder name, made for the user alone when missing; empty with why on failure, or
// when others may do in it what refused says.
QString WorkFolderIn(const QString &folder, const QString &name, mode_t refused, QString &why)
{
    const QString work = QDir(folder).filePath(name);
    const QByteArray path = QFile::encodeName(work);
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        why = QStringLiteral("%1 폴더를 만들 수 없습니다: %2").arg(Shown(work), FileErrorText(errno));
        return {};
    }
    why = NotOwnFolder(work, refused);
    if (!why.isEmpty())
        return {};
    // The program's own folder, opened by another hand: closed again before anything is made in it.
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
QString InSettingsFolder(const QString &name, mode_t refused, QString &why)
{
    const QString config = ConfigFolder();
    why.clear();
    const QString folder =
        MakePrivateFolder(config, &why) ? QFileInfo(config).canonicalFilePath() : QString();
    if (folder.isEmpty() && why.isEmpty())
        why = QStringLiteral("%1 폴더를 만들 수 없습니다: %2").arg(Shown(config), FileErrorText(ENOENT));
    else if (!folder.isEmpty())
        why = Usable(folder, OthersWrite);
    return why.isEmpty() ? WorkFolderIn(folder, name, refused, why) : QString();
}

// Removes the folders that runs killed while they used them left behind: those nobody holds locked. A
// folder whose lock cannot be tried stays: it may be in use.
void RemoveLeftovers(const QString &parent)
{
    const QDir folder(parent);
    for (const QString &name :
         folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info = {};
        if (LockFolder(fd) == TLock::Held && ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid())
            QDir(path).removeRecursively();
        ::close(fd);
    }
}

} // namespace

QString TPrivateFolder::Parent(QString *why)
{
    QString reason;
    // The runtime folder first: the system makes it for the user alone and empties it at logout.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        const QString folder = QFileInfo(runtime).canonicalFilePath();
        if (!folder.isEmpty() && Usable(folder, OthersAny).isEmpty()) {
            const QString work = WorkFolderIn(folder, QStringLiteral("quillbrook"), 0, reason);
            if (!work.isEmpty())
                return work;
        }
    }
    // Each run makes its folders in it anew and checks them: one found open to others is closed again.
    const QString work = InSettingsFolder(QStringLiteral("work"), 0, reason);
    if (why)
        *why = reason;
    return work;
}

void TPrivateFolder::RemoveLeftoverFolders()
{
    const QString parent = Parent();
    if (!parent.isEmpty())
        RemoveLeftovers(parent);
}

QString TPrivateFolder::SettingsSubfolder(const QString &name, QString *why)
{
    QString reason;
    // What is in it is trusted by a later run: a folder others could have written into is never used.
    const QString folder = InSettingsFolder(name, OthersWrite, reason);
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
    RemoveLeftovers(parent);
    const QString failed = QStringLiteral("%1 폴더에 작업 폴더를 만들 수 없습니다: ").arg(Shown(parent));
    for (int attempt = 0; attempt < MakeAttempts && m_fd < 0; ++attempt) {
        QByteArray path = QFile::encodeName(QDir(parent).filePath(QStringLiteral("XXXXXX")));
        if (!::mkdtemp(path.data())) {
            m_error = failed + FileErrorText(errno);
            return;
        }
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            m_error = failed + FileErrorText(errno);
            ::rmdir(path.constData());
            return;
        }
        // Locked before it is used, and still there once locked: another copy of the program that took it
        // for a leftover in the moment before has removed it, and a new one is made. A folder that cannot
        // be locked is not used: another copy's sweep could take it for a leftover and remove it.
        const TLock lock = LockFolder(fd);
        if (lock == TLock::Failed) {
            m_error = QStringLiteral("%1 폴더에 만든 작업 폴더를 잠글 수 없습니다: %2")
                          .arg(Shown(parent), FileErrorText(errno));
            ::rmdir(path.constData());
            ::close(fd);
            return;
        }
        struct stat info = {};
        if (lock == TLock::Held && ::fstat(fd, &info) == 0 && info.st_nlink > 0 &&
            info.st_uid == ::geteuid() && !(info.st_mode & OthersAny)) {
            m_fd = fd;
            m_path = QFile::decodeName(path);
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
    if (m_fd < 0)
        return;
    QDir(m_path).removeRecursively();
    ::close(m_fd);
}

QString TPrivateFolder::MakeFile(const QString &name)
{
    // A folder that was not made keeps saying which folder and why.
    if (!IsValid())
        return {};
    const QString path = QDir(m_path).filePath(name);
    const int fd = ::open(QFile::encodeName(path).constData(),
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
    const int fd =
        ::open(QFile::encodeName(QDir(m_path).filePath(name)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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
