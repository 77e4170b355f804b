#pragma once

#include "data/Dbacc.h"

#include <functional>

// The books are written through one of two entry points.
//
// RunWriteTransaction: every save and every other write of the rows of the open books on the shared
// connection, from a window or from the background: the vouchers and their deletion, master records,
// opening balances, prices, stock adjustments and assemblies, the options, the costing of queued movements
// and the catch-up of keys others left written. The work runs as one writer transaction (TTransaction), the
// kept stock totals of the items it moved brought up to date before it commits, so that a damaged stockrun
// or stockblock is met by the write that keeps it rather than by a later read, and a damaged kept table met
// anywhere on the way, or one missing (looked for whenever the schema changed), is rebuilt under a progress
// window, after which the work runs again (KeptTables::RunRepairing). A damaged table of the rows, and every
// other failure, throws as the data layer does, with nothing written.
//
// RunOpenWrite: the writes the open of the books makes before anything else uses them: rows they lack that
// move no stock (the database key, the options' defaults, the secure-mode setting) and the rebuild of kept
// tables found empty or short (KeptTables::RebuildShortTables). Neither the kept stock totals nor a repair
// are looked after there; a save that outlasts the wait is told once and the open goes on without the write.
//
// The schema upgrade runs all its steps in one transaction of its own under KeptTables::RunRepairing, and the
// company wizards write the books on their private connections themselves (the reset and the period closing
// under KeptTables::RunRepairingFile, which mends the books they read or empty).
//
// RunWriteTransaction's work may run twice: it starts from what the caller holds each time (copies made
// inside it, handed back once this returns). Inside a transaction already open it joins that one, whose
// owner repairs. The transaction begins as `wait` says (TTransaction).
void RunWriteTransaction(const std::function<void()> &work,
                         TTransaction::TWait wait = TTransaction::BusyTimeout);

// The tries the open's longer writes (the upgrade, the remake of kept totals) wait for another copy's write:
// about a minute, as long as another copy's rebuild of books of a few million movements.
inline constexpr int OpenWriteWaits = 12;

// Runs work, which takes the write lock itself, again while another copy holds that lock: up to `waits`
// tries, each waiting as a save does, under a window saying `waiting` from the second try on, which
// `locked` (called by work once it holds the lock) closes. False when the lock was still held at the last
// try; every other failure throws.
bool RetryWhileLocked(int waits, const QString &waiting,
                      const std::function<void(const std::function<void()> &locked)> &work);

// A write the open of the books makes, `what` naming it with its object particle ("데이터베이스 키를"),
// in one transaction. It waits for another copy's save as a save does; when that save outlasts the wait,
// the user is told once for the whole open what it waited for, and the open goes on without it (a later
// open writes it): false then, and false without waiting for every later one of the same open. Every other
// failure throws as a TTransaction does. `waits`: how many times it waits so before it gives up (the wait
// for another copy's rebuild of the kept totals, which outlasts one), a window saying so after the first.
bool RunOpenWrite(const QString &what, const std::function<void()> &work, int waits = 1);
