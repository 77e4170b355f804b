#pragma once

// Registers  details, summaries, receivables and payables, salesmen, tax invoices.:the sales and purchase report windows with the core's opener registries. Called once at start-up.
void RegisterSalesReportsOpeners();
