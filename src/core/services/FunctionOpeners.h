#pragma once

#include <functional>

// Windows of later subsystems (master lists, reports, quotes...) are opened by function code. Each
// subsystem registers its openers at start-up; a code without an opener has no window yet, and the
// menu items, tree leaves and links that would open it are disabled or do nothing.
struct TFunctionOpener
{
    // Opens the window as the menu and the report tree do (the opener checks the right itself).
    std::function<void()> Open;
    // Opens it for one record, as the quick-search links do; may be empty.
    std::function<void(int id)> OpenForRecord;
};

void RegisterFunctionOpener(int code, TFunctionOpener opener);
void UnregisterFunctionOpener(int code);
// nullptr when nothing is registered for the code.
const TFunctionOpener *FunctionOpener(int code);
// Run the registered opener; false when there is none.
bool OpenFunction(int code);
bool OpenFunctionForRecord(int code, int id);
