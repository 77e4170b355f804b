#include "services/FigureInput.h"

#include "services/Common.h"
#include "services/Options.h"

#include <QStringView>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

TFigure Refused(const QString &error, TFigure::TFault fault = TFigure::Range)
{
    TFigure figure;
    figure.Fault = fault;
    figure.Error = error;
    return figure;
}

// A value beyond every limit, for the messages about one.
const Currency Beyond = Currency::fromRaw(INT64_MAX);

QString NotANumber()
{
    return QStringLiteral("숫자를 정확하게 입력하십시오.\n(예: 1,234,567.5)");
}

QString LimitText(Currency limit)
{
    return FormatFigure(QStringLiteral(",0."), limit);
}

// Commas only between groups of three digits of the whole part: "1,234" and "12,345,678", not "1,2" or
// "1,234.5,6". Returns the text without them, or an empty text when they stand elsewhere.
__extension__ typedef __int128 Wide;

Wide Magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

// Whether a magnitude cut toward zero at its last kept digit goes one up. versusHalf compares what was cut
// off with half of that digit (below 0, at 0, above it); nothing cut off counts as below.
bool RoundsUp(TRounding mode, int versusHalf, bool cutOff, bool keptOdd)
{
    switch (mode) {
    case TRounding::HalfAway:
        return cutOff && versusHalf >= 0;
    case TRounding::HalfEven:
        return cutOff && (versusHalf > 0 || (versusHalf == 0 && keptOdd));
    case TRounding::Cut:
        break;
    }
    return false;
}

int KeptDecimals(const TFigureRounding &rounding)
{
    return std::clamp(rounding.Decimals, 0, 4);
}

// 1/10000 per step of the last decimal kept.
Wide Step(const TFigureRounding &rounding)
{
    Wide step = 1;
    for (int i = KeptDecimals(rounding); i < 4; ++i)
        step *= 10;
    return step;
}

// n / d in 1/10000, rounded once by the rounding; still in 1/10000, and possibly outside the money type.
Wide RoundRatio(Wide n, Wide d, const TFigureRounding &rounding)
{
    if (d == 0)
        throw std::domain_error("Currency division by zero");
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Wide unit = d * Step(rounding);
    Wide kept = Magnitude(n) / unit;
    const Wide twiceRest = 2 * (Magnitude(n) % unit);
    const int versusHalf = twiceRest < unit ? -1 : (twiceRest == unit ? 0 : 1);
    if (RoundsUp(rounding.Mode, versusHalf, twiceRest != 0, (kept & 1) != 0))
        ++kept;
    kept *= Step(rounding);
    return n < 0 ? -kept : kept;
}

bool FitsMoney(Wide raw)
{
    return raw <= Wide(std::numeric_limits<std::int64_t>::max()) &&
           raw >= Wide(std::numeric_limits<std::int64_t>::min());
}

Currency InMoneyRange(Wide raw)
{
    if (!FitsMoney(raw))
        throw std::overflow_error(Currency::OverflowMessage);
    return Currency::fromRaw(static_cast<std::int64_t>(raw));
}

// A plain decimal (sign, digits, one point) read exactly, rounded once by the rounding, and returned in
// 1/10000. Empty for no such number; digits past 10^20 units are not taken in, since such a number is far
// beyond any limit anyway.
std::optional<Wide> ReadDecimal(QStringView text, const TFigureRounding &rounding)
{
    const int digits = KeptDecimals(rounding);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const Wide ceiling = Wide(100000000000000000LL) * 1000 * Currency::Scale;
    Wide kept = 0;
    int decimals = -1; // -1 until the point
    int roundDigit = -1;
    bool restNonZero = false;
    bool anyDigit = false;
    for (const QChar c : text) {
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        if (decimals < digits) {
            if (kept < ceiling)
                kept = kept * 10 + digit;
            if (decimals >= 0)
                ++decimals;
        } else if (roundDigit < 0) {
            roundDigit = digit;
        } else if (digit != 0) {
            restNonZero = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (int i = std::max(decimals, 0); i < digits; ++i)
        kept *= 10;
    const int versusHalf = roundDigit < 5 ? -1 : (roundDigit == 5 && !restNonZero ? 0 : 1);
    if (RoundsUp(rounding.Mode, versusHalf, roundDigit > 0 || restNonZero, (kept & 1) != 0))
        ++kept;
    kept *= Step(rounding);
    return negative ? -kept : kept;
}

bool StripGrouping(QString &text)
{
    if (!text.contains(u','))
        return true;
    const qsizetype point = text.indexOf(u'.');
    const qsizetype wholeEnd = point < 0 ? text.size() : point;
    if (text.indexOf(u',', wholeEnd) >= 0)
        return false;
    const qsizetype start = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    const QStringList groups = text.mid(start, wholeEnd - start).split(u',');
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return false;
    }
    text.remove(u',');
    return true;
}

} // namespace

TFigureRounding TFigureRounding::Amount()
{
    TFigureRounding rounding;
    if (AmountFraction == 0 || AmountFraction == 1) {
        rounding.Decimals = std::clamp(AmountFPDigit, 0, 4);
        rounding.Mode = AmountFraction == 0 ? TRounding::HalfAway : TRounding::Cut;
    }
    return rounding;
}

TFigureRule TFigureRule::Amount()
{
    TFigureRule rule;
    rule.Rounding = TFigureRounding::Amount();
    return rule;
}

TFigureRule TFigureRule::Exact()
{
    return {};
}

TFigureRule TFigureRule::Rate()
{
    TFigureRule rule;
    rule.Negative = false;
    rule.Max = Currency(100);
    return rule;
}

