#include "base/PartialFile.h"

#include "base/Preference.h"
#include "base/PrivateFolder.h"
#include "base/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int MaxNames = 10; // "<target>.part", then "<target>.1.part" ...
constexpr mode_t RecordMode = S_IRUSR | S_IWUSR;
constexpr qint64 MaxRecordSize = 64 * 1024;

using TIdentity = TPartialFile::TIdentity;

QString IdentityText(const TIdentity &identity)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(identity.Device)
        .arg(identity.Inode)
        .arg(identity.BornSeconds)
        .arg(identity.BornNanoseconds)
        .arg(identity.Owner);
}

bool IdentityFromText(const QString &text, TIdentity &identity)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 5)
        return false;
    bool ok[5] = {};
    identity = {parts[0].toULongLong(&ok[0]), parts[1].toULongLong(&ok[1]), parts[2].toLongLong(&ok[2]),
                parts[3].toUInt(&ok[3]), parts[4].toUInt(&ok[4])};
    return ok[0] && ok[1] && ok[2] && ok[3] && ok[4];
}

bool IdentityOf(int fd, TIdentity &identity)
{
    struct statx info = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_UID | STATX_BTIME, &info) != 0)
        return false;
    identity.Device = (quint64(info.stx_dev_major) << 32) | info.stx_dev_minor;
    identity.Inode = info.stx_ino;
    identity.Owner = info.stx_uid;
    if (info.stx_mask & STATX_BTIME) {
        identity.BornSeconds = info.stx_btime.tv_sec;
        identity.BornNanoseconds = info.stx_btime.tv_nsec;
    }
    return true;
}

std::function<void(const QString &)> &MadeHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

quint64 DeviceOf(const struct stat &info)
{
    return (quint64(major(info.st_dev)) << 32) | minor(info.st_dev);
}

// The file a path names now, without following a link: the same device and inode.
bool SameFileAt(const QString &path, const TIdentity &identity)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && DeviceOf(info) == identity.Device &&
           quint64(info.st_ino) == identity.Inode;
}

QString CandidateName(const QString &target, int n)
{
    return n == 0 ? target + QStringLiteral(".part") : target + QStringLiteral(".%1.part").arg(n);
}

// The names partial files are given, "<target>.part" or "<target>.<n>.part": a record naming any other
// file is not this program's.
bool IsPartialFileName(const QString &fileName)
{
    const QString suffix = QStringLiteral(".part");
    const QString name = QFileInfo(fileName).fileName();
    return name.size() > suffix.size() && name.endsWith(suffix);
}

// The records' folder when nobody else can have written in it; empty when nothing may be recorded there.
QString TrustedRecords()
{
    return TPrivateFolder::SettingsSubfolder(QStringLiteral("partial"));
}

// Written under another name and renamed, so that no record is ever read half written, and of the mode
// records are trusted by whatever the umask.
bool WriteRecord(const QString &record, const QString &fileName, const TIdentity &identity)
{
    const QByteArray text = fileName.toUtf8() + '\n' + IdentityText(identity).toLatin1() + '\n';
    const QByteArray written = QFile::encodeName(record + QStringLiteral(".new"));
    const TFileDescriptor fd(
        ::open(written.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, RecordMode));
    if (!fd.IsOpen())
        return false;
    const bool done = ::fchmod(fd.Get(), RecordMode) == 0 && WriteAll(fd.Get(), text, text.size()) == 0 &&
                      ::fsync(fd.Get()) == 0 &&
                      ::rename(written.constData(), QFile::encodeName(record).constData()) == 0;
    if (!done)
        ::unlink(written.constData());
    return done;
}

// A record's text when it is the user's own file of the records' mode (read never through a link): one
// that another account made or could change is not trusted.
std::optional<QByteArray> ReadRecord(const QString &record)
{
    const TFileDescriptor fd(
        ::open(QFile::encodeName(record).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info = {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 07777) != RecordMode)
        return std::nullopt;
    QFile file;
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    return file.read(MaxRecordSize);
}

// What a file replaced keeps: who may read it (a file of 0600 stays 0600) and its group. Learnt from the
// target itself, never through a link, and only from a file of the user's; none otherwise (the umask's
// mode, the group the folder gives).
struct TKept
{
    mode_t Mode = 0;
    gid_t Group = 0;
};

std::optional<TKept> KeptOf(const QString &target)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(target).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid())
        return TKept{info.st_mode & 0777, info.st_gid};
    return std::nullopt;
}

