#include "data/Dbacc.h"

#include "base/Dialogs.h"
#include "data/BoundedPrintf.h"
#include "data/BusyTimeout.h"
#include "data/FileLayer.h"
#include "data/RawStatement.h"
#include "data/SystemOpen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

QString DataFolder;

namespace {

int s_transactionDepth = 0;
bool s_transactionFailed = false;
int s_readTransactionDepth = 0;
int s_readingDepth = 0;
int s_openingDepth = 0;
bool s_readOnly = false;
bool s_openWritesDeferred = false;

// SQLite gives each page cache a first block of twenty pages at once, and a statement makes a page cache
// for every table it materializes (a read of the stock makes about ten). Freed at the top of the heap,
// such a block went back to the system each time and came again as fresh pages faulted in one by one:
// milliseconds a statement instead of hundredths. Pages now come from the heap one at a time. It must
// be set before SQLite starts, which the first connection opened does: so before main().
const int PageCacheConfigured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
// Every connection opens through the program's file layer, the default from the first: after the page
// cache, since registering starts SQLite.
const bool FileLayerRegistered = FileLayer::Register();

constexpr int DefaultBusyTimeoutMs = 5000;
int s_busyTimeoutMs = DefaultBusyTimeoutMs;
std::function<void()> s_lockWaitTestHook;

void TellLockWaitTestHook()
{
    // A copy: the hook may take itself away.
    if (const std::function<void()> hook = s_lockWaitTestHook)
        hook();
}

QString BusyTimeoutOption()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(s_busyTimeoutMs);
}

// SQLite's own wait for a lock sleeps ever longer between its tries, 100 ms from a quarter second on: a save
// would seldom find the lock free in the few milliseconds another copy's background work leaves it between
// its transactions. This wait tries again every millisecond until the time given (in the pointer) is up.
int WaitForLock(void *waitMs, int tries)
{
    // Each statement's waits count from its first; one connection waits at a time on a thread.
    thread_local QElapsedTimer waited;
    if (tries == 0) {
        TellLockWaitTestHook();
        waited.start();
    }
    if (waited.elapsed() >= reinterpret_cast<std::intptr_t>(waitMs))
        return 0;
    sqlite3_sleep(1);
    return 1;
}

// The connection waits for another's lock up to ms milliseconds, trying every millisecond; 0: not at all.
void SetLockWait(const QSqlDatabase &db, int ms)
{
    if (sqlite3 *const handle = SqliteHandle(db))
        sqlite3_busy_handler(handle, ms > 0 ? WaitForLock : nullptr,
                             reinterpret_cast<void *>(std::intptr_t(ms)));
}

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
        throw EDatabaseError(SqlErrorText(query.lastError()), SqliteCode(query.lastError()));
}

// What SQLite's own extensions (fts3, fts5, rtree) add to every connection: their modules, which the guard
// drops, and their functions. Some of these keep the module's data as theirs, which the drop frees (fts3's
// tokenizer table): each is replaced by one that refuses, before the drop. Read once, from a connection of
// nobody's file on which the program registered nothing.
struct TModuleFunction
{
    QByteArray Name;
    int Arguments = 0;
    int Encoding = SQLITE_UTF8;
};

struct TModuleParts
{
    std::vector<TModuleFunction> Functions;
    QStringList Modules;
    bool Read = false;
};

const TModuleParts &ModuleParts()
{
    static const TModuleParts parts = [] {
        TModuleParts read;
        sqlite3 *handle = nullptr;
        const auto closed = qScopeGuard([&handle] { sqlite3_close(handle); });
        if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return read;
        const auto rows = [handle](const char *sql, const std::function<void(sqlite3_stmt *)> &take) {
            sqlite3_stmt *statement = nullptr;
            const auto finalized = qScopeGuard([&statement] { sqlite3_finalize(statement); });
            if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
                return false;
            int code = SQLITE_ROW;
            while ((code = sqlite3_step(statement)) == SQLITE_ROW)
                take(statement);
            return code == SQLITE_DONE;
        };
        const auto text = [](sqlite3_stmt *statement, int column) {
            return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        };
        // name, builtin, type, enc, narg, flags
        read.Read = rows("pragma function_list", [&](sqlite3_stmt *row) {
            if (sqlite3_column_int(row, 1) != 0)
                return;
            const QByteArray encoding = text(row, 3);
            const QByteArray name = text(row, 0);
            read.Functions.push_back({name, sqlite3_column_int(row, 4),
                                      encoding == "utf16le"   ? SQLITE_UTF16LE
                                      : encoding == "utf16be" ? SQLITE_UTF16BE
                                                              : SQLITE_UTF8});
        });
        const bool modules = rows("pragma module_list", [&](sqlite3_stmt *row) {
            read.Modules << QString::fromUtf8(text(row, 0));
        });
        read.Read = read.Read && modules;
        return read;
    }();
    return parts;
}

void RefuseCall(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *const function = static_cast<const TModuleFunction *>(sqlite3_user_data(context));
    sqlite3_result_error(context,
                         GuardRefusedCallText(QString::fromUtf8(function->Name)).toUtf8().constData(), -1);
}

// A table a file's statement names that is no table of the file but a module the guard took away.
bool IsModuleTakenAway(const QString &name)
{
    return ModuleParts().Modules.contains(name, Qt::CaseInsensitive);
}

} // namespace

