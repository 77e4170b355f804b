#pragma once

#include <QString>
#include <QStringList>

// Where the folder of the last company opened is kept (value DefaultDatabase).
inline constexpr char DatabaseKeyPath[] = "Software\\Quillbrook\\Database";

// The folder the picker starts in when no company folder is known: ~/Quillbrook/Data.
QString DefaultDataRoot();

// The folder of the first parameter that begins with "database=" (letters compared without regard to
// case); empty when there is none. The first argument, the program itself, is not a parameter.
QString ReadDatabaseParameter(const QStringList &arguments);
QString ReadDatabaseParameter();

// A company folder: an absolute path to an existing folder that holds default.mdb (not as a folder).
bool IsValidDataFolder(const QString &folder);

// Replaces the shared connection by one to the folder's database and brings its schema up to date.
// A failure, an upgrade that could not run among them (the books as they were), is shown to the user and
// raised as EDatabaseError; no connection is left open then. Books
// that can only be read open read-only, the user told once; they are not upgraded, and books below this
// program's level are refused then.
void Connect(const QString &folder);

// A caption "title - company" with the company replaced; captions without " - " after their first
// character are returned as they are.
QString RetitledCaption(const QString &caption, const QString &legalName);

// The company database file of a company folder.
extern const QString DatabaseFileName;
// Told once when a company opens read-only; %1 is the file.
extern const QString OpenedReadOnlyNotice;
// "데이터를 읽는 중 오류가 발생하였습니다." with the database's text.
void ReportOpenError(const QString &description);
