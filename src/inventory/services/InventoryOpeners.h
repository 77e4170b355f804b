#pragma once

// Registers the windows of the inventory with the core's opener registries (function codes of the stock
// reports, the assembly voucher, stock adjustment, cost recalculation). Called once at start-up.
void RegisterInventoryOpeners();
