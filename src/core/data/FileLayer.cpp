#include "data/FileLayer.h"

#include "data/SystemOpen.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

sqlite3_vfs *s_base = nullptr;

// The full names of the databases open through the layer, once for each open file; and the names a journal
// open for its rollback names where SQLite never puts a journal, which are not there for SQLite while that
// journal is open.
std::mutex s_namesMutex;
using TNames = std::multiset<std::string, std::less<>>;
TNames s_databases;
TNames s_gone;
// The super-journals this process's own transactions over several databases made, until they delete them.
TNames s_made;

constexpr std::string_view SuperJournalMark = "-mj";
constexpr std::size_t SuperJournalSuffixSize = SuperJournalMark.size() + 9;
constexpr std::string_view JournalSuffix = "-journal";

// A super-journal SQLite names after the database of a transaction over several: "-mj", six hex digits,
// "9" and two hex digits.
bool IsSuperJournalSuffix(std::string_view suffix)
{
    if (suffix.size() != SuperJournalSuffixSize ||
        suffix.substr(0, SuperJournalMark.size()) != SuperJournalMark)
        return false;
    const std::string_view digits = suffix.substr(SuperJournalMark.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const bool hex =
            std::isdigit(static_cast<unsigned char>(digits[i])) || (digits[i] >= 'A' && digits[i] <= 'F');
        if (!(i == 6 ? digits[i] == '9' : hex))
            return false;
    }
    return true;
}

// The side of the name past the database's, when the name begins with it.
std::optional<std::string_view> SuffixAfter(std::string_view file, std::string_view database)
{
    if (file.size() <= database.size() || file.substr(0, database.size()) != database)
        return std::nullopt;
    return file.substr(database.size());
}

// The file name of a full path; none for a relative one, which SQLite never writes into a journal.
std::optional<std::string_view> FileNameOfFullPath(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    return path.substr(path.rfind('/') + 1);
}

// A name as SQLite gives the super-journal of a transaction over several databases: a full path whose file
// name is the main database's followed by the suffix.
bool IsSuperJournalName(std::string_view name)
{
    const auto file = FileNameOfFullPath(name);
    return file && file->size() > SuperJournalSuffixSize &&
           IsSuperJournalSuffix(file->substr(file->size() - SuperJournalSuffixSize));
}

// A name as SQLite gives a rollback journal, which a super-journal lists.
bool IsJournalName(std::string_view name)
{
    const auto file = FileNameOfFullPath(name);
    return file && file->size() > JournalSuffix.size() &&
           file->substr(file->size() - JournalSuffix.size()) == JournalSuffix;
}

// A file as SQLite may follow it out of a journal: a regular file, not a link to one, and a super-journal
// no longer than SQLite writes one. Looked at without opening it, which could wait on a FIFO or a device.
bool IsFollowedFile(const char *name)
{
    struct stat info = {};
    return ::lstat(name, &info) == 0 && S_ISREG(info.st_mode) &&
           (!IsSuperJournalName(name) || info.st_size <= FileLayer::LongestSuperJournal());
}

bool HoldsName(const TNames &names, std::string_view name)
{
    return names.find(name) != names.end();
}

// Whether the name is a journal, -wal or -shm file SQLite keeps beside a database open through the layer
// (and not one a journal open names elsewhere). Never the database itself: a journal naming it as its
// super-journal would have SQLite read it as a list and delete it.
bool IsSideFile(std::string_view file)
{
    const std::lock_guard lock(s_namesMutex);
    if (HoldsName(s_gone, file))
        return false;
    return std::any_of(s_databases.cbegin(), s_databases.cend(), [file](const std::string &database) {
        const auto suffix = SuffixAfter(file, database);
        return suffix && (*suffix == "-journal" || *suffix == "-wal" || *suffix == "-shm");
    });
}

// A super-journal a transaction of the program's may make: named after a database open through the layer.
bool IsOwnSuperJournal(std::string_view file)
{
    const std::lock_guard lock(s_namesMutex);
    return !HoldsName(s_gone, file) &&
           std::any_of(s_databases.cbegin(), s_databases.cend(), [file](const std::string &database) {
               const auto suffix = SuffixAfter(file, database);
               return suffix && IsSuperJournalSuffix(*suffix);
           });
}

