#include "base/Currency.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

__extension__ typedef __int128 Wide;

// n / d rounded to the nearest integer, halves to even.
std::int64_t divideHalfEven(Wide n, Wide d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) {
        r += d;
        --q; // floor division
    }
    const Wide twice = 2 * r;
    if (twice > d || (twice == d && (q & 1) != 0))
        ++q;
    // A product or quotient beyond the range is refused rather than narrowed into a wrong amount.
    if (q > Wide(std::numeric_limits<std::int64_t>::max()) ||
        q < Wide(std::numeric_limits<std::int64_t>::min()))
        throw std::overflow_error(Currency::OverflowMessage);
    return static_cast<std::int64_t>(q);
}

// Generic code that reads a figure held in a QVariant as a number or a text (toDouble, toString) gets it,
// rather than 0 or an empty text.
const bool ConvertersRegistered = [] {
    QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
    QMetaType::registerConverter<Currency, QString>(&Currency::toString);
    return true;
}();

} // namespace

Currency Currency::fromDouble(double value)
{
    if (std::isnan(value))
        return {};
    if (std::isinf(value))
        throw std::overflow_error(OverflowMessage);
    const double scaled = value * Scale;
    if (std::fabs(scaled) < 9.0e15 && scaled == std::trunc(scaled))
        return fromRaw(static_cast<std::int64_t>(scaled));
    // Below 2^48 counts the product lies within 0.04 of the count its decimal text gives, so a product
    // clearly off a half rounds as that text does: the text is needed only near a half (and above).
    if (std::fabs(scaled) < 0x1p48) {
        const double nearest = std::nearbyint(scaled);
        if (std::fabs(scaled - nearest) < 0.375)
            return fromRaw(static_cast<std::int64_t>(nearest));
    }
    // Round the shortest decimal text of the value, not its binary neighbour: 0.00015 is stored as
    // 0.000149999..., yet the user typed a half and expects it to round as one.
    char text[400];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed);
    if (ec != std::errc())
        return {};
    Wide raw = 0;
    int fractionDigits = -1; // -1 until the point is passed
    int roundDigit = -1;
    bool restNonZero = false;
    for (const char *p = text; p != end; ++p) {
        if (*p == '.') {
            fractionDigits = 0;
            continue;
        }
        const int digit = *p - '0';
        if (fractionDigits < 0 || fractionDigits < 4) {
            raw = raw * 10 + digit;
            if (fractionDigits >= 0)
                ++fractionDigits;
        } else if (roundDigit < 0) {
            roundDigit = digit;
        } else if (digit != 0) {
            restNonZero = true;
        }
        if (raw > Wide(std::numeric_limits<std::int64_t>::max()))
            throw std::overflow_error(OverflowMessage);
    }
    for (int i = std::max(fractionDigits, 0); i < 4; ++i)
        raw *= 10;
    if (roundDigit > 5 || (roundDigit == 5 && (restNonZero || (raw & 1) != 0)))
        ++raw;
    if (raw > Wide(std::numeric_limits<std::int64_t>::max()))
        throw std::overflow_error(OverflowMessage);
    const auto result = static_cast<std::int64_t>(raw);
    return fromRaw(value < 0 ? -result : result);
}

Currency Currency::fromVariant(const QVariant &value, bool *ok)
{
    bool converted = false;
    double d = 0;
    if (!value.isNull() && value.isValid())
        d = value.toDouble(&converted);
    if (ok)
        *ok = converted;
    return converted ? fromDouble(d) : Currency();
}

QString Currency::toString() const
{
    const bool negative = m_raw < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(m_raw) : std::uint64_t(m_raw);
    QString text = QString::number(magnitude / Scale);
    std::uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divideHalfEven(Wide(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("Currency division by zero");
    return fromRaw(divideHalfEven(Wide(m_raw) * Scale, o.m_raw));
}
