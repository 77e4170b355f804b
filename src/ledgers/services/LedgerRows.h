#pragma once

#include "services/ReportConditions.h"
#include "services/ReportTable.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <utility>

// The select column of a partner ledger's running balance: the exact sum, in 1/10000, of increase minus
// decrease over the rows of the statement up to this one by (date, voucher id), rows of one voucher
// counting together. The rows before the period are the opening sum's: add them to it.
QString RunningBalanceColumn(const QString &increase, const QString &decrease, const QString &name);
// The balance of a row: the opening sum plus the running column's value.
Currency RunningBalance(Currency opening, const TReportTable &ledger, int row, int field);

// The voucher's discount (taken away), other costs and card fee of a ledger row as detail lines, each that
// is not 0; the fields in that order.
void AddVoucherCharges(const TReportTable &ledger, int row, const std::array<int, 3> &fields,
                       const std::function<void(const QString &text, Currency amount)> &detail);

// The item lines of every voucher a partner's ledger lists in the period, read in one statement and
// found by voucher, instead of one statement per voucher.
class TVoucherLines
{
public:
    // The statement must return the field "transactid" and be ordered by it first.
    void Load(const QString &sql);
    // The voucher's rows of Table(), [first, last).
    std::pair<int, int> Rows(qint64 transactId) const;
    const TReportTable &Table() const { return m_table; }

private:
    TReportTable m_table;
    QHash<qint64, std::pair<int, int>> m_rows;
};

// The vouchers of the partner's receivepay rows in the period, for an "in (...)" clause.
QString LedgerVouchersClause(const TReportConditions &conditions);
