#pragma once

#include <QString>

#include <stdexcept>

class TRecordSet;

// What the credit card editor writes: code and name as typed, the fee rate as the text in the field.
struct TCreditCardFields
{
    QString Alias;
    QString Name;
    QString FeeRateText;
};

// A fee rate that is not a number; nothing was written.
class EInvalidFeeRate : public std::runtime_error
{
public:
    EInvalidFeeRate();
    QString Message() const;
};

// The fee rate in percent: an empty text is no fee (0); anything else must be a finite number.
bool ParseFeeRate(const QString &text, double &rate);
// The stored rate as the field shows it: "2.5", "0".
QString FeeRateText(double rate);

// Appends a new card to the set (it becomes the current row) or writes the current one, and returns its
// key. Throws EInvalidFeeRate or EDatabaseError with nothing written.
qint64 SaveCreditCard(TRecordSet &records, bool append, const TCreditCardFields &fields);

// Deletes the current card. Card payment lines that name it keep its id.
void DeleteCreditCardRecord(TRecordSet &records);
