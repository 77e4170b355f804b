#include "data/FileLayer.h"

#include "data/SystemOpen.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

sqlite3_vfs *s_base = nullptr;

// The full names of the databases open through the layer, once for each open file; and the names a hot
// journal open for its rollback names as its super-journal where SQLite never puts one, which are not
// there for SQLite while that journal is open.
std::mutex s_namesMutex;
using TNames = std::multiset<std::string, std::less<>>;
TNames s_databases;
TNames s_gone;

// A super-journal SQLite names after the database of a transaction over several: "-mj", six hex digits,
// "9" and two hex digits.
bool IsSuperJournalSuffix(std::string_view suffix)
{
    constexpr std::string_view Mark = "-mj";
    if (suffix.size() != Mark.size() + 9 || suffix.substr(0, Mark.size()) != Mark)
        return false;
    const std::string_view digits = suffix.substr(Mark.size());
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

// Whether the name is a file SQLite keeps beside a database open through the layer. Never the database
// itself: a journal naming it as its super-journal would have SQLite read it as a list and delete it.
bool IsSideFile(const char *name)
{
    if (!name)
        return false;
    const std::string_view file(name);
    const std::lock_guard lock(s_namesMutex);
    if (s_gone.find(file) != s_gone.end())
        return false;
    return std::any_of(s_databases.cbegin(), s_databases.cend(), [file](const std::string &database) {
        const auto suffix = SuffixAfter(file, database);
        return suffix && (*suffix == "-journal" || *suffix == "-wal" || *suffix == "-shm" ||
                          IsSuperJournalSuffix(*suffix));
    });
}

constexpr int TemporaryFiles =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

// A file of the layer that holds a name while it is open (a database, or a hot journal's super-journal
// that is not there): the system's file behind a header.
struct TNamedFile
{
    sqlite3_file Base;
    TNames *Names;
    TNames::iterator Name;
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
        if (named->Names)
            named->Names->erase(named->Name);
    }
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

// Puts the layer's header before the system's file, holding the name among the names while it is open
// (none: no name held).
void Wrap(sqlite3_file *file, TNames *names, const std::string &name)
{
    const int version = std::clamp(Inner(file)->pMethods->iVersion, 1, 3);
    const std::lock_guard lock(s_namesMutex);
    // The header is plain memory of SQLite's; the iterator needs no destruction.
    new (file) TNamedFile{
        {&Methods[std::size_t(version - 1)]}, names, names ? names->insert(name) : TNames::iterator()};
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

int OpenFile(bool reader, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    file->pMethods = nullptr;
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
        // A database only the program names: a connection's own, or one it attaches.
        const int code = OpenInner(name, file, flags, outFlags);
        if (code == SQLITE_OK)
            Wrap(file, &s_databases, name ? name : "");
        return code;
    }
    // Only what SQLite makes for itself or keeps beside a database of the program's.
    if (name && (flags & TemporaryFiles) == 0 && !IsSideFile(name))
        return SQLITE_CANTOPEN;
    const bool hotJournal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && (flags & SQLITE_OPEN_CREATE) == 0;
    if (reader && (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0) {
        flags &= ~(SQLITE_OPEN_CREATE | SQLITE_OPEN_READWRITE);
        flags |= SQLITE_OPEN_READONLY;
    }
    if (!hotJournal)
        // The system's file in place of the layer's: SQLite calls it directly.
        return s_base->xOpen(s_base, name, file, flags, outFlags);
    // A journal left by a write that did not finish, opened to roll it back: a super-journal it names that
    // SQLite would not have put there (another file of the books', the books themselves, anything else) is
    // not there while it is open, so that SQLite takes its transaction as committed and leaves that file.
    const int code = OpenInner(name, file, flags, outFlags);
    if (code != SQLITE_OK)
        return code;
    const std::string super = SuperJournalNamed(Inner(file));
    const std::string_view journal(name);
    constexpr std::string_view JournalSuffix = "-journal";
    const bool besideItsDatabase =
        journal.size() > JournalSuffix.size() &&
        journal.substr(journal.size() - JournalSuffix.size()) == JournalSuffix && [&] {
            const auto suffix = SuffixAfter(super, journal.substr(0, journal.size() - JournalSuffix.size()));
            return suffix && IsSuperJournalSuffix(*suffix);
        }();
    if (super.empty() || besideItsDatabase)
        Wrap(file, nullptr, {});
    else
        Wrap(file, &s_gone, super);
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
    // Journals and super-journals of the program's databases only; SQLite deletes nothing else.
    if (!IsSideFile(name))
        return SQLITE_IOERR_DELETE;
    return s_base->xDelete(s_base, name, syncDirectory);
}

int Access(sqlite3_vfs *, const char *name, int flags, int *result)
{
    // A name the books do not own is not there: a super-journal a journal names elsewhere is taken as gone.
    if (!IsSideFile(name)) {
        *result = 0;
        return SQLITE_OK;
    }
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

bool Covers(sqlite3 *handle)
{
    sqlite3_vfs *vfs = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs)
        return false;
    return std::strcmp(vfs->zName, Name) == 0 || std::strcmp(vfs->zName, ReaderName) == 0;
}

} // namespace FileLayer
