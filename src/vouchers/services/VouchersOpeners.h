#pragma once

// Registers  sales, purchase, receipt, payment and in/out vouchers, quotes, tax invoices, transaction statements.:the voucher windows by voucher type, their function codes, quotes and tax invoices with the core's opener registries. Called once at start-up.
void RegisterVouchersOpeners();
