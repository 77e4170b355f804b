#pragma once

#include "base/HeldFolder.h"

#include <QString>

#include <functional>

// A file written beside its target and put in the target's place only when whole (an export). It is
// made new, never taken over from a file that was there, with the permission bits and the group of the
// user's file it replaces, and kept locked while it is written; the settings folder records it from before
// it exists until it is gone, so that what a killed run left is known to be this program's own and removed
// at the next start or export (RemoveLeftoverPartialFiles). Once made, every step goes through the
// target's folder opened once. Records are kept and read only in a folder of the user's alone
// (TPrivateFolder::SettingsSubfolder); where there is none, the file is not recorded.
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
    // The file is written only through this descriptor: in a folder others may write, the name may lead
    // to another file (a link put in its place) by the time it is opened again.
    int Descriptor() const { return m_fd; }
    // The target's folder, opened once when the file was made: every later step goes through it.
    int FolderDescriptor() const { return m_folder.Descriptor(); }
    // Writes through the descriptor, all of data; false on failure (ErrorText says why).
    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &data) { return Write(data.constData(), data.size()); }
    // Writes all that can be read from source (an open file, read from its start) through the descriptor.
    bool CopyFrom(int source);
    // Why the file could not be made, written or put in place: the system's error, in Korean.
    QString ErrorText() const;
    // What the user is told when the file was not saved for reason: the target's name, the reason, and
    // that the file that was there, if any, stays as it was.
    QString NotSavedMessage(const QString &reason) const;

    enum class TPlaced { Done, Failed, Replaced, Displaced };
    // Puts the whole file, once it is on the disk, in the target's place in one step (a file that was there
    // is replaced, never first removed), when its name still leads to the very file this program made.
    // Otherwise nothing changes: Replaced when another file took the name meanwhile, Failed when the file
    // could not be put on the disk (a full disk) or renamed; the
    // partial file is then removed (never another file in its place) and the target is as it was.
    // Displaced: put in place, but the target's name no longer leads to it (swapped at that moment).
    TPlaced PutInPlace();
    // What the user is told when PutInPlace did not put the file in place.
    QString FailureMessage(TPlaced placed) const;
    // Removes the file now.
    void Discard();

    // Called with the file's name once it is made, before anything is written (tests).
    static void SetMadeHook(std::function<void(const QString &fileName)> hook);
    // The moments a test may act at: a partial file or folder recorded but not yet made, just made
    // (nothing else done yet), a partial file about to be removed, about to be put in place.
    enum class TStep { Recorded, Created, Removing, Renaming };
    static void SetStepHook(std::function<void(TStep step, const QString &name)> hook);

private:
    void Forget(bool keepRecord);
    bool StillOurs() const;

    QString m_target;
    QString m_fileName;
    QByteArray m_targetName; // the names in m_folder
    QByteArray m_name;
    QString m_record; // the settings folder's note of the file; empty when it could not be locked
    TIdentity m_identity;
    THeldFolder m_folder; // the target's folder
    int m_fd = -1;        // holds the lock
    int m_error = 0;      // errno of the last failure
};

// A folder made new beside a target (".packing.XXXXXX", the user's alone) for the files a writer makes
// there by name and unlinks at once (the workbook's packer): recorded before it exists, as a partial file
// is, and kept locked. It goes with those files when the object goes, through its descriptor; its record
// stays while it cannot.
class TPartialFolder
{
public:
    // Made in folder (a descriptor of the folder named beside), and through it.
    TPartialFolder(int folder, const QString &beside);
    ~TPartialFolder();
    TPartialFolder(const TPartialFolder &) = delete;
    TPartialFolder &operator=(const TPartialFolder &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    QString Path() const { return m_path; }
    int Descriptor() const { return m_fd; }

private:
    QString m_path;
    QByteArray m_name; // in m_parent
    QString m_record;
    int m_parent = -1;
    int m_fd = -1; // holds the lock
};

// Removes what runs of this program left behind when they were killed: the partial files and folders
// recorded as its own (a record that is the user's own file of mode 0600, naming one and the folder it is
// made in, renamed into place or whole and older than a minute), found in that very folder (opened without
// following a link), still the very file or folder it made (or, recorded before it was made, the user's as
// made then and untouched), and not locked by a copy that is using them; and the private folders
// (TPrivateFolder) nobody uses. A record of the user's of another mode (the version before wrote them
// readable by all) is removed unread; one naming no folder (the builds before) is honoured only for what
// it names as made. Returns how many partial files and folders were removed.
int RemoveLeftoverPartialFiles();
// Where the records are kept (inside the settings folder), whether or not it is safe to keep them there.
QString PartialFileRecords();
