#include "data/BoundedPrintf.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Where the work is SQLite's own: an empty connection of the thread's, with its own printf().
class TPrintfConnection
{
public:
    TPrintfConnection() = default;
    ~TPrintfConnection()
    {
        for (const auto &[arguments, statement] : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    TPrintfConnection(const TPrintfConnection &) = delete;
    TPrintfConnection &operator=(const TPrintfConnection &) = delete;

    sqlite3 *Db() const { return m_db; }

    // "select printf(?1, ..., ?n)", made once for each number of arguments.
    sqlite3_stmt *Statement(int arguments, int maxLength)
    {
        if (!m_db && sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return nullptr;
        }
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, maxLength);
        sqlite3_stmt *&statement = m_statements[arguments];
        if (!statement) {
            std::string sql = "select printf(";
            for (int i = 1; i <= arguments; ++i)
                sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
            sql += ')';
            if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
                statement = nullptr;
        }
        return statement;
    }

private:
    sqlite3 *m_db = nullptr;
    std::map<int, sqlite3_stmt *> m_statements;
};

thread_local TPrintfConnection s_connection;

int IntegerArgument(int argc, sqlite3_value **argv, int &next)
{
    // As SQLite takes a width or precision: the argument's integer, cut to an int, none past the last.
    return next < argc ? int(std::uint32_t(sqlite3_value_int64(argv[next++]))) : 0;
}

// A negative precision counts as its magnitude, the least int as none.
int Magnitude(int value)
{
    return value < 0 ? (value == INT32_MIN ? 0 : -value) : value;
}

// Whether a "%c" of the format asks for more characters than a value may hold, read as SQLite reads the
// format: flags, a width (digits or "*"), a precision (digits or ".*"), "l" or "ll", the conversion. Every
// conversion but "%%" and "%n" takes the next argument; an unknown one ends SQLite's reading.
bool AsksTooMuch(const unsigned char *format, int argc, sqlite3_value **argv, int maxLength)
{
    int next = 1;
    for (const unsigned char *c = format; *c;) {
        if (*c++ != '%')
            continue;
        while (*c && std::strchr("-+ #!0,", *c))
            ++c;
        if (*c == '*') {
            IntegerArgument(argc, argv, next);
            ++c;
        } else {
            while (*c >= '0' && *c <= '9')
                ++c;
        }
        std::int64_t precision = 0;
        if (*c == '.') {
            ++c;
            if (*c == '*') {
                precision = Magnitude(IntegerArgument(argc, argv, next));
                ++c;
            } else {
                for (; *c >= '0' && *c <= '9'; ++c)
                    precision = std::min<std::int64_t>(precision * 10 + (*c - '0'), INT32_MAX);
            }
        }
        for (int l = 0; l < 2 && *c == 'l'; ++l)
            ++c;
        const unsigned char conversion = *c;
        if (conversion == 0)
            return false;
        ++c;
        if (conversion == '%' || conversion == 'n')
            continue;
        if (!std::strchr("diuoxXprfeEgGcszqQw", conversion))
            return false;
        if (conversion == 'c' && precision > maxLength)
            return true;
        ++next;
    }
    return false;
}

void BoundedPrintf(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The longest value of the connection calling it, which its own work keeps to as well.
    const int maxLength = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
    const unsigned char *const format = argc >= 1 ? sqlite3_value_text(argv[0]) : nullptr;
    if (!format)
        return; // SQLite's own answer: null
    if (AsksTooMuch(format, argc, argv, maxLength)) {
        sqlite3_result_error_toobig(context);
        return;
    }
    sqlite3_stmt *const statement = s_connection.Statement(argc, maxLength);
    if (!statement) {
        sqlite3_result_error_nomem(context);
        return;
    }
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else
        sqlite3_result_error(context, sqlite3_errmsg(s_connection.Db()), -1);
    if (code != SQLITE_ROW)
        sqlite3_result_error_code(context, code);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

} // namespace

bool InstallBoundedPrintf(sqlite3 *handle)
{
    // As SQLite's own: the same in every use, and harmless in a file's schema.
    constexpr int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const char *name : {"printf", "format"}) {
        if (sqlite3_create_function_v2(handle, name, -1, Flags, nullptr, &BoundedPrintf, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}