TFigureRule TFigureRule::Optional() const
{
    TFigureRule rule = *this;
    rule.Required = false;
    return rule;
}

Currency FigureOr(const QString &text, Currency fallback)
{
    const TFigure figure = ParseFigure(text, TFigureRule::Exact().Optional());
    return figure.Ok ? figure.Value : fallback;
}

QString FigureValueText(const QString &text)
{
    const TFigure figure = ParseFigure(text, TFigureRule::Exact().Optional());
    return figure.Ok ? figure.Value.toString() : text;
}

Currency RoundFigure(Currency value, const TFigureRounding &rounding)
{
    const Wide rounded = RoundRatio(value.raw(), 1, rounding);
    return FitsMoney(rounded) ? Currency::fromRaw(static_cast<std::int64_t>(rounded)) : value;
}

Currency RoundFigureByOption(Currency value)
{
    return RoundFigure(value, TFigureRounding::Amount());
}

Currency RoundedProduct(Currency a, Currency b, const TFigureRounding &rounding, int num, int den)
{
    Wide n = 0;
    if (__builtin_mul_overflow(Wide(a.raw()) * b.raw(), Wide(num), &n))
        throw std::overflow_error(Currency::OverflowMessage);
    return InMoneyRange(RoundRatio(n, Wide(den) * Currency::Scale, rounding));
}

Currency RoundedQuotient(Currency a, Currency b, const TFigureRounding &rounding)
{
    return InMoneyRange(RoundRatio(Wide(a.raw()) * Currency::Scale, b.raw(), rounding));
}

Currency SafeTruncProduct(Currency a, Currency b)
{
    // Two counts of 1/10000 multiply to 1/10^8 and fit the wide type whatever they are.
    const Wide product = Wide(a.raw()) * b.raw();
    const Wide micro = RoundRatio(product, 100, TFigureRounding());
    return InMoneyRange(RoundRatio(micro, 100, WholeUnits));
}

Currency WholePartOfProduct(Currency a, Currency b)
{
    return InMoneyRange(RoundRatio(Wide(a.raw()) * b.raw(), Currency::Scale, WholeUnits));
}

TFigure ParseFigure(const QString &typed, const TFigureRule &rule)
{
    QString text = typed.trimmed();
    if (text.isEmpty()) {
        if (rule.Required)
            return Refused(QStringLiteral("값을 입력하십시오."), TFigure::Empty);
        TFigure zero;
        zero.Ok = true;
        return zero;
    }
    if (!StripGrouping(text))
        return Refused(NotANumber(), TFigure::NotNumber);
    // Rounded once, from the digits as typed: 2.3449999 to two decimals is 2.34, never 2.345 then 2.35.
    const std::optional<Wide> read = ReadDecimal(text, rule.Rounding);
    if (!read)
        return Refused(NotANumber(), TFigure::NotNumber);
    // "-0" would be taken as 0 but shown with its sign wherever the text is kept.
    if (text.startsWith(u'-') &&
        std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c == u'0' || c == u'.'; }))
        return Refused(QStringLiteral("0 앞에는 '-' 부호를 붙일 수 없습니다."), TFigure::NotNumber);
    // Far past any limit; kept out of the money type so that nothing wraps on the way.
    if (Magnitude(*read) > Wide(MaxBalance.raw()) * 100)
        return Refused(!rule.Negative
                           ? QStringLiteral("0에서 %1 사이의 값을 입력하십시오.").arg(LimitText(rule.Max))
                           : FigureLimitError(QStringLiteral("입력한 값"), Beyond, rule.Max));
    const Currency value = Currency::fromRaw(static_cast<std::int64_t>(*read));
    if (!rule.Negative && value < Currency())
        return Refused(QStringLiteral("0에서 %1 사이의 값을 입력하십시오.").arg(LimitText(rule.Max)));
    if (value > rule.Max || value < -rule.Max) {
        if (!rule.Negative)
            return Refused(QStringLiteral("0에서 %1 사이의 값을 입력하십시오.").arg(LimitText(rule.Max)));
        return Refused(FigureLimitError(QStringLiteral("입력한 값"), value, rule.Max));
    }
    TFigure figure;
    figure.Ok = true;
    figure.Value = value;
    return figure;
}

QString FigureLimitError(const QString &what, Currency value, Currency limit)
{
    if (value <= limit && value >= -limit)
        return {};
    return QStringLiteral("%1의 한도(%2)를 넘었습니다.").arg(what, LimitText(limit));
}

TFigure LineAmount(Currency quantity, Currency price)
{
    const QString what = QStringLiteral("금액(수량×단가)");
    // The product is measured wide first: past the limit it is refused before the money type could wrap.
    const Wide product = Wide(quantity.raw()) * price.raw();
    if (Magnitude(product) > (Wide(MaxFigure.raw()) + 1) * Currency::Scale)
        return Refused(FigureLimitError(what, Beyond));
    TFigure figure;
    figure.Value = RoundFigureByOption(quantity * price);
    figure.Error = FigureLimitError(what, figure.Value);
    figure.Ok = figure.Error.isEmpty();
    figure.Fault = figure.Ok ? TFigure::None : TFigure::Range;
    return figure;
}

TFigure AddWithin(const QString &what, Currency a, Currency b, Currency limit)
{
    TFigure figure;
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &sum))
        return Refused(FigureLimitError(what, Beyond, limit));
    figure.Value = Currency::fromRaw(sum);
    figure.Error = FigureLimitError(what, figure.Value, limit);
    figure.Ok = figure.Error.isEmpty();
    figure.Fault = figure.Ok ? TFigure::None : TFigure::Range;
    return figure;
}
