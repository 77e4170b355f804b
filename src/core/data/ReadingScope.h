#pragma once

#include <QString>

class QSqlError;

// What a failing statement belonged to. A save's failure of the file, the disk or the lock says that nothing
// was saved (DatabaseErrorMessage); a read's leaves those words out: a user told that nothing was saved
// looks for a save that was never asked for.
enum class TDatabaseWork { Save, Read };

// DatabaseErrorMessage and SqlErrorText for the work given. Without it they tell a read's failure within a
// TReadingScope and a save's elsewhere.
QString DatabaseErrorMessage(int sqliteCode, const QString &sqliteText, TDatabaseWork work);
QString SqlErrorText(const QSqlError &error, TDatabaseWork work);

// The work a failing statement belongs to: a read within a TReadingScope, or a reading statement
// (statementReads) outside any save; a save otherwise.
TDatabaseWork FailingWork(bool statementReads);

// A read the user asked for (a window's figures, a report) together with the repair of the kept totals it
// may run: a failure met within it is told as a read's. Scopes nest.
class TReadingScope
{
public:
    TReadingScope();
    ~TReadingScope();
    TReadingScope(const TReadingScope &) = delete;
    TReadingScope &operator=(const TReadingScope &) = delete;
};
