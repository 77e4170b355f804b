#pragma once

#include <QString>

#include <functional>

// The last part of a period closing: the old database goes into the archive folder and the new one takes
// its place. Before the first move a marker beside them names the archive folder, so that a closing
// stopped between its moves (a kill, a power cut) is finished or undone the next time the company is
// opened or closed; the marker goes once both moves are done.

// The new books a closing builds beside the old ones.
extern const QString PeriodCloseNewFileName;
// The marker of a closing whose files are being moved; it holds the archive folder's name.
extern const QString PeriodCloseMarkerFileName;

// Moves folder/default.mdb into archive (made here) and folder/defaultnew.mdb to folder/default.mdb.
// step, when given, is told each move once it is done (tests stop the work there as a kill would). On a
// failure the old database is put back where it can be; the message says what happened (empty: done).
QString MovePeriodCloseFiles(const QString &folder, const QString &archive,
                             const std::function<void(const QString &)> &step = {});

// Why a closing cannot move the folder's books: they are a link (the closing moves the file itself, never a
// link in its place); empty when it can.
QString PeriodCloseBooksRefusal(const QString &folder);

struct TPeriodCloseRecovery
{
    enum TAction { None, Finished, Undone, Failed };
    TAction Action = None;
    QString Message; // what the user is told; empty for None
};

// Finishes or undoes the moves of a closing that stopped between them, as the files allow: the new books
// are put in place when they are there (they were whole before the first move), else the old ones go
// back. None when no closing was stopped there.
TPeriodCloseRecovery RecoverPeriodCloseMoves(const QString &folder);
