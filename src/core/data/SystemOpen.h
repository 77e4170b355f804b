#pragma once

#include <QString>

class QFile;

// Opening the books' files never waits. Whoever can write a company folder can put a FIFO, a device or a
// socket where the books or a file SQLite keeps beside them belong, and an open of it would wait for ever
// (a FIFO for its writer). Every open SQLite's unix layer makes is non-blocking, and what is neither a
// regular file nor a folder is refused there; the program's own opens of those files do the same.
namespace SystemOpen {

// Puts the non-blocking open under SQLite's unix layer, for every connection from then on; once. False
// when SQLite refused.
bool InstallForSqlite();

// Opens the file for reading without ever waiting; false, the file closed, for what is not a regular file.
bool OpenForReading(QFile &file, const QString &path);
// The same for the file name directly in the folder behind the descriptor, never through a link there.
bool OpenForReadingIn(QFile &file, int folder, const QString &name);

// The first of the books and the files SQLite keeps beside them (-journal, -wal, -shm) that is there but
// is not a regular file; empty when there is none.
QString IrregularDatabaseFile(const QString &databaseFile);

// The refusal naming that file: nothing was opened, the books are unchanged.
QString IrregularFileMessage(const QString &file);

// Throws EDatabaseError with that refusal when the books or a file beside them is not a regular file.
void RefuseIrregularDatabaseFiles(const QString &databaseFile);

} // namespace SystemOpen
