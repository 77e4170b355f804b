#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// One partner's opening receivable and payable: its receivepay row of transaction -1.
struct TOpeningReceivableRow
{
    qint64 PKId = 0;
    int BusiPartId = 0;
    QString Alias;
    QString ShortName;
    QString TransactDate;
    Currency ReceivableC;
    Currency DebtD;
};

// Gives every partner without an opening row one, dated the day given, all zero; returns how many were
// added. Throws EDatabaseError with nothing added.
int CreateMissingOpeningReceivables(const QDate &today);
QList<TOpeningReceivableRow> ReadOpeningReceivables();
// Writes the date and the two amounts (rounded by the options; the decreases stay 0) and recomputes the
// partner's TotalCredit and TotalDebt, in one transaction. Throws EOpeningRefused for a bad date and
// EDatabaseError, nothing written in either case. Returns the row as stored.
TOpeningReceivableRow PostOpeningReceivable(qint64 pkid, const QString &date, Currency receivable,
                                            Currency payable);