// The file was made closed to its group: a folder with the setgid bit gives it the folder's group, whose
// members must not read a report of another group. The group is given first, then the bits; where the
// user may not give it (not a group of theirs), the group's bits are left out rather than granted to
// another group.
void GiveKept(int fd, const TKept &kept)
{
    const bool given = ::fchown(fd, uid_t(-1), kept.Group) == 0;
    ::fchmod(fd, given ? kept.Mode : kept.Mode & ~mode_t(S_IRWXG));
}

enum class TLeftover { Removed, NotOurs, InUse, Unreachable };

// Removes the recorded file when it is still the one this program made and nobody writes it.
TLeftover RemoveRecorded(const QString &fileName, const TIdentity &recorded)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? TLeftover::NotOurs : TLeftover::Unreachable;
    TLeftover result = TLeftover::NotOurs;
    TIdentity found;
    if (!IdentityOf(fd, found)) {
        result = TLeftover::Unreachable;
    } else if (found == recorded) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            result = errno == EWOULDBLOCK ? TLeftover::InUse : TLeftover::Unreachable;
        else if (!SameFileAt(fileName, recorded))
            result = TLeftover::NotOurs; // renamed away meanwhile: a file the user now has
        else
            result = ::unlink(name.constData()) == 0 ? TLeftover::Removed : TLeftover::Unreachable;
    }
    ::close(fd);
    return result;
}

// A record a killed run was writing (WriteRecord's ".new" file) is of no use to anyone once it is older
// than any write of one takes; a younger one may be another copy's, about to be renamed.
void RemoveUnfinishedRecords(const QDir &records)
{
    constexpr time_t Settled = 60; // seconds
    const time_t now = ::time(nullptr);
    for (const QString &name :
         records.entryList({QStringLiteral("*.rec.new")}, QDir::Files | QDir::System | QDir::Hidden)) {
        const QByteArray path = QFile::encodeName(records.filePath(name));
        struct stat info = {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            now - info.st_mtime > Settled)
            ::unlink(path.constData());
    }
}

int RemoveLeftoversRecordedIn(const QString &folder)
{
    int removed = 0;
    const QDir records(folder);
    RemoveUnfinishedRecords(records);
    for (const QString &name : records.entryList({QStringLiteral("*.rec")}, QDir::Files | QDir::System)) {
        const QString record = records.filePath(name);
        const std::optional<QByteArray> text = ReadRecord(record);
        if (!text)
            continue;
        const QStringList lines = QString::fromUtf8(*text).split(QLatin1Char('\n'));
        TIdentity identity;
        TLeftover leftover = TLeftover::NotOurs;
        if (lines.size() >= 2 && QDir::isAbsolutePath(lines[0]) && IsPartialFileName(lines[0]) &&
            IdentityFromText(lines[1], identity) && identity.Owner == ::geteuid())
            leftover = RemoveRecorded(lines[0], identity);
        if (leftover == TLeftover::Removed)
            ++removed;
        // A file still being written, or one that cannot be reached now (a network folder away), keeps
        // its record for the next time.
        if (leftover == TLeftover::Removed || leftover == TLeftover::NotOurs)
            QFile::remove(record);
    }
    return removed;
}

} // namespace

QString PartialFileRecords()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("partial"));
}

int RemoveLeftoverPartialFiles()
{
    const QString records = TrustedRecords();
    return records.isEmpty() ? 0 : RemoveLeftoversRecordedIn(records);
}

TPartialFile::TPartialFile(const QString &target)
    : m_target(target)
{
    const QString records = TrustedRecords();
    if (!records.isEmpty())
        RemoveLeftoversRecordedIn(records);
    // Made open to the user alone, so that it is never open to more than the file it replaces, not even
    // for a moment: whoever opens it then may read it all later; then given its group and bits.
    const std::optional<TKept> kept = KeptOf(target);
    for (int n = 0; n < MaxNames && m_fd < 0; ++n) {
        const QString name = CandidateName(target, n);
        // New or nothing: a file of that name that is no leftover of ours is left alone.
        const int fd =
            ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   kept ? kept->Mode & S_IRWXU : 0666);
        if (fd < 0) {
            m_error = errno;
            if (errno == EEXIST)
                continue;
            return;
        }
        m_fd = fd;
        m_error = 0;
        m_fileName = name;
        if (kept)
            GiveKept(fd, *kept);
        IdentityOf(fd, m_identity);
        // Recorded only when it is locked, and where the record is safe: a file that cannot be (a file
        // system without locks, an unsafe settings folder) is never taken for a leftover, though a kill
        // then leaves it.
        if (m_identity.Inode != 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && !records.isEmpty()) {
            const QString record = QDir(records).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                          QStringLiteral(".rec"));
            if (WriteRecord(record, name, m_identity))
                m_record = record;
        }
    }
    if (m_fd >= 0 && MadeHook())
        MadeHook()(m_fileName);
}

