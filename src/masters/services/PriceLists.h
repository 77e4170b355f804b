#pragma once

#include "data/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

// The statements and header texts of the three price windows (상품단가표, 업체별상품단가표,
// 상품별업체단가표).

// A price adjustment stores its prices in prctable with this line number and today's date in the
// ordering key; such a row counts as the newest price of its partner, item and price type until a
// newer voucher line replaces it.
inline constexpr int AdjustedPriceItemNo = -3;

// The item columns an item range compares: the price windows compare code, name, 규격 and detail, the
// price adjustment code and 규격.
enum class TItemRangeFields { CodeNameSpecDetail, CodeSpec };

// "and (...)" for the bounds that are in force (PKId above 0), empty when neither is. Items compare as the
// tuple of their columns, lexicographically and without regard to case, a missing value read as an empty
// text: an item is inside when its tuple is at or after the from item's and at or before the to item's.
// prefix: the table alias with its point ("a."), or empty.
QString ItemRangeCondition(const QString &prefix, TItemRangeFields fields, const TItemRecord &from,
                           const TItemRecord &to);

struct TPriceTableConditions
{
    TItemRecord ItemFrom;
    TItemRecord ItemTo;
};

struct TPriceListForBusiPartConditions
{
    TBusiPartRecord BusiPart; // required
    TItemRecord ItemFrom;
    TItemRecord ItemTo;
};

struct TPriceListForItemConditions
{
    TItemRecord Item; // required
    TBusiPartRecord BusiPartFrom;
    TBusiPartRecord BusiPartTo;
};

// Every item with its three list prices.
QString PriceTableStatement(const TPriceTableConditions &conditions);
// The newest sale or purchase price of every item traded with the partner (an adjusted price counts).
QString PriceListForBusiPartStatement(const TPriceListForBusiPartConditions &conditions);
// The newest sale or purchase price of the item with every partner.
QString PriceListForItemStatement(const TPriceListForItemConditions &conditions);

// "name, 규격, detail" and "name, 규격" of an item, as the condition edits and labels show it.
QString ItemNameSpecDetail(const TItemRecord &item);
QString ItemNameSpec(const TItemRecord &item);

// The header labels.
QString ItemRangeLabel(const TItemRecord &from, const TItemRecord &to);
QString BusiPartLabel(const TBusiPartRecord &partner);
QString ItemLabel(const TItemRecord &item);
QString BusiPartRangeLabel(const TBusiPartRecord &from, const TBusiPartRecord &to);
