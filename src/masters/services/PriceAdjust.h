#pragma once

#include "data/Records.h"
#include "services/FigureInput.h"

#include <QDate>
#include <QString>

#include <functional>

// The price adjustment "단가조정": the latest sales price ("최종단가" in prctable) of a range of customers
// and items set to a percentage of its present value.

// The partner and item ranges; a bound is in force when its PKId is above 0.
struct TPriceAdjustRange
{
    TBusiPartRecord BusiPartFrom;
    TBusiPartRecord BusiPartTo;
    TItemRecord ItemFrom;
    TItemRecord ItemTo;
};

// The rate as typed, a percentage: true with the number when it is a number above 0.
bool ParseAdjustRate(const QString &text, Currency &rate);

// The new price of a present one: price × rate / 100, rounded once by the rounding (as amounts are by the
// options, unless given). Throws std::overflow_error past the money type.
Currency AdjustedPrice(Currency price, Currency rate,
                       const TFigureRounding &rounding = TFigureRounding::Amount());

// Told before the first customer (index 0, no text) and before each customer ("(code) name").
using TPriceAdjustProgress = std::function<void(int index, int count, const QString &text)>;

// Sets every "최종단가" row of prctable whose customer (a partner that is not only a supplier) and item lie
// in the ranges to its adjusted price, dated today: the ordering key starts with today's date and sorts
// after the lines of every voucher entered so far, and the row's line number becomes the adjustment's
// marker. Customers compare by code, items by code and 규격
// (a missing 규격 read as empty). All or nothing: throws EDatabaseError with nothing changed. Returns the
// number of rows changed.
int AdjustLastPrices(Currency rate, const TPriceAdjustRange &range, const QDate &today,
                     const TPriceAdjustProgress &progress = {});