const QString ReadOnlyMessage = QStringLiteral(
    "읽기 전용으로 열었습니다: 저장할 수 없습니다.\n\n사업장 파일이나 폴더에 쓰기 권한이 없어(읽기 전용 "
    "파일, 읽기 전용 공유 폴더나 매체) 자료를 보기만 할 수 있습니다. 아무것도 저장하지 않았습니다.");

int SqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : 0;
}

namespace {

bool StartsWithAny(const QString &text, std::initializer_list<QLatin1String> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&text](QLatin1String prefix) { return text.startsWith(prefix); });
}

// SQLite gives one code (SQLITE_ERROR) to a statement at fault, to a table or column the books lack and to
// what the file's own triggers, views, indexes, generated columns and constraints call: its text tells them
// apart.
enum class TErrorKind {
    Other,
    MissingTable,    // a table of the company's taken away
    RefusedCall,     // a call the connection's guard refused
    MissingFunction, // a function this program does not have
    OtherStructure,  // a column, view, index or trigger other than the program's
};

// The table SQLite's "no such table" names; empty for another text.
QString MissingTableName(const QString &sqliteText)
{
    static const QRegularExpression noSuchTable(QStringLiteral("^no such table: (?:\\w+\\.)?(\\w+)"));
    return noSuchTable.match(sqliteText).captured(1);
}

TErrorKind ErrorKind(const QString &sqliteText)
{
    const QString missing = MissingTableName(sqliteText);
    // A module the guard took away is no table of the file.
    if (!missing.isEmpty())
        return IsModuleTakenAway(missing) ? TErrorKind::RefusedCall : TErrorKind::MissingTable;
    // Only what the file holds makes one: the program calls none of them. load_extension() says "not
    // authorized" where extensions are off.
    if (StartsWithAny(sqliteText, {QLatin1String("no such module: "), QLatin1String("fts3tokenize disabled"),
                                   QLatin1String("unsafe use of "), QLatin1String("not authorized")}) ||
        sqliteText.startsWith(GuardRefusedCallText(QString()).chopped(2)))
        return TErrorKind::RefusedCall;
    // "unknown function: f()" is a function of an index or generated column the program does not have.
    if (StartsWithAny(sqliteText, {QLatin1String("no such function: "), QLatin1String("unknown function: "),
                                   QLatin1String("wrong number of arguments to function "),
                                   QLatin1String("misuse of aggregate")}))
        return TErrorKind::MissingFunction;
    // The upgrade's "use DROP VIEW to delete view x" is a view of the file where the program keeps a table.
    if (StartsWithAny(sqliteText,
                      {QLatin1String("no such column: "), QLatin1String("no such index: "),
                       QLatin1String("no such view: "), QLatin1String("no such trigger: "),
                       QLatin1String("ambiguous column name: "), QLatin1String("duplicate column name: "),
                       QLatin1String("there is already "), QLatin1String("object name reserved "),
                       QLatin1String("use DROP "), QLatin1String("cannot modify ")}) ||
        sqliteText.contains(QLatin1String(" has no column named ")) ||
        sqliteText.contains(QLatin1String(" already exists")))
        return TErrorKind::OtherStructure;
    return TErrorKind::Other;
}

const QString ReadFailed = QStringLiteral("데이터베이스에서 자료를 읽는 도중 오류가 발생하였습니다.");

// The program's sentence of what happened, and what the user may do about it.
struct TFailureWords
{
    QString What;
    QString Advice;
};

TFailureWords StatementFailureWords(TErrorKind kind, TDatabaseWork work, bool reading)
{
    switch (kind) {
    case TErrorKind::RefusedCall:
        return {
            QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰 또는 제약 조건이 들어 있어 "
                           "그것이 부르는 함수를 실행하지 않았습니다."),
            {}};
    case TErrorKind::MissingFunction:
        return {QStringLiteral("사업장 파일에 이 프로그램이 만들지 않는 트리거, 뷰, 색인, 계산 열 또는 제약 "
                               "조건이 들어 있어, 그것이 부르는 함수가 이 프로그램에 없습니다."),
                {}};
    case TErrorKind::OtherStructure:
        return {QStringLiteral("사업장 파일의 구조(표, 열, 뷰, 색인, 트리거)가 이 프로그램이 만드는 것과 "
                               "달라 이 작업을 하지 못했습니다."),
                {}};
    default:
        break;
    }
    if (reading || work == TDatabaseWork::Read)
        return {ReadFailed, {}};
    if (work == TDatabaseWork::Open)
        return {QStringLiteral("사업장 파일을 여는 도중 오류가 발생하였습니다."), {}};
    return {QStringLiteral("자료를 저장하는 도중 오류가 발생하였습니다."), {}};
}

