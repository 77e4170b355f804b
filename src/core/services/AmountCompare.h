#pragma once

#include "services/Common.h"
#include "services/Options.h"

#include <QString>

#include <algorithm>

// Sums of REAL columns carry binary noise (1100.10 + 2200.20 - 3300.30 is not 0), so money is compared
// as it is shown: rounded to the amount decimals.

// The sign of a value at the amount decimals: -1, 0 or 1.
inline int AmountSign(double x)
{
    const double rounded = RoundAmountTo(std::clamp(AmountFPDigit, 0, 3), rmHalfAway, x);
    return rounded > 0 ? 1 : rounded < 0 ? -1 : 0;
}

// An SQL expression rounded to the amount decimals.
inline QString AmountSql(const QString &expression)
{
    return QStringLiteral("round(%1, %2)").arg(expression).arg(std::clamp(AmountFPDigit, 0, 3));
}
