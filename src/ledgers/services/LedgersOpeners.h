#pragma once

// Registers  ledgers, cash, bank, notes, cards, expenses, summaries.:the money, partner and overview report windows with the core's opener registries. Called once at start-up.
void RegisterLedgersOpeners();
