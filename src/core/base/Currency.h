#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

// Fixed point money with four decimals, held as a count of 1/10000. Products and quotients round to the
// nearest 1/10000 with halves going to the even neighbour, so sums over years of vouchers never drift.
// Every operation gives the exact result or throws std::overflow_error with OverflowMessage when the
// result leaves the range (about ±922,337,203,685,477): a wrapped amount would be saved as a wrong one.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;
    static constexpr const char *OverflowMessage = "금액이 계산할 수 있는 범위를 벗어났습니다.";

    constexpr Currency() = default;
    // Whole units: Currency(5) is 5.0000.
    template<std::integral T>
    constexpr Currency(T units)
    {
        using Operand = std::conditional_t<std::is_same_v<T, bool>, int, T>;
        if (__builtin_mul_overflow(Operand(units), Scale, &m_raw))
            throw std::overflow_error(OverflowMessage);
    }

    static constexpr Currency fromRaw(std::int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // Rounds the value's shortest decimal text to 1/10000, halves to even. NaN (no amount at all) becomes
    // 0; infinities and values beyond the range throw std::overflow_error.
    static Currency fromDouble(double value);
    // A REAL column, a number or numeric text; NULL and anything unreadable give 0 and ok=false.
    static Currency fromVariant(const QVariant &value, bool *ok = nullptr);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Plain text with a point and only the decimals needed: "12.5", "-3", "0.0001".
    QString toString() const;

    constexpr bool isZero() const { return m_raw == 0; }

    constexpr Currency operator-() const { return Currency() - *this; }
    constexpr Currency operator+(Currency o) const
    {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &sum))
            throw std::overflow_error(OverflowMessage);
        return fromRaw(sum);
    }
    constexpr Currency operator-(Currency o) const
    {
        std::int64_t difference = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &difference))
            throw std::overflow_error(OverflowMessage);
        return fromRaw(difference);
    }
    Currency operator*(Currency o) const;
    // Division by zero throws std::domain_error: a silently wrong amount is worse than a refusal.
    Currency operator/(Currency o) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    Currency &operator*=(Currency o) { return *this = *this * o; }
    Currency &operator/=(Currency o) { return *this = *this / o; }

    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
