#pragma once

#include <functional>

// Runs the build of a report (its shown rows, the figures of a summary): every statement of it reads one
// state of the books, so that a save committed meanwhile by another window or copy of the program is in
// the report whole or not at all. A damaged kept table is repaired as KeptTables::RunRepairing does and
// the build run again from the start, in a snapshot of its own.
void BuildReportInSnapshot(const std::function<void()> &build);