TFailureWords FailureWords(int sqliteCode, const QString &sqliteText, TDatabaseWork work, bool reading)
{
    const bool opening = work == TDatabaseWork::Open;
    const QString again = opening ? QStringLiteral("잠시 후 다시 여십시오.")
                          : work == TDatabaseWork::Save
                              ? QStringLiteral("입력한 내용은 그대로 있으니 잠시 후 다시 하십시오.")
                              : QStringLiteral("잠시 후 다시 하십시오.");
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return {
            QStringLiteral("다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어 기다렸지만 끝나지 "
                           "않았습니다."),
            again};
    case SQLITE_SCHEMA:
        return {QStringLiteral("다른 창이나 다른 컴퓨터에서 사업장 파일의 구조를 바꾸는 중이었습니다."),
                again};
    case SQLITE_FULL:
        return {QStringLiteral("디스크에 빈 공간이 없어 사업장 파일에 쓸 수 없습니다."),
                opening ? QStringLiteral("공간을 마련한 뒤 다시 여십시오.")
                        : QStringLiteral("공간을 마련한 뒤 다시 하십시오.")};
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return {QStringLiteral("사업장 파일이 읽기 전용이어서 쓸 수 없습니다."), {}};
    case SQLITE_IOERR:
        return {QStringLiteral("사업장 파일을 읽거나 쓰는 중 입출력 오류가 발생하였습니다."),
                QStringLiteral("디스크의 남은 공간과 상태, 네트워크 연결을 확인하십시오.")};
    case SQLITE_NOLFS:
        return {QStringLiteral("사업장 파일이 이 컴퓨터의 파일 시스템이 다룰 수 있는 크기를 넘었습니다."),
                {}};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {QStringLiteral("사업장 파일이 손상되었습니다."), {}};
    case SQLITE_CANTOPEN:
        return {QStringLiteral("사업장 파일을 열 수 없습니다."),
                QStringLiteral("파일과 폴더의 권한, 네트워크 연결을 확인하십시오.")};
    case SQLITE_NOMEM:
        return {QStringLiteral("이 컴퓨터의 메모리가 모자라 작업을 마치지 못했습니다."),
                QStringLiteral("다른 프로그램을 닫은 뒤 다시 하십시오.")};
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return {QStringLiteral("작업이 도중에 중지되었습니다."), {}};
    case SQLITE_CONSTRAINT:
        // A trigger's raise() says whatever the file wants said: the program says what happened.
        return {QStringLiteral("사업장 파일의 트리거나 제약 조건이 이 자료를 받아들이지 않았습니다."), {}};
    case SQLITE_TOOBIG:
        return {QStringLiteral("자료가 사업장 파일에 담을 수 있는 크기보다 큽니다."), {}};
    case SQLITE_MISMATCH:
        return {QStringLiteral("자료의 형식이 사업장 파일의 열과 맞지 않습니다."), {}};
    case SQLITE_AUTH:
        return StatementFailureWords(TErrorKind::RefusedCall, work, reading);
    case SQLITE_ERROR:
        return StatementFailureWords(ErrorKind(sqliteText), work, reading);
    default:
        // A fault of the program's own (misuse, a parameter out of range) or a text not from SQLite.
        return StatementFailureWords(TErrorKind::Other, work, reading);
    }
}

QString FailureMessage(int sqliteCode, const QString &sqliteText, TDatabaseWork work, bool reading)
{
    const QString outcome = work == TDatabaseWork::Save ? QStringLiteral(" 아무것도 저장하지 않았습니다.")
                            : work == TDatabaseWork::Open
                                ? QStringLiteral(" 사업장 파일은 바뀌지 않았습니다.")
                                : QStringLiteral(" 자료를 읽지 못했습니다.");
    if ((sqliteCode & 0xff) == SQLITE_ERROR && ErrorKind(sqliteText) == TErrorKind::MissingTable)
        // Said with its name (kept totals are made again by the write or open that meets them); SQLite's
        // text adds nothing.
        return QStringLiteral("회사 자료 파일에 있어야 할 표(%1)가 없습니다.")
                   .arg(MissingTableName(sqliteText)) +
               outcome;
    const TFailureWords words = FailureWords(sqliteCode, sqliteText, work, reading);
    QString message = words.What;
    // The read's own sentence says already that nothing was read.
    if (work != TDatabaseWork::Read || words.What != ReadFailed)
        message += outcome;
    if (!words.Advice.isEmpty())
        message += QLatin1Char(' ') + words.Advice;
    if (!sqliteText.trimmed().isEmpty())
        message += QStringLiteral("\n\n자세한 내용: ") + sqliteText;
    return message;
}

} // namespace

QString DatabaseErrorMessage(int sqliteCode, const QString &sqliteText, TDatabaseWork work)
{
    return FailureMessage(sqliteCode, sqliteText, work, false);
}

QString SteppingErrorMessage(int sqliteCode, const QString &sqliteText, bool statementReads)
{
    return FailureMessage(sqliteCode, sqliteText, FailingWork(statementReads), statementReads);
}

QString SqlErrorText(const QSqlError &error, TDatabaseWork work)
{
    return DatabaseErrorMessage(SqliteCode(error),
                                error.databaseText().isEmpty() ? error.text() : error.databaseText(), work);
}

TDatabaseWork FailingWork(bool statementReads)
{
    if (s_openingDepth > 0)
        return TDatabaseWork::Open;
    return s_readingDepth > 0 || (statementReads && s_transactionDepth == 0) ? TDatabaseWork::Read
                                                                             : TDatabaseWork::Save;
}

