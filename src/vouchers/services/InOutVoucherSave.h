#pragma once

#include "vouchers/services/InOutVoucher.h"
#include "vouchers/services/PaymentLines.h"

// The save of an in/out voucher, all or nothing.
//
// In one transaction it writes the header (transactlog) and the in/out row, each only when it differs
// from what is stored, then rebuilds the voucher's other receivables and payables (receivepay2): the
// account item's posting first, then one row per card and note line, storing the notes of the note
// lines; then the payment rows with the voucher's date, and the states of the notes the voucher
// settles, the lines touch, or the voucher named before.
//
// On success the voucher holds its id and the payment lines their keys. On failure it throws
// EDatabaseError and the voucher and the payment lines are exactly as they were, so that the user can
// correct and save again.
void SaveInOutVoucher(TInOutVoucher &voucher, TPaymentLines &payments);
