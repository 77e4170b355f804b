#pragma once

struct sqlite3;

// SQLite's printf() (and its other name, format()) writes the character "%.*c" asks for once for every unit
// of the precision, one at a time and to the end even when the text has long passed the longest value the
// connection keeps: a precision of two thousand million takes seconds of work for each call, whatever the
// limits. A trigger, view or check of a file may ask it. This puts in their place, on the connection, the
// same functions refusing such a precision as too big at once; any other call is SQLite's own, made on a
// connection of its own holding nothing. False when SQLite refused them.
bool InstallBoundedPrintf(sqlite3 *handle);