EDatabaseError::EDatabaseError(const QString &message, int sqliteCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sqliteCode(sqliteCode)
{}

QSqlDatabase DbConnection()
{
    return QSqlDatabase::database(QLatin1String(DbConnectionName), false);
}

void ConfigureConnection(QSqlDatabase &db)
{
    db.setConnectOptions(BusyTimeoutOption());
}

QString GuardRefusedCallText(const QString &function)
{
    return QStringLiteral("이 프로그램이 사업장 파일에서 막아 둔 함수입니다: %1()").arg(function);
}

namespace {

// SQLite's limits, lowered as it advises for files of unknown origin to what the program's own statements
// and books need. The longest text a box of the windows takes is Qt's most for a line box, 32,767 letters
// (98,301 bytes in UTF-8); no line box of the program allows more (a longer quote remark is refused as too
// big, what was typed kept).

// A value, a whole row, a string a statement builds: the row with the most typed texts (a tax invoice's 44;
// the rights' 89 hold Y or N) holds at most 4.3 MB; the schema's longest text (a kept total's trigger) 15 kB.
constexpr int MaxLength = 8 << 20;
// A statement: values are quoted into it, so the longest is the write of that row, 4.3 MB.
constexpr int MaxSqlLength = 8 << 20;
// Columns of a table, a result, an index, a GROUP BY or ORDER BY: the widest is chmod's 90.
constexpr int MaxColumns = 200;
// The deepest expression of the program's statements with the kept totals' triggers is 28.
constexpr int MaxExpressionDepth = 100;
// The program's statements join at most three selects by UNION.
constexpr int MaxCompoundSelect = 10;
// The largest program is the integrity check of the books, 10,752 operations at most (SQLite doubles a
// program's room); a save that runs the kept totals' triggers 2,688. Past the limit SQLite says "out of
// memory", so the room is eight times that.
constexpr int MaxProgramOperations = 100000;
// No function call of the program's statements and triggers takes more than three arguments.
constexpr int MaxFunctionArguments = 8;
// The closing and the new-company wizard attach one file each.
constexpr int MaxAttached = 2;
// At most one bound value per column of the widest table (90); the most a statement binds now is 17.
constexpr int MaxVariables = 200;
// The kept totals' triggers nest two deep: a receivable row, its partner's kept total, the partner.
constexpr int MaxTriggerDepth = 8;
// The program asks for no helper threads of the sorter.
constexpr int WorkerThreads = 0;
// SQLITE_LIMIT_LIKE_PATTERN_LENGTH keeps SQLite's 50,000 bytes: the pick lists search for the text of a box
// as typed, up to 98,303 bytes as a pattern; no lower bound holds for what the windows take.

} // namespace

const std::vector<TConnectionLimit> &ConnectionLimits()
{
    static const std::vector<TConnectionLimit> limits = {
        {SQLITE_LIMIT_LENGTH, MaxLength},
        {SQLITE_LIMIT_SQL_LENGTH, MaxSqlLength},
        {SQLITE_LIMIT_COLUMN, MaxColumns},
        {SQLITE_LIMIT_EXPR_DEPTH, MaxExpressionDepth},
        {SQLITE_LIMIT_COMPOUND_SELECT, MaxCompoundSelect},
        {SQLITE_LIMIT_VDBE_OP, MaxProgramOperations},
        {SQLITE_LIMIT_FUNCTION_ARG, MaxFunctionArguments},
        {SQLITE_LIMIT_ATTACHED, MaxAttached},
        {SQLITE_LIMIT_VARIABLE_NUMBER, MaxVariables},
        {SQLITE_LIMIT_TRIGGER_DEPTH, MaxTriggerDepth},
        {SQLITE_LIMIT_WORKER_THREADS, WorkerThreads},
    };
    return limits;
}

void GuardConnection(const QSqlDatabase &db)
{
    sqlite3 *const handle = SqliteHandle(db);
    const auto set = [handle](int option, int value) {
        int now = -1;
        return sqlite3_db_config(handle, option, value, &now) == SQLITE_OK && now == value;
    };
    const auto refuseModuleFunctions = [handle] {
        const TModuleParts &parts = ModuleParts();
        // Innocuous: it runs nothing, and so refuses in its own words wherever the file calls it.
        // Deterministic too: an index or generated column of another program's making that calls it then
        // refuses where it is used, naming it, instead of making the whole schema unreadable.
        return parts.Read &&
               std::all_of(
                   parts.Functions.cbegin(), parts.Functions.cend(), [handle](const TModuleFunction &f) {
                       return sqlite3_create_function_v2(handle, f.Name.constData(), f.Arguments,
                                                         f.Encoding | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC,
                                                         const_cast<TModuleFunction *>(&f), &RefuseCall,
                                                         nullptr, nullptr, nullptr) == SQLITE_OK;
                   });
    };
    // Before anything reads the schema: its texts are parsed under them too.
    const auto limit = [handle] {
        const std::vector<TConnectionLimit> &limits = ConnectionLimits();
        return std::all_of(limits.cbegin(), limits.cend(), [handle](const TConnectionLimit &l) {
            sqlite3_limit(handle, l.Id, l.Value);
            return sqlite3_limit(handle, l.Id, -1) == l.Value;
        });
    };
    const bool guarded = handle && FileLayer::Covers(handle) && limit() &&
                         set(SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0) &&
                         set(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0) && set(SQLITE_DBCONFIG_DEFENSIVE, 1) &&
                         set(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0) && refuseModuleFunctions() &&
                         InstallBoundedPrintf(handle) && sqlite3_drop_modules(handle, nullptr) == SQLITE_OK;
    if (!guarded)
        throw EDatabaseError(
            QStringLiteral("이 컴퓨터의 SQLite에 사업장 파일을 안전하게 여는 설정을 할 수 없어 "
                           "열지 않았습니다. 사업장 파일은 바뀌지 않았습니다."));
}

TSchemaTables SchemaTables(const QSqlDatabase &db, const QString &schema, const QString &file)
{
    sqlite3 *const handle = SqliteHandle(db);
    QString quoted = schema;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // The connection has no virtual table module (GuardConnection): SQLite cannot connect one to count its
    // columns. Stepped through the handle, every open lists every table, two columns of each looked at.
    const QByteArray sql = QStringLiteral("pragma \"%1\".table_list").arg(quoted).toUtf8();
    sqlite3_stmt *list = nullptr;
    const auto guard = qScopeGuard([&list] { sqlite3_finalize(list); });
    int code =
        handle ? sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &list, nullptr) : SQLITE_MISUSE;
    TSchemaTables tables;
    bool listed = false; // every schema lists its sqlite_schema: nothing listed is a SQLite that cannot tell
    while (code == SQLITE_OK && (code = sqlite3_step(list)) == SQLITE_ROW) {
        code = SQLITE_OK;
        listed = true;
        const char *const type = reinterpret_cast<const char *>(sqlite3_column_text(list, 2));
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 1)));
        if (type && std::strcmp(type, "virtual") == 0)
            tables.VirtualTables << name;
        else if (type && std::strcmp(type, "table") == 0)
            tables.Tables << name;
    }
    if (code != SQLITE_DONE)
        throw EDatabaseError(DatabaseErrorMessage(code,
                                                  QString::fromUtf8(handle ? sqlite3_errmsg(handle) : ""),
                                                  TDatabaseWork::Open),
                             code);
    if (!listed)
        throw EDatabaseError(
            QStringLiteral("사업장 파일의 구조를 읽을 수 없어 열지 않았습니다. 사업장 파일은 "
                           "바뀌지 않았습니다.\n\n%1")
                .arg(QDir::toNativeSeparators(file)));
    return tables;
}

