#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QString>

#include <functional>
#include <stdexcept>

// Opening balances are rows of inventorytrack, receivepay, receivepay2 and payment that belong to no
// voucher: their transactid is -1.
inline constexpr int OpeningTransactId = -1;

// An entry the opening-balance windows refuse before anything is written, with the message the user is
// shown.
class EOpeningRefused : public std::runtime_error
{
public:
    explicit EOpeningRefused(const QString &message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// The opening date as stored, 'yyyy-mm-dd', from a real day typed whole as a date box takes it
// ("2024-3-5", "20240305"); anything else throws EOpeningRefused.
QString CheckOpeningDate(const QString &text);
// Runs the save checks the vouchers run too (services/SaveChecks.h: a record deleted meanwhile, an amount
// beyond the limit) before anything is written; what they refuse throws EOpeningRefused with their message.
// A damaged page passes through as it is: the opening receivable runs its checks inside its write
// transaction, which repairs it; the other windows' checks read no kept table and run just before theirs.
void CheckOpeningSave(const std::function<void()> &checks);
// Amounts of every opening window are rounded by the options' amount rounding.
Currency RoundOpeningAmount(Currency amount);
// What a failed save tells the user, with the database's own text.
QString OpeningSaveError(const QString &databaseText);
// Gives every record `missing` (a "from ... where not exists ..." of rows without their opening row) its
// empty opening row, `insertSelect` naming the row's columns before `missing`, dated :today:, in one write;
// returns how many were added.
int InsertMissingOpeningRows(const QString &insertSelect, const QString &missing, const QDate &today);
