/*
 * Gives the company wizards SQLite connections of their own to database files, apart from the
 * program's shared connection, plus helpers that make, copy and remove company books with chosen
 * permission bits. TCompanyDataFile registers a QSQLITE connection under a unique name and checks
 * that the file really is a database. Exec, ExecCount and Open send every SQL failure through
 * Fail, which turns it into ECompanyDataBusy, EDatabaseDamaged or EDatabaseError.
 * TCompanyDataTransaction calls Begin on construction and rolls back from its destructor when
 * Commit never completed.
 */
#include "masters/services/CompanyDataFile.h"

#include "base/SystemFile.h"
#include "data/FileLayer.h"
#include "data/RawStatement.h"
#include "data/SystemOpen.h"
#include "services/CalcStockValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Numbers the connection names "CompanyData1", "CompanyData2"…, so two files open at once never
// share a Qt connection name.
int s_connectionCount = 0;

// SQLITE_BUSY and SQLITE_LOCKED: someone else holds the file.
bool IsBusy(const QSqlError &error)
{
    bool ok = false;
    // The native code may be an extended result code whose low byte is the primary one. For
    // example, 261 & 0xff is 5, so it counts as busy.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 5 || code == 6);
}

QString Quoted(const QString &name)
{
    // SQL identifier quoting: a name a"b becomes "a""b".
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace

QString CompanyDataBusyMessage(const QString &file)
{
    return QStringLiteral("다른 프로그램이나 사용자가 사업장 데이터 파일을 사용하고 있습니다.\n"
                          "그 프로그램을 모두 종료한 후 다시 실행하세요.\n\n%1")
        .arg(QDir::toNativeSeparators(file));
}

QString TemplateDatabaseFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("default.dat"));
}

void ReleaseOpenCompany()
{
    // Queued stock-value jobs are drained only while a company is open; CloseDbConnection runs
    // either way.
    if (CompanyIsOpen())
        CalcStockValue().DrainJobs();
    CloseDbConnection();
}

bool CompanyIsOpen()
{
    const QSqlDatabase db = DbConnection();
    return db.isValid() && db.isOpen();
}

bool SameFolder(const QString &a, const QString &b)
{
    // Blank paths never match, not even each other.
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. Links are followed only when both
    // paths resolve; otherwise the cleaned absolute paths are compared, so "x/../a" and "a" still
    // match.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QStringList JournalFiles(const QString &file)
{
    QStringList found;
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = file + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            found << side;
    }
    return found;
}

bool RemoveDatabaseFile(const QString &file)
{
    bool removed = true;
    for (const QString &side : JournalFiles(file))
        removed = QFile::remove(side) && removed;
    if (QFileInfo::exists(file))
        removed = QFile::remove(file) && removed;
    // The super-journal of a commit over several databases stopped midway goes with them; one that another
    // database's journal still names stays for SQLite, which deletes it as it rolls that journal back.
    if (removed)
        FileLayer::RemoveLeftSuperJournals(
            QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString());
    return removed;
}

namespace {

constexpr uint PermissionBits = 07777;
constexpr uint UserOnly = S_IRUSR | S_IWUSR;

// A file that cannot be stat'ed, for example a missing one, counts as user read-write only.
// Otherwise the permission bits are kept, setuid, setgid and sticky included.
uint FileMode(const QString &file)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return UserOnly;
    return uint(info.st_mode) & PermissionBits;
}

} // namespace

uint NewCompanyFileMode(const QString &folder, const QString &templateFile)
{
    if (JournalModeFor(folder) == TJournalMode::Wal)
        return UserOnly;
    // Outside WAL the template's bits are only widened by user read and write. A template of 0444
    // gives 0644, and one of 0644 stays 0644.
    return FileMode(templateFile) | UserOnly;
}

uint ClosingBooksFileMode(const QString &folder, const QString &oldBooks, const QString &templateFile)
{
    const uint made = NewCompanyFileMode(folder, templateFile);
    const uint old = FileMode(oldBooks);
    // What this program gave them: a copy of the template, the user's to write.
    const bool programs = old == (FileMode(templateFile) | UserOnly) || old == made;
    // Example outside WAL with a 0444 template, where made is 0644: old books at 0644 count as the
    // program's and get 0644, books at 0600 keep 0600, and books at 0640 get 0640.
    return programs ? made : old | UserOnly;
}

