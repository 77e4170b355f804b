#pragma once

#include "data/Records.h"

#include <QString>

#include <vector>

// The related parties (partners, employees, cards and notes) that appear in the other receivables and
// payables (receivepay2), for the related-party pick dialog and the report filters that use it.
//
// Each party is listed once, with the alias and name of its current master row (a note with an empty
// alias and its number); rows of no kind, or whose master row is gone, are not listed. The search text
// is found in alias, a vertical bar and name, without regard to case; the extra filter, an SQL
// condition over reftype, refid, refalias and refname written by the program (never user input), is
// lowered and added with "and"; refalias and refname compare without regard to case there as well.
// Ordered by kind, then alias.
QString ReceivePayEtcRefStatement(const QString &extraFilter, const QString &search);

// The rows of the statement. Throws EDatabaseError (a filter the database rejects).
std::vector<TReceivePayEtcRef> ReadReceivePayEtcRefs(const QString &extraFilter, const QString &search);
