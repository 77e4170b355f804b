#pragma once

#include <QString>

// A folder of this user's alone for the files the program hands to a writer that opens them by name (the
// PDF file printer, the workbook's packer: not its unnamed temporary files, which are safe anywhere and
// may be large) before it copies them, through a descriptor, into the file the
// user chose (TPartialFile). It is made new, readable by the user alone, in the user's runtime folder
// ($XDG_RUNTIME_DIR) when that is the user's own and closed to everyone else, otherwise in the settings
// folder: never in a folder another account may write (a shared TMPDIR), so that nobody can swap it or a
// file in it. It goes with its files when the object goes; one left by a run that was killed is removed
// at the next start or save (RemoveLeftoverFolders). Both go through descriptors, never through a link.
class TPrivateFolder
{
public:
    TPrivateFolder();
    ~TPrivateFolder();
    TPrivateFolder(const TPrivateFolder &) = delete;
    TPrivateFolder &operator=(const TPrivateFolder &) = delete;

    bool IsValid() const { return m_fd >= 0; }
    QString Path() const { return m_path; }
    // Why the folder, or a file in it, could not be made: in Korean, naming the folder.
    QString ErrorString() const { return m_error; }

    // Makes the new, empty file name in the folder (never one that was there, never through a link) for a
    // writer that opens it by name. Its path, or empty (ErrorString).
    QString MakeFile(const QString &name);
    // Opens a file of the folder for reading: a regular file of the user's, never a link. -1 on failure.
    int OpenFile(const QString &name) const;
    // Why writing into the folder failed, in Korean: the system's error when it is known, otherwise
    // whether the folder's disk is full.
    QString WriteFailure(int error) const;

    // The folder the private folders are made in, made when missing: "quillbrook" in the runtime folder,
    // or "work" in the settings folder; taken only when it is the user's and closed to others' writes
    // (another account could have moved anything into it). Empty when neither is safe, with the reason in
    // why.
    static QString Parent(QString *why = nullptr);
    // Removes the folders that runs killed while they used them left (a copy of a workbook or PDF file
    // each), in both places the folders are made (the runtime folder's and the settings folder's), without
    // waiting for the next folder to be made. Only a folder of the program's own making goes: named as it
    // names them, the user's alone, holding regular files only, and locked by nobody.
    static void RemoveLeftoverFolders();
    // The settings folder's subfolder name, for files a later run trusts (the records of partial files),
    // made when missing. Taken only when it is no link, it and the settings folder (where that leads) are
    // the user's and closed to others' writes, and nobody else can change the folders above; then it is
    // closed to everyone else (0700). Empty otherwise, with the reason in why.
    static QString SettingsSubfolder(const QString &name, QString *why = nullptr);

    // How the folders are locked (flock); tests put a failing one in its place. nullptr restores flock.
    // Answers the one it replaced.
    using TLockCall = int (*)(int fd, int operation);
    static TLockCall SetLockCall(TLockCall call);

private:
    QString m_path;
    QString m_error;
    int m_parent = -1; // the folder it is made in: it is made and removed through it
    int m_fd = -1;     // the folder itself, locked while it is used
};
