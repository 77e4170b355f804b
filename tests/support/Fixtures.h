#pragma once

#include "base/Currency.h"
#include "services/ReportTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Small record factories for tests that need a company with some books in it.
namespace Fixture {

int AddPartner(const QString &alias, const QString &shortName,
               const QString &role = QStringLiteral("매출처"));
int AddItem(const QString &alias, const QString &itemName);
int AddEmployee(const QString &alias, const QString &fullName);
// Employees whose addresses hold that many random letters each: master records of some size that a reset
// of the transactions keeps without writing them.
void AddBulkyEmployees(int count, int addressLength);
int AddBankbook(const QString &alias, const QString &bankName, const QString &accountNumber);
int AddCreditCard(const QString &alias, const QString &name, double feeRate = 0);
int AddNote(const QString &noteNumber, Currency amount);

// The ordering key of a movement: date, then voucher and line offset into ten digits each.
QString SKey(const QString &date, int transactId, int itemNo);

int AddVoucher(int type, const QString &date, int busiPartId, Currency amount,
               const QString &remark = QString());
// A stock movement with its ordering key; pricetype '매출' lines go out, others come in.
int AddLine(int transactId, const QString &date, int itemNo, int itemId, const QString &invType,
            const QString &priceType, Currency quantity, Currency unitPrice);
int AddPayment(int transactId, const QString &date, int type, int busiPartId, Currency amount, int refId = 0,
               int refId2 = 0);
// A receivable/payable row; an empty date is stored as NULL.
void AddReceivePay(int transactId, const QString &date, int partner, Currency receivableC,
                   Currency receivableD, Currency debtD = Currency(), Currency debtC = Currency());
// Cash and bank rows of every kind (201, 202, 211 to 215) on random days of 2023 and 2024, and on each of
// the days given, naming the accounts given in either column, none or one not on file, written by a voucher
// or not; for balances at dates that span many months.
void AddPaymentsOverYears(quint32 seed, const QList<int> &accounts, int count, const QStringList &days = {});

// A row inserted with the statement's :0:, :1:, ... taking the values as text; returns its key.
qint64 InsertRow(const QString &sql, const QStringList &values);

// Rows of the table whose column equals the value.
int CountWhere(const QString &table, const QString &column, int value);

// Every row the statement selects, its values joined by '|'.
QStringList Rows(const QString &sql);

// The latest-price rows (prctable) of an item, a partner and a price type, each "price|voucher|line|key",
// the price as money.
QStringList PriceRows(int itemId, int busiPartId, const QString &priceType);

// Every row of a report's table, the cells of the fields as `cell` writes them, joined by '|'.
using TCellText = std::function<QString(const TReportTable &table, int row, const char *field)>;
QStringList TableRows(const TReportTable &table, const QList<const char *> &fields, const TCellText &cell);

// The month totals' rows with a sum other than 0 (a month whose rows all went keeps a row of zeros), table by
// table in key order, each as "table|column|column...".
QStringList MonthTotalRows();

} // namespace Fixture
