#include "base/PartialFile.h"

#include "base/Preference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxNames = 10; // "<target>.part", then "<target>.1.part" ...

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

// The inode a path names now, without following a link.
bool SameFileAt(const QString &path, const TIdentity &identity)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return quint64(info.st_ino) == identity.Inode && S_ISREG(info.st_mode);
}

QString CandidateName(const QString &target, int n)
{
    return n == 0 ? target + QStringLiteral(".part") : target + QStringLiteral(".%1.part").arg(n);
}

bool WriteRecord(const QString &record, const QString &fileName, const TIdentity &identity)
{
    QSaveFile file(record);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(fileName.toUtf8() + '\n' + IdentityText(identity).toLatin1() + '\n');
    return file.commit();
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

} // namespace

QString PartialFileRecords()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("partial"));
}

int RemoveLeftoverPartialFiles()
{
    int removed = 0;
    const QDir records(PartialFileRecords());
    for (const QFileInfo &entry : records.entryInfoList({QStringLiteral("*.rec")}, QDir::Files)) {
        QFile file(entry.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        file.close();
        TIdentity identity;
        TLeftover leftover = TLeftover::NotOurs;
        if (lines.size() >= 2 && QDir::isAbsolutePath(lines[0]) && IdentityFromText(lines[1], identity))
            leftover = RemoveRecorded(lines[0], identity);
        if (leftover == TLeftover::Removed)
            ++removed;
        // A file still being written, or one that cannot be reached now (a network folder away), keeps
        // its record for the next time.
        if (leftover == TLeftover::Removed || leftover == TLeftover::NotOurs)
            QFile::remove(entry.absoluteFilePath());
    }
    return removed;
}

TPartialFile::TPartialFile(const QString &target)
    : m_target(target)
{
    RemoveLeftoverPartialFiles();
    MakePrivateFolder(PartialFileRecords());
    for (int n = 0; n < MaxNames && m_fd < 0; ++n) {
        const QString name = CandidateName(target, n);
        // New or nothing: a file of that name that is no leftover of ours is left alone.
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        m_fd = fd;
        m_fileName = name;
        IdentityOf(fd, m_identity);
        // Recorded only when it is locked: a file that cannot be (a file system without locks) is never
        // taken for a leftover, though a kill then leaves it.
        const QString record =
            QDir(PartialFileRecords())
                .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".rec"));
        if (m_identity.Inode != 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            WriteRecord(record, name, m_identity))
            m_record = record;
    }
}

TPartialFile::~TPartialFile()
{
    Discard();
}

bool TPartialFile::PutInPlace()
{
    if (m_fd < 0)
        return false;
    if (std::rename(QFile::encodeName(m_fileName).constData(), QFile::encodeName(m_target).constData()) !=
        0) {
        Discard();
        return false;
    }
    Forget();
    return true;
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