// A name SQLite may follow out of a journal, as it follows one: a super-journal or a journal it lists. It is
// looked at only where it is a regular file, and never where it is a database open through the layer.
bool IsFollowed(std::string_view name)
{
    if (!IsSuperJournalName(name) && !IsJournalName(name))
        return false;
    const std::lock_guard lock(s_namesMutex);
    return !HoldsName(s_gone, name) && !HoldsName(s_databases, name);
}

constexpr int TemporaryFiles =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

// A file of the layer that holds names while it is open (a database's own; or the names a hot journal or a
// super-journal holds that are not there): the system's file behind a header.
struct TNamedFile
{
    sqlite3_file Base;
    TNames *Names;
    std::vector<TNames::iterator> Held;
};

sqlite3_file *Inner(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<TNamedFile *>(file) + 1);
}

// Every entry of the layer as SQLite calls it: an exception of the layer's own work comes back to SQLite as
// the entry's failure (SQLITE_NOMEM where memory ran out), never through SQLite's C frames.
template<auto Entry> struct TGuarded;

template<typename TResult, typename... TArgs, TResult (*Entry)(TArgs...)> struct TGuarded<Entry>
{
    template<auto Failure, auto OutOfMemory> static TResult Call(TArgs... args) noexcept
    {
        try {
            return Entry(args...);
        } catch (const std::bad_alloc &) {
            return TResult(OutOfMemory);
        } catch (...) {
            return TResult(Failure);
        }
    }
};

template<auto Entry, auto Failure, auto OutOfMemory = SQLITE_NOMEM>
constexpr auto Guarded = &TGuarded<Entry>::template Call<Failure, OutOfMemory>;

const sqlite3_io_methods &InnerMethods(sqlite3_file *file)
{
    return *Inner(file)->pMethods;
}

int Close(sqlite3_file *file)
{
    auto *const named = reinterpret_cast<TNamedFile *>(file);
    {
        const std::lock_guard lock(s_namesMutex);
        for (const TNames::iterator &name : named->Held)
            named->Names->erase(name);
    }
    named->~TNamedFile();
    return InnerMethods(file).xClose(Inner(file));
}

// The rest is the system's file as it is.
int Read(sqlite3_file *f, void *p, int n, sqlite3_int64 at)
{
    return InnerMethods(f).xRead(Inner(f), p, n, at);
}
int Write(sqlite3_file *f, const void *p, int n, sqlite3_int64 at)
{
    return InnerMethods(f).xWrite(Inner(f), p, n, at);
}
int Truncate(sqlite3_file *f, sqlite3_int64 size)
{
    return InnerMethods(f).xTruncate(Inner(f), size);
}
int Sync(sqlite3_file *f, int flags)
{
    return InnerMethods(f).xSync(Inner(f), flags);
}
int FileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return InnerMethods(f).xFileSize(Inner(f), size);
}
// A super-journal's size, which SQLite asks before it reads the file whole: past what SQLite writes (the
// file grew since it was opened) it is refused, and SQLite neither holds nor reads it.
int SuperJournalSize(sqlite3_file *f, sqlite3_int64 *size)
{
    const int code = FileSize(f, size);
    if (code != SQLITE_OK || *size <= FileLayer::LongestSuperJournal())
        return code;
    *size = 0;
    return SQLITE_IOERR_FSTAT;
}
int Lock(sqlite3_file *f, int level)
{
    return InnerMethods(f).xLock(Inner(f), level);
}
int Unlock(sqlite3_file *f, int level)
{
    return InnerMethods(f).xUnlock(Inner(f), level);
}
int CheckReservedLock(sqlite3_file *f, int *out)
{
    return InnerMethods(f).xCheckReservedLock(Inner(f), out);
}
int FileControl(sqlite3_file *f, int op, void *arg)
{
    return InnerMethods(f).xFileControl(Inner(f), op, arg);
}
int SectorSize(sqlite3_file *f)
{
    return InnerMethods(f).xSectorSize(Inner(f));
}
int DeviceCharacteristics(sqlite3_file *f)
{
    return InnerMethods(f).xDeviceCharacteristics(Inner(f));
}
int ShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return InnerMethods(f).xShmMap(Inner(f), region, size, extend, out);
}
int ShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return InnerMethods(f).xShmLock(Inner(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file *f)
{
    InnerMethods(f).xShmBarrier(Inner(f));
}
int ShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return InnerMethods(f).xShmUnmap(Inner(f), deleteFlag);
}
int Fetch(sqlite3_file *f, sqlite3_int64 at, int n, void **out)
{
    return InnerMethods(f).xFetch(Inner(f), at, n, out);
}
int Unfetch(sqlite3_file *f, sqlite3_int64 at, void *p)
{
    return InnerMethods(f).xUnfetch(Inner(f), at, p);
}

