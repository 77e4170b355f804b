#include "base/PartialFile.h"

#include "base/Preference.h"
#include "base/PrivateFolder.h"
#include "base/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int MaxNames = 10; // "<target>.part", then "<target>.1.part" ...
constexpr mode_t RecordMode = S_IRUSR | S_IWUSR;
constexpr qint64 MaxRecordSize = 64 * 1024;
constexpr int FolderAttempts = 5;
constexpr int FolderNameLetters = 6; // after ".packing."
constexpr char NameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr time_t Settle = 60;    // seconds: longer than any write of a record takes
constexpr time_t ClockSlack = 2; // seconds two file systems' times of one moment may differ by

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

std::function<void(TPartialFile::TStep, const QString &)> &StepHook()
{
    static std::function<void(TPartialFile::TStep, const QString &)> hook;
    return hook;
}

void Step(TPartialFile::TStep step, const QString &name)
{
    if (StepHook())
        StepHook()(step, name);
}

quint64 DeviceOf(const struct stat &info)
{
    return (quint64(major(info.st_dev)) << 32) | minor(info.st_dev);
}

// The folder a record's file or folder is made in, as it was opened then.
struct TFolderIdentity
{
    quint64 Device = 0;
    quint64 Inode = 0;
    bool operator==(const TFolderIdentity &) const = default;
};

std::optional<TFolderIdentity> FolderIdentityOf(int fd)
{
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return TFolderIdentity{DeviceOf(info), quint64(info.st_ino)};
}

// The folder fd holds (opened by path), as a record names it: by a path without links where one leads to
// it, so that a later look may open it without following any (the user's folder may be reached through
// links), and by what it is.
struct TRecordedFolder
{
    QString Path;
    TFolderIdentity Identity;
};

