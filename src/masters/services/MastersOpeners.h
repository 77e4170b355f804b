#pragma once

// Registers the windows of the master data with the core's opener registries (function codes and the
// record editors the pick dialogs and quick-search links open). Called once at start-up.
void RegisterMastersOpeners();