// One table for each version of the system's methods, so that SQLite asks the file for no more than it has
// (a version 1 file has no shared memory, and so no WAL); a super-journal's tells no size past what SQLite
// writes. An entry that answers no code (a sector size, say) answers none when it fails: SQLite's default.
using TMethods = std::array<sqlite3_io_methods, 3>;

constexpr sqlite3_io_methods MethodsOfVersion(int version, bool superJournal)
{
    sqlite3_io_methods methods = {};
    methods.iVersion = version;
    methods.xClose = Guarded<&Close, SQLITE_IOERR_CLOSE>;
    methods.xRead = Guarded<&Read, SQLITE_IOERR_READ>;
    methods.xWrite = Guarded<&Write, SQLITE_IOERR_WRITE>;
    methods.xTruncate = Guarded<&Truncate, SQLITE_IOERR_TRUNCATE>;
    methods.xSync = Guarded<&Sync, SQLITE_IOERR_FSYNC>;
    methods.xFileSize = superJournal ? Guarded<&SuperJournalSize, SQLITE_IOERR_FSTAT>
                                     : Guarded<&FileSize, SQLITE_IOERR_FSTAT>;
    methods.xLock = Guarded<&Lock, SQLITE_IOERR_LOCK>;
    methods.xUnlock = Guarded<&Unlock, SQLITE_IOERR_UNLOCK>;
    methods.xCheckReservedLock = Guarded<&CheckReservedLock, SQLITE_IOERR_CHECKRESERVEDLOCK>;
    methods.xFileControl = Guarded<&FileControl, SQLITE_IOERR>;
    methods.xSectorSize = Guarded<&SectorSize, 0, 0>;
    methods.xDeviceCharacteristics = Guarded<&DeviceCharacteristics, 0, 0>;
    if (version >= 2) {
        methods.xShmMap = Guarded<&ShmMap, SQLITE_IOERR_SHMMAP>;
        methods.xShmLock = Guarded<&ShmLock, SQLITE_IOERR_SHMLOCK>;
        methods.xShmBarrier = Guarded<&ShmBarrier, 0, 0>;
        methods.xShmUnmap = Guarded<&ShmUnmap, SQLITE_IOERR>;
    }
    if (version >= 3) {
        methods.xFetch = Guarded<&Fetch, SQLITE_IOERR_MMAP>;
        methods.xUnfetch = Guarded<&Unfetch, SQLITE_IOERR_MMAP>;
    }
    return methods;
}
constexpr TMethods Methods = {MethodsOfVersion(1, false), MethodsOfVersion(2, false),
                              MethodsOfVersion(3, false)};
constexpr TMethods SuperJournalMethods = {MethodsOfVersion(1, true), MethodsOfVersion(2, true),
                                          MethodsOfVersion(3, true)};

