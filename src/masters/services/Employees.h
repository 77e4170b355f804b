#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <stdexcept>

class TRecordSet;

// What the employee editor writes into `employee`; the hire date as "yyyy-mm-dd" (or as it was stored,
// when it was no date and the user left it alone).
struct TEmployeeFields
{
    QString Alias;
    QString FullName;
    QString SSN;
    QString ZipCode;
    QString Address1;
    QString Address2;
    QString HomePhone;
    QString CellPhone;
    QString HireDate;
    QString DivisionName;
};

// The login and rights of the rights tab. A password is never read back: an empty NewPassword keeps the
// stored one.
struct TLoginFields
{
    QString UserId;
    QString NewPassword;
    bool Admin = false;
    QSet<int> Rights; // function codes ticked
};

// The employee's chmod row as the rights tab shows it.
struct TStoredLogin
{
    bool Exists = false;
    QString UserId;
    bool HasPassword = false;
    bool Admin = false;
    QSet<int> Rights; // columns holding exactly "Y"
};

// Entries the employee services refuse, with the message for the user; nothing was written.
class EEmployeeRefused : public std::runtime_error
{
public:
    enum TField { None, UserId, Password };
    EEmployeeRefused(const QString &message, TField field);
    QString Message() const { return m_message; }
    TField Field() const { return m_field; }

private:
    QString m_message;
    TField m_field;
};

// Whether the logged-in user is an administrator (secure mode on and the account's admin "Y").
bool LoggedInAsAdministrator();

TStoredLogin ReadLogin(qint64 employeeId);
// A login ID and a password (typed or stored); an employee with only one of them has no login.
bool EmployeeHasLogin(qint64 employeeId);

// Refuses a login ID without a password (none typed, none stored), a password without an ID, and an ID
// another account uses (compared without regard to case, as the login does). employeeId 0: a new one.
void CheckLogin(qint64 employeeId, const TLoginFields &login);

// Appends a new employee (it becomes the current row) or writes the current one, and returns its key; in
// the same transaction, when an existing employee's full name changed, its vouchers and other receivables
// take the new name, and, when a login is given, the employee's chmod row is written (an empty ID and
// password remove it). Without a login chmod is left as it is. Only an administrator gives a login.
// Throws EEmployeeRefused (not an administrator, CheckLogin) or EDatabaseError with nothing written.
qint64 SaveEmployee(TRecordSet &records, bool append, const TEmployeeFields &fields,
                    const TLoginFields *login);
// The statements that give the employee's vouchers and other receivables its new name and code.
QStringList EmployeeRenameStatements(qint64 employeeId, const QString &fullName, const QString &alias);

// Removes the employee's chmod row, its login and rights; part of every deletion of an employee.
void DeleteEmployeeLogin(qint64 employeeId);
// Why these employees may not be deleted: in secure mode, one has a login and the user is no
// administrator. Empty when they may.
QString EmployeeDeleteRefusal(const QList<qint64> &employeeIds);
// Deletes the current employee together with its chmod row. An employee with a login is deleted only by
// an administrator (EEmployeeRefused otherwise). Vouchers, partners and other receivables keep its id.
void DeleteEmployeeRecord(TRecordSet &records);

// The department names of every loaded employee, each once (letters compared without regard to case),
// sorted; empty names left out.
QStringList DivisionNameList(const TRecordSet &records);

// A stored hire date: "yyyy-mm-dd", or one of the older forms with slashes or dots; invalid when it is
// none of them.
QDate ReadHireDate(const QString &stored);
