#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QDate;
class QSqlError;
class QSqlQuery;
struct TStockMovement;

// What the kept totals (TStockRun) share with the access to the movements (TStockMovements): one way to
// prepare and run their statements and to fail, one reading of a movement's parts and of the keys.
namespace StockRunSql {

// SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_NOTADB throw EDatabaseDamaged (the file failed, not the
// statement); other failures EDatabaseError.
[[noreturn]] void Fail(const QSqlError &error);
// Runs the prepared statement; a failure throws as Fail says.
void Exec(QSqlQuery &query);
// Runs the statement on the shared connection.
void Exec(const QString &sql);

// Whether the statement in the slot was prepared on the shared connection as it is now open: a closed
// connection's driver is gone (the query's pointer to it is cleared), or closed.
bool Current(const std::unique_ptr<QSqlQuery> &slot);
// Prepares the statement in the slot on the shared connection, forward only.
QSqlQuery &Prepare(std::unique_ptr<QSqlQuery> &slot, const QString &sql);

// A movement's parts as the kept totals count them, the columns of inventorytrack named with the prefix:
// quantity in minus out and stock value in whole 1/10000, rounded as the sums of the costing round them.
// ReadParts reads them, from the column first on.
QString PartsSql(const QString &prefix);
// Each of the two alone.
QString NetPartSql(const QString &prefix);
QString ValuePartSql(const QString &prefix);
void ReadParts(const QSqlQuery &query, int first, TStockMovement &m);

// A sum or part as stored, in 1/10000; 0 for NULL.
qint64 Raw(const QVariant &value);
// A key as the statements take it: a null string would bind NULL, which compares with nothing.
QVariant Key(const QString &key);
// The keys' order in the tables (NOCASE folds ASCII letters only).
int CompareKeys(const QString &a, const QString &b);
// The key before which a date's movements stand (their keys start with the date), and the one after them.
// A null date has nothing before it (the empty key) and everything through it: a key after every date's,
// as is the key after 9999-12-31, which a date box takes.
QString KeyBefore(const QDate &date);
QString KeyAfter(const QDate &date);

} // namespace StockRunSql
