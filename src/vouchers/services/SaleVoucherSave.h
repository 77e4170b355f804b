#pragma once

#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/SaleVoucher.h"

#include <functional>

// The save of a sales voucher, all or nothing.
//
// In one transaction it writes the header (transactlog, sale; the statement number goes back to 0 when
// a saved voucher moves to another month), the customer's receivable row (receivepay), the lines by
// their states (inventorytrack with fresh ordering keys, prctable; every line of a stored voucher whose date
// or customer changed, whatever its state), the card and note postings with the
// notes (receivepay2, [note]), the payment rows, the totals of the customer (and of the former one when
// the customer changed) and the states of the notes the lines touch.
//
// On success the header holds the voucher id, every remaining line its key, ordering key and state 0
// (deleted lines are gone), the payment rows their keys, and the stock-value jobs of the lines written
// with a quantity out are queued. On failure it throws EDatabaseError and the header, lines and payment
// lines are exactly as they were, so that the user can correct and save again.
//
// progress, when given, is told the number of lines visited so far and the number of visible lines.
void SaveSaleVoucher(TSaleHeader &header, TSaleLineSet &lines, TPaymentLines &payments,
                     const std::function<void(int done, int total)> &progress = {});
