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

// Half of the last shown decimal, in 1/10000.
inline std::int64_t AmountHalfCount()
{
    std::int64_t half = 5000;
    for (int digits = std::clamp(AmountFPDigit, 0, 3); digits > 0; --digits)
        half /= 10;
    return half;
}

// The same for a figure, exactly.
inline int AmountSign(Currency x)
{
    const std::int64_t half = AmountHalfCount();
    return x.raw() >= half ? 1 : x.raw() <= -half ? -1 : 0;
}

// The sign as AmountSign gives it (-1, 0 or 1) of an SQL expression in whole 1/10000 (FigureSumSql).
inline QString AmountSignSql(const QString &counts)
{
    const std::int64_t half = AmountHalfCount();
    return QStringLiteral("(case when (%1) >= %2 then 1 when (%1) <= %3 then -1 else 0 end)")
        .arg(counts)
        .arg(half)
        .arg(-half);
}
