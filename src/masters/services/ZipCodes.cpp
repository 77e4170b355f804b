/*
 * Loads the postal-code table from a file beside the executable into memory and filters its rows
 * by the words typed in a search box. LoadZipCodes checks the file, reads every row through
 * ReadRows on a named, read-only SQLite connection that is removed before ReadRows returns, and
 * turns any failure or an empty table into EDatabaseError. FilterZipCodes returns the indices of
 * the matching rows: ZipSearchWords shortens region words, and ZipRowMatches needs every word to
 * appear in the row's search text.
 */
#include "masters/services/ZipCodes.h"

#include "data/Dbacc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// One fixed name: ReadRows adds the connection under it and removes it before returning.
const QString ConnectionName = QStringLiteral("QuillbrookZipCode");

// A search word that begins with one of these is cut to it, so "서울시" searches as "서울".
const QStringList RegionNames = {
    QStringLiteral("서울"), QStringLiteral("부산"), QStringLiteral("대구"), QStringLiteral("인천"),
    QStringLiteral("광주"), QStringLiteral("대전"), QStringLiteral("울산"), QStringLiteral("강원"),
    QStringLiteral("경기"), QStringLiteral("경남"), QStringLiteral("경북"), QStringLiteral("전남"),
    QStringLiteral("전북"), QStringLiteral("제주"), QStringLiteral("충남"), QStringLiteral("충북")};

QString Unreadable(const QString &file, const QString &reason)
{
    return QStringLiteral("우편번호 자료를 읽을 수 없습니다.\n\n%1\n\n%2").arg(file, reason);
}

// The rows, or the text of what failed; the connection is gone again when this returns.
QString ReadRows(const QString &file, std::vector<TZipCodeRow> &rows)
{
    QString failure;
    {
        // The database handle and the query live in this inner block so that both are gone before
        // removeDatabase is called on the name.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        db.setDatabaseName(file);
        // Read-only: the program never writes the postal data, and a wrong path must not make a file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        // Opening with the busy timeout waits up to 5000 ms on a locked file before it fails; the
        // failure is returned as text.
        if (!db.open()) {
            failure = SqlErrorText(db.lastError());
        } else {
            QSqlQuery query(db);
            // Forward-only, so the rows are read once without being kept by the query.
            query.setForwardOnly(true);
            try {
                GuardConnection(db);
                if (!query.exec(QStringLiteral("select zipcode, sido, gugun, dong, ri, bunji from zipcode")))
                    throw EDatabaseError(SqlErrorText(query.lastError()));
                while (NextRow(query)) {
                    rows.push_back({query.value(0).toString(), query.value(1).toString(),
                                    query.value(2).toString(), query.value(3).toString(),
                                    query.value(4).toString(), query.value(5).toString()});
                }
            } catch (const EDatabaseError &e) {
                failure = e.Message();
                // Rows read before the failure are dropped, so a failure never comes with a
                // partial list.
                rows.clear();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    return failure;
}

} // namespace

QString ZipCodeFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zipcode.mdb"));
}

std::vector<TZipCodeRow> LoadZipCodes(const QString &file)
{
    // Checked first so that a missing file gets its own message before any open is tried; a folder
    // fails here too.
    if (!QFileInfo(file).isFile())
        throw EDatabaseError(QStringLiteral("우편번호 자료 파일을 찾을 수 없습니다.\n\n%1").arg(file));
    std::vector<TZipCodeRow> rows;
    const QString failure = ReadRows(file, rows);
    if (!failure.isEmpty())
        throw EDatabaseError(Unreadable(file, failure));
    // An empty table is a failure as well, so callers never receive an empty list.
    if (rows.empty())
        throw EDatabaseError(QStringLiteral("우편번호 자료가 없습니다.\n\n%1").arg(file));
    return rows;
}

QStringList ZipSearchWords(const QString &text)
{
    // Split on single spaces: two spaces in a row give an empty word, which ZipRowMatches rejects,
    // and a box of spaces only matches no row.
    QStringList words = text.trimmed().split(QLatin1Char(' '));
    for (QString &word : words) {
        for (const QString &region : RegionNames) {
            if (word.startsWith(region)) {
                word = region;
                break;
            }
        }
    }
    return words;
}

QString ZipSearchText(const TZipCodeRow &row)
{
    // The bunji is left out, so a search never matches lot numbers, though ZipDisplayAddress shows
    // them.
    return row.Sido + QLatin1Char(' ') + row.Gugun + QLatin1Char(' ') + row.Dong + QLatin1Char(' ') + row.Ri;
}

QString ZipDisplayAddress(const TZipCodeRow &row)
{
    return ZipSearchText(row) + QLatin1Char(' ') + row.Bunji;
}

bool ZipRowMatches(const TZipCodeRow &row, const QStringList &words)
{
    const QString text = ZipSearchText(row);
    for (const QString &word : words) {
        // Any word missing from the text rejects the row, and the comparison is case-sensitive.
        if (word.isEmpty() || !text.contains(word, Qt::CaseSensitive))
            return false;
    }
    return true;
}

std::vector<int> FilterZipCodes(const std::vector<TZipCodeRow> &rows, const QString &searchBox)
{
    std::vector<int> shown;
    // Only a box with no characters at all shows every row in file order.
    if (searchBox.isEmpty()) {
        for (int i = 0; i < int(rows.size()); ++i)
            shown.push_back(i);
        return shown;
    }
    const QStringList words = ZipSearchWords(searchBox);
    for (int i = 0; i < int(rows.size()); ++i) {
        if (ZipRowMatches(rows.at(size_t(i)), words))
            shown.push_back(i);
    }
    return shown;
}