std::optional<TRecordedFolder> RecordedFolder(int fd, const QString &path)
{
    const std::optional<TFolderIdentity> identity = FolderIdentityOf(fd);
    if (!identity)
        return std::nullopt;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const TFileDescriptor named(resolved.isEmpty() ? -1
                                                   : ::open(QFile::encodeName(resolved).constData(),
                                                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return TRecordedFolder{FolderIdentityOf(named.Get()) == identity ? resolved : path, *identity};
}

// The file name leads to in folder now, without following a link: the same device and inode.
bool SameFileAt(int folder, const QByteArray &name, const TIdentity &identity)
{
    struct stat info = {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISREG(info.st_mode) && DeviceOf(info) == identity.Device &&
           quint64(info.st_ino) == identity.Inode;
}

QString CandidateName(const QString &target, int n)
{
    return n == 0 ? target + QStringLiteral(".part") : target + QStringLiteral(".%1.part").arg(n);
}

// The names of what an export makes beside its target: a partial file, "<target>.part" or
// "<target>.<n>.part", and a partial folder, ".packing.XXXXXX". A record naming anything else is not this
// program's.
bool IsPartialFileName(const QString &fileName)
{
    const QString suffix = QStringLiteral(".part");
    const QString name = QFileInfo(fileName).fileName();
    return name.size() > suffix.size() && name.endsWith(suffix);
}

const QString FolderPrefix = QStringLiteral(".packing.");

bool IsPartialFolderName(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    return name.size() == FolderPrefix.size() + FolderNameLetters && name.startsWith(FolderPrefix);
}

// The records' folder when nobody else can have written in it; empty when nothing may be recorded there.
QString TrustedRecords()
{
    return TPrivateFolder::SettingsSubfolder(QStringLiteral("partial"));
}

// Written under another name and renamed, and of the mode records are trusted by whatever the umask. A
// run killed before the rename leaves that name (".rec.new"), whole or not.
bool WriteRecord(const QString &record, const QString &fileName, const TIdentity &identity,
                 const TFolderIdentity &folder)
{
    const QByteArray text = fileName.toUtf8() + '\n' + IdentityText(identity).toLatin1() + '\n' +
                            QByteArray::number(folder.Device) + ' ' + QByteArray::number(folder.Inode) + '\n';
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

// A record's name in the records' folder, or empty when nothing may be recorded there.
QString NewRecord(const QString &records)
{
    return records.isEmpty() ? QString()
                             : QDir(records).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                      QStringLiteral(".rec"));
}

// What a record says of what it names before that exists: no file yet (inode 0), the moment it was
// recorded, and the owner.
TIdentity NotYetMade()
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return {0, 0, qint64(now.tv_sec), quint32(now.tv_nsec), quint32(::geteuid())};
}

// Recorded whole only once what fd holds is locked: what cannot be (a file system without locks) is never
// taken for a leftover, and its record goes (false).
bool RecordMade(const QString &record, int fd, const QString &path, const TIdentity &identity,
                const TFolderIdentity &folder)
{
    if (record.isEmpty())
        return false;
    if (identity.Inode == 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        QFile::remove(record);
        return false;
    }
    // Kept as it was when it cannot be written whole: it names what was made all the same.
    WriteRecord(record, path, identity, folder);
    return true;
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

std::optional<TKept> KeptOf(int folder, const QByteArray &target)
{
    struct stat info = {};
    if (::fstatat(folder, target.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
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

// What a record names, once it is whole (every line ended) and names what an export of the user's makes
// beside its target: the path, what it was (or, not made yet, when and whose), and the folder it was made
// in (Parent; records of the builds before name none).
struct TRecorded
{
    QString Path;
    TIdentity Identity;
    std::optional<TFolderIdentity> Parent;
    bool Folder = false;
};

std::optional<TFolderIdentity> FolderIdentityFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    bool ok[2] = {};
    const TFolderIdentity identity{parts.value(0).toULongLong(&ok[0]), parts.value(1).toULongLong(&ok[1])};
    return parts.size() == 2 && ok[0] && ok[1] ? std::optional(identity) : std::nullopt;
}

std::optional<TRecorded> ParseRecord(const QByteArray &text)
{
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    TRecorded recorded;
    const bool withParent = lines.size() == 4;
    if ((lines.size() != 3 && !withParent) || !lines.last().isEmpty() || !QDir::isAbsolutePath(lines[0]) ||
        !IdentityFromText(lines[1], recorded.Identity) || recorded.Identity.Owner != ::geteuid())
        return std::nullopt;
    if (withParent) {
        recorded.Parent = FolderIdentityFromText(lines[2]);
        if (!recorded.Parent)
            return std::nullopt;
    }
    recorded.Path = lines[0];
    recorded.Folder = IsPartialFolderName(recorded.Path);
    if (!recorded.Folder && !IsPartialFileName(recorded.Path))
        return std::nullopt;
    return recorded;
}

TLeftover Missing(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP ? TLeftover::NotOurs
                                                                 : TLeftover::Unreachable;
}

// Removes what is in the folder behind fd, through it: files and links themselves, never a subfolder
// (nor anything below one).
void EmptyFolder(int fd)
{
    std::vector<QByteArray> names;
    ForEachEntry(fd, [&names](const char *name) {
        names.emplace_back(name);
        return true;
    });
    for (const QByteArray &name : names)
        ::unlinkat(fd, name.constData(), 0);
}

// Whether the folder behind fd holds nothing.
bool IsEmptyFolder(int fd)
{
    bool empty = true;
    return ForEachEntry(fd, [&empty](const char *) { return empty = false; }) && empty;
}

// Removes name from the folder parent when it still leads to what fd holds, a folder emptied first.
TLeftover RemoveAt(int parent, const QByteArray &name, int fd, bool folder)
{
    if (folder)
        EmptyFolder(fd);
    struct stat held = {};
    struct stat named = {};
    if (::fstat(fd, &held) != 0)
        return TLeftover::Unreachable;
    if (::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return Missing(errno);
    if (named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return TLeftover::NotOurs; // renamed away meanwhile: what the user now has
    return ::unlinkat(parent, name.constData(), folder ? AT_REMOVEDIR : 0) == 0 ? TLeftover::Removed
                                                                                : TLeftover::Unreachable;
}

// The folder the record says what it names was made in, opened without following a link at its name (a
// folder renamed away and a link put in its place leads elsewhere), and only when it is still that very
// folder (-1, errno ENOENT, otherwise). A record of a build before names no folder: that at the path.
int OpenParent(const TRecorded &recorded)
{
    const QByteArray path = QFile::encodeName(QFileInfo(recorded.Path).absolutePath());
    if (!recorded.Parent)
        return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && FolderIdentityOf(fd) != recorded.Parent) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
}

// Whether what fd holds is what a run killed in the moment after it made it left, recorded before it was
// made: the user's, as made (an empty file; an empty folder of the user's alone), untouched since, and made
// then (born, or where the file system keeps no birth last changed, no earlier than the record and within
// the time a record takes).
bool JustMade(int fd, const TIdentity &found, const TRecorded &recorded)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
        return false;
    const bool asMade = recorded.Folder ? S_ISDIR(info.st_mode) && (info.st_mode & 0777) == S_IRWXU &&
                                              info.st_nlink == 2 && IsEmptyFolder(fd)
                                        : S_ISREG(info.st_mode) && info.st_size == 0;
    const qint64 born = found.BornSeconds != 0 ? found.BornSeconds : qint64(info.st_mtime);
    const qint64 recordedAt = recorded.Identity.BornSeconds;
    return asMade && born >= recordedAt - ClockSlack && born <= recordedAt + Settle;
}

// Removes what was recorded when it is still what this program made and nobody uses it, all through
// descriptors, never through a link. What a build before recorded before it was made (naming no folder)
// cannot be told from a file of the user's put at its name in a folder put at its path: never removed.
TLeftover RemoveRecorded(const TRecorded &recorded)
{
    if (!recorded.Parent && recorded.Identity.Inode == 0)
        return TLeftover::NotOurs;
    const TFileDescriptor parent(OpenParent(recorded));
    if (!parent.IsOpen())
        return Missing(errno);
    const QByteArray name = QFile::encodeName(QFileInfo(recorded.Path).fileName());
    const TFileDescriptor fd(
        ::openat(parent.Get(), name.constData(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (recorded.Folder ? O_DIRECTORY : 0)));
    if (!fd.IsOpen())
        return Missing(errno);
    TIdentity found;
    if (!IdentityOf(fd.Get(), found))
        return TLeftover::Unreachable;
    if (recorded.Identity.Inode == 0 ? !JustMade(fd.Get(), found, recorded) : found != recorded.Identity)
        return TLeftover::NotOurs;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? TLeftover::InUse : TLeftover::Unreachable;
    return RemoveAt(parent.Get(), name, fd.Get(), recorded.Folder);
}

// A record not yet renamed (".rec.new") may be another copy's, about to be; one older than any write of
// a record takes was left by a run killed meanwhile.
bool Settled(const QString &record)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(record).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid() && ::time(nullptr) - info.st_mtime > Settle;
}

// The user's own regular file at path, not a link.
bool OwnFile(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

int RemoveLeftoversRecordedIn(const QString &folder)
{
    int removed = 0;
    const QDir records(folder);
    for (const QString &name : records.entryList({QStringLiteral("*.rec"), QStringLiteral("*.rec.new")},
                                                 QDir::Files | QDir::System | QDir::Hidden)) {
        const QString record = records.filePath(name);
        const bool unfinished = name.endsWith(QStringLiteral(".new"));
        if (unfinished && !Settled(record))
            continue;
        // A settled unfinished record is honoured when whole: the kill came after it was written but
        // before its rename. One that is not whole is of no use to anyone.
        const std::optional<QByteArray> text = ReadRecord(record);
        if (!text && !unfinished) {
            // Not of the records' mode: the version before wrote them readable by all; never honoured.
            if (OwnFile(record))
                QFile::remove(record);
            continue;
        }
        const std::optional<TRecorded> recorded = text ? ParseRecord(*text) : std::nullopt;
        // Recorded before it was made: another copy may be making it now.
        if (recorded && recorded->Identity.Inode == 0 && !unfinished && !Settled(record))
            continue;
        const TLeftover leftover = recorded ? RemoveRecorded(*recorded) : TLeftover::NotOurs;
        if (leftover == TLeftover::Removed)
            ++removed;
        // What is still in use, or cannot be reached now (a network folder away), keeps its record for
        // the next time.
        if (leftover == TLeftover::Removed || leftover == TLeftover::NotOurs)
            QFile::remove(record);
    }
    return removed;
}

// What runs killed while they exported left: their private folders (TPrivateFolder), then what the records
// name.
int RemoveLeftovers(const QString &records)
{
    TPrivateFolder::RemoveLeftoverFolders();
    return records.isEmpty() ? 0 : RemoveLeftoversRecordedIn(records);
}

} // namespace

QString PartialFileRecords()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("partial"));
}

int RemoveLeftoverPartialFiles()
{
    return RemoveLeftovers(TrustedRecords());
}

TPartialFile::TPartialFile(const QString &target)
    : m_target(target)
    , m_folder(QFileInfo(target).absolutePath())
{
    const QString records = TrustedRecords();
    RemoveLeftovers(records);
    // Every step from here goes through the target's folder, opened once with the object: a folder on the
    // path swapped for a link meanwhile never leads one elsewhere.
    const QFileInfo info(target);
    if (!m_folder.IsOpen()) {
        m_error = m_folder.Error();
        return;
    }
    m_targetName = QFile::encodeName(info.fileName());
    // Made open to the user alone, so that it is never open to more than the file it replaces, not even
    // for a moment: whoever opens it then may read it all later; then given its group and bits.
    const std::optional<TKept> kept = KeptOf(m_folder.Descriptor(), m_targetName);
    // Recorded before it exists, with the folder it is made in, so that no kill leaves it unrecorded.
    const std::optional<TRecordedFolder> folder = RecordedFolder(m_folder.Descriptor(), info.absolutePath());
    QString record = folder ? NewRecord(records) : QString();
    bool made = false;
    for (int n = 0; n < MaxNames && m_fd < 0; ++n) {
        const QString name = CandidateName(target, n);
        const QString fileName = QFileInfo(name).fileName();
        const QString recorded = folder ? QDir(folder->Path).filePath(fileName) : QString();
        if (!record.isEmpty() && !WriteRecord(record, recorded, NotYetMade(), folder->Identity))
            record.clear();
        Step(TStep::Recorded, name);
        // New or nothing: a file of that name that is no leftover of ours is left alone.
        const QByteArray base = QFile::encodeName(fileName);
        const int fd =
            ::openat(m_folder.Descriptor(), base.constData(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kept ? kept->Mode & S_IRWXU : 0666);
        if (fd < 0) {
            m_error = errno;
            if (errno == EEXIST)
                continue;
            break;
        }
        made = true;
        Step(TStep::Created, name);
        m_fd = fd;
        m_error = 0;
        m_fileName = name;
        m_name = base;
        if (kept)
            GiveKept(fd, *kept);
        IdentityOf(fd, m_identity);
        if (RecordMade(record, fd, recorded, m_identity, folder ? folder->Identity : TFolderIdentity()))
            m_record = record;
    }
    if (!made && !record.isEmpty())
        QFile::remove(record);
    if (m_fd >= 0 && MadeHook())
        MadeHook()(m_fileName);
}

void TPartialFile::SetMadeHook(std::function<void(const QString &)> hook)
{
    MadeHook() = std::move(hook);
}

void TPartialFile::SetStepHook(std::function<void(TStep, const QString &)> hook)
{
    StepHook() = std::move(hook);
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
    if (m_folder.IsOpen()
            ? ::fstatat(m_folder.Descriptor(), m_targetName.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            : ::lstat(QFile::encodeName(m_target).constData(), &info) == 0)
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
    if (::fstat(m_fd, &made) != 0 ||
        ::fstatat(m_folder.Descriptor(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISREG(named.st_mode) && named.st_dev == made.st_dev && named.st_ino == made.st_ino;
}

TPartialFile::TPlaced TPartialFile::PutInPlace()
{
    if (m_fd < 0)
        return TPlaced::Failed;
    if (!StillOurs()) {
        // What is there now is not ours to move or remove.
        Forget(false);
        return TPlaced::Replaced;
    }
    // A disk that holds back its blocks (a network folder, delayed allocation) tells only here that it is
    // full; the file that was there must not give way to one that is not whole.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        m_error = errno;
        Discard();
        return TPlaced::Failed;
    }
    Step(TStep::Renaming, m_fileName);
    if (::renameat(m_folder.Descriptor(), m_name.constData(), m_folder.Descriptor(),
                   m_targetName.constData()) != 0) {
        m_error = errno;
        Discard();
        return TPlaced::Failed;
    }
    // Whoever may write the folder may also swap the name in the moment between the look and the rename
    // (as they could replace the target itself at any time); the target is then not what was written.
    struct stat made = {};
    struct stat placed = {};
    const bool ours =
        ::fstat(m_fd, &made) == 0 &&
        ::fstatat(m_folder.Descriptor(), m_targetName.constData(), &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(placed.st_mode) && placed.st_dev == made.st_dev && placed.st_ino == made.st_ino;
    Forget(false);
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
    bool left = false;
    if (SameFileAt(m_folder.Descriptor(), m_name, m_identity)) {
        Step(TStep::Removing, m_fileName);
        left = !m_folder.Remove(QFile::decodeName(m_name));
    }
    Forget(left);
}

// A file that could not be removed keeps its record, for the next start to try again.
void TPartialFile::Forget(bool keepRecord)
{
    if (!m_record.isEmpty() && !keepRecord)
        QFile::remove(m_record);
    ::close(m_fd);
    m_fd = -1;
    m_record.clear();
}

TPartialFolder::TPartialFolder(int folder, const QString &beside)
    : m_parent(::fcntl(folder, F_DUPFD_CLOEXEC, 0))
{
    if (m_parent < 0)
        return;
    // Recorded before it exists, as a partial file is.
    const std::optional<TRecordedFolder> parent = RecordedFolder(m_parent, beside);
    QString record = parent ? NewRecord(TrustedRecords()) : QString();
    bool made = false;
    for (int attempt = 0; attempt < FolderAttempts && !made; ++attempt) {
        QByteArray name = QFile::encodeName(FolderPrefix);
        for (int i = 0; i < FolderNameLetters; ++i)
            name += NameLetters[QRandomGenerator::system()->bounded(int(sizeof NameLetters - 1))];
        const QString path = QDir(beside).filePath(QFile::decodeName(name));
        const QString recorded = parent ? QDir(parent->Path).filePath(QFile::decodeName(name)) : QString();
        if (!record.isEmpty() && !WriteRecord(record, recorded, NotYetMade(), parent->Identity))
            record.clear();
        Step(TPartialFile::TStep::Recorded, path);
        if (::mkdirat(m_parent, name.constData(), S_IRWXU) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        made = true;
        Step(TPartialFile::TStep::Created, path);
        // Opened by its name in a folder others may write: taken only when it is still the folder made, the
        // user's alone and empty; otherwise left to its record.
        const int fd = ::openat(m_parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info = {};
        struct stat named = {};
        if (fd < 0 || ::fstat(fd, &info) != 0 ||
            ::fstatat(m_parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            info.st_dev != named.st_dev || info.st_ino != named.st_ino || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid() || (info.st_mode & 0777) != S_IRWXU || info.st_nlink != 2 ||
            !IsEmptyFolder(fd)) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        m_fd = fd;
        m_path = path;
        m_name = name;
        TIdentity identity;
        IdentityOf(m_fd, identity);
        if (RecordMade(record, m_fd, recorded, identity, parent ? parent->Identity : TFolderIdentity()))
            m_record = record;
    }
    if (!made && !record.isEmpty())
        QFile::remove(record);
}

TPartialFolder::~TPartialFolder()
{
    if (m_fd >= 0) {
        const TLeftover left = RemoveAt(m_parent, m_name, m_fd, true);
        // A folder that could not be removed keeps its record, for the next start to try again.
        if (!m_record.isEmpty() && (left == TLeftover::Removed || left == TLeftover::NotOurs))
            QFile::remove(m_record);
        ::close(m_fd);
    }
    if (m_parent >= 0)
        ::close(m_parent);
}
