#include "services/FunctionOpeners.h"

#include <map>

namespace {

std::map<int, TFunctionOpener> &Openers()
{
    static std::map<int, TFunctionOpener> openers;
    return openers;
}

} // namespace

void RegisterFunctionOpener(int code, TFunctionOpener opener)
{
    Openers()[code] = std::move(opener);
}

void UnregisterFunctionOpener(int code)
{
    Openers().erase(code);
}

const TFunctionOpener *FunctionOpener(int code)
{
    const auto found = Openers().find(code);
    return found == Openers().end() ? nullptr : &found->second;
}

bool OpenFunction(int code)
{
    const TFunctionOpener *opener = FunctionOpener(code);
    if (!opener || !opener->Open)
        return false;
    opener->Open();
    return true;
}

bool OpenFunctionForRecord(int code, int id)
{
    const TFunctionOpener *opener = FunctionOpener(code);
    if (!opener || !opener->OpenForRecord)
        return false;
    opener->OpenForRecord(id);
    return true;
}
