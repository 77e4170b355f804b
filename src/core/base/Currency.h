#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <concepts>
#include <cstdint>

// Fixed point money with four decimals, held as a count of 1/10000. Products and quotients round to the
// nearest 1/10000 with halves going to the even neighbour, so sums over years of vouchers never drift.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units: Currency(5) is 5.0000.
    template<std::integral T>
    constexpr Currency(T units)
        : m_raw(std::int64_t(units) * Scale)
    {}

    static constexpr Currency fromRaw(std::int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // Rounds the value's shortest decimal text to 1/10000, halves to even. Non-finite values become 0;
    // values beyond the range throw std::overflow_error.
    static Currency fromDouble(double value);
    // A REAL column, a number or numeric text; NULL and anything unreadable give 0 and ok=false.
    static Currency fromVariant(const QVariant &value, bool *ok = nullptr);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Plain text with a point and only the decimals needed: "12.5", "-3", "0.0001".
    QString toString() const;

    constexpr bool isZero() const { return m_raw == 0; }

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator*(Currency o) const;
    // Division by zero throws std::domain_error: a silently wrong amount is worse than a refusal.
    Currency operator/(Currency o) const;
    Currency &operator+=(Currency o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Currency &operator-=(Currency o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    Currency &operator*=(Currency o) { return *this = *this * o; }
    Currency &operator/=(Currency o) { return *this = *this / o; }

    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
