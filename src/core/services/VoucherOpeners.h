#pragma once

#include <QDate>

#include <functional>

// The voucher windows belong to later subsystems; each registers how to open its vouchers at start-up.
// A type without an opener cannot be opened, and the commands that would open it are disabled.
struct TVoucherOpener
{
    // Id 0 starts a new voucher dated Date.
    std::function<void(int id, const QDate &date)> NewVoucher;
    std::function<void(int id)> OpenVoucher;
};

void RegisterVoucherOpener(int voucherType, TVoucherOpener opener);
void UnregisterVoucherOpener(int voucherType);
// nullptr when no window is registered for the type.
const TVoucherOpener *VoucherOpener(int voucherType);
