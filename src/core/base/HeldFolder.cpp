/*
 * A folder is opened as an O_PATH descriptor, and every file operation is done relative to it with
 * the *at system calls, each refusing entry names that are empty, ".", ".." or hold a slash. A
 * child folder is opened from a parent only after KindOf sees a real folder there, and it is
 * checked again through its own descriptor. Failures store errno in the mutable m_error, read back
 * through Error(); the const operations then return false and leave the folder open.
 */
#include "base/HeldFolder.h"

#include "base/SystemFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString &name)
{
    return QFile::encodeName(name);
}

THeldFolder::TKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return THeldFolder::TKind::File;
    if (S_ISDIR(mode))
        return THeldFolder::TKind::Folder;
    if (S_ISLNK(mode))
        return THeldFolder::TKind::Link;
    return THeldFolder::TKind::Other;
}

// A name of the folder itself: one entry, never a path through another.
bool IsEntryName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
}

} // namespace

THeldFolder::THeldFolder(const QString &path)
    : m_path(path)
    // Only named through: a folder the user may write but not list serves as well.
    , m_fd(::open(Encoded(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        m_error = errno;
}

THeldFolder::THeldFolder(const THeldFolder &parent, const QString &name)
    : m_path(parent.FilePath(name))
{
    // Checked by name first so that a link or a file gets ENOTDIR; O_NOFOLLOW below still refuses
    // a link put there after this look.
    if (parent.KindOf(name) != TKind::Folder || !IsEntryName(Encoded(name))) {
        m_error = ENOTDIR;
        return;
    }
    const int fd = ::openat(parent.Descriptor(), Encoded(name).constData(),
                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat held = {};
    struct stat inside = {};
    // Looked at again through what was opened: the name may have been swapped meanwhile.
    if (fd >= 0 && ::fstat(fd, &inside) == 0 && S_ISDIR(inside.st_mode) && ::fstat(parent.m_fd, &held) == 0 &&
        inside.st_dev == held.st_dev) {
        m_fd = fd;
        return;
    }
    m_error = fd < 0 ? errno : EXDEV;
    if (fd >= 0)
        ::close(fd);
}

THeldFolder::~THeldFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString THeldFolder::FilePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

bool THeldFolder::Failed() const
{
    // Records errno of the call that just failed and returns false, so that each step can end in
    // "call() == 0 || Failed()".
    m_error = errno;
    return false;
}

THeldFolder::TKind THeldFolder::KindOf(const QString &name) const
{
    const QByteArray entry = Encoded(name);
    struct stat info = {};
    if (m_fd < 0 || !IsEntryName(entry))
        return TKind::Unreadable;
    if (::fstatat(m_fd, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return KindOfMode(info.st_mode);
    m_error = errno;
    // Only ENOENT means the name is free; any other error, such as EACCES, gives Unreadable and is
    // kept apart from Missing.
    return errno == ENOENT ? TKind::Missing : TKind::Unreadable;
}

bool THeldFolder::MakeFolder(const QString &name) const
{
    const QByteArray entry = Encoded(name);
    if (m_fd < 0 || !IsEntryName(entry))
        return false;
    return ::mkdirat(m_fd, entry.constData(), 0777) == 0 || Failed();
}

bool THeldFolder::Move(const QString &name, const THeldFolder &to, const QString &toName) const
{
    const QByteArray from = Encoded(name);
    const QByteArray target = Encoded(toName);
    if (m_fd < 0 || to.m_fd < 0 || !IsEntryName(from) || !IsEntryName(target))
        return false;
    // RENAME_NOREPLACE makes the kernel refuse an existing target with EEXIST in the same step.
    if (::renameat2(m_fd, from.constData(), to.m_fd, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse to replace in the same step (some network ones): looked at first.
    if (errno != EINVAL && errno != ENOSYS)
        return Failed();
    if (to.KindOf(toName) != TKind::Missing) {
        m_error = EEXIST;
        return false;
    }
    return ::renameat(m_fd, from.constData(), to.m_fd, target.constData()) == 0 || Failed();
}

bool THeldFolder::Remove(const QString &name) const
{
    const QByteArray entry = Encoded(name);
    return m_fd >= 0 && IsEntryName(entry) && (::unlinkat(m_fd, entry.constData(), 0) == 0 || Failed());
}

bool THeldFolder::RemoveEmptyFolder(const QString &name) const
{
    const QByteArray entry = Encoded(name);
    return m_fd >= 0 && IsEntryName(entry) &&
           (::unlinkat(m_fd, entry.constData(), AT_REMOVEDIR) == 0 || Failed());
}

bool THeldFolder::WriteWhole(const QString &name, const QByteArray &data, mode_t mode) const
{
    const QByteArray entry = Encoded(name);
    const QByteArray written = entry + ".new";
    if (m_fd < 0 || !IsEntryName(entry))
        return false;
    // What a write killed before its rename left.
    ::unlinkat(m_fd, written.constData(), 0);
    const TFileDescriptor fd(
        ::openat(m_fd, written.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.IsOpen())
        return Failed();
    const int error = WriteAll(fd.Get(), data.constData(), data.size());
    if (error != 0 || ::fsync(fd.Get()) != 0 ||
        ::renameat(m_fd, written.constData(), m_fd, entry.constData()) != 0) {
        // WriteAll's own error code is kept when it failed, otherwise errno of fsync or renameat;
        // the half-written temporary is then removed.
        m_error = error != 0 ? error : errno;
        ::unlinkat(m_fd, written.constData(), 0);
        return false;
    }
    return Sync();
}

bool THeldFolder::Sync() const
{
    // An O_PATH descriptor cannot be passed to fsync, so the folder is opened again through "."
    // read-only for it.
    const TFileDescriptor folder(m_fd < 0 ? -1 : ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return Failed();
    // A file system that cannot sync a folder (EINVAL) keeps its entries its own way, as SQLite takes it.
    return ::fsync(folder.Get()) == 0 || errno == EINVAL || Failed();
}
