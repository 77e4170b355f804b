/*
 * Turns an amount into the formal Korean money words. It rounds to a whole number, pads that to
 * sixteen decimal digits and walks them from the left in four groups of four. Each non-zero digit
 * is written with its place word, and each group that holds a digit is closed by its group word.
 */
#include "vouchers/services/AmountToKoreanWords.h"

#include <array>

QString AmountToKoreanWords(Currency amount)
{
    // Whole units, halves to the even neighbour.
    std::int64_t raw = amount.raw();
    const bool negative = raw < 0;
    if (negative)
        raw = -raw;
    std::int64_t whole = raw / Currency::Scale;
    const std::int64_t rest = raw % Currency::Scale;
    // Example: a remainder of exactly half keeps a whole of 2 at 2 and raises a whole of 3 to 4;
    // anything above half always rounds up.
    if (rest * 2 > Currency::Scale || (rest * 2 == Currency::Scale && whole % 2 != 0))
        ++whole;
    // An amount that rounds to zero, including one under half a unit, gives this single word
    // instead of an empty string.
    if (whole == 0)
        return QStringLiteral("영");

    static const std::array<QString, 10> digits = {QString(),
                                                   QStringLiteral("일"),
                                                   QStringLiteral("이"),
                                                   QStringLiteral("삼"),
                                                   QStringLiteral("사"),
                                                   QStringLiteral("오"),
                                                   QStringLiteral("육"),
                                                   QStringLiteral("칠"),
                                                   QStringLiteral("팔"),
                                                   QStringLiteral("구")};
    // Units of the sixteen positions from the left; the fourth of each group names the group.
    static const std::array<QString, 16> units = {
        QStringLiteral("천"), QStringLiteral("백"), QStringLiteral("십"), QStringLiteral("조"),
        QStringLiteral("천"), QStringLiteral("백"), QStringLiteral("십"), QStringLiteral("억"),
        QStringLiteral("천"), QStringLiteral("백"), QStringLiteral("십"), QStringLiteral("만"),
        QStringLiteral("천"), QStringLiteral("백"), QStringLiteral("십"), QString()};
    // A Currency holds at most 15 whole digits, so sixteen positions always suffice.
    const QString text = QStringLiteral("%1").arg(whole, 16, 10, QLatin1Char('0'));
    QString words;
    bool groupHasDigit = false;
    // Example: 1,000,000 pads to "0000000001000000". The 1 at position 9 gives "일백", the zeros at
    // 10 and 11 add nothing until position 11 closes the group with "만", giving "일백만".
    for (int i = 0; i < 16; ++i) {
        const int digit = text.at(i).digitValue();
        // Positions 3, 7 and 11 end the 조, 억 and 만 groups; position 15 ends the ones group, which
        // has no word, so it is excluded.
        const bool groupEnd = (i + 1) % 4 == 0 && i < 15;
        if (digit != 0) {
            words += digits[size_t(digit)] + units[size_t(i)];
            // A non-zero digit at a group end already carries the group word, so the flag is
            // cleared; anywhere else it marks that the group still needs its closing word.
            groupHasDigit = !groupEnd;
        } else if (groupEnd) {
            // A group of only zeros writes nothing: 100,000,000 gives "일억" with no "만".
            if (groupHasDigit)
                words += units[size_t(i)];
            groupHasDigit = false;
        }
    }
    return negative ? QStringLiteral("△") + words : words;
}
