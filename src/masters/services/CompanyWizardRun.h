#pragma once

#include <QString>

#include <array>
#include <functional>

class TCompanyDataFile;
class TWizardLog;

// A master table a wizard copies, with the caption of its log line.
struct TWizardTable
{
    const char *Table;
    const char *Caption;
};

// The master tables a new company takes from an existing one, in their order.
extern const std::array<TWizardTable, 8> CompanyWizardImportTables;

struct TCompanyWizardRequest
{
    QString CompanyName;  // stored as typed
    QString TargetFolder; // the new company's folder; made when it does not exist (one level)
    QString ImportFolder; // the company whose master records are copied; empty: none
    QString TemplateFile; // the template database the new one is copied from
    QString OpenFolder;   // the folder of the company open in the program, never a target
    // Told the name of each step once it is done; tests stop the work there as a kill would.
    std::function<void(const QString &step)> StepDone;
};

struct TCompanyWizardResult
{
    bool Done = false;
    // Nothing was started: the request was refused before any folder or file was made.
    bool Refused = false;
    QString Folder;      // the new company's folder as it is stored and opened
    QString DatabaseKey; // the new database's key
    QString Failure;     // what the user is told when not done
};

// Makes a new company: its folder with a Backup folder, the database from the template with the
// company's name and a new key, and, when asked, the master records of another company with their keys.
// The database is built as DatabaseFileName + ".new" in one transaction and takes its final name only
// once it is whole, so that no half-made company ever opens; a work file left by a run that was stopped
// is replaced by the next run. The open company is given up first (ReleaseOpenCompany).
TCompanyWizardResult CreateCompany(const TCompanyWizardRequest &request, TWizardLog &log);

// The partners' stored totals (TotalCredit, TotalDebt) written from the kept totals of the database
// (partnertotal), which its receivepay rows give exactly.
void RecountPartnerTotals(TCompanyDataFile &db);

// Replaces the rows of a table of the new company (main) by those of the attached company "imp",
// keys included, over the columns both have. Returns the rows the table then holds.
int ImportMasterTable(TCompanyDataFile &target, const QString &caption, const QString &sourceTable,
                      const QString &targetTable, TWizardLog &log);
