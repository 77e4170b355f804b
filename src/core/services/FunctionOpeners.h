#pragma once

#include <QDate>

#include <functional>

// What a caller asks of a window opened by function code. The menus and the report tree set only the
// code; pick dialogs, quick-search links, opening-balance editors and reports also name the record the
// window is about, the period, or a variant of the window, and leave the rest at its default, which
// means "the window's own default" (no record, its usual period).
struct TOpenRequest
{
    int Code = 0;
    int RecordId = 0; // a partner, item, bank account...; 0: none
    QDate From;       // invalid: the window's own period
    QDate To;
    int Variant = 0; // a choice the window offers (received or issued notes, ...); 0: its default
};

// Windows of later subsystems (master lists, reports, quotes...) are opened by function code. Each
// subsystem registers its openers at start-up; a code without an opener has no window yet, and the
// menu items, tree leaves and links that would open it are disabled or do nothing. An opener checks the
// right for its code itself.
using TFunctionOpener = std::function<void(const TOpenRequest &request)>;

void RegisterFunctionOpener(int code, TFunctionOpener opener);
void UnregisterFunctionOpener(int code);
bool HasFunctionOpener(int code);
// Runs the opener registered for the request's code; false when there is none.
bool OpenFunction(const TOpenRequest &request);
// The plain open of the menus and the report tree.
bool OpenFunction(int code);
// The open for one record of the quick-search links.
bool OpenFunctionForRecord(int code, int id);
