#pragma once

#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/PurchaseVoucher.h"

#include <functional>

// The save of a purchase voucher, all or nothing.
//
// In one transaction it writes the header (transactlog type 20, purchase), the supplier's payable row
// (receivepay), the lines by their states (inventorytrack with fresh ordering keys and their stock value,
// prctable), the card and note postings with the notes (receivepay2, [note]), the payment rows, the
// totals of the supplier (and of the former one when the supplier changed) and the states of the notes
// the lines touch. When the date or the supplier of a saved voucher changed, every line is written again
// whatever its state: its movement takes the new date and ordering key, its latest price moves to the new
// supplier, and the former supplier's falls back to its newest remaining line.
//
// Receipts are valued at once (PurchaseStockValue with the option StockValueIncludeTax); lines with a
// negative quantity in are queued for the costing once the transaction has committed.
//
// On success the header holds the voucher id, every remaining line its key, ordering key, stock value
// and state 0 (deleted lines are gone), and the payment rows their keys. On failure it throws
// EDatabaseError and the header, lines and payment lines are exactly as they were.
//
// progress, when given, is told the number of lines visited so far and the number of visible lines.
void SavePurchaseVoucher(TPurchaseHeader &header, TPurchaseLineSet &lines, TPaymentLines &payments,
                         const std::function<void(int done, int total)> &progress = {});