bool CopyTemplateDatabase(const QString &templateFile, const QString &file, uint mode)
{
    QFile source(templateFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = QFile::encodeName(file);
    // With O_EXCL, open fails when the file already exists, and the early return then leaves that
    // file alone. At creation only read and write bits are asked for; fchmod sets the full mode.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0666);
    if (fd < 0)
        return false;
    // The process's umask takes bits away at the creation; the mode is the one asked, exactly.
    bool copied = ::fchmod(fd, mode) == 0;
    while (copied && !source.atEnd()) {
        // The file is read in 1 MiB blocks. An empty block before the end counts as a read error
        // and stops the copy.
        const QByteArray block = source.read(1 << 20);
        copied = !block.isEmpty() && WriteAll(fd, block.constData(), block.size()) == 0;
    }
    copied = copied && ::fsync(fd) == 0;
    // close runs even after a failed copy, and a failing close fails the copy too. Any failure
    // from here on unlinks the partly written file.
    copied = ::close(fd) == 0 && copied;
    if (!copied)
        ::unlink(name.constData());
    return copied;
}

// --- TCompanyDataFile ---

TCompanyDataFile::TCompanyDataFile(const QString &file)
    : m_file(file)
    , m_name(QStringLiteral("CompanyData%1").arg(++s_connectionCount))
{
    SystemOpen::RefuseIrregularDatabaseFiles(file);
    if (!QFileInfo(file).isFile())
        throw EDatabaseError(
            QStringLiteral("데이터베이스 파일을 찾을 수 없습니다: %1").arg(QDir::toNativeSeparators(file)));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        ConfigureConnection(db);
        if (!db.open()) {
            const QString error = SqlErrorText(db.lastError());
            // The local handle is dropped before Close so that no copy of the connection is alive
            // when it is removed.
            db = QSqlDatabase();
            Close();
            throw EDatabaseError(QStringLiteral("데이터베이스를 열 수 없습니다: %1\n\n%2")
                                     .arg(QDir::toNativeSeparators(file), error));
        }
    }
    // The connection is open from here on. A throwing constructor runs no destructor, so each
    // failure closes the connection before it is rethrown.
    try {
        GuardConnection(Db());
        WatchStatements(Db());
        // Reading the schema proves the file is a database and not some other file.
        Value(QStringLiteral("select count(*) from sqlite_master"));
        RefuseVirtualTables(Db(), QStringLiteral("main"), file);
        Exec(QStringLiteral("pragma synchronous=FULL"));
    } catch (...) {
        Close();
        throw;
    }
}

TCompanyDataFile::~TCompanyDataFile()
{
    Close();
}

QSqlDatabase TCompanyDataFile::Db() const
{
    // open = false: fetching the handle never reopens a closed connection.
    return QSqlDatabase::database(m_name, false);
}

void TCompanyDataFile::Fail(const QSqlError &error) const
{
    // Busy is tested first, then file-level failures by their native code; only what remains
    // becomes a plain EDatabaseError.
    if (IsBusy(error))
        throw ECompanyDataBusy(CompanyDataBusyMessage(m_file));
    if (IsFileFailure(error.nativeErrorCode().toInt()))
        throw EDatabaseDamaged(SqlErrorText(error));
    throw EDatabaseError(SqlErrorText(error));
}

void TCompanyDataFile::TakeExclusive(const QString &schema)
{
    Exec(QStringLiteral("pragma %1.locking_mode=exclusive").arg(Quoted(schema)));
}

void TCompanyDataFile::Attach(const QString &file, const QString &schema)
{
    SystemOpen::RefuseIrregularDatabaseFiles(file);
    // ATTACH would make an empty database of a missing file.
    if (!QFileInfo(file).isFile())
        throw EDatabaseError(
            QStringLiteral("데이터베이스 파일을 찾을 수 없습니다: %1").arg(QDir::toNativeSeparators(file)));
    TSQLStatement st;
    st.AddLine(QStringLiteral("attach database :file: as %1").arg(Quoted(schema)));
    st.SetString(QStringLiteral(":file:"), file);
    Exec(st.GetText());
    try {
        // An attached file that is refused is detached again before the exception leaves, so the
        // schema name is free for another attempt.
        RefuseVirtualTables(Db(), schema, file);
    } catch (const EDatabaseError &) {
        Detach(schema);
        throw;
    }
}

void TCompanyDataFile::Detach(const QString &schema)
{
    Exec(QStringLiteral("detach database %1").arg(Quoted(schema)));
}

void TCompanyDataFile::Exec(const QString &sql)
{
    ExecCount(sql);
}

int TCompanyDataFile::ExecCount(const QString &sql)
{
    QSqlQuery query(Db());
    if (!query.exec(sql))
        Fail(query.lastError());
    return query.numRowsAffected();
}

std::unique_ptr<QSqlQuery> TCompanyDataFile::Open(const QString &sql)
{
    auto query = std::make_unique<QSqlQuery>(Db());
    // Forward-only, so the query keeps no rows for going back.
    query->setForwardOnly(true);
    if (!query->exec(sql))
        Fail(query->lastError());
    return query;
}

