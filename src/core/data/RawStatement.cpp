/*
 * Wraps the SQLite C interface of the shared Qt connection. ExecPrepared runs writes through a
 * cache of persistent prepared statements keyed by parameter text and tied to one connection, so
 * DropPreparedStatements must run before that connection closes. TRawStatement steps one statement
 * over raw row values, and TPageCacheFlush pushes dirty pages out only in WAL mode. The file also
 * supplies the figurecount SQL function and fans one progress handler per connection out to
 * registered TStatementTicks listeners. All failures go through Throw, which turns file failures
 * into EDatabaseDamaged.
 */
#include "data/RawStatement.h"

#include "data/Dbacc.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <sqlite3.h>

bool IsFileFailure(int sqliteCode)
{
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ (266) & 0xff gives
    // 10, which is SQLITE_IOERR.
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

namespace {

// The exceptions carry only the primary code, so callers never see extended codes.
[[noreturn]] void Throw(int code, const QString &text)
{
    if (IsFileFailure(code))
        throw EDatabaseDamaged(text, code & 0xff);
    throw EDatabaseError(text, code & 0xff);
}

// The statements ExecPrepared keeps, by their parameter text, and the connection they were prepared on. A
// save's writes are a few dozen texts; past this many something builds texts that do not repeat.
constexpr qsizetype MostKept = 256;
// A statement belongs to the connection that prepared it, so a call on any other handle first
// finalizes the whole cache.
sqlite3 *s_keptOn = nullptr;
QHash<QString, sqlite3_stmt *> s_kept;

sqlite3_stmt *KeptStatement(sqlite3 *db, const QString &text)
{
    // The cache is emptied whole rather than trimmed: the 257th distinct text finalizes all 256
    // kept statements and starts over.
    if (db != s_keptOn || s_kept.size() >= MostKept)
        DropPreparedStatements();
    s_keptOn = db;
    if (sqlite3_stmt *const kept = s_kept.value(text))
        return kept;
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int code = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                        &statement, nullptr);
    if (code != SQLITE_OK || statement == nullptr) {
        sqlite3_finalize(statement);
        Throw(code, DatabaseErrorMessage(code, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    // A statement is inserted only after a successful prepare, so a failing text is prepared again
    // and throws again on each call.
    s_kept.insert(text, statement);
    return statement;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray is destroyed at the end of
// its branch.
void Bind(sqlite3_stmt *statement, int parameter, const TSQLStatement::TValue &value)
{
    if (const auto *integer = std::get_if<qint64>(&value)) {
        sqlite3_bind_int64(statement, parameter, *integer);
    } else if (const auto *real = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, parameter, *real);
    } else {
        const QByteArray text = std::get<QString>(value).toUtf8();
        sqlite3_bind_text(statement, parameter, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

qint64 ExecPrepared(const TSQLStatement &st)
{
    sqlite3 *const db = TRawStatement::Connection();
    sqlite3_stmt *const statement = KeptStatement(db, st.ParameterText());
    const std::vector<TSQLStatement::TValue> values = st.Values();
    // SQLite parameters count from 1, so values[0] binds to ?1.
    for (std::size_t i = 0; i < values.size(); ++i)
        Bind(statement, int(i) + 1, values[i]);
    int code = SQLITE_ROW;
    // Any rows the statement returns are stepped past until it reports done or fails.
    while (code == SQLITE_ROW)
        code = sqlite3_step(statement);
    if (code != SQLITE_DONE) {
        // The error text is read before sqlite3_reset, and the reset leaves the kept statement
        // ready for its next use.
        const QString message = DatabaseErrorMessage(code, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(statement);
        Throw(code, message);
    }
    // The rowid comes from the connection, not the statement: a write that inserted nothing
    // returns the key of the connection's latest insert.
    const qint64 key = sqlite3_last_insert_rowid(db);
    sqlite3_reset(statement);
    return key;
}

void DropPreparedStatements()
{
    for (sqlite3_stmt *const statement : std::as_const(s_kept))
        sqlite3_finalize(statement);
    s_kept.clear();
    // Clearing the owner makes the next KeptStatement prepare afresh on whichever connection it is
    // given.
    s_keptOn = nullptr;
}

namespace {

// SQLite's round(r) for an r of 2^52 or less, which has no fraction past it.
double RoundAsSqlite(double r)
{
    // The bound is 2^52, past which a double holds no fraction. Inside it, halves round away from
    // zero: 2.5 gives 3 and -2.5 gives -3.
    if (r < -4503599627370496.0 || r > 4503599627370496.0)
        return r;
    return double(std::int64_t(r + (r < 0 ? -0.5 : 0.5)));
}

// SQLite's cast of a REAL to an integer: toward zero, held at the ends of the range.
std::int64_t CastAsSqlite(double r)
{
    // The bound is -2^63; values at or past either end clamp to INT64_MIN or INT64_MAX.
    if (r <= -9223372036854775808.0)
        return INT64_MIN;
    if (r >= 9223372036854775808.0)
        return INT64_MAX;
    return std::int64_t(r);
}

// A whole part times 10000 as SQLite multiplies it: a REAL once past the range of an integer.
void ResultWholeAndFraction(sqlite3_context *context, std::int64_t whole, std::int64_t fraction)
{
    // For example, whole 3 and fraction 1235 give the integer 31235; a whole past about 9.2e14
    // overflows the product and gives a REAL instead.
    std::int64_t product = 0;
    std::int64_t count = 0;
    if (__builtin_mul_overflow(whole, std::int64_t(10000), &product))
        sqlite3_result_double(context, double(whole) * 10000.0 + double(fraction));
    else if (__builtin_add_overflow(product, fraction, &count))
        sqlite3_result_double(context, double(product) + double(fraction));
    else
        sqlite3_result_int64(context, count);
}

// FigureCountSql step by step: below 2^51/10000 the rounded product, from there on the whole part and the
// fraction's rounded count apart.
void FigureCount(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *const value = arguments[0];
    const int type = sqlite3_value_numeric_type(value);
    // Returning without setting a result makes the call's result SQL NULL.
    if (type == SQLITE_NULL)
        return;
    // Integers are exact, so 7 gives 70000; numeric text becomes INTEGER or REAL under
    // sqlite3_value_numeric_type.
    if (type == SQLITE_INTEGER) {
        ResultWholeAndFraction(context, sqlite3_value_int64(value), 0);
        return;
    }
    const double x = sqlite3_value_double(value);
    // The bound is 2^51/10000. Below it x is scaled directly: 1.23456 gives 12345.6, which rounds
    // to 12346. Above it the parts are split: 300000000000.25 gives whole 300000000000 and
    // fraction 2500, hence 3000000000002500.
    if (std::fabs(x) < 225179981368.0) {
        sqlite3_result_int64(context, CastAsSqlite(RoundAsSqlite(x * 10000)));
        return;
    }
    const std::int64_t whole = CastAsSqlite(x);
    ResultWholeAndFraction(context, whole, CastAsSqlite(RoundAsSqlite((x - double(whole)) * 10000)));
}

} // namespace

void RegisterFigureCount(sqlite3 *db)
{
    sqlite3_create_function_v2(db, FigureCountFunction, 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr, &FigureCount,
                               nullptr, nullptr, nullptr);
}

sqlite3 *TRawStatement::Connection()
{
    // SqliteHandle also gives null for a driver other than Qt's SQLite one.
    sqlite3 *const connection = SqliteHandle(DbConnection());
    if (connection == nullptr)
        throw EDatabaseError(QStringLiteral("데이터베이스가 열려 있지 않습니다."));
    return connection;
}

TPageCacheFlush::TPageCacheFlush()
{
    TRawStatement mode(QStringLiteral("pragma journal_mode"));
    int bytes = 0;
    m_wal = mode.Next() && qstrnicmp(mode.Utf8(0, bytes), "wal", 4) == 0;
}

void TPageCacheFlush::Flush() const
{
    if (!m_wal)
        return;
    const int code = sqlite3_db_cacheflush(TRawStatement::Connection());
    // Busy: pages another connection's lock holds back stay in the cache until the commit.
    if (code != SQLITE_OK && code != SQLITE_BUSY)
        Throw(code, DatabaseErrorMessage(code, QString::fromUtf8(sqlite3_errstr(code))));
}

TRawStatement::TRawStatement(const QString &sql)
    : m_db(Connection())
{
    const QByteArray text = sql.toUtf8();
    // Only the first statement in sql is compiled. For empty or comment-only text m_statement
    // stays null, so ColumnCount is 0 and Next returns false.
    const int code = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        Throw(code, DatabaseErrorMessage(code, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    m_columns = m_statement ? sqlite3_column_count(m_statement) : 0;
}

TRawStatement::~TRawStatement()
{
    sqlite3_finalize(m_statement);
}

QString TRawStatement::ColumnName(int column) const
{
    // Quotes are removed anywhere in the name: "\"Total\"" becomes Total.
    return QString::fromUtf8(sqlite3_column_name(m_statement, column)).remove(QLatin1Char('"'));
}

QString TRawStatement::DeclaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_statement, column));
}

bool TRawStatement::Next()
{
    if (!m_statement)
        return false;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Throw never returns, so no value follows. The message is told whether the statement only
    // reads, for a read's or a save's wording.
    Throw(code, SteppingErrorMessage(code, QString::fromUtf8(sqlite3_errmsg(m_db)),
                                     sqlite3_stmt_readonly(m_statement) != 0));
}

TRawStatement::TType TRawStatement::Type(int column) const
{
    return TType(sqlite3_column_type(m_statement, column));
}

std::int64_t TRawStatement::Integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double TRawStatement::Float(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

const char *TRawStatement::Utf8(int column, int &bytes) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    bytes = sqlite3_column_bytes(m_statement, column);
    // A NULL cell has no text pointer; "" is returned instead, with bytes 0.
    return text ? text : "";
}

namespace {

std::vector<TStatementTicks *> s_listeners;
bool s_ticking = false;

} // namespace

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The QVariant holds a sqlite3 pointer, which is read out of its storage.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void WatchStatements(const QSqlDatabase &db)
{
    if (sqlite3 *const connection = SqliteHandle(db))
        sqlite3_progress_handler(connection, TStatementTicks::Steps, &TStatementTicks::Tick, connection);
}

TStatementTicks::TStatementTicks(const QSqlDatabase &db, std::function<void()> tick)
    : m_tick(std::move(tick))
{
    m_db = SqliteHandle(db);
    // Without an open SQLite connection the listener is never registered and never hears a tick.
    if (!m_db)
        return;
    WatchStatements(db);
    s_listeners.push_back(this);
}

TStatementTicks::TStatementTicks(std::function<void()> tick)
    : m_tick(std::move(tick))
{
    s_listeners.push_back(this);
}

TStatementTicks::~TStatementTicks()
{
    // Tick checks its copied list against s_listeners, so a listener destroyed mid-round is
    // skipped.
    std::erase(s_listeners, this);
}

bool TStatementTicks::Ticking()
{
    return s_ticking;
}

int TStatementTicks::Tick(void *connection)
{
    // A callback that runs a statement would re-enter here; the nested tick does nothing.
    if (s_ticking)
        return 0;
    s_ticking = true;
    // A listener may come or go while the others are told.
    const std::vector<TStatementTicks *> listeners = s_listeners;
    for (TStatementTicks *listener : listeners) {
        // Listeners added during this round are not in the copy and first hear the next tick.
        if (std::find(s_listeners.cbegin(), s_listeners.cend(), listener) == s_listeners.cend())
            continue;
        if ((!listener->m_db || listener->m_db == connection) && listener->m_tick)
            listener->m_tick();
    }
    s_ticking = false;
    return 0; // never interrupts
}