// The super-journal a journal names at its end, read as SQLite reads it: none when the record is not
// whole or its checksum fails.
std::string SuperJournalNamed(sqlite3_file *journal)
{
    const sqlite3_io_methods &io = *journal->pMethods;
    sqlite3_int64 size = 0;
    std::array<unsigned char, 16> tail = {};
    if (io.xFileSize(journal, &size) != SQLITE_OK || size < sqlite3_int64(tail.size()) ||
        io.xRead(journal, tail.data(), int(tail.size()), size - sqlite3_int64(tail.size())) != SQLITE_OK)
        return {};
    const auto word = [&tail](std::size_t at) {
        return std::uint32_t(tail[at]) << 24 | std::uint32_t(tail[at + 1]) << 16 |
               std::uint32_t(tail[at + 2]) << 8 | std::uint32_t(tail[at + 3]);
    };
    constexpr std::array<unsigned char, 8> Magic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const std::uint32_t length = word(0);
    std::uint32_t sum = word(4);
    if (!std::equal(Magic.cbegin(), Magic.cend(), tail.cbegin() + 8) || length == 0 ||
        length > size - sqlite3_int64(tail.size()) || length > std::uint32_t(s_base->mxPathname))
        return {};
    std::string name(length, '\0');
    if (io.xRead(journal, name.data(), int(length), size - sqlite3_int64(tail.size()) - length) != SQLITE_OK)
        return {};
    for (const char c : name)
        sum -= std::uint32_t(int(c)); // as SQLite sums it, in the machine's char
    if (sum != 0)
        return {};
    name.resize(std::strlen(name.c_str()));
    return name;
}

// Puts the layer's header before the system's file, holding the names among the names while it is open;
// where that fails, nothing is held and the file has no header.
void Wrap(sqlite3_file *file, const TMethods &methods, TNames *names, const std::vector<std::string> &held)
{
    const int version = std::clamp(Inner(file)->pMethods->iVersion, 1, 3);
    std::vector<TNames::iterator> holding;
    holding.reserve(held.size());
    const std::lock_guard lock(s_namesMutex);
    try {
        for (const std::string &name : held)
            holding.push_back(names->insert(name));
    } catch (...) {
        for (const TNames::iterator &name : holding)
            names->erase(name);
        throw;
    }
    // The header lives in SQLite's memory: Close destroys it.
    new (file) TNamedFile{{&methods[std::size_t(version - 1)]}, names, std::move(holding)};
}

// Opens the system's file behind the layer's header.
int OpenInner(const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    sqlite3_file *const inner = Inner(file);
    inner->pMethods = nullptr;
    const int code = s_base->xOpen(s_base, name, inner, flags, outFlags);
    if (code == SQLITE_OK && inner->pMethods)
        return SQLITE_OK;
    if (inner->pMethods)
        inner->pMethods->xClose(inner);
    return code == SQLITE_OK ? SQLITE_CANTOPEN : code;
}

// Opens the system's file behind the layer's header, which holds the names the look at the open file finds
// (it finds none where the file is refused). The system's file is closed again unless it is wrapped.
template<typename TLook>
int OpenWrapped(const char *name, sqlite3_file *file, int flags, int *outFlags, const TMethods &methods,
                TNames *names, const TLook &look)
{
    const int code = OpenInner(name, file, flags, outFlags);
    if (code != SQLITE_OK)
        return code;
    sqlite3_file *const inner = Inner(file);
    try {
        if (const std::optional<std::vector<std::string>> held = look(inner)) {
            Wrap(file, methods, names, *held);
            return SQLITE_OK;
        }
    } catch (...) {
        inner->pMethods->xClose(inner);
        throw;
    }
    inner->pMethods->xClose(inner);
    return SQLITE_CANTOPEN;
}

// A file of the system's opened read-only for the layer's own look, closed with the object.
class TLookedAtFile
{
public:
    explicit TLookedAtFile(const char *name)
        : m_memory((std::size_t(s_base->szOsFile) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t))
    {
        int flags = 0;
        if (s_base->xOpen(s_base, name, File(), SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL, &flags) !=
                SQLITE_OK &&
            File()->pMethods)
            File()->pMethods->xClose(File());
    }
    ~TLookedAtFile()
    {
        if (IsOpen())
            File()->pMethods->xClose(File());
    }
    TLookedAtFile(const TLookedAtFile &) = delete;
    TLookedAtFile &operator=(const TLookedAtFile &) = delete;

