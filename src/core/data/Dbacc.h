#pragma once

#include "base/Currency.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

// A failure of the database layer, carrying the Korean message the user is shown and, when SQLite refused,
// its primary result code (SQLITE_BUSY, SQLITE_FULL, ...; 0 otherwise).
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message, int sqliteCode = 0);
    QString Message() const { return m_message; }
    int SqliteCode() const { return m_sqliteCode; }

private:
    QString m_message;
    int m_sqliteCode = 0;
};

// The file itself failed (a damaged page, a failing disk, no database at all), not the statement.
class EDatabaseDamaged : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// SQLite's primary result code of a failed statement; 0 when the failure did not come from SQLite.
int SqliteCode(const QSqlError &error);
// What a failing statement belonged to. A save's failure of the file, the disk or the lock says that nothing
// was saved; a read's leaves those words out: a user told that nothing was saved looks for a save that was
// never asked for.
// An open of the books: nothing was typed, and what failed left the file as it was.
enum class TDatabaseWork { Save, Read, Open };
// The work a failing statement belongs to: the open of the books within a TOpeningScope, a read within a
// TReadingScope, or a reading statement (statementReads) outside any save; a save otherwise.
TDatabaseWork FailingWork(bool statementReads);
// The one place a database failure is put into words for the user. Every failure says first in Korean what
// happened and what became of the books (a save: nothing was saved; an open: the file was not changed; a
// read: nothing was read): of the file, the disk or the lock (busy, locked, full, read-only, I/O error,
// damaged, cannot open), a value a trigger or constraint refused, what the file's own triggers, views,
// indexes or generated columns call or name (a function the program lacks or its guard refused, a column
// the books lack), a statement at fault. SQLite's text, which may be the file's own words, follows only
// after "자세한 내용:", and is left out where it adds nothing (a table of the company's missing, named).
QString DatabaseErrorMessage(int sqliteCode, const QString &sqliteText,
                             TDatabaseWork work = FailingWork(false));
// The message of a statement that failed while its rows were stepped through: DatabaseErrorMessage, a
// failure of no more telling kind said to have come while the rows were read (a statement that writes as it
// steps is no read: its failure is DatabaseErrorMessage's).
QString SteppingErrorMessage(int sqliteCode, const QString &sqliteText, bool statementReads);
// The message of a failed statement: DatabaseErrorMessage of the driver's text (Qt's when the driver gave
// none).
QString SqlErrorText(const QSqlError &error, TDatabaseWork work = FailingWork(false));

// What a save on a company opened read-only is told.
extern const QString ReadOnlyMessage;

// How a company's books are journalled. WAL needs memory shared by every connection on one machine,
// which a network or user-space (FUSE) file system cannot give to connections on two machines: books
// there keep the rollback journal with normal locking.
enum class TJournalMode { Wal, Delete };
// Whether files of a file system of this type (statfs f_type) may be shared between machines or served
// by a user-space driver.
bool IsNetworkFileSystem(qint64 fileSystemType);
// The journal mode for books in the folder; the rollback journal when the file system cannot be asked.
TJournalMode JournalModeFor(const QString &folder);
// Sets the open connection's journal mode. Leaving WAL needs the file to itself: while another
// connection has it open, this throws EDatabaseError saying so, and the file stays as it was.
void ApplyJournalMode(QSqlDatabase &db, TJournalMode mode);
// Whether the database file can only be read here: the file or its folder not writable (by permission
// or mode bits, or a read-only mount).
bool IsReadOnlyDatabaseFile(const QString &databaseFile);

// What decides how a company file is opened.
struct TDatabaseFileFacts
{
    bool ReadOnlyMount = false;   // its file system is mounted read-only
    bool FileWriteBits = true;    // the file has a write bit for anyone
    bool FolderWriteBits = true;  // so has its folder
    bool UserWritesFile = true;   // this user may write the file
    bool UserWritesFolder = true; // and make files beside it (the journals)
    bool Wal = false;             // the file is kept in WAL mode
    bool WalFile = false;         // its -wal file is there
    bool ShmFile = false;         // its -shm file is there
};
TDatabaseFileFacts ReadDatabaseFileFacts(const QString &databaseFile);

enum class TDatabaseOpenMode {
    ReadWrite,
    // Read-only under the locks of whoever writes it; nothing is made beside the file.
    ReadOnly,
    // Read-only as it stands, without locks or side files: only where nobody can write it.
    AsItStands,
    // Not opened: read-only, kept in WAL by another user who may write it but does not have it open, so
    // that its -wal and -shm files are missing. Made by this user they would stop that user's saves.
    Refused,
};
TDatabaseOpenMode DatabaseOpenMode(const TDatabaseFileFacts &facts);
// What a company refused so is told.
extern const QString UnsharedReadOnlyMessage;

