/*
 * Gathers what the kept totals and the movement access share: SQL failures become exceptions,
 * prepared statements live in caller-owned slots tied to the shared connection, a movement's two
 * parts come from SQL fragments and are read back as raw 1/10000 integers, and dates become
 * ordering keys compared as the tables compare them. A caller checks a slot with Current and calls
 * Prepare again when it is stale.
 */
#include "services/StockRunStatements.h"

#include "data/Dbacc.h"
#include "data/RawStatement.h"
#include "services/ReportTable.h"
#include "services/StockMovements.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

void StockRunSql::Fail(const QSqlError &error)
{
    // The native code from the driver picks the exception; both kinds carry the same text and
    // SQLite code.
    if (IsFileFailure(error.nativeErrorCode().toInt()))
        throw EDatabaseDamaged(SqlErrorText(error), SqliteCode(error));
    throw EDatabaseError(SqlErrorText(error), SqliteCode(error));
}

void StockRunSql::Exec(QSqlQuery &query)
{
    if (!query.exec())
        Fail(query.lastError());
}

void StockRunSql::Exec(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (!query.exec(sql))
        Fail(query.lastError());
}

bool StockRunSql::Current(const std::unique_ptr<QSqlQuery> &slot)
{
    // An empty slot, a closed driver, or a driver other than the shared connection's (the
    // connection was opened again since) all count as stale.
    const QSqlDriver *driver = slot ? slot->driver() : nullptr;
    return driver && driver->isOpen() && driver == DbConnection().driver();
}

QSqlQuery &StockRunSql::Prepare(std::unique_ptr<QSqlQuery> &slot, const QString &sql)
{
    // Any query the slot held is dropped and replaced, so a stale statement is never reused.
    slot = std::make_unique<QSqlQuery>(DbConnection());
    slot->setForwardOnly(true);
    if (!slot->prepare(sql)) {
        const QSqlError error = slot->lastError();
        // Prepared again at the next use: a kept table taken away may have been made again meanwhile.
        slot.reset();
        Fail(error);
    }
    return *slot;
}

QString StockRunSql::PartsSql(const QString &prefix)
{
    // Net part first, then value, the order ReadParts reads them in from its first column.
    return NetPartSql(prefix) + QStringLiteral(",\n  ") + ValuePartSql(prefix);
}

QString StockRunSql::NetPartSql(const QString &prefix)
{
    return FigureCountSql(
        QStringLiteral("coalesce(%1quantityin, 0) - coalesce(%1quantityout, 0)").arg(prefix));
}

QString StockRunSql::ValuePartSql(const QString &prefix)
{
    return FigureCountSql(QStringLiteral("coalesce(%1stockvalue, 0)").arg(prefix));
}

void StockRunSql::ReadParts(const QSqlQuery &query, int first, TStockMovement &m)
{
    m.NetRaw = Raw(query.value(first));
    m.ValueRaw = Raw(query.value(first + 1));
}

qint64 StockRunSql::Raw(const QVariant &value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

QVariant StockRunSql::Key(const QString &key)
{
    // The empty key sorts before every other key, so a keyless movement counts before every date.
    return key.isNull() ? QVariant(QStringLiteral("")) : QVariant(key);
}

// A day's keys start with its ISO date, and a string sorts after any proper prefix of it, so the
// bare date sorts before all of that day's keys.
QString StockRunSql::KeyBefore(const QDate &date)
{
    // A key's date has four digits of year.
    if (!date.isValid() || date.year() < 1)
        return QStringLiteral("");
    // A year past four digits gives a key above every real date's key: "9999-99-99" sorts after
    // "9999-12-…".
    if (date.year() > 9999)
        return QStringLiteral("9999-99-99");
    return date.toString(Qt::ISODate);
}

QString StockRunSql::KeyAfter(const QDate &date)
{
    // The next day's start; a null date goes through year 10000, giving the same key as the day
    // after 9999-12-31.
    return KeyBefore(date.isValid() ? date.addDays(1) : QDate(10000, 1, 1));
}

int StockRunSql::CompareKeys(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Only ASCII A–Z fold to lower case, so "Ab" equals "aB" but accented letters keep their
        // case.
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    // On equal prefixes the shorter key is smaller: "ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
