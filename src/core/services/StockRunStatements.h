#pragma once

class QSqlQuery;
struct TStockMovement;

// What the kept totals (StockRun.cpp) share with the costing's access to the movements
// (StockMovements.cpp): one statement cache, one way to fail, one reading of a movement's parts.
namespace StockRunSql {

// Runs the prepared statement; a failure throws, EDatabaseDamaged when the file failed.
void Exec(QSqlQuery &query);
// A movement's parts as the kept totals count them (quantity in minus out and stock value in whole
// 1/10000), from the column first on.
void ReadParts(const QSqlQuery &query, int first, TStockMovement &m);

// The costing's statements, prepared in the kept totals' cache. MovementsSql takes the parts' columns
// as %1.
extern const char MovementsSql[];
extern const char PriceFactorsSql[];
extern const char WriteSql[];
extern const char WriteOnlySql[];
extern const char PendingRowSql[];

} // namespace StockRunSql
