#pragma once

#include "HangGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstring>
#include <functional>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Work on databases killed before its Nth change of a file (a write, a truncation or a delete, as SQLite's
// own system calls make them), in a child process of its own: the files as a crash or a power cut at that
// moment leaves them.
namespace KilledWrites {

inline int s_changesLeft = 0;
inline bool s_killAtSuperJournalDelete = false;
inline sqlite3_syscall_ptr s_write = nullptr;
inline sqlite3_syscall_ptr s_pwrite = nullptr;
inline sqlite3_syscall_ptr s_pwrite64 = nullptr;
inline sqlite3_syscall_ptr s_ftruncate = nullptr;
inline sqlite3_syscall_ptr s_unlink = nullptr;

inline void BeforeChange()
{
    if (--s_changesLeft == 0)
        ::kill(::getpid(), SIGKILL);
}

inline ssize_t Write(int fd, const void *data, size_t size)
{
    BeforeChange();
    return reinterpret_cast<ssize_t (*)(int, const void *, size_t)>(s_write)(fd, data, size);
}
inline ssize_t Pwrite(int fd, const void *data, size_t size, off_t at)
{
    BeforeChange();
    return reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(s_pwrite)(fd, data, size, at);
}
inline ssize_t Pwrite64(int fd, const void *data, size_t size, off64_t at)
{
    BeforeChange();
    return reinterpret_cast<ssize_t (*)(int, const void *, size_t, off64_t)>(s_pwrite64)(fd, data, size, at);
}
inline int Ftruncate(int fd, off_t size)
{
    BeforeChange();
    return reinterpret_cast<int (*)(int, off_t)>(s_ftruncate)(fd, size);
}
inline int Unlink(const char *name)
{
    if (s_killAtSuperJournalDelete && std::strstr(name, "-mj"))
        ::kill(::getpid(), SIGKILL);
    BeforeChange();
    return reinterpret_cast<int (*)(const char *)>(s_unlink)(name);
}

// Puts the counter before the system calls of SQLite's own file layer, which every layer over it uses.
inline void CountChanges(int killAt)
{
    s_changesLeft = killAt;
    sqlite3_vfs *const unix = sqlite3_vfs_find("unix");
    const auto replace = [unix](const char *call, sqlite3_syscall_ptr &original, auto *counted) {
        original = unix->xGetSystemCall(unix, call);
        if (original)
            unix->xSetSystemCall(unix, call, reinterpret_cast<sqlite3_syscall_ptr>(counted));
    };
    replace("write", s_write, &Write);
    replace("pwrite", s_pwrite, &Pwrite);
    replace("pwrite64", s_pwrite64, &Pwrite64);
    replace("ftruncate", s_ftruncate, &Ftruncate);
    replace("unlink", s_unlink, &Unlink);
}

enum class TEnd { Killed, Done, Failed };

// Runs the work (true: it did all it should) in a child killed before its change number killAt (from 1;
// none: never), or where SQLite deletes a super-journal: the commit point of a transaction over several
// databases.
inline TEnd RunKilledAt(int killAt, const std::function<bool()> &work, bool atSuperJournalDelete = false)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(HangGuardMs / 1000); // never left hanging
        s_killAtSuperJournalDelete = atSuperJournalDelete;
        CountChanges(killAt);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return TEnd::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return TEnd::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TEnd::Done : TEnd::Failed;
}

// A small database of probe rows, kept with a rollback journal; and what a transaction over them changes.
inline constexpr char ProbeRows[] =
    "pragma journal_mode=delete; create table probe(n integer primary key, v text); "
    "with recursive c(x) as (select 1 union all select x + 1 from c where x < 60) "
    "insert into probe(v) select printf('%.*c', 150, char(65 + x % 26)) from c;";
inline constexpr char ProbeState[] =
    "select count(*) || ':' || group_concat(n || v, ',') from (select n, v from probe order by n)";

// The super-journals SQLite left in a folder or the folders in it.
inline QStringList SuperJournalsIn(const QString &folder)
{
    QStringList found;
    for (const QFileInfo &info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.isDir() && !info.isSymLink())
            found += SuperJournalsIn(info.filePath());
        else if (info.fileName().contains(QLatin1String("-mj")))
            found << info.filePath();
    }
    return found;
}

// The files directly in a folder, by name.
using TFolderFiles = QMap<QString, QByteArray>;

inline TFolderFiles FolderFiles(const QString &folder)
{
    TFolderFiles files;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(info.fileName(), file.readAll());
    }
    return files;
}

// Makes the folder hold exactly those files again, at the same names (journals name each other by them).
inline bool PutFolderFiles(const QString &folder, const TFolderFiles &files)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!dir.remove(name))
            return false;
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(dir.filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

} // namespace KilledWrites