    bool IsOpen() { return File()->pMethods != nullptr; }
    sqlite3_file *File() { return reinterpret_cast<sqlite3_file *>(m_memory.data()); }

private:
    std::vector<std::max_align_t> m_memory;
};

// The names a super-journal lists, each ended by a NUL as SQLite writes them (an empty one is none); none
// when it cannot be read or is longer than SQLite writes one, which is not read, however it grows.
std::optional<std::vector<std::string>> JournalsListed(sqlite3_file *super)
{
    sqlite3_int64 size = 0;
    if (super->pMethods->xFileSize(super, &size) != SQLITE_OK || size < 0 ||
        size > FileLayer::LongestSuperJournal())
        return std::nullopt;
    std::string list(std::size_t(size), '\0');
    if (size > 0 && super->pMethods->xRead(super, list.data(), int(size), 0) != SQLITE_OK)
        return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find('\0', at), list.size());
        if (end > at)
            names.emplace_back(list, at, end - at);
        at = end + 1;
    }
    return names;
}

// Both name the same file: the same name, or the same file found under either.
bool SameFile(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    struct stat first = {};
    struct stat second = {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// SQLite's own look before it deletes a super-journal: whether a journal it lists is there and names it,
// so that the transaction it belongs to may still have to be rolled back. Yes too when it cannot be read.
bool AJournalPointsBack(const std::string &super)
{
    TLookedAtFile file(super.c_str());
    const auto listed = file.IsOpen() ? JournalsListed(file.File()) : std::nullopt;
    if (!listed)
        return true;
    return std::any_of(listed->cbegin(), listed->cend(), [&super](const std::string &journal) {
        if (!IsJournalName(journal) || !IsFollowedFile(journal.c_str()))
            return false;
        TLookedAtFile listedJournal(journal.c_str());
        if (!listedJournal.IsOpen())
            return true;
        const std::string named = SuperJournalNamed(listedJournal.File());
        return !named.empty() && SameFile(named, super);
    });
}

int OpenFile(bool reader, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    file->pMethods = nullptr;
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
        // A database only the program names: a connection's own, or one it attaches.
        return OpenWrapped(name, file, flags, outFlags, Methods, &s_databases, [name](sqlite3_file *) {
            return std::optional<std::vector<std::string>>({name ? name : ""});
        });
    }
    if (!name || (flags & TemporaryFiles) != 0)
        return s_base->xOpen(s_base, name, file, flags, outFlags);
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) != 0) {
        if ((flags & SQLITE_OPEN_CREATE) != 0) {
            // A transaction of the program's over several databases, named after its main one.
            if (!IsOwnSuperJournal(name))
                return SQLITE_CANTOPEN;
            TNames::iterator made;
            {
                const std::lock_guard lock(s_namesMutex);
                made = s_made.insert(name);
            }
            const int code = s_base->xOpen(s_base, name, file, flags, outFlags);
            if (code != SQLITE_OK) {
                const std::lock_guard lock(s_namesMutex);
                s_made.erase(made);
            }
            return code;
        }
        // A rollback's look at a super-journal and at the journals it lists: read, never written.
        if (!IsFollowed(name) || !IsFollowedFile(name))
            return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXCLUSIVE)) | SQLITE_OPEN_READONLY;
        if (!IsSuperJournalName(name))
            return s_base->xOpen(s_base, name, file, flags, outFlags);
        // What it lists that is no journal is not there while it is open: SQLite would read it as one. One
        // that cannot be read, or grew past what SQLite writes since it was looked at, is refused unread.
        return OpenWrapped(name, file, flags, outFlags, SuperJournalMethods, &s_gone,
                           [](sqlite3_file *super) {
                               std::optional<std::vector<std::string>> gone = JournalsListed(super);
                               if (gone)
                                   std::erase_if(*gone, [](const std::string &journal) {
                                       return IsFollowed(journal) && IsJournalName(journal) &&
                                              IsFollowedFile(journal.c_str());
                                   });
                               return gone;
                           });
    }
    // Only what SQLite keeps beside a database of the program's.
    if (!IsSideFile(name))
        return SQLITE_CANTOPEN;
    const bool hotJournal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && (flags & SQLITE_OPEN_CREATE) == 0;
    if (reader && (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0) {
        flags &= ~(SQLITE_OPEN_CREATE | SQLITE_OPEN_READWRITE);
        flags |= SQLITE_OPEN_READONLY;
    }
    if (!hotJournal)
        // The system's file in place of the layer's: SQLite calls it directly.
        return s_base->xOpen(s_base, name, file, flags, outFlags);
    // A journal left by a write that did not finish, opened to roll it back. The super-journal it names is
    // followed where SQLite could have made it; any other name (another file of the books', the books
    // themselves, a file longer than SQLite writes, anything else) is not there while it is open, so that
    // SQLite takes its transaction as committed and leaves that file.
    return OpenWrapped(name, file, flags, outFlags, Methods, &s_gone, [](sqlite3_file *journal) {
        std::string super = SuperJournalNamed(journal);
        std::optional<std::vector<std::string>> gone(std::in_place);
        if (!super.empty() &&
            !(IsSuperJournalName(super) && IsFollowed(super) && IsFollowedFile(super.c_str())))
            gone->push_back(std::move(super));
        return gone;
    });
}

