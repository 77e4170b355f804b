#pragma once

#include <QString>

// A file written beside its target and put in the target's place only when whole (an export). It is
// made new, never taken over from a file that was there, and kept locked while it is written; the
// settings folder records it until it is gone, so that what a killed run left is known to be this
// program's own and removed at the next start or export (RemoveLeftoverPartialFiles).
class TPartialFile
{
public:
    // Makes "<target>.part", or "<target>.<n>.part" when that name is taken by a file that is not a
    // leftover of this program or is being written by another copy of it. IsOpen() tells whether one was
    // made.
    explicit TPartialFile(const QString &target);
    // Removes the file unless it was put in place.
    ~TPartialFile();
    TPartialFile(const TPartialFile &) = delete;
    TPartialFile &operator=(const TPartialFile &) = delete;

    // What tells the file this program made from any other that later took its name: the same file
    // (device and inode), made at the same moment (where the file system keeps that), by the same user.
    struct TIdentity
    {
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 BornSeconds = 0;
        quint32 BornNanoseconds = 0;
        quint32 Owner = 0;
        bool operator==(const TIdentity &) const = default;
    };

    bool IsOpen() const { return m_fd >= 0; }
    QString FileName() const { return m_fileName; }
    QString Target() const { return m_target; }

    // Puts the whole file in the target's place in one step (a file that was there is replaced, never
    // first removed); false, with the partial file removed and the target as it was, when that fails.
    bool PutInPlace();
    // Removes the file now.
    void Discard();

private:
    void Forget();

    QString m_target;
    QString m_fileName;
    QString m_record; // the settings folder's note of the file; empty when it could not be locked
    TIdentity m_identity;
    int m_fd = -1; // holds the lock
};

// Removes the partial files that runs of this program left behind (killed while they wrote): only those
// recorded as its own, still the very file it made, and not locked by a copy that is writing them.
// Returns how many were removed.
int RemoveLeftoverPartialFiles();
// The folder of the records (inside the settings folder).
QString PartialFileRecords();