QVariant TCompanyDataFile::Value(const QString &sql)
{
    const auto query = Open(sql);
    try {
        return NextRow(*query) ? query->value(0) : QVariant();
    } catch (const EDatabaseError &) {
        // A busy error can also arise while stepping through rows, after exec succeeded; it is
        // turned into ECompanyDataBusy just as Fail does.
        if (IsBusy(query->lastError()))
            throw ECompanyDataBusy(CompanyDataBusyMessage(m_file));
        throw;
    }
}

void TCompanyDataFile::Begin()
{
    // An exclusive begin takes its locks at once, so a file held by another connection is refused
    // here rather than at the first write.
    Exec(QStringLiteral("begin exclusive"));
}

void TCompanyDataFile::Commit()
{
    Exec(QStringLiteral("commit"));
}

void TCompanyDataFile::Rollback()
{
    QSqlQuery query(Db());
    // The result is ignored: a rollback with no open transaction fails, and Rollback must not
    // throw.
    static_cast<void>(query.exec(QStringLiteral("rollback")));
}

QStringList TCompanyDataFile::Columns(const QString &schema, const QString &table)
{
    QStringList columns;
    const auto query = Open(QStringLiteral("pragma %1.table_info(%2)").arg(Quoted(schema), Quoted(table)));
    while (NextRow(*query))
        columns << query->value(1).toString();
    return columns;
}

QString TCompanyDataFile::KeyColumn(const QString &schema, const QString &table)
{
    const auto query = Open(QStringLiteral("pragma %1.table_info(%2)").arg(Quoted(schema), Quoted(table)));
    QStringList keys;
    QString type;
    while (NextRow(*query)) {
        // Column 5 of table_info is the column's position in the primary key, 0 when it is not
        // part of it. A composite key yields several names and so an empty result. The declared
        // type must read "integer", so a key declared "INT" gives none.
        if (query->value(5).toInt() > 0) {
            keys << query->value(1).toString();
            type = query->value(2).toString();
        }
    }
    return keys.size() == 1 && type.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0 ? keys.first()
                                                                                                : QString();
}

int TCompanyDataFile::CopyRows(const QString &fromSchema, const QString &toSchema, const QString &table,
                               const QString &condition, bool withKey)
{
    const QStringList source = Columns(fromSchema, table);
    if (source.isEmpty())
        throw EDatabaseError(QStringLiteral("%1 테이블을 찾을 수 없습니다.").arg(table));
    // Without withKey, the target's integer key is left out so the target numbers the rows. With
    // withKey, key stays empty, no column name equals it, and the key is copied like any other
    // column.
    const QString key = withKey ? QString() : KeyColumn(toSchema, table);
    QStringList shared;
    // Target columns in the target's order, kept when the source has them too (case-insensitive),
    // each quoted.
    for (const QString &column : Columns(toSchema, table)) {
        if (source.contains(column, Qt::CaseInsensitive) && column.compare(key, Qt::CaseInsensitive) != 0)
            shared << Quoted(column);
    }
    if (shared.isEmpty())
        return 0;
    const QString columns = shared.join(QLatin1Char(','));
    // The same list names both sides, for example: insert into "new"."item" ("a","b") select
    // "a","b" from "main"."item".
    QString sql = QStringLiteral("insert into %1 (%2) select %2 from %3")
                      .arg(Name(toSchema, table), columns, Name(fromSchema, table));
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return ExecCount(sql);
}

int TCompanyDataFile::RowCount(const QString &schema, const QString &table)
{
    return Value(QStringLiteral("select count(*) from %1").arg(Name(schema, table))).toInt();
}

void TCompanyDataFile::Close()
{
    // Close can be called any number of times: a name that is not registered returns at once.
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The handle lives in its own block so that no copy is alive when removeDatabase runs.
        QSqlDatabase db = Db();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QString TCompanyDataFile::Name(const QString &schema, const QString &table)
{
    return Quoted(schema) + QLatin1Char('.') + Quoted(table);
}

// --- TCompanyDataTransaction ---

TCompanyDataTransaction::TCompanyDataTransaction(TCompanyDataFile &file)
    : m_file(file)
{
    // If Begin throws, no object exists, and so no rollback is attempted.
    m_file.Begin();
}

TCompanyDataTransaction::~TCompanyDataTransaction()
{
    if (!m_done)
        m_file.Rollback();
}

void TCompanyDataTransaction::Commit()
{
    m_file.Commit();
    // Set only after Commit returns. A failed commit leaves it false, so the destructor rolls
    // back.
    m_done = true;
}