int Open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    return OpenFile(false, name, file, flags, outFlags);
}

int ReaderOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    return OpenFile(true, name, file, flags, outFlags);
}

int Delete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    if (!name)
        return SQLITE_IOERR_DELETE;
    // Journals of the program's databases; and super-journals, as SQLite deletes them: its own transaction's
    // at the commit, another's only once no journal it lists points back to it.
    if (IsSideFile(name))
        return s_base->xDelete(s_base, name, syncDirectory);
    if (!IsSuperJournalName(name) || !IsFollowed(name))
        return SQLITE_IOERR_DELETE;
    bool made = false;
    {
        const std::lock_guard lock(s_namesMutex);
        const auto found = s_made.find(std::string_view(name));
        if (found != s_made.end()) {
            s_made.erase(found);
            made = true;
        }
    }
    if (!made && (!IsFollowedFile(name) || AJournalPointsBack(name)))
        return SQLITE_IOERR_DELETE;
    return s_base->xDelete(s_base, name, syncDirectory);
}

int Access(sqlite3_vfs *, const char *name, int flags, int *result)
{
    *result = 0;
    if (!name)
        return SQLITE_OK;
    if (IsSideFile(name))
        return s_base->xAccess(s_base, name, flags, result);
    // A super-journal, or a journal one lists, is there only as a regular file. Any other name the books do
    // not own is not there.
    if (!IsFollowed(name) || !IsFollowedFile(name))
        return SQLITE_OK;
    return s_base->xAccess(s_base, name, flags, result);
}

int FullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return s_base->xFullPathname(s_base, name, size, out);
}

// Extensions are never loaded: no library file is opened either.
void *DlOpen(sqlite3_vfs *, const char *)
{
    return nullptr;
}
void DlError(sqlite3_vfs *, int size, char *out)
{
    if (size > 0)
        sqlite3_snprintf(size, out, "%s", "no extension is loaded");
}
void (*DlSym(sqlite3_vfs *, void *, const char *))(void)
{
    return nullptr;
}
void DlClose(sqlite3_vfs *, void *) {}

