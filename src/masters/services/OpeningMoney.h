#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// One bank account's opening balance: its payment row of transaction -1 and type 211 (a deposit that
// raises the account and, belonging to no voucher, leaves cash alone).
struct TOpeningBankRow
{
    qint64 PKId = 0;
    int BankbookId = 0;
    QString Alias;
    QString BankName;
    QString AccountNumber;
    QString TransactDate;
    Currency Amount;
};

// Gives every bank account without an opening row one, dated the day given, amount 0; returns how many
// were added. Throws EDatabaseError with nothing added.
int CreateMissingOpeningBankRows(const QDate &today);
QList<TOpeningBankRow> ReadOpeningBankRows();
// Writes the date and the amount (rounded by the options). Throws EOpeningRefused for a bad date and
// EDatabaseError, nothing written in either case. Returns the row as stored.
TOpeningBankRow PostOpeningBankRow(qint64 pkid, const QString &date, Currency amount);

// The opening cash: the first payment row of transaction -1 and type 201 (cash in).
struct TOpeningCash
{
    qint64 PKId = 0; // 0: there is none yet
    QString TransactDate;
    Currency Amount;
};

TOpeningCash ReadOpeningCash();
// Writes the date and the amount (rounded by the options) into the opening cash row, making it when there
// is none. Throws EOpeningRefused for a bad date and EDatabaseError, nothing written in either case.
TOpeningCash SaveOpeningCash(const QString &date, Currency amount);
