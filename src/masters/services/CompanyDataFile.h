#pragma once

#include "data/Dbacc.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The company wizards work on the database files themselves, through connections of their own, while
// the program has no company open.

// Another program (or user) has the database open; nothing was changed.
class ECompanyDataBusy : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// The refusal while another program (or user) has the database file open.
QString CompanyDataBusyMessage(const QString &file);

// The template every company database starts from: default.dat beside the program.
QString TemplateDatabaseFile();

// Gives up the open company before a wizard works on its files: the queued stock values are valued
// first, then the shared connection closes, which folds its -wal file into the database.
void ReleaseOpenCompany();
// Whether the shared connection holds a company (it does not after ReleaseOpenCompany).
bool CompanyIsOpen();

// Both name the same folder (followed through links when they exist).
bool SameFolder(const QString &a, const QString &b);
// Removes a database file, any journal SQLite keeps beside it, and the super-journals named after it that no
// journal names still; false when the file or a journal stays.
bool RemoveDatabaseFile(const QString &file);
// The journal, -wal and -shm files beside a database that exist.
QStringList JournalFiles(const QString &file);

// The mode (permission bits) of the books a wizard makes in the folder from the template. In a local
// folder they are the user's alone, as the settings files are, and SQLite gives their -wal and -shm files
// the same; in a network folder, shared by its own rules, they keep the template's mode and are the
// user's to write.
uint NewCompanyFileMode(const QString &folder, const QString &templateFile);
// The same for the books a period closing puts in place of the old ones: the old books' own mode where
// the user set one; the new company's where they had what this program gave every file it made.
uint ClosingBooksFileMode(const QString &folder, const QString &oldBooks, const QString &templateFile);
// Makes the file new (never over one that is there) as a copy of the template, with exactly that mode
// from its first moment, and on the disk when it returns; false, with nothing left, when it fails.
bool CopyTemplateDatabase(const QString &templateFile, const QString &file, uint mode);

// A connection of the wizard's own to one database file. Every failure throws EDatabaseError, a file
// that another connection holds ECompanyDataBusy.
class TCompanyDataFile
{
public:
    explicit TCompanyDataFile(const QString &file);
    ~TCompanyDataFile();
    TCompanyDataFile(const TCompanyDataFile &) = delete;
    TCompanyDataFile &operator=(const TCompanyDataFile &) = delete;

    QString File() const { return m_file; }

    // Keeps the database of the schema ("main" or an attached one) to this connection alone from the next
    // Begin until the connection closes, which folds any -wal file into the database and removes it. Begin
    // is refused with ECompanyDataBusy while another connection has the file open.
    void TakeExclusive(const QString &schema = QStringLiteral("main"));
    // Attaches an existing database file under the schema name.
    void Attach(const QString &file, const QString &schema);
    void Detach(const QString &schema);

    void Exec(const QString &sql);
    // The number of rows the statement changed.
    int ExecCount(const QString &sql);
    std::unique_ptr<QSqlQuery> Open(const QString &sql);
    // The first column of the first row; null when there is no row.
    QVariant Value(const QString &sql);

    // An exclusive transaction over the file and every attached one.
    void Begin();
    void Commit();
    // Never throws: it runs where a failure is being handled already.
    void Rollback();

    // The table's columns in their order; empty when the schema has no such table.
    QStringList Columns(const QString &schema, const QString &table);
    // Its INTEGER PRIMARY KEY column; empty when it has none.
    QString KeyColumn(const QString &schema, const QString &table);
    // Copies the rows of one schema's table that meet the condition (empty: all) into the same table of
    // another schema, over the columns both have; without the key the target numbers the rows itself.
    // Names in the condition must carry their schema. Returns the number of rows copied.
    int CopyRows(const QString &fromSchema, const QString &toSchema, const QString &table,
                 const QString &condition, bool withKey);
    int RowCount(const QString &schema, const QString &table);

    void Close();
    // The connection itself, for what the data layer does on a connection (the statement ticks).
    QSqlDatabase Connection() const { return Db(); }

    // "schema"."table" with both names quoted.
    static QString Name(const QString &schema, const QString &table);

private:
    QSqlDatabase Db() const;
    [[noreturn]] void Fail(const QSqlError &error) const;

    QString m_file;
    QString m_name;
};

// Begin on construction; rolled back when the scope is left without Commit.
class TCompanyDataTransaction
{
public:
    explicit TCompanyDataTransaction(TCompanyDataFile &file);
    ~TCompanyDataTransaction();
    TCompanyDataTransaction(const TCompanyDataTransaction &) = delete;
    TCompanyDataTransaction &operator=(const TCompanyDataTransaction &) = delete;

    void Commit();

private:
    TCompanyDataFile &m_file;
    bool m_done = false;
};
