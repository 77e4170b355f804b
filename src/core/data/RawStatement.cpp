#include "data/RawStatement.h"

#include "data/Dbacc.h"
#include "data/ReadingScope.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

bool IsFileFailure(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

namespace {

[[noreturn]] void Throw(int code, const QString &text)
{
    if (IsFileFailure(code))
        throw EDatabaseDamaged(text, code & 0xff);
    throw EDatabaseError(text, code & 0xff);
}

} // namespace

sqlite3 *TRawStatement::Connection()
{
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
    Throw(code, QStringLiteral("데이터베이스에서 자료를 읽는 도중 오류가 발생하였습니다.\n\n%1")
                    .arg(DatabaseErrorMessage(code, QString::fromUtf8(sqlite3_errmsg(m_db)),
                                              FailingWork(sqlite3_stmt_readonly(m_statement) != 0))));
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
    std::erase(s_listeners, this);
}

bool TStatementTicks::Ticking()
{
    return s_ticking;
}

int TStatementTicks::Tick(void *connection)
{
    if (s_ticking)
        return 0;
    s_ticking = true;
    // A listener may come or go while the others are told.
    const std::vector<TStatementTicks *> listeners = s_listeners;
    for (TStatementTicks *listener : listeners) {
        if (std::find(s_listeners.cbegin(), s_listeners.cend(), listener) == s_listeners.cend())
            continue;
        if ((!listener->m_db || listener->m_db == connection) && listener->m_tick)
            listener->m_tick();
    }
    s_ticking = false;
    return 0; // never interrupts
}