void RefuseVirtualTables(const TSchemaTables &tables, const QString &file)
{
    if (tables.VirtualTables.isEmpty())
        return;
    throw ECompanyRefused(
        QStringLiteral("이 파일은 이 프로그램의 사업장 데이터베이스가 아닙니다: 이 프로그램이 만들지 않는 "
                       "가상 테이블(%1)이 들어 있어 열지 않았습니다. 사업장 파일은 바뀌지 않았습니다.\n\n%2")
            .arg(tables.VirtualTables.join(QStringLiteral(", ")), QDir::toNativeSeparators(file)));
}

void RefuseVirtualTables(const QSqlDatabase &db, const QString &schema, const QString &file)
{
    RefuseVirtualTables(SchemaTables(db, schema, file), file);
}

bool IsNetworkFileSystem(qint64 fileSystemType)
{
    // The magic numbers of linux/magic.h and of the file systems' own sources.
    static constexpr std::array<quint32, 17> Shared = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2/3
        0x564C,     // NCP (NetWare)
        0x65735546, // FUSE: sshfs, rclone, s3fs, gvfs, virtiofs and the like
        0x01021997, // 9p: folders shared into virtual machines and WSL
        0x786F4256, // VirtualBox shared folders
        0x5346414F, // AFS (OpenAFS)
        0x6B414653, // kAFS
        0x73757245, // Coda
        0x00C36400, // Ceph
        0x0BD00BD0, // Lustre
        0x47504653, // GPFS (Spectrum Scale)
        0x20030528, // OrangeFS
        0x01161970, // GFS2
        0x7461636F, // OCFS2
    };
    // f_type is a signed word: the four-byte magics come sign-extended on some machines.
    const auto type = static_cast<quint32>(fileSystemType);
    return std::find(Shared.cbegin(), Shared.cend(), type) != Shared.cend();
}

