/*
 * Keeps one process-wide map from function code to opener. Callers register openers and then open
 * a code by building a request. An unknown code opens nothing and returns false.
 */
#include "services/FunctionOpeners.h"

#include <map>

namespace {

// Built on first call, so openers may register during static initialisation of other files.
std::map<int, TFunctionOpener> &Openers()
{
    static std::map<int, TFunctionOpener> openers;
    return openers;
}

} // namespace

void RegisterFunctionOpener(int code, TFunctionOpener opener)
{
    // An opener that tests false removes the code, so HasFunctionOpener and OpenFunction then
    // treat it as absent.
    if (opener)
        Openers()[code] = std::move(opener);
    else
        Openers().erase(code);
}

void UnregisterFunctionOpener(int code)
{
    Openers().erase(code);
}

bool HasFunctionOpener(int code)
{
    return Openers().count(code) > 0;
}

bool OpenFunction(const TOpenRequest &request)
{
    const auto found = Openers().find(request.Code);
    if (found == Openers().end())
        return false;
    // A copy: the opener may register or unregister openers while it runs.
    const TFunctionOpener opener = found->second;
    opener(request);
    // True once an opener ran, whatever the opener itself did.
    return true;
}

bool OpenFunction(int code)
{
    TOpenRequest request;
    request.Code = code;
    return OpenFunction(request);
}

bool OpenFunctionForRecord(int code, int id)
{
    TOpenRequest request;
    request.Code = code;
    request.RecordId = id;
    return OpenFunction(request);
}
