/*
 * Reads typed keys into year, month and day, starting from a base date and a chosen part, and
 * reports whether the keys can still become a date, already name one in range, or fill it to the
 * end. ParseTypedDate runs the same reader from the year with an invalid base, so text passes only
 * when every part gets a digit.
 */
#include "services/DateInput.h"

namespace {

// Digits each part takes (year, month, day) and the highest value each may reach.
constexpr int PartWidth[3] = {4, 2, 2};
constexpr int PartMost[3] = {9999, 12, 31};

bool IsDateSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

} // namespace

TTypedDate ReadTypedDate(const QString &typed, int start, const QDate &base, const QDate &least,
                         const QDate &most)
{
    TTypedDate result;
    // An invalid base gives 0 to every part, which no date has: each must then be typed.
    int parts[3] = {base.year(), base.month(), base.day()};
    int part = qBound(0, start, 2);
    int digits = 0;
    bool full = false;
    for (const QChar c : typed) {
        if (c.isDigit()) {
            if (full) {
                if (part == DateDay) {
                    result.Possible = false;
                    return result;
                }
                ++part;
                digits = 0;
                full = false;
            }
            parts[part] = (digits == 0 ? 0 : parts[part]) * 10 + c.digitValue();
            ++digits;
            // Full at its width or when another digit would overshoot: month "3" is full since 30
            // > 12, while month "1" waits, as "10" to "12" still fit.
            full = digits == PartWidth[part] || parts[part] * 10 > PartMost[part];
            // A full month or day of 0 or past its top, such as "00" or "13", can no longer become
            // a date.
            if (full && part > 0 && (parts[part] < 1 || parts[part] > PartMost[part])) {
                result.Possible = false;
                return result;
            }
        } else if (IsDateSeparator(c) && digits > 0 && part < DateDay &&
                   (part == DateYear ? digits == PartWidth[0] : parts[part] >= 1)) {
            // A separator closes a year only after four digits, and a month or day only once it is
            // at least 1; "2026.1.5" goes 2026, then 1, then 5.
            ++part;
            digits = 0;
            full = false;
        } else {
            result.Possible = false;
            return result;
        }
    }
    result.Date = QDate(parts[0], parts[1], parts[2]);
    // A year of one to three digits is still being typed, so no date counts as complete yet.
    const bool yearTyping = part == DateYear && digits > 0 && digits < PartWidth[0];
    // The day is typed last: a whole day that the month does not have can make no date.
    if (part == DateDay && full && !result.Date.isValid()) {
        result.Possible = false;
        return result;
    }
    result.Complete = !yearTyping && result.Date.isValid() && result.Date >= least && result.Date <= most;
    result.Whole = result.Complete && part == DateDay && full;
    // A part not yet full keeps the next digit; after a full day the day stays the next part.
    result.Next = full ? qMin(part + 1, int(DateDay)) : part;
    return result;
}

QDate ParseTypedDate(const QString &text)
{
    const TTypedDate read = ReadTypedDate(text.trimmed(), DateYear, QDate());
    return read.Possible && read.Complete ? read.Date : QDate();
}
