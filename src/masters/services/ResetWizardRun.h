#pragma once

#include <QString>

#include <array>

class TCompanyDataFile;
class TWizardLog;

// The tables a reset empties: the transactions (with every opening balance) in every case, the master
// records too for a full wipe.
extern const std::array<const char *, 16> ResetWizardTransactionTables;
extern const std::array<const char *, 8> ResetWizardMasterTables;

enum class TResetScope { TransactionsOnly, Everything };

// The built-in administrator account a full wipe writes (chmod row empid -1), kept in the settings under
// ResetWizardKeyPath: AdminUserId (default "mvz%^&*") and AdminPassword, a password hash in the form of
// HashPassword (default: the hash of "mvz%^&*"). A plain text found there is taken as the password and
// replaced by its hash.
inline constexpr char ResetWizardKeyPath[] = "Software\\Quillbrook\\Option\\ResetWizard";
struct TResetWizardAdministrator
{
    QString UserId;
    QString PasswordHash;
};
TResetWizardAdministrator ResetWizardAdministrator();

struct TResetWizardResult
{
    bool Done = false;
    QString Failure; // what the user is told when not done; nothing was deleted then
    // What the user is told when done but the file could not be vacuumed: the deleted books can still be
    // read in it until the next open of the books vacuums it.
    QString DeletedBooksStay;
};

// Empties the company database of the folder: the transactions, and for a full wipe the master records,
// the own company and the users, after which the two administrator rows are written back and secure mode
// is switched off. After a reset of the transactions only, the balances kept in the master records
// (partner totals, stock on hand, bank and account opening amounts) read zero. Either way the kept totals
// are those of empty books, with no key written. Every emptied table's key counter restarts at 1. The
// open company is given up first (ReleaseOpenCompany); the file is taken exclusively and all the work is
// one transaction: another program holding the file, or any failure, leaves the data as it was. The file
// is then vacuumed: no page of the deleted books stays in it. The transaction marks the vacuum pending, so
// that the next open of the books finishes it after a kill or a vacuum that failed (DeletedBooksStay).
TResetWizardResult DeleteCompanyData(const QString &folder, TResetScope scope, TWizardLog &log);

// Deletes every row of the table and restarts its key counter.
void EmptyTable(TCompanyDataFile &db, const QString &table);
// Restarts the table's key counter at 1; a table without one is left as it is.
void ResetAutoNumber(TCompanyDataFile &db, const QString &table);
