#pragma once

struct sqlite3;

// The program's own file layer under SQLite (a VFS over the system's default). A company folder may come
// from anyone, and SQLite follows names its files hold: a hot rollback journal names a super-journal, which
// SQLite opens, reads as a list of journals and deletes. Through this layer a connection opens, reads and
// deletes only the files of the databases the program opened or attached (each database, its -journal, -wal
// and -shm, and the super-journals SQLite names after it for a transaction over several of them) and
// SQLite's temporary files. Any other name is not there for SQLite: a journal naming one is handled as one
// whose super-journal is gone (its transaction was committed), so the books are read as they stand and the
// named file is left alone.
namespace FileLayer {

// The layer every connection opens through by default; the reader's is the same layer, except that a
// journal or -wal file is opened read-only and never made (a read-only connection beside another user's
// books).
inline constexpr char Name[] = "quillbrook";
inline constexpr char ReaderName[] = "quillbrook-reader";

// Registers both layers, the first as SQLite's default; once. False when SQLite refused.
bool Register();

// Whether the connection's main database goes through the layer (either of its names).
bool Covers(sqlite3 *handle);

} // namespace FileLayer
