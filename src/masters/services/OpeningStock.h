#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// One item's opening stock: its inventorytrack row of transaction -1, with the item's names beside it.
struct TOpeningStockRow
{
    qint64 PKId = 0;
    int ItemId = 0;
    int ItemNo = -1;
    QString Alias;
    QString ItemName;
    QString SubItemName;
    QString ShortName;
    QString TransactDate;
    Currency QuantityIn;
    Currency UnitPrice;
    Currency StockValue;
    int InOutType = 0;
    QString SKey;
    int StockValueState = 0;
};

// Gives every item without an opening row one, dated the day given, all zero, in one transaction; returns
// how many were added. Throws EDatabaseError with nothing added.
int CreateMissingOpeningStock(const QDate &today);
// The opening rows in the table's order.
QList<TOpeningStockRow> ReadOpeningStock();
// Writes the row's date, quantity and unit price with what follows from them: the value (quantity times
// price, rounded by the options), the direction (1 in, 2 negative in, 0 for no quantity) and the ordering
// key of the date. A changed opening is the first layer of the item's costing, so the item's costed
// movements are valued again by the costing queue. One transaction; throws EOpeningRefused for a bad date
// and EDatabaseError, nothing written in either case. Returns the row as stored.
TOpeningStockRow PostOpeningStock(qint64 pkid, const QString &date, Currency quantityIn, Currency unitPrice);