void TPartialFile::SetMadeHook(std::function<void(const QString &)> hook)
{
    MadeHook() = std::move(hook);
}

bool TPartialFile::Write(const char *data, qint64 size)
{
    const int error = WriteAll(m_fd, data, size);
    if (error != 0)
        m_error = error;
    return error == 0;
}

bool TPartialFile::CopyFrom(int source)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(source, block.data(), size_t(block.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_error = errno;
            return false;
        }
        if (got == 0)
            return true;
        if (!Write(block.constData(), got))
            return false;
    }
}

QString TPartialFile::ErrorText() const
{
    return FileErrorText(m_error);
}

QString TPartialFile::NotSavedMessage(const QString &reason) const
{
    const QString target = QDir::toNativeSeparators(m_target);
    QString message = QStringLiteral("%1 파일을 저장하지 못했습니다.\n%2").arg(target, reason);
    struct stat info = {};
    if (::lstat(QFile::encodeName(m_target).constData(), &info) == 0)
        message += QStringLiteral("\n원래 있던 %1 파일은 그대로 있습니다.").arg(target);
    return message;
}

TPartialFile::~TPartialFile()
{
    Discard();
}

// The name still leads to the file behind the descriptor (not to a link or a file put in its place).
bool TPartialFile::StillOurs() const
{
    struct stat made = {};
    struct stat named = {};
    if (::fstat(m_fd, &made) != 0 || ::lstat(QFile::encodeName(m_fileName).constData(), &named) != 0)
        return false;
    return S_ISREG(named.st_mode) && named.st_dev == made.st_dev && named.st_ino == made.st_ino;
}

TPartialFile::TPlaced TPartialFile::PutInPlace()
{
    if (m_fd < 0)
        return TPlaced::Failed;
    if (!StillOurs()) {
        // What is there now is not ours to move or remove.
        Forget();
        return TPlaced::Replaced;
    }
    // A disk that holds back its blocks (a network folder, delayed allocation) tells only here that it is
    // full; the file that was there must not give way to one that is not whole.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        m_error = errno;
        Discard();
        return TPlaced::Failed;
    }
    if (std::rename(QFile::encodeName(m_fileName).constData(), QFile::encodeName(m_target).constData()) !=
        0) {
        m_error = errno;
        Discard();
        return TPlaced::Failed;
    }
    // Whoever may write the folder may also swap the name in the moment between the look and the rename
    // (as they could replace the target itself at any time); the target is then not what was written.
    struct stat made = {};
    struct stat placed = {};
    const bool ours = ::fstat(m_fd, &made) == 0 &&
                      ::lstat(QFile::encodeName(m_target).constData(), &placed) == 0 &&
                      S_ISREG(placed.st_mode) && placed.st_dev == made.st_dev && placed.st_ino == made.st_ino;
    Forget();
    return ours ? TPlaced::Done : TPlaced::Displaced;
}

QString TPartialFile::FailureMessage(TPlaced placed) const
{
    const QString target = QDir::toNativeSeparators(m_target);
    switch (placed) {
    case TPlaced::Done:
        return QString();
    case TPlaced::Replaced:
        return QStringLiteral(
                   "%1 파일을 저장하지 않았습니다.\n\n저장하는 동안 임시 파일 %2 자리에 다른 파일이나 "
                   "링크가 놓였습니다(이 폴더에 쓸 수 있는 다른 사용자가 바꾸었을 수 있습니다). "
                   "그 파일에는 아무것도 쓰지 않았고, 원래 있던 %1 파일은 그대로 있습니다.")
            .arg(target, QDir::toNativeSeparators(m_fileName));
    case TPlaced::Displaced:
        return QStringLiteral(
                   "%1 파일을 저장하는 동안 그 자리에 다른 파일이나 링크가 놓였습니다(이 폴더에 쓸 "
                   "수 있는 다른 사용자가 바꾸었을 수 있습니다). 그 파일에는 아무것도 쓰지 "
                   "않았습니다. %1 파일을 확인하십시오.")
            .arg(target);
    case TPlaced::Failed:
        break;
    }
    return NotSavedMessage(ErrorText());
}

void TPartialFile::Discard()
{
    if (m_fd < 0)
        return;
    if (SameFileAt(m_fileName, m_identity))
        ::unlink(QFile::encodeName(m_fileName).constData());
    Forget();
}

void TPartialFile::Forget()
{
    if (!m_record.isEmpty())
        QFile::remove(m_record);
    ::close(m_fd);
    m_fd = -1;
    m_record.clear();
}
