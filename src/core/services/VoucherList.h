#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The voucher types of the list's type filter, by index; 0 lists every type.
extern const QStringList VoucherListTypeNames;
int VoucherListType(int typeIndex);

// The day's voucher list: every voucher of the date, of one type when the index is above 0, leaving out
// the types the user has no right to.
QString BuildVoucherListStatement(const QDate &date, int typeIndex);
