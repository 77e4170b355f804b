#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A folder held by its descriptor. Every step names an entry directly in it and never follows a link put
// at that name, so that nothing found in the folder (a link, a folder mounted there, a name swapped for
// another meanwhile) leads the program outside it. The path to the folder itself is followed as given: it is
// the user's own way to it.
class THeldFolder
{
public:
    // What an entry of the folder is, looked at without following it.
    enum class TKind { Missing, File, Folder, Link, Other, Unreadable };

    explicit THeldFolder(const QString &path);
    // The folder name directly inside parent: only a real folder (not a link) of parent's own file system.
    // Otherwise not open; Error() is EXDEV where it is a folder of another file system.
    THeldFolder(const THeldFolder &parent, const QString &name);
    ~THeldFolder();
    THeldFolder(const THeldFolder &) = delete;
    THeldFolder &operator=(const THeldFolder &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    QString Path() const { return m_path; }
    QString FilePath(const QString &name) const;
    // The system's error of the last step that failed.
    int Error() const { return m_error; }

    TKind KindOf(const QString &name) const;

    bool MakeFolder(const QString &name) const;
    // Moves the entry name to toName in the folder to (this one or another held folder), never over an
    // entry there.
    bool Move(const QString &name, const THeldFolder &to, const QString &toName) const;
    // Removes a file (a link itself, never what it leads to).
    bool Remove(const QString &name) const;
    bool RemoveEmptyFolder(const QString &name) const;
    // Writes data as the file name, whole or not at all: made new beside it, on the disk, then renamed over
    // whatever had that name (which is replaced, never written through), the folder then synced.
    bool WriteWhole(const QString &name, const QByteArray &data, mode_t mode) const;
    // Puts the folder's entries on the disk.
    bool Sync() const;

private:
    bool Failed() const;

    QString m_path;
    int m_fd = -1;
    mutable int m_error = 0;
};