int Randomness(sqlite3_vfs *, int n, char *out)
{
    return s_base->xRandomness(s_base, n, out);
}
int Sleep(sqlite3_vfs *, int microseconds)
{
    return s_base->xSleep(s_base, microseconds);
}
int CurrentTime(sqlite3_vfs *, double *now)
{
    return s_base->xCurrentTime(s_base, now);
}
int GetLastError(sqlite3_vfs *, int size, char *out)
{
    return s_base->xGetLastError ? s_base->xGetLastError(s_base, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return s_base->xCurrentTimeInt64(s_base, now);
}

sqlite3_vfs MakeLayer(const char *name, decltype(sqlite3_vfs::xOpen) open)
{
    sqlite3_vfs layer = {};
    layer.iVersion = 2;
    layer.szOsFile = int(sizeof(TNamedFile)) + s_base->szOsFile;
    layer.mxPathname = s_base->mxPathname;
    layer.zName = name;
    layer.xOpen = open;
    layer.xDelete = Guarded<&Delete, SQLITE_IOERR_DELETE>;
    layer.xAccess = Guarded<&Access, SQLITE_IOERR_ACCESS>;
    layer.xFullPathname = Guarded<&FullPathname, SQLITE_CANTOPEN>;
    layer.xDlOpen = Guarded<&DlOpen, nullptr, nullptr>;
    layer.xDlError = Guarded<&DlError, 0, 0>;
    layer.xDlSym = Guarded<&DlSym, nullptr, nullptr>;
    layer.xDlClose = Guarded<&DlClose, 0, 0>;
    layer.xRandomness = Guarded<&Randomness, 0, 0>;
    layer.xSleep = Guarded<&Sleep, 0, 0>;
    layer.xCurrentTime = Guarded<&CurrentTime, SQLITE_ERROR>;
    layer.xGetLastError = Guarded<&GetLastError, 0, 0>;
    // Without it in the system's layer, SQLite asks xCurrentTime itself.
    layer.xCurrentTimeInt64 = s_base->iVersion >= 2 && s_base->xCurrentTimeInt64
                                  ? Guarded<&CurrentTimeInt64, SQLITE_ERROR>
                                  : nullptr;
    return layer;
}

} // namespace

namespace FileLayer {

bool Register()
{
    static const bool registered = [] {
        s_base = sqlite3_vfs_find(nullptr);
        if (!s_base || !SystemOpen::InstallForSqlite())
            return false;
        static sqlite3_vfs layer = MakeLayer(Name, Guarded<&Open, SQLITE_CANTOPEN>);
        static sqlite3_vfs reader = MakeLayer(ReaderName, Guarded<&ReaderOpen, SQLITE_CANTOPEN>);
        return sqlite3_vfs_register(&reader, 0) == SQLITE_OK && sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
    }();
    return registered;
}

std::int64_t LongestSuperJournal()
{
    // It lists the journal of each database of one transaction: the main one and those attached, at most
    // 125 in any build of SQLite; each a full path no longer than the system layer's longest, "-journal"
    // and a NUL.
    constexpr std::int64_t MostDatabases = 125 + 1;
    return Register()
               ? MostDatabases * (std::int64_t(s_base->mxPathname) + std::int64_t(JournalSuffix.size()) + 1)
               : 0;
}

bool RemoveLeftSuperJournals(const std::string &database)
{
    const auto name = FileNameOfFullPath(database);
    if (!Register() || !name || name->empty())
        return false;
    const std::size_t slash = database.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : database.substr(0, slash);
    const std::string_view fileName = *name;
    DIR *const listing = ::opendir(folder.c_str());
    if (!listing)
        return false;
    bool removed = true;
    while (const dirent *entry = ::readdir(listing)) {
        const auto suffix = SuffixAfter(entry->d_name, fileName);
        if (!suffix || !IsSuperJournalSuffix(*suffix))
            continue;
        const std::string super = database + std::string(*suffix);
        // Never anything but the file SQLite makes; a super-journal a journal still names is left to
        // SQLite, which deletes it once it rolled that journal back.
        if (!IsFollowedFile(super.c_str()) || AJournalPointsBack(super) || ::unlink(super.c_str()) != 0)
            removed = false;
    }
    ::closedir(listing);
    return removed;
}

bool Covers(sqlite3 *handle)
{
    sqlite3_vfs *vfs = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs)
        return false;
    return std::strcmp(vfs->zName, Name) == 0 || std::strcmp(vfs->zName, ReaderName) == 0;
}

} // namespace FileLayer
