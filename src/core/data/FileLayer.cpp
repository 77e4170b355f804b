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

// A regular file, not a link to one: looked at without opening it, which could wait on a FIFO or a device.
bool IsRegularFile(const char *name)
{
    struct stat info = {};
    return ::lstat(name, &info) == 0 && S_ISREG(info.st_mode);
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
// (a version 1 file has no shared memory, and so no WAL).
constexpr sqlite3_io_methods MethodsOfVersion(int version)
{
    sqlite3_io_methods methods = {};
    methods.iVersion = version;
    methods.xClose = &Close;
    methods.xRead = &Read;
    methods.xWrite = &Write;
    methods.xTruncate = &Truncate;
    methods.xSync = &Sync;
    methods.xFileSize = &FileSize;
    methods.xLock = &Lock;
    methods.xUnlock = &Unlock;
    methods.xCheckReservedLock = &CheckReservedLock;
    methods.xFileControl = &FileControl;
    methods.xSectorSize = &SectorSize;
    methods.xDeviceCharacteristics = &DeviceCharacteristics;
    if (version >= 2) {
        methods.xShmMap = &ShmMap;
        methods.xShmLock = &ShmLock;
        methods.xShmBarrier = &ShmBarrier;
        methods.xShmUnmap = &ShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = &Fetch;
        methods.xUnfetch = &Unfetch;
    }
    return methods;
}
constexpr std::array<sqlite3_io_methods, 3> Methods = {MethodsOfVersion(1), MethodsOfVersion(2),
                                                       MethodsOfVersion(3)};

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

// Puts the layer's header before the system's file, holding the names among the names while it is open.
void Wrap(sqlite3_file *file, TNames *names, const std::vector<std::string> &held)
{
    const int version = std::clamp(Inner(file)->pMethods->iVersion, 1, 3);
    const std::lock_guard lock(s_namesMutex);
    // The header lives in SQLite's memory: Close destroys it.
    auto *const named = new (file) TNamedFile{{&Methods[std::size_t(version - 1)]}, names, {}};
    named->Held.reserve(held.size());
    for (const std::string &name : held)
        named->Held.push_back(names->insert(name));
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

// The names a super-journal lists, each ended by a NUL as SQLite writes them; none when it cannot be read.
std::optional<std::vector<std::string>> JournalsListed(sqlite3_file *super)
{
    sqlite3_int64 size = 0;
    if (super->pMethods->xFileSize(super, &size) != SQLITE_OK || size < 0 || size >= INT32_MAX)
        return std::nullopt;
    std::string list(std::size_t(size), '\0');
    if (size > 0 && super->pMethods->xRead(super, list.data(), int(size), 0) != SQLITE_OK)
        return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find('\0', at), list.size());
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
        if (!IsJournalName(journal) || !IsRegularFile(journal.c_str()))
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
        const int code = OpenInner(name, file, flags, outFlags);
        if (code == SQLITE_OK)
            Wrap(file, &s_databases, {name ? name : ""});
        return code;
    }
    if (!name || (flags & TemporaryFiles) != 0)
        return s_base->xOpen(s_base, name, file, flags, outFlags);
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) != 0) {
        if ((flags & SQLITE_OPEN_CREATE) != 0) {
            // A transaction of the program's over several databases, named after its main one.
            if (!IsOwnSuperJournal(name))
                return SQLITE_CANTOPEN;
            const int code = s_base->xOpen(s_base, name, file, flags, outFlags);
            if (code == SQLITE_OK) {
                const std::lock_guard lock(s_namesMutex);
                s_made.insert(name);
            }
            return code;
        }
        // A rollback's look at a super-journal and at the journals it lists: read, never written.
        if (!IsFollowed(name) || !IsRegularFile(name))
            return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXCLUSIVE)) | SQLITE_OPEN_READONLY;
        if (!IsSuperJournalName(name))
            return s_base->xOpen(s_base, name, file, flags, outFlags);
        // What it lists that is no journal is not there while it is open: SQLite would read it as one.
        const int code = OpenInner(name, file, flags, outFlags);
        if (code != SQLITE_OK)
            return code;
        std::vector<std::string> gone;
        if (const auto listed = JournalsListed(Inner(file))) {
            for (const std::string &journal : *listed) {
                if (!journal.empty() &&
                    !(IsFollowed(journal) && IsJournalName(journal) && IsRegularFile(journal.c_str())))
                    gone.push_back(journal);
            }
        }
        Wrap(file, &s_gone, gone);
        return SQLITE_OK;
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
    // followed where SQLite would have made it; any other name (another file of the books', the books
    // themselves, anything else) is not there while it is open, so that SQLite takes its transaction as
    // committed and leaves that file.
    const int code = OpenInner(name, file, flags, outFlags);
    if (code != SQLITE_OK)
        return code;
    const std::string super = SuperJournalNamed(Inner(file));
    if (super.empty() || (IsSuperJournalName(super) && IsFollowed(super)))
        Wrap(file, &s_gone, {});
    else
        Wrap(file, &s_gone, {super});
    return SQLITE_OK;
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
    if (!made && (!IsRegularFile(name) || AJournalPointsBack(name)))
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
    if (!IsFollowed(name) || !IsRegularFile(name))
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
    layer.xDelete = &Delete;
    layer.xAccess = &Access;
    layer.xFullPathname = &FullPathname;
    layer.xDlOpen = &DlOpen;
    layer.xDlError = &DlError;
    layer.xDlSym = &DlSym;
    layer.xDlClose = &DlClose;
    layer.xRandomness = &Randomness;
    layer.xSleep = &Sleep;
    layer.xCurrentTime = &CurrentTime;
    layer.xGetLastError = &GetLastError;
    // Without it in the system's layer, SQLite asks xCurrentTime itself.
    layer.xCurrentTimeInt64 =
        s_base->iVersion >= 2 && s_base->xCurrentTimeInt64 ? &CurrentTimeInt64 : nullptr;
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
        static sqlite3_vfs layer = MakeLayer(Name, &Open);
        static sqlite3_vfs reader = MakeLayer(ReaderName, &ReaderOpen);
        return sqlite3_vfs_register(&reader, 0) == SQLITE_OK && sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
    }();
    return registered;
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
        if (!IsRegularFile(super.c_str()) || AJournalPointsBack(super) || ::unlink(super.c_str()) != 0)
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
