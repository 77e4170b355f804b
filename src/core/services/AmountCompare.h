#pragma once

#include "base/Currency.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QString>

#include <algorithm>
#include <cstdint>

// Sums of REAL columns carry binary noise (1100.10 + 2200.20 - 3300.30 is not 0), so money is compared
// as it is shown: rounded to the amount decimals.

// The sign of a value at the amount decimals: -1, 0 or 1.
inline int AmountSign(double x)
{
    const double rounded = RoundAmountTo(std::clamp(AmountFPDigit, 0, 3), rmHalfAway, x);
    return rounded > 0 ? 1 : rounded < 0 ? -1 : 0;
}

// The same for a figure, exactly.
inline int AmountSign(Currency x)
{
    std::int64_t half = 5000; // half of the last shown decimal, in 1/10000
    for (int digits = std::clamp(AmountFPDigit, 0, 3); digits > 0; --digits)
        half /= 10;
    return x.raw() >= half ? 1 : x.raw() <= -half ? -1 : 0;
}

// An SQL expression rounded to the amount decimals.
inline QString AmountSql(const QString &expression)
{
    return QStringLiteral("round(%1, %2)").arg(expression).arg(std::clamp(AmountFPDigit, 0, 3));
}
