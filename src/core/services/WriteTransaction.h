#pragma once

#include "data/Dbacc.h"

#include <functional>

// Every write of the program goes through here: the work as one writer transaction (TTransaction), the
// kept stock totals of the items it moved brought up to date before it commits, so that a damaged stockrun
// or stockblock is met by the write that keeps it rather than by a later read, and a damaged kept table
// met anywhere on the way rebuilt under a progress window, after which the work runs again
// (KeptTables::RunRepairing). A damaged table of the rows, and every other failure, throws as the data
// layer does, with nothing written.
//
// The work may run twice: it starts from what the caller holds each time (copies made inside it, handed
// back once this returns). Inside a transaction already open it joins that one, whose owner repairs. The
// transaction begins as `wait` says (TTransaction).
void RunWriteTransaction(const std::function<void()> &work,
                         TTransaction::TWait wait = TTransaction::BusyTimeout);

// A write the open of the books makes where they lack rows (the database key, the options' defaults),
// `what` naming it with its object particle ("데이터베이스 키를"). It waits for another copy's save as a
// save does; when that save outlasts the wait, the user is told once for the whole open what it waited
// for, and the open goes on without it (a later open writes it): false then, and false without waiting
// for every later one of the same open. Every other failure throws as a TTransaction does.
bool RunOpenWrite(const QString &what, const std::function<void()> &work);
