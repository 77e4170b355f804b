#pragma once

#include <QString>

// What a supplier last delivered: per item ever bought from it, the date, unit price and quantity of the
// newest purchase-side movement of the item (every purchase type, returns "환출" included).

// The statement of the list; items that no longer exist show with empty texts.
QString LastPurchaseOfItemsStatement(int supplierId);
// The partner's short name, empty when there is no such partner. Throws EDatabaseError.
QString SupplierShortName(int supplierId);
