#pragma once

#include <QString>

#include <cstdint>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_NOTADB (any extended code of them): the file failed, whatever the
// statement.
bool IsFileFailure(int sqliteCode);

// One statement stepped through the SQLite handle of the shared connection, for reads that go through
// many rows: the values come as SQLite keeps them, without a QVariant or UTF-16 copy of every cell.
// Errors throw as the data layer's do (EDatabaseDamaged when the file failed).
class TRawStatement
{
public:
    enum TType {
        IntegerType = 1,
        FloatType = 2,
        TextType = 3,
        BlobType = 4,
        NullType = 5
    }; // as SQLite stores

    explicit TRawStatement(const QString &sql);
    ~TRawStatement();
    TRawStatement(const TRawStatement &) = delete;
    TRawStatement &operator=(const TRawStatement &) = delete;

    // The handle of the shared connection; throws when it is not open.
    static sqlite3 *Connection();

    int ColumnCount() const { return m_columns; }
    // As Qt's driver names a column: without double quotes.
    QString ColumnName(int column) const;
    // The declared type of a table column; empty for a computed one.
    QString DeclaredType(int column) const;

    // The next row; false after the last.
    bool Next();
    TType Type(int column) const;
    std::int64_t Integer(int column) const;
    double Float(int column) const;
    // The text in UTF-8, valid until the next step; bytes gets its length.
    const char *Utf8(int column, int &bytes) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
};

// Writes the pages the shared connection's open transaction changed out of its page cache, into the
// journal, and keeps the transaction open: the whole cache can then hold the pages read next, where a full
// cache would otherwise give up the pages just read and write out one changed page for each page read.
// Only in WAL mode: otherwise the pages would go into the file itself, which locks every other reader out
// of it until the commit. The mode is asked once, when made: it cannot change within a transaction.
class TPageCacheFlush
{
public:
    TPageCacheFlush();
    void Flush() const;

private:
    bool m_wal = false;
};

class QSqlDatabase;
class TSQLStatement;

// Runs a statement that gives no rows on the shared connection, kept prepared there under its parameter
// text (TSQLStatement::ParameterText) with its values bound, and returns the connection's last inserted key.
// SQLite compiles a kept statement again itself when the schema changed. Errors throw as the data layer's do
// (EDatabaseDamaged when the file failed).
qint64 ExecPrepared(const TSQLStatement &st);
// Finalizes the kept statements: before the connection closes, and when the schema changed.
void DropPreparedStatements();

// The SQL function figurecount(x) the shared connection has for its reports' reads: the count of 1/10000
// FigureCountSql gives for every value, NULL for NULL, in one call. Only statements run directly may call it
// (never a trigger or view), so that the schema stays plain SQL every tool can run.
inline constexpr char FigureCountFunction[] = "figurecount";
void RegisterFigureCount(sqlite3 *db);

// The SQLite handle of an open connection; null when it is not open.
sqlite3 *SqliteHandle(const QSqlDatabase &db);

// Calls back every Steps virtual machine steps of the statements a connection runs while it lives, so
// that a job's bar can move and its window be drawn through one long statement. Any number may listen at
// once; one made without a connection hears every connection of the program (each is watched from its
// open, WatchStatements). The callback runs inside the statement: it must not use a connection, nor let
// the event loop run what could (a timer's or a queued call's work). Drawing a window is what it may do.
// Lets TStatementTicks hear the statements of the open connection.
void WatchStatements(const QSqlDatabase &db);

class TStatementTicks
{
public:
    static constexpr int Steps = 100000;

    TStatementTicks(const QSqlDatabase &db, std::function<void()> tick);
    explicit TStatementTicks(std::function<void()> tick);
    ~TStatementTicks();
    TStatementTicks(const TStatementTicks &) = delete;
    TStatementTicks &operator=(const TStatementTicks &) = delete;

    // True while the ticks are told: a statement is under way, and the event loop must not run.
    static bool Ticking();

private:
    friend void WatchStatements(const QSqlDatabase &db);
    static int Tick(void *connection);

    sqlite3 *m_db = nullptr; // null: every connection
    std::function<void()> m_tick;
};
