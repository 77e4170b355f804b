#pragma once

#include "data/Dbacc.h"

#include <QString>

#include <functional>

// An upgrade that could not run or failed: nothing of it was written, the books keep the level and the
// objects they had. Message() says why in Korean and that the books were not changed.
class EUpgradeFailed : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// Brings the open company database up to the schema level of this program, one step per level it lacks,
// each under its progress window. Every due step, the database key between the levels 4.0.12.0 and
// 4.0.13.121 and the rebuild of the kept totals that ends the upgrade are one write transaction, so that a
// kill, a full disk or a lock leaves no level between the books' and this one. The steps are decided once
// that transaction holds the write lock, from the level read then. While another copy holds the lock it
// waits, about a minute, under a window saying so; then, or when a step fails, it throws EUpgradeFailed. A
// damaged kept table met on the way is taken out of the schema and built again inside the same transaction.
// The key reaches the company shortcuts once the upgrade is committed. Books at this level (also once the
// lock is held) have only their key synchronised: false when it could not be stored (the user was told).
// Books of a newer level, or whose level is not four whole numbers, throw ECompanyRefused: nothing changed.
[[nodiscard]] bool UpgradeSchema(const QString &folder);

// The schema level the books of the connection hold, as four whole numbers: "0.0.0.0" when they have no
// [ver] table, no dbversion column or no row (the oldest books, upgraded from the first step). Throws
// ECompanyRefused (in Korean, naming the file) when the text held is not four whole numbers: it cannot be
// compared, so nothing may be changed; EDatabaseError when it cannot be read.
QString StoredSchemaLevel(const QSqlDatabase &db, const QString &file);
// Refuses books of a level newer than this program's with ECompanyRefused naming the file.
void RefuseNewerBooks(const QString &level, const QString &file);

// Called at each moment of an upgrade a test may act at: after each statement of a step ("4.0.14.142
// 2/3"), as the rebuild reports its progress ("rebuild") and just before the commit ("commit").
void SetUpgradeStepHook(std::function<void(const QString &moment)> hook);

// The key of the open database, made and stored first when it has none (unless another copy stored one
// while this one waited for the write lock: that one is kept), and written to every company shortcut whose
// folder is exactly this one. Empty when the key could not be stored (the user was told).
QString SyncDatabaseKey(const QString &folder);

// The schema level of this program: the level of its last upgrade step. A database of a higher level was
// written by a newer program and is not opened.
QString ProgramSchemaLevel();

// Whether the open database is at this program's schema level. Only then are its kept tables and triggers
// those of this program's script: books at an older level keep that level's until their upgrade commits.
bool AtProgramSchemaLevel();

// A new random database key: 32 lower-case hexadecimal digits.
QString NewDatabaseKey();

// Whether the table of the open database has the field; names compared without regard to case.
bool TableHasField(const QString &table, const QString &field);
