#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

// The program's own file layer under SQLite (a VFS over the system's default). A company folder may come
// from anyone, and SQLite follows names its files hold: a hot rollback journal names a super-journal, which
// SQLite opens, reads whole as a list of journals and deletes. Through this layer a connection opens, reads
// and deletes the files of the databases the program opened or attached (each database, its -journal, -wal
// and -shm) and SQLite's temporary files; and it follows a super-journal as SQLite does, wherever it lies,
// where it is one SQLite could have made (a regular file named after a database, "-mj", six hex digits, "9"
// and two hex digits, no longer than SQLite writes one): it is read, the journals it lists are read where
// they are regular files named "...-journal", and it is deleted only where SQLite's own look finds no
// journal still naming it. Anything else is not there for SQLite, nor for the layer's own look: a journal
// naming it is handled as one whose super-journal is gone (its transaction was committed), so the books are
// read as they stand and the named file is left alone, neither opened nor read. A super-journal that grows
// past that size once looked at is still never read (SQLite is refused its size). No exception of the
// layer's crosses SQLite: each of its entries answers with SQLite's code (SQLITE_NOMEM where memory ran
// out).
namespace FileLayer {

// The layer every connection opens through by default; the reader's is the same layer, except that a
// journal or -wal file is opened read-only and never made (a read-only connection beside another user's
// books).
inline constexpr char Name[] = "quillbrook";
inline constexpr char ReaderName[] = "quillbrook-reader";

// Registers both layers, the first as SQLite's default; once. False when SQLite refused.
bool Register();

// The longest super-journal SQLite writes, in bytes; a longer file of a super-journal's name is none.
std::int64_t LongestSuperJournal();

// Removes the super-journals left beside the database (its full path) by a transaction over several
// databases that did not finish, each only where no journal it lists still names it: that journal's
// database is then still to be rolled back, and SQLite deletes the super-journal when it does. False when
// one stays, or a file of that name that is none (a FIFO, a folder, one longer than SQLite writes), which
// is left as it is.
bool RemoveLeftSuperJournals(const std::string &database);

// Whether the connection's main database goes through the layer (either of its names).
bool Covers(sqlite3 *handle);

} // namespace FileLayer
