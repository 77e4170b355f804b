#pragma once

#include <QString>
#include <QStringList>

class TRecordSet;

// What the bank account editor writes: the four texts as typed, empty ones included. The balance is not
// kept here; it follows from the payment lines and the opening balance.
struct TBankbookFields
{
    QString Alias;
    QString BankName;
    QString AccountNumber;
    QString Url;
};

// Appends a new account to the set (it becomes the current row) or writes the current one, and returns
// its key; throws EDatabaseError with nothing written.
qint64 SaveBankbook(TRecordSet &records, bool append, const TBankbookFields &fields);

// Removes the account's opening balance (the payment row of type 211 outside any voucher); part of every
// deletion of an account.
void DeleteBankbookOpening(qint64 accountId);
// Deletes the current account together with its opening balance (the payment row of type 211 outside
// any voucher), in one transaction. Voucher lines and notes that name the account keep its id.
void DeleteBankbookRecord(TRecordSet &records);

// The bank names of every loaded account, each once (letters compared without regard to case), sorted;
// empty names left out.
QStringList BankNameList(const TRecordSet &records);
