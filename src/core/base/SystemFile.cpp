/*
 * Thin wrappers over POSIX file calls. WriteAll keeps calling write() until the buffer is gone,
 * and FileErrorText turns the errno that it or another call returns into a Korean message for the
 * user. DiskFull asks statvfs how much room is left, ForEachEntry lists a directory through a
 * descriptor of its own, and TFileDescriptor closes a descriptor when it goes out of scope.
 */
#include "base/SystemFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The threshold for DiskFull is 1 << 20 bytes; any room below it counts as full.
constexpr qint64 FullDiskRoom = 1 << 20;

} // namespace

int WriteAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // write() may take fewer bytes than asked, so the loop moves data forward and shrinks size
        // by what was taken until nothing is left.
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes with no error is reported as ENOSPC, so a write that stops early
        // never returns 0.
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}

QString FileErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("디스크에 남은 공간이 없습니다.");
    case EDQUOT:
        return QStringLiteral("이 사용자에게 허용된 디스크 사용량을 넘었습니다.");
    case EFBIG:
        return QStringLiteral("파일이 이 디스크에 담을 수 있는 크기보다 큽니다.");
    case EACCES:
    case EPERM:
        return QStringLiteral("이 폴더나 파일에 쓸 권한이 없습니다.");
    case EROFS:
        return QStringLiteral("읽기 전용 디스크나 폴더입니다.");
    case ENOENT:
        return QStringLiteral("폴더가 없습니다.");
    case ENOTDIR:
        return QStringLiteral("경로 가운데 폴더가 아닌 것이 있습니다.");
    case EISDIR:
        return QStringLiteral("같은 이름의 폴더가 있습니다.");
    case EEXIST:
        return QStringLiteral("같은 이름의 파일이 이미 있습니다.");
    case ENAMETOOLONG:
        return QStringLiteral("파일 이름이 너무 깁니다.");
    case ELOOP:
        return QStringLiteral("그 자리에 링크가 놓여 있어 쓰지 않았습니다.");
    case EIO:
        return QStringLiteral("디스크를 읽거나 쓰는 중 입출력 오류가 발생하였습니다.");
    case ENOMEM:
        return QStringLiteral("메모리가 부족합니다.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("열려 있는 파일이 너무 많습니다.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("파일을 다른 프로그램이 쓰고 있습니다.");
    case ENOLCK:
        return QStringLiteral("이 디스크에서는 파일을 잠글 수 없습니다.");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return QStringLiteral("네트워크 폴더에 연결할 수 없습니다.");
    // 0 means no error was recorded; it still gets a general message instead of the numbered one
    // below.
    case 0:
        return QStringLiteral("알 수 없는 오류가 발생하였습니다.");
    // Any other code is shown with its number and the system's own strerror text.
    default:
        return QStringLiteral("시스템 오류가 발생하였습니다. (오류 번호 %1: %2)")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool DiskFull(const QString &folder)
{
    struct statvfs disk = {};
    // If statvfs fails, the disk is not reported full. Free bytes are the blocks open to ordinary
    // users times the fragment size: 200 blocks of 4096 bytes give 819200, less than 1048576, so
    // the disk counts as full.
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 &&
           qint64(disk.f_bavail) * qint64(disk.f_frsize) < FullDiskRoom;
}

bool ForEachEntry(int folder, const std::function<bool(const char *)> &each)
{
    // A fresh descriptor for "." is opened because closedir closes the descriptor fdopendir was
    // given; the caller's folder descriptor stays open.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *entries = ::fdopendir(fd);
    // fdopendir did not take the descriptor, so it is closed here.
    if (!entries) {
        ::close(fd);
        return false;
    }
    bool whole = true;
    for (;;) {
        // readdir returns null both at the end and on an error, so errno is cleared before each
        // call to tell the two apart.
        errno = 0;
        const dirent *entry = ::readdir(entries);
        if (!entry) {
            whole = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            !each(entry->d_name)) {
            whole = false;
            break;
        }
    }
    ::closedir(entries);
    return whole;
}

void TFileDescriptor::Close()
{
    // Closing only a non-negative descriptor and then storing -1 makes a second Close, or the
    // destructor after Close, do nothing.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
