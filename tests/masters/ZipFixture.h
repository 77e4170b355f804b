/*
 * Writes small SQLite postal-code files for the lookup's tests. Write turns the sample rows into
 * one create statement and one insert per row. WriteOtherTable makes a file without the zipcode
 * table. Run executes any such list on a named connection that it opens, closes and removes.
 * Contents reads a file's raw bytes back, for checks on whether a file was changed.
 */
#pragma once

#include "masters/services/ZipCodes.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <vector>

// A small postal-code database for the lookup's tests, written on a connection of its own.
namespace ZipFixture {

inline std::vector<TZipCodeRow> Rows()
{
    // Six rows: three share one sido and gugun, and they differ in which of ri and bunji are
    // empty; one ri holds a building name and one bunji holds a range.
    return {{QStringLiteral("135-080"), QStringLiteral("서울"), QStringLiteral("강남구"),
             QStringLiteral("역삼동"), QString(), QStringLiteral("123-4")},
            {QStringLiteral("135-090"), QStringLiteral("서울"), QStringLiteral("강남구"),
             QStringLiteral("삼성동"), QString(), QStringLiteral("1")},
            {QStringLiteral("135-100"), QStringLiteral("서울"), QStringLiteral("강남구"),
             QStringLiteral("청담동"), QStringLiteral("ABC빌딩"), QString()},
            {QStringLiteral("100-010"), QStringLiteral("서울"), QStringLiteral("중구"),
             QStringLiteral("명동1가"), QString(), QString()},
            {QStringLiteral("641-010"), QStringLiteral("경남"), QStringLiteral("창원시"),
             QStringLiteral("상남동"), QString(), QString()},
            {QStringLiteral("445-170"), QStringLiteral("경기"), QStringLiteral("화성시"),
             QStringLiteral("봉담읍"), QStringLiteral("수기리"), QStringLiteral("101~200")}};
}

inline void Run(const QString &file, const QStringList &statements)
{
    const QString name = QStringLiteral("ZipFixture");
    {
        // The scope ends before removeDatabase so that no QSqlDatabase or QSqlQuery still uses the
        // connection when it is removed.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot write %s", qPrintable(file));
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            // Any failing statement ends the whole test run with its error.
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The table as the build makes it, with the rows.
inline void Write(const QString &file, const std::vector<TZipCodeRow> &rows)
{
    QStringList statements = {
        QStringLiteral("create table zipcode (zipcode text, sido text, gugun text, dong "
                       "text, ri text, bunji text, seq integer)")};
    int seq = 0;
    // Doubles single quotes to make an SQL literal; a null QString becomes '' and is stored empty,
    // not null.
    const auto quoted = [](QString text) {
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    };
    // seq numbers the rows 1, 2 and so on, in the order given.
    for (const TZipCodeRow &row : rows)
        statements << QStringLiteral("insert into zipcode values (%1, %2, %3, %4, %5, %6, %7)")
                          .arg(quoted(row.ZipCode), quoted(row.Sido), quoted(row.Gugun), quoted(row.Dong),
                               quoted(row.Ri), quoted(row.Bunji))
                          .arg(++seq);
    Run(file, statements);
}

// A database without the table zipcode.
inline void WriteOtherTable(const QString &file)
{
    Run(file, {QStringLiteral("create table addresses (code text)")});
}

inline QByteArray Contents(const QString &file)
{
    QFile f(file);
    // A missing or unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace ZipFixture
