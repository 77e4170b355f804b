#include "data/Dbacc.h"

#include "base/Dialogs.h"
#include "data/RawStatement.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <limits>

QString DataFolder;

namespace {

int s_transactionDepth = 0;
bool s_transactionFailed = false;

const QString IntegerReadError = QStringLiteral("데이터베이스에서 정수값을 읽는 도중 오류가 발생하였습니다.");
const QString NumberReadError = QStringLiteral("데이터베이스에서 숫자값을 읽는 도중 오류가 발생하였습니다.");
const QString StringReadError =
    QStringLiteral("데이터베이스에서 문자열값을 읽는 도중 오류가 발생하였습니다.");

// The first column of the first row; throws the reader's message when there is no row.
QVariant FirstValue(const QString &sql, int commandType, const QString &emptyMessage)
{
    const auto query = OpenDataSet(sql, commandType);
    if (!NextRow(*query))
        throw EDatabaseError(emptyMessage);
    return query->value(0);
}

void Execute(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw EDatabaseError(SqlErrorText(query.lastError()));
}

} // namespace

QString SqlErrorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

EDatabaseError::EDatabaseError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

QSqlDatabase DbConnection()
{
    return QSqlDatabase::database(QLatin1String(DbConnectionName), false);
}

void ConfigureConnection(QSqlDatabase &db)
{
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
}