TJournalMode JournalModeFor(const QString &folder)
{
    struct statfs info = {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return TJournalMode::Delete;
    return IsNetworkFileSystem(static_cast<qint64>(info.f_type)) ? TJournalMode::Delete : TJournalMode::Wal;
}

void ApplyJournalMode(QSqlDatabase &db, TJournalMode mode)
{
    QSqlQuery query(db);
    if (mode == TJournalMode::Wal) {
        // Books kept with a rollback journal (an older file, or one last opened on a network folder) take
        // WAL only while no one else writes them, and SQLite does not wait for that itself: the open waits
        // as a save does.
        QElapsedTimer waited;
        waited.start();
        bool waitTold = false;
        while (!query.exec(QStringLiteral("pragma journal_mode=WAL"))) {
            const int code = SqliteCode(query.lastError());
            if (code != SQLITE_BUSY && code != SQLITE_LOCKED)
                throw EDatabaseError(SqlErrorText(query.lastError()), code);
            if (!waitTold) {
                waitTold = true;
                TellLockWaitTestHook();
            }
            if (waited.elapsed() >= s_busyTimeoutMs)
                throw EDatabaseError(
                    QStringLiteral("다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어 %1초 동안 "
                                   "기다렸지만 끝나지 않아 사업장을 열지 못했습니다. 아무것도 저장하지 "
                                   "않았습니다. 잠시 후 다시 여십시오.\n\n자세한 내용: %2")
                        .arg(s_busyTimeoutMs / 1000)
                        .arg(query.lastError().databaseText()),
                    code);
            QThread::msleep(50);
        }
        return;
    }
    Execute(query, QStringLiteral("pragma locking_mode=NORMAL"));
    // A file another copy of the program (or this one on a local disk before) kept in WAL. Leaving WAL
    // takes the file to itself; SQLite answers the mode it kept when another connection has it open.
    QString refused;
    if (query.exec(QStringLiteral("pragma journal_mode=DELETE")) && query.next()) {
        const QString kept = query.value(0).toString();
        if (kept.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
            return;
        refused = QStringLiteral("journal_mode=") + kept;
    } else {
        refused = query.lastError().databaseText();
    }
    throw EDatabaseError(
        QStringLiteral("이 사업장 파일은 네트워크 폴더에 있어 여러 컴퓨터가 함께 쓸 수 있는 방식으로 바꾸어 "
                       "열어야 하는데, 다른 창이나 다른 컴퓨터에서 열려 있어 바꾸지 못했습니다. 이 사업장을 "
                       "연 다른 프로그램을 모두 닫은 뒤 다시 여십시오. 아무것도 저장하지 않았습니다.\n\n"
                       "자세한 내용: %1")
            .arg(refused),
        SQLITE_BUSY);
}

namespace {

// A file marked read-only (no write bit at all) is honoured even by a user the system would let write.
bool HasWriteBits(const QByteArray &path)
{
    struct stat info = {};
    return ::stat(path.constData(), &info) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The header's write and read versions: 2 for WAL.
bool IsWalFile(const QString &databaseFile)
{
    QFile file;
    if (!SystemOpen::OpenForReading(file, databaseFile))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header.at(18) == 2 &&
           header.at(19) == 2;
}

} // namespace

const QString UnsharedReadOnlyMessage = QStringLiteral(
    "이 사업장 파일이나 그 폴더에 이 사용자의 쓰기 권한이 없어 읽기 전용으로 열어야 하는데, 다른 사용자는 "
    "이 파일에 쓸 수 있습니다. 그 사용자가 지금 이 사업장을 열어 두지 않아 함께 읽는 데 필요한 "
    "파일(-wal, -shm)이 없고, 이 사용자가 그 파일을 만들면 그 사용자가 더 이상 저장할 수 없게 되므로 "
    "열지 않았습니다.\n\n"
    "사업장 파일과 그 폴더에 쓰기 권한을 받거나, 사업장 파일을 쓸 수 있는 폴더에 복사하여 여십시오. 그 "
    "사용자가 이 사업장을 열어 둔 동안에는 읽기 전용으로 열 수 있습니다.\n\n%1");

TDatabaseFileFacts ReadDatabaseFileFacts(const QString &databaseFile)
{
    const QByteArray file = QFile::encodeName(databaseFile);
    const QByteArray folder = QFile::encodeName(QFileInfo(databaseFile).absolutePath());
    TDatabaseFileFacts facts;
    struct statvfs mount = {};
    facts.ReadOnlyMount = ::statvfs(file.constData(), &mount) == 0 && (mount.f_flag & ST_RDONLY) != 0;
    facts.FileWriteBits = HasWriteBits(file);
    facts.FolderWriteBits = HasWriteBits(folder);
    facts.UserWritesFile = ::access(file.constData(), W_OK) == 0;
    facts.UserWritesFolder = ::access(folder.constData(), W_OK) == 0;
    facts.Wal = IsWalFile(databaseFile);
    facts.WalFile = QFileInfo::exists(databaseFile + QStringLiteral("-wal"));
    facts.ShmFile = QFileInfo::exists(databaseFile + QStringLiteral("-shm"));
    return facts;
}

TDatabaseOpenMode DatabaseOpenMode(const TDatabaseFileFacts &facts)
{
    // The folder counts too: SQLite writes its journals beside the file.
    const bool nobodyWrites = facts.ReadOnlyMount || !facts.FileWriteBits || !facts.FolderWriteBits;
    if (!nobodyWrites && facts.UserWritesFile && facts.UserWritesFolder)
        return TDatabaseOpenMode::ReadWrite;
    // The rollback journal's locks are taken on the file itself; a writer's -wal and -shm are read as they
    // are, under its locks.
    if (!facts.Wal || (facts.WalFile && facts.ShmFile))
        return TDatabaseOpenMode::ReadOnly;
    if (nobodyWrites)
        // Nothing beside it: no copy of the program writes it now, nor can any. Side files left without a
        // writer are read as they are, or the open fails; they are never made.
        return facts.WalFile || facts.ShmFile ? TDatabaseOpenMode::ReadOnly : TDatabaseOpenMode::AsItStands;
    return TDatabaseOpenMode::Refused;
}

bool IsReadOnlyDatabaseFile(const QString &databaseFile)
{
    return DatabaseOpenMode(ReadDatabaseFileFacts(databaseFile)) != TDatabaseOpenMode::ReadWrite;
}

namespace {

// Opens the named connection and checks it is a database; the failure text, empty on success. The
// caller's check runs before anything is written to the file and refuses by throwing.
QString TryOpen(const QString &databaseFile, TDatabaseOpenMode mode,
                const std::function<void(QSqlDatabase &)> &check)
{
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(DbConnectionName));
    const QString uri = QUrl::fromLocalFile(databaseFile).toString(QUrl::FullyEncoded);
    const QString readOnlyUri =
        BusyTimeoutOption() + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
    switch (mode) {
    case TDatabaseOpenMode::AsItStands:
        db.setDatabaseName(uri + QStringLiteral("?immutable=1"));
        db.setConnectOptions(readOnlyUri);
        break;
    case TDatabaseOpenMode::ReadOnly:
        // The file layer's reader never makes a file beside the books: a read-only connection's -wal would
        // otherwise be made (and left) beside a file another user writes, owned by this user and stopping
        // that user's saves. Its -shm is kept from being made by readonly_shm.
        db.setDatabaseName(uri + QStringLiteral("?mode=ro&readonly_shm=1&vfs=") +
                           QLatin1String(FileLayer::ReaderName));
        db.setConnectOptions(readOnlyUri);
        break;
    default:
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(BusyTimeoutOption());
        break;
    }
    if (!db.open())
        return SqlErrorText(db.lastError(), TDatabaseWork::Open);
    try {
        GuardConnection(db);
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    WatchStatements(db);
    RegisterFigureCount(SqliteHandle(db));
    SetLockWait(db, s_busyTimeoutMs);
    QSqlQuery query(db);
    try {
        // Reading the schema proves the file is a database and not some other file.
        Execute(query, QStringLiteral("select count(*) from sqlite_master"));
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    // Its read ends here: the journal mode changes only outside a transaction.
    query.finish();
    if (check)
        check(db);
    try {
        if (!s_readOnly) {
            ApplyJournalMode(db, JournalModeFor(QFileInfo(databaseFile).absolutePath()));
            Execute(query, QStringLiteral("pragma synchronous=FULL"));
        }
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
    SystemOpen::RefuseIrregularDatabaseFiles(databaseFile);
    if (!QFileInfo(databaseFile).isFile())
        throw EDatabaseError(QStringLiteral("데이터베이스 파일을 찾을 수 없습니다: %1").arg(databaseFile));
    const TDatabaseOpenMode mode = DatabaseOpenMode(ReadDatabaseFileFacts(databaseFile));
    if (mode == TDatabaseOpenMode::Refused)
        throw EDatabaseError(UnsharedReadOnlyMessage.arg(QDir::toNativeSeparators(databaseFile)),
                             SQLITE_READONLY);
    s_readOnly = mode != TDatabaseOpenMode::ReadWrite;
    s_openWritesDeferred = false;
    const TOpeningScope opening;
    QString failure;
    try {
        failure = TryOpen(databaseFile, mode, check);
    } catch (...) {
        CloseDbConnection();
        throw;
    }
    if (!failure.isEmpty()) {
        CloseDbConnection();
        // One put there while the books were being opened: SQLite refused it, this says which.
        SystemOpen::RefuseIrregularDatabaseFiles(databaseFile);
        throw EDatabaseError(
            QStringLiteral("데이터베이스를 열 수 없습니다: %1\n\n%2").arg(databaseFile, failure));
    }
}

void CloseDbConnection()
{
    DropPreparedStatements();
    {
        auto db = DbConnection();
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(QLatin1String(DbConnectionName)))
        QSqlDatabase::removeDatabase(QLatin1String(DbConnectionName));
    s_readOnly = false;
    s_openWritesDeferred = false;
}

bool DbReadOnly()
{
    return s_readOnly;
}

int BusyTimeoutSeconds()
{
    return s_busyTimeoutMs / 1000;
}

void SetBusyTimeout(int ms)
{
    s_busyTimeoutMs = ms > 0 ? ms : DefaultBusyTimeoutMs;
}

void SetLockWaitTestHook(std::function<void()> hook)
{
    s_lockWaitTestHook = std::move(hook);
}

void DeferOpenWrites()
{
    s_openWritesDeferred = true;
}

bool OpenWritesDeferred()
{
    return s_openWritesDeferred;
}

// --- TSQLStatement ---

void TSQLStatement::AddLine(const QString &text)
{
    m_segments.push_back({text + QStringLiteral("\r\n"), false, {}});
}

QString TSQLStatement::GetText() const
{
    QString text;
    for (const auto &segment : m_segments)
        text += segment.text;
    return text;
}

QString TSQLStatement::ParameterText() const
{
    QString text;
    int parameter = 0;
    for (const auto &segment : m_segments) {
        if (segment.isValue)
            text += QLatin1Char('?') + QString::number(++parameter);
        else
            text += segment.text;
    }
    return text;
}

std::vector<TSQLStatement::TValue> TSQLStatement::Values() const
{
    std::vector<TValue> values;
    for (const auto &segment : m_segments) {
        if (segment.isValue)
            values.push_back(segment.value);
    }
    return values;
}

void TSQLStatement::Replace(const QString &token, const QString &sqlText, const TValue &value)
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
                result.push_back({segment.text.mid(from, at - from), false, {}});
            result.push_back({sqlText, true, value});
            from = at + token.size();
        }
        if (from < segment.text.size())
            result.push_back({segment.text.mid(from), false, {}});
    }
    m_segments = std::move(result);
}

namespace {

// A text as it is stored: a NUL (pasted from another program) would end the statement's text inside the
// literal, and is dropped from the bound value alike.
QString StoredText(const QString &value)
{
    return QString(value).remove(QChar(0));
}

} // namespace

QString TSQLStatement::QuotedString(const QString &value)
{
    return QLatin1Char('\'') + StoredText(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

QString TSQLStatement::FloatText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

namespace {

// What SQLite reads a number's literal as: an integer when it has only digits and fits, else a REAL.
TSQLStatement::TValue NumberLiteralValue(const QString &literal)
{
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    bool fits = false;
    const qint64 whole = integer.match(literal).hasMatch() ? literal.toLongLong(&fits) : 0;
    if (fits)
        return whole;
    return literal.toDouble();
}

} // namespace

void TSQLStatement::SetString(const QString &token, const QString &value)
{
    Replace(token, QuotedString(value), StoredText(value));
}

void TSQLStatement::SetInt64(const QString &token, qint64 value)
{
    Replace(token, QString::number(value), value);
}

void TSQLStatement::SetInteger(const QString &token, qint32 value)
{
    Replace(token, QString::number(static_cast<quint32>(value)), qint64(static_cast<quint32>(value)));
}

void TSQLStatement::SetFloat(const QString &token, double value)
{
    const QString literal = FloatText(value);
    Replace(token, literal, NumberLiteralValue(literal));
}

void TSQLStatement::SetFloat(const QString &token, Currency value)
{
    const QString literal = value.toString();
    Replace(token, literal, NumberLiteralValue(literal));
}

QString SqlWithId(const QString &sql, qint64 id)
{
    return StatementWithId(sql, id).GetText();
}

TSQLStatement StatementWithId(const QString &sql, qint64 id)
{
    TSQLStatement st;
    st.AddLine(sql);
    st.SetInt64(QStringLiteral(":id:"), id);
    return st;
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
        throw EDatabaseDamaged(error, SqliteCode(query.lastError()));
    if (TTransaction::Active())
        throw EDatabaseError(error, SqliteCode(query.lastError()));
    TDialogs::ShowMessage(QStringLiteral("Error(Dbacc.ExecQuery):\n\n%1\n\n%2").arg(error, sql));
}

qint64 ExecInsert(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (!query.exec(sql)) {
        if (IsDamage(query.lastError()))
            throw EDatabaseDamaged(SqlErrorText(query.lastError()), SqliteCode(query.lastError()));
        throw EDatabaseError(SqlErrorText(query.lastError()), SqliteCode(query.lastError()));
    }
    bool ok = false;
    const qint64 key = query.lastInsertId().toLongLong(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("데이터베이스에서 정수값을 읽는 도중 오류가 발생하였습니다."));
    return key;
}

void ExecQuery(const TSQLStatement &st)
{
    if (!TTransaction::Active()) {
        ExecQuery(st.GetText());
        return;
    }
    ExecPrepared(st);
}

qint64 ExecInsert(const TSQLStatement &st)
{
    return ExecPrepared(st);
}

namespace {

[[noreturn]] void ThrowReadError(const QSqlError &error, const QString &text)
{
    if (IsDamage(error))
        throw EDatabaseDamaged(text, SqliteCode(error));
    throw EDatabaseError(text, SqliteCode(error));
}

} // namespace

std::unique_ptr<QSqlQuery> OpenDataSet(const QString &sql, int /*commandType*/)
{
    auto query = std::make_unique<QSqlQuery>(DbConnection());
    // Rows are read once, front to back: no cache of what was read (a report may walk years of books).
    query->setForwardOnly(true);
    if (!query->exec(sql))
        ThrowReadError(query->lastError(), SqlErrorText(query->lastError(), FailingWork(true)));
    return query;
}

bool NextRow(QSqlQuery &query)
{
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (error.type() != QSqlError::NoError)
        ThrowReadError(
            error,
            SteppingErrorMessage(SqliteCode(error),
                                 error.databaseText().isEmpty() ? error.text() : error.databaseText(), true));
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

TTransaction::TTransaction(TWait wait)
{
    if (s_transactionDepth == 0) {
        if (s_readOnly)
            throw EDatabaseError(ReadOnlyMessage, SQLITE_READONLY);
        if (s_readTransactionDepth > 0)
            throw EDatabaseError(QStringLiteral("읽기 작업 중에는 저장할 수 없습니다."));
        // Qt's own begin is deferred: a save that reads first would then fail at its first write,
        // without waiting, whenever another connection wrote meanwhile.
        const QSqlDatabase db = DbConnection();
        QSqlQuery begin(db);
        const bool waits = wait == BusyTimeout;
        if (!waits)
            SetLockWait(db, 0);
        const bool begun = begin.exec(QStringLiteral("begin immediate"));
        const QSqlError error = begin.lastError();
        if (!waits)
            SetLockWait(db, s_busyTimeoutMs);
        if (!begun)
            throw EDatabaseError(SqlErrorText(error), SqliteCode(error));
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
    // Run as a statement: Qt's own commit drops SQLite's result code (a full disk, a lock) from its error.
    QSqlQuery commit(db);
    if (!commit.exec(QStringLiteral("commit"))) {
        const QSqlError error = commit.lastError();
        commit.finish();
        db.rollback();
        throw EDatabaseError(SqlErrorText(error), SqliteCode(error));
    }
}

bool TTransaction::Active()
{
    return s_transactionDepth > 0;
}

TReadingScope::TReadingScope()
{
    ++s_readingDepth;
}

TReadingScope::~TReadingScope()
{
    --s_readingDepth;
}

TOpeningScope::TOpeningScope()
{
    ++s_openingDepth;
}

TOpeningScope::~TOpeningScope()
{
    --s_openingDepth;
}

TReadTransaction::TReadTransaction()
{
    if (s_transactionDepth == 0 && s_readTransactionDepth == 0) {
        // Deferred: the first read takes the snapshot, and temporary tables are written apart from the
        // company's file.
        QSqlQuery begin(DbConnection());
        Execute(begin, QStringLiteral("begin"));
        m_outermost = true;
    }
    ++s_readTransactionDepth;
}

bool TReadTransaction::Active()
{
    return s_readTransactionDepth > 0;
}

TReadTransaction::~TReadTransaction()
{
    --s_readTransactionDepth;
    if (!m_outermost)
        return;
    // Commit, not rollback: nothing of the company's was written, and a rollback would end the reads still
    // under way.
    QSqlQuery end(DbConnection());
    if (!end.exec(QStringLiteral("commit")))
        static_cast<void>(end.exec(QStringLiteral("rollback")));
}
