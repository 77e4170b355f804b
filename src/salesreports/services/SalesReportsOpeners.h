#pragma once

// Registers the sales and purchase report windows with the core's opener registries. Called once at
// start-up.
void RegisterSalesReportsOpeners();
