#pragma once

#include "masters/services/CompanyWizardRun.h"

#include <QString>

#include <array>
#include <functional>

struct TPeriodCloseContext;

// The master tables the new books take over with their keys, in their order.
extern const std::array<TWizardTable, 12> PeriodCloseMasterTables;
// The transaction tables whose rows after the closing date the new books keep, in their order.
extern const std::array<TWizardTable, 13> PeriodCloseTransactionTables;

struct TPeriodCloseRequest
{
    QString Folder;    // the company folder
    QString CloseDate; // the last day of the closed month, 'yyyy-mm-dd'
    bool KeepLaterTransactions = true;
    QString TemplateFile; // the template the new database is made from
    // Told the name of each step once it is done; tests stop the work there as a kill would.
    std::function<void(const QString &step)> StepDone;
};

struct TPeriodCloseResult
{
    bool Done = false;
    QString ArchiveFolder; // where the old database now is
    QString Failure;       // what the user is told when not done; the company is then as it was
};

// The last day of the month as 'yyyy-mm-dd'.
QString PeriodCloseDate(int year, int month);
// The first free archive folder of the closing date: "마감(yyyy-mm)", then "마감(yyyy-mm)(1)", (2) ...
QString PeriodCloseArchiveFolder(const QString &folder, const QString &closeDate);

// Closes the books of the company at the closing date. The open company is given up first
// (ReleaseOpenCompany); when it was this one, its stock at the closing date is read from its kept totals
// within the closing's transaction, else the old books' movements are summed. A new database is made beside
// the old one from the template: the master tables copied, the balances at the closing date carried forward,
// the later transactions kept with their voucher keys when asked, and the opening rows dated after the
// closing date kept in any case. The old database is held exclusively and only read. The new one is built in
// one transaction and checked (the file's integrity, the carried sums against what the old books gave, the
// rows kept); only then is the old database moved into the archive folder and the new one put in its place
// (MovePeriodCloseFiles, which a stopped closing's next open finishes or undoes). Any failure removes the new
// file and leaves the old database where and as it was. A closing stopped between its moves is set right
// first, and the run then stops with the message of what was done. A damaged or missing kept table of the
// old books that the closing meets is mended in them as a save mends it (KeptTables::RunRepairingFile: the
// repair's window, its own committed transaction, one notice), and the closing runs again on new books made
// afresh; a damaged table of the rows fails it with nothing written.
TPeriodCloseResult RunPeriodClose(const TPeriodCloseRequest &request, TWizardLog &log);

// Replaces a master table of the new books by the old one's rows, keys included; the rows it then holds.
int CopyMasterTable(TPeriodCloseContext &context, const QString &caption, const QString &table);
// Copies the rows of a transaction table that belong after the closing date; the rows copied. Stock
// movements and trade receivable rows get new keys, the others keep theirs.
int CopyTransactionsAfterClose(TPeriodCloseContext &context, const QString &caption, const QString &table);
// Copies the notes the kept transactions name that the new books do not hold yet; the notes copied.
int CopyNotesAfterClose(TPeriodCloseContext &context);
// Copies the opening rows dated after the closing date, with the notes they name; the rows copied.
int CopyOpeningsAfterClose(TPeriodCloseContext &context);
