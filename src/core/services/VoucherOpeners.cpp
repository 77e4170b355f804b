/*
 * Keeps one opener per voucher type in a map created on first use; registering a type again
 * replaces its opener, and a returned pointer stays valid until that type is unregistered or
 * re-registered.
 */
#include "services/VoucherOpeners.h"

#include <map>

namespace {

std::map<int, TVoucherOpener> &Openers()
{
    static std::map<int, TVoucherOpener> openers;
    return openers;
}

} // namespace

void RegisterVoucherOpener(int voucherType, TVoucherOpener opener)
{
    Openers()[voucherType] = std::move(opener);
}

void UnregisterVoucherOpener(int voucherType)
{
    Openers().erase(voucherType);
}

const TVoucherOpener *VoucherOpener(int voucherType)
{
    const auto found = Openers().find(voucherType);
    return found == Openers().end() ? nullptr : &found->second;
}
