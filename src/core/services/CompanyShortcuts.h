#pragma once

#include <QString>

// Renames and deletes company shortcuts (CompanyList), writing the list back after each change.

// Renames entry index. Refused when the name is empty or another entry already has exactly that name:
// the refusal text, and nothing changes; empty when the rename was stored.
QString RenameCompanyShortcut(int index, const QString &name);
// Removes entry index as a whole; the entries after it move up. The company's folder is not touched.
void DeleteCompanyShortcut(int index);
