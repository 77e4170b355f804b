#pragma once

#include <QString>

// What was last charged to a customer: per item ever sold to it, the date, unit price and quantity of the
// newest sale line ("매출" movement) of the item.

// The statement of the list; items that no longer exist show with empty texts.
QString LastSaleOfItemsStatement(int customerId);
// The partner's short name, empty when there is no such partner. Throws EDatabaseError.
QString CustomerShortName(int customerId);