// The open company's data folder (holding default.mdb).
extern QString DataFolder;

// The shared connection of the open company.
inline constexpr char DbConnectionName[] = "Quillbrook";
QSqlDatabase DbConnection();
// Opens (replacing any open one) the shared connection on the database file, in the journal mode of its
// folder's file system, with full sync and a busy timeout; read-only when the file can only be read
// (DatabaseOpenMode). Throws EDatabaseError when the file cannot be opened as a database. The
// check, when given, sees the open database before the connection writes anything to the file; what it
// throws leaves the file as it was and no connection open.
void OpenDbConnection(const QString &databaseFile, const std::function<void(QSqlDatabase &)> &check = {});
void CloseDbConnection();
// True while the shared connection was opened read-only.
bool DbReadOnly();
// How long a save waits for another connection's save before it gives up, in seconds.
int BusyTimeoutSeconds();
// Set once a write the open of the books makes (the rows they lack) found another copy's save outlasting
// the wait: the rest of that open neither waits nor asks again. Cleared when a connection opens or closes.
void DeferOpenWrites();
bool OpenWritesDeferred();
// Sets the connection options every company database is used with; also for private connections.
void ConfigureConnection(QSqlDatabase &db);
// A company file may come from anyone (a backup, a shared folder): every connection is guarded right after
// it opens, before any statement runs what the file holds. It must have opened through the program's file
// layer (FileLayer), which touches no file but the books' own. Extension loading is off, the defensive mode
// on (no writable_schema, no writes to shadow tables), the schema is not trusted (its triggers, views and
// constraints call only innocuous functions) and the connection has no virtual table module, so that a
// virtual table in a file runs no code. The functions of those modules are replaced first by ones that fail
// with GuardRefusedCallText: some keep the module's data, which the drop frees (fts3's tokenizer table).
// SQLite's limits are lowered to what the program itself needs (ConnectionLimits), so that a file's
// triggers, views and constraints cannot make it build values or programs of a gigabyte.
// Throws EDatabaseError when SQLite refuses one of them; the caller then closes the connection.
void GuardConnection(const QSqlDatabase &db);
// One of SQLite's limits (SQLITE_LIMIT_...) as every connection of the program has it.
struct TConnectionLimit
{
    int Id = 0;
    int Value = 0;
};
const std::vector<TConnectionLimit> &ConnectionLimits();
// What a call of a function the guard took away fails with (SQLite's text of the failure).
QString GuardRefusedCallText(const QString &function);

// A file that opens as a database but is refused as a company (another program's, a newer program's, one
// holding what this program never makes): told as it is. Nothing was written.
class ECompanyRefused : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};
// The tables of a schema of the connection ("main" or an attached one) as SQLite reads the schema,
// whatever the text stored for them says: the ordinary ones and the virtual ones apart. Throws EDatabaseError
// (in the words of an open) when the schema cannot be read.
struct TSchemaTables
{
    QStringList Tables;
    QStringList VirtualTables;
};
TSchemaTables SchemaTables(const QSqlDatabase &db, const QString &schema, const QString &file);
// Refuses books whose schema holds a virtual table: the template has none, and such a table is another
// program's. Throws ECompanyRefused naming the file and the tables; reads the schema only.
void RefuseVirtualTables(const TSchemaTables &tables, const QString &file);
void RefuseVirtualTables(const QSqlDatabase &db, const QString &schema, const QString &file);

// SQL text with tokens written between colons (":pkid:"). Each Set call replaces every occurrence of its
// token in the text written with AddLine, in one pass: values already set are never scanned again, so a
// memo holding ":busipartid:" is stored as typed.
class TSQLStatement
{
public:
    const QChar Separator = QLatin1Char(';');
    const QChar QuoteChar = QLatin1Char('\'');
    const QChar DateQuoteChar = QLatin1Char('#');

    // A value set, as the literal GetText writes for it reads in SQL.
    using TValue = std::variant<qint64, double, QString>;

    void AddLine(const QString &text);
    QString GetText() const;
    // The text with each value set as a numbered parameter (?1, ?2, ...), the same for every value, and the
    // values in that order.
    QString ParameterText() const;
    std::vector<TValue> Values() const;

