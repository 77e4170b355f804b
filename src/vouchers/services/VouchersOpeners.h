#pragma once

// Registers the windows of the vouchers and business documents (sales, purchase, receipt, payment and
// in/out vouchers, quotes, tax invoices, transaction statements) with the core's opener registries: the
// voucher windows by voucher type, the rest by function code. Called once at start-up.
void RegisterVouchersOpeners();
