#pragma once

#include "data/Dbacc.h"

#include <QByteArray>

// What a voucher window loaded of a stored voucher, so that its save can tell whether another window or
// program changed the voucher since. Columns others keep up to date without changing the voucher (the
// copies of names, the stock values of the costing, the numbers of issued documents) do not count.

// The stored voucher refuses a save that would write over changes made since it was loaded.
class EVoucherChanged : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// A digest of the voucher's rows in every table it writes.
QByteArray StoredVoucherStamp(int transactId);
// Throws EVoucherChanged when the stored voucher is no longer the one stamped at load. A voucher never
// loaded (no stamp) or no longer stored is left to the save.
void CheckStoredVoucherUnchanged(int transactId, const QByteArray &stamp);