    void SetString(const QString &token, const QString &value);
    void SetInt64(const QString &token, qint64 value);
    // Callers pass values from 0 to 2147483647; the 32 bits are read unsigned.
    void SetInteger(const QString &token, qint32 value);
    // Shortest general form, at most 15 significant digits, a point as the separator.
    void SetFloat(const QString &token, double value);
    // Exact: a currency value goes in with all four decimals it has.
    void SetFloat(const QString &token, Currency value);

    static QString QuotedString(const QString &value);
    static QString FloatText(double value);

private:
    struct Segment
    {
        QString text;
        bool isValue = false;
        TValue value;
    };
    void Replace(const QString &token, const QString &sqlText, const TValue &value);

    std::vector<Segment> m_segments;
};

// The statement with its token ":id:" set to the integer: the common case of a statement about one row.
QString SqlWithId(const QString &sql, qint64 id);
TSQLStatement StatementWithId(const QString &sql, qint64 id);

// Runs a statement. Outside a transaction a failure is shown to the user and the caller goes on; inside
// a TTransaction it throws, so the whole operation rolls back.
void ExecQuery(const QString &sql);
// Runs an insert and returns the key it made; throws EDatabaseError when the insert failed, so a key is
// never taken from another statement.
qint64 ExecInsert(const QString &sql);
// The same for the writes of a save: inside a transaction the statement is kept prepared on the shared
// connection with its values as parameters (ExecPrepared), so that SQLite compiles it, and the kept
// totals' triggers with it, once per connection instead of once per save.
void ExecQuery(const TSQLStatement &st);
qint64 ExecInsert(const TSQLStatement &st);
// Runs a query and returns it positioned before the first row; throws EDatabaseError on failure.
std::unique_ptr<QSqlQuery> OpenDataSet(const QString &sql, int commandType = 1);
// Steps to the next row: true on a row, false at the end. Every read goes through here, because next()
// alone answers false also when the database stopped on an error (a damaged page, a failing disk), and
// half the rows must never pass for all of them: that throws EDatabaseError.
bool NextRow(QSqlQuery &query);

int QueryInteger(const QString &sql, int commandType = 1);
Currency QueryCurrency(const QString &sql, int commandType = 1);
QString QueryString(const QString &sql, int commandType = 1);
// The default when the statement gives no value or fails (a table or column an old database lacks); a
// damaged or unreadable file still throws EDatabaseDamaged, since a default would pass for a value read.
int QueryIntegerDef(const QString &sql, int defaultValue);
Currency QueryCurrencyDef(const QString &sql, Currency defaultValue);
QString QueryStringDef(const QString &sql, const QString &defaultValue);

// One all-or-nothing operation on the shared connection. Construct it, run the statements, Commit().
// Leaving the scope without Commit() (an exception) rolls everything back. Scopes nest: only the
// outermost one talks to the database, and an inner scope that failed makes the outer Commit() throw.
// The outermost one begins as the writer (BEGIN IMMEDIATE), so that a save that reads before it writes
// waits the busy timeout for another window's or computer's save instead of failing at its first write;
// on a read-only company it throws ReadOnlyMessage before anything runs. Work that can wait for a later
// turn (the background costing) begins with NoWait: while another connection holds the write lock it
// throws at once (EDatabaseError with SQLITE_BUSY) instead of holding the window up for the busy timeout.
class TTransaction
{
public:
    enum TWait { BusyTimeout, NoWait };

    explicit TTransaction(TWait wait = BusyTimeout);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    void Commit();
    static bool Active();

private:
    bool m_done = false;
    bool m_outermost = false;
};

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

// The open of the books, their upgrade among it: nothing was typed, and a failure leaves the file as it
// was, which is what it says. Scopes nest.
class TOpeningScope
{
public:
    TOpeningScope();
    ~TOpeningScope();
    TOpeningScope(const TOpeningScope &) = delete;
    TOpeningScope &operator=(const TOpeningScope &) = delete;
};

// One state of the books for a reader: the statements within it see the company as it stood at its first
// read, whatever another connection commits meanwhile. It never takes the write lock, so it neither waits
// for a save elsewhere nor needs a writable file; it may write temporary tables alone. Within a TTransaction
// it adds nothing, and no TTransaction may begin within it. Scopes nest.
class TReadTransaction
{
public:
    TReadTransaction();
    ~TReadTransaction();
    TReadTransaction(const TReadTransaction &) = delete;
    TReadTransaction &operator=(const TReadTransaction &) = delete;

    static bool Active();

private:
    bool m_outermost = false;
};
