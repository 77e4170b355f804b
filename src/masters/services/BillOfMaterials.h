#pragma once

#include "base/Currency.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// One component of a bill of materials: the item and its quantity per unit of the assembled item. The
// names and the unit are copies for the display; only the id and the quantity are stored.
struct TBomLine
{
    int No = 0; // the line number as stored or shown
    int ComponentId = 0;
    QString ItemName;
    QString SubItemName;
    QString StockUnit;
    Currency Quantity;
};

// The bill of one assembled item as the dialog shows it.
struct TBillOfMaterials
{
    int ItemId = 0;
    QString Header;       // "품목명, 규격" of the assembled item (", " when it is not found)
    bool AutoAsm = false; // checked only when the bill has lines and the item's autoasm is "Y"
    QList<TBomLine> Lines;
};

// A bill that cannot be stored as it is; the message names the line. Nothing was written.
class EBillRefused : public std::runtime_error
{
public:
    EBillRefused(const QString &message, int line);
    QString Message() const { return m_message; }
    // The line, from 0.
    int Line() const { return m_line; }

private:
    QString m_message;
    int m_line;
};

// Reads the bill of the item, lines in their stored order; components that no longer exist keep their
// id with empty names. Throws EDatabaseError.
TBillOfMaterials LoadBillOfMaterials(int itemId);

// Refuses a line without a component, a quantity of 0 or less, a component listed twice, and the
// assembled item as its own component (EBillRefused, the first such line).
void CheckBillOfMaterials(int itemId, const QList<TBomLine> &lines);

// Replaces the item's bill in one transaction: its lines numbered 1, 2, 3... in the given order, then the
// flag when one is given (none keeps the stored flag). Checks the lines first; throws EBillRefused or
// EDatabaseError with nothing written.
void SaveBillOfMaterials(int itemId, const QList<TBomLine> &lines, std::optional<bool> autoAsm);

// A quantity as typed, thousands separators allowed, rounded to four decimals; false when the text is no
// number or one too large for a quantity.
bool ReadQuantity(const QString &text, Currency &quantity);
// A quantity as the list shows it: "2", "0.5".
QString QuantityText(Currency quantity);
