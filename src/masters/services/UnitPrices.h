#pragma once

#include "base/Currency.h"

#include <QList>
#include <QString>

// Price types are plain names: the item's three list prices "입고가", "도매가" and "소매가", and every
// other name ("최종단가" and the user's own) as the price type of the voucher lines that used it.
inline const QString PurchasePriceType = QStringLiteral("입고가");
inline const QString WholesalePriceType = QStringLiteral("도매가");
inline const QString RetailPriceType = QStringLiteral("소매가");
inline const QString LastPriceType = QStringLiteral("최종단가");
// The picker's entry that creates a new price type; never a price type itself.
inline const QString UserDefinedPriceType = QStringLiteral("사용자정의");

// A price type name is at most this many characters: a new one cannot be typed longer, and a longer one
// found in the books is offered cut.
inline constexpr int PriceTypeLength = 10;
inline constexpr int PriceDescriptionLength = 50;

// One entry of the unit-price picker: the name returned on a pick, the text shown and the price.
struct TUnitPriceEntry
{
    QString PriceType;
    QString Description;
    Currency Price;
};

// The picker's list for the partner and the item, in the order offered: the item's 입고가, 도매가 and
// 소매가 (left out when there is no such item), then per other price type the newest line of that item on
// the partner's vouchers (or the newer adjusted price) as "name(date)", then "최종단가" at 0 when the
// history has none, then "(사용자정의)". Every price is rounded as amounts are. Throws EDatabaseError.
QList<TUnitPriceEntry> UnitPriceEntries(int busiPartId, int itemId);
