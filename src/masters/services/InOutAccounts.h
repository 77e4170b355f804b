#pragma once

#include <QString>
#include <QStringList>

class TRecordSet;

// What the in/out account item editor writes. The three kinds are the positions of the editor's lists:
// direction 0 in, 1 out; treatment 0 none to 6 income; related party 0 none to 4 note.
struct TInOutAccountFields
{
    QString Alias;
    QString GroupName;
    QString Name;
    int InoutType = 1;
    int Acct = 5;
    int RefType = 0;
};

// Rows that come with the company database: the voucher saves look them up, so they are neither changed
// nor deleted. True when the set's current row is one.
bool IsSystemInOutAccount(const TRecordSet &records);

// Appends a new item to the set (it becomes the current row) or writes the current one, and returns its
// key; every save stores it as an ordinary row. A system row is not written (0 returned). Throws
// EDatabaseError with nothing written.
qint64 SaveInOutAccount(TRecordSet &records, bool append, const TInOutAccountFields &fields);

// Deletes the current item; the rows vouchers wrote with it stay as they are. False, with nothing
// deleted, for a system row. Throws EDatabaseError with nothing deleted.
bool DeleteInOutAccountRecord(TRecordSet &records);

// The group names of every loaded item, each once (letters compared without regard to case), sorted;
// empty names left out.
QStringList InOutGroupNames(const TRecordSet &records);
// Adds a name to such a list unless it is empty or already there.
void AddInOutGroupName(QStringList &names, const QString &name);
