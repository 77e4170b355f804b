#pragma once

#include <QString>

// Brings the open company database up to the schema level of this program, one step per level it lacks.
// Each step and the level it records are one transaction. When a step fails it is rolled back, the user
// is told, and the later steps are left out (they build on it): the result is false and the failed step
// runs again at the next connect. True when the database is at the program's level.
// Between the levels 4.0.12.0 and 4.0.13.121 the database key is synchronised, whatever the level.
// Throws EConvertError when the stored level is not four dot-separated integers.
[[nodiscard]] bool UpgradeSchema(const QString &folder);

// The key of the open database, made and stored first when it has none, and written to every company
// shortcut whose folder is exactly this one. Empty when the key could not be stored (the user was told).
QString SyncDatabaseKey(const QString &folder);

// The schema level of this program: the level of its last upgrade step. A database of a higher level was
// written by a newer program and is not opened.
QString ProgramSchemaLevel();

// Whether the open database is at this program's schema level. Only then are its kept tables and triggers
// those of this program's script: books left at an older level by a step that failed keep that level's,
// which the next upgrade replaces.
bool AtProgramSchemaLevel();

// A new random database key: 32 lower-case hexadecimal digits.
QString NewDatabaseKey();

// Whether the table of the open database has the field; names compared without regard to case.
bool TableHasField(const QString &table, const QString &field);
