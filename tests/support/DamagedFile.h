#pragma once

#include <QString>

// Closes the company, overwrites the root page of the table with garbage as a damaged disk would, and
// opens the company again. False when the page could not be reached.
bool DamageRootPage(const QString &file, const QString &table);