namespace {

// Opens the named connection and checks it is a database; the failure text, empty on success. The
// caller's check runs before anything is written to the file and refuses by throwing.
QString TryOpen(const QString &databaseFile, const std::function<void(QSqlDatabase &)> &check)
{
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(DbConnectionName));
    db.setDatabaseName(databaseFile);
    ConfigureConnection(db);
    if (!db.open())
        return SqlErrorText(db.lastError());
    QSqlQuery query(db);
    try {
        // Reading the schema proves the file is a database and not some other file.
        Execute(query, QStringLiteral("select count(*) from sqlite_master"));
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    if (check)
        check(db);
    try {
        Execute(query, QStringLiteral("pragma journal_mode=WAL"));
        Execute(query, QStringLiteral("pragma synchronous=FULL"));
        // Reports on years of books probe every item's totals; their pages stay in memory between reads
        // instead of being read again from the file.
        Execute(query, QStringLiteral("pragma cache_size=-65536"));
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return {};
}

} // namespace

void OpenDbConnection(const QString &databaseFile, const std::function<void(QSqlDatabase &)> &check)
{
    CloseDbConnection();
    if (!QFileInfo(databaseFile).isFile())
        throw EDatabaseError(QStringLiteral("데이터베이스 파일을 찾을 수 없습니다: %1").arg(databaseFile));
    QString failure;
    try {
        failure = TryOpen(databaseFile, check);
    } catch (...) {
        CloseDbConnection();
        throw;
    }
    if (!failure.isEmpty()) {
        CloseDbConnection();
        throw EDatabaseError(
            QStringLiteral("데이터베이스를 열 수 없습니다: %1\n\n%2").arg(databaseFile, failure));
    }
}

void CloseDbConnection()
{
    {
        auto db = DbConnection();
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(QLatin1String(DbConnectionName)))
        QSqlDatabase::removeDatabase(QLatin1String(DbConnectionName));
}

// --- TSQLStatement ---

void TSQLStatement::AddLine(const QString &text)
{
    m_segments.push_back({text + QStringLiteral("\r\n"), false});
}

QString TSQLStatement::GetText() const
{
    QString text;
    for (const auto &segment : m_segments)
        text += segment.text;
    return text;
}

void TSQLStatement::Replace(const QString &token, const QString &sqlText)
{
    if (token.isEmpty())
        return;
    std::vector<Segment> result;
    result.reserve(m_segments.size());
    for (auto &segment : m_segments) {
        if (segment.isValue) {
            result.push_back(std::move(segment));
            continue;
        }
        qsizetype from = 0;
        qsizetype at;
        while ((at = segment.text.indexOf(token, from, Qt::CaseSensitive)) >= 0) {
            if (at > from)
                result.push_back({segment.text.mid(from, at - from), false});
            result.push_back({sqlText, true});
            from = at + token.size();
        }
        if (from < segment.text.size())
            result.push_back({segment.text.mid(from), false});
    }
    m_segments = std::move(result);
}

QString TSQLStatement::QuotedString(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString TSQLStatement::FloatText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

void TSQLStatement::SetString(const QString &token, const QString &value)
{
    Replace(token, QuotedString(value));
}

void TSQLStatement::SetInt64(const QString &token, qint64 value)
{
    Replace(token, QString::number(value));
}

void TSQLStatement::SetInteger(const QString &token, qint32 value)
{
    Replace(token, QString::number(static_cast<quint32>(value)));
}

void TSQLStatement::SetFloat(const QString &token, double value)
{
    Replace(token, FloatText(value));
}

void TSQLStatement::SetFloat(const QString &token, Currency value)
{
    Replace(token, value.toString());
}

QString SqlWithId(const QString &sql, qint64 id)
{
    TSQLStatement st;
    st.AddLine(sql);
    st.SetInt64(QStringLiteral(":id:"), id);
    return st.GetText();
}

// --- Dbacc routines ---

namespace {

bool IsDamage(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && IsFileFailure(code);
}

} // namespace

void ExecQuery(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (query.exec(sql))
        return;
    const QString error = SqlErrorText(query.lastError());
    if (TTransaction::Active() && IsDamage(query.lastError()))
        throw EDatabaseDamaged(error);
    if (TTransaction::Active())
        throw EDatabaseError(error);
    TDialogs::ShowMessage(QStringLiteral("Error(Dbacc.ExecQuery):\n\n%1\n\n%2").arg(error, sql));
}

qint64 ExecInsert(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (!query.exec(sql)) {
        if (IsDamage(query.lastError()))
            throw EDatabaseDamaged(SqlErrorText(query.lastError()));
        throw EDatabaseError(SqlErrorText(query.lastError()));
    }
    bool ok = false;
    const qint64 key = query.lastInsertId().toLongLong(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("데이터베이스에서 정수값을 읽는 도중 오류가 발생하였습니다."));
    return key;
}

namespace {

[[noreturn]] void ThrowReadError(const QSqlError &error, const QString &text)
{
    if (IsDamage(error))
        throw EDatabaseDamaged(text);
    throw EDatabaseError(text);
}

} // namespace

std::unique_ptr<QSqlQuery> OpenDataSet(const QString &sql, int /*commandType*/)
{
    auto query = std::make_unique<QSqlQuery>(DbConnection());
    // Rows are read once, front to back: no cache of what was read (a report may walk years of books).
    query->setForwardOnly(true);
    if (!query->exec(sql))
        ThrowReadError(query->lastError(), SqlErrorText(query->lastError()));
    return query;
}

bool NextRow(QSqlQuery &query)
{
    if (query.next())
        return true;
    if (query.lastError().type() != QSqlError::NoError)
        ThrowReadError(query.lastError(),
                       QStringLiteral("데이터베이스에서 자료를 읽는 도중 오류가 발생하였습니다.\n\n%1")
                           .arg(SqlErrorText(query.lastError())));
    return false;
}

int QueryInteger(const QString &sql, int commandType)
{
    const QVariant value = FirstValue(sql, commandType, IntegerReadError);
    if (value.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw EDatabaseError(IntegerReadError);
    return static_cast<int>(n);
}

Currency QueryCurrency(const QString &sql, int commandType)
{
    const QVariant value = FirstValue(sql, commandType, NumberReadError);
    if (value.isNull())
        return {};
    bool ok = false;
    const Currency c = Currency::fromVariant(value, &ok);
    if (!ok)
        throw EDatabaseError(NumberReadError);
    return c;
}

QString QueryString(const QString &sql, int commandType)
{
    const QVariant value = FirstValue(sql, commandType, StringReadError);
    return value.isNull() ? QString() : value.toString();
}

int QueryIntegerDef(const QString &sql, int defaultValue)
{
    try {
        return QueryInteger(sql);
    } catch (const EDatabaseDamaged &) {
        throw;
    } catch (const std::exception &) {
        return defaultValue;
    }
}

Currency QueryCurrencyDef(const QString &sql, Currency defaultValue)
{
    try {
        return QueryCurrency(sql);
    } catch (const EDatabaseDamaged &) {
        throw;
    } catch (const std::exception &) {
        return defaultValue;
    }
}

QString QueryStringDef(const QString &sql, const QString &defaultValue)
{
    try {
        return QueryString(sql);
    } catch (const EDatabaseDamaged &) {
        throw;
    } catch (const std::exception &) {
        return defaultValue;
    }
}

// --- TTransaction ---

TTransaction::TTransaction()
{
    if (s_transactionDepth == 0) {
        auto db = DbConnection();
        if (!db.transaction())
            throw EDatabaseError(SqlErrorText(db.lastError()));
        m_outermost = true;
        s_transactionFailed = false;
    }
    ++s_transactionDepth;
}

TTransaction::~TTransaction()
{
    if (m_done)
        return;
    --s_transactionDepth;
    if (m_outermost) {
        DbConnection().rollback();
        s_transactionFailed = false;
    } else {
        s_transactionFailed = true;
    }
}

void TTransaction::Commit()
{
    if (m_done)
        return;
    m_done = true;
    --s_transactionDepth;
    if (!m_outermost)
        return;
    auto db = DbConnection();
    if (s_transactionFailed) {
        db.rollback();
        s_transactionFailed = false;
        throw EDatabaseError(QStringLiteral("작업 중 오류가 발생하여 저장하지 않았습니다."));
    }
    if (!db.commit()) {
        const QString error = SqlErrorText(db.lastError());
        db.rollback();
        throw EDatabaseError(error);
    }
}

bool TTransaction::Active()
{
    return s_transactionDepth > 0;
}
