#include "services/FigureInput.h"

#include "services/Common.h"
#include "services/Options.h"

#include <QStringView>

#include <algorithm>
#include <optional>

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
    return FormatFloat(QStringLiteral(",0."), limit.toDouble());
}

// Commas only between groups of three digits of the whole part: "1,234" and "12,345,678", not "1,2" or
// "1,234.5,6". Returns the text without them, or an empty text when they stand elsewhere.
__extension__ typedef __int128 Wide;

Wide Magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

enum class TRounding { HalfEven, HalfAway, Cut };

// A plain decimal (sign, digits, one point) read exactly, rounded once at the given decimals (0 to 4) by
// the mode, and returned in 1/10000. Empty for no such number; digits past 10^20 units are not taken in,
// since such a number is far beyond any limit anyway.
std::optional<Wide> ReadDecimal(QStringView text, int digits, TRounding rounding)
{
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
    const bool half = roundDigit == 5 && !restNonZero;
    if ((rounding == TRounding::HalfAway && roundDigit >= 5) ||
        (rounding == TRounding::HalfEven && roundDigit >= 5 && !(half && kept % 2 == 0)))
        ++kept;
    for (int i = digits; i < 4; ++i)
        kept *= 10;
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

TFigureRule TFigureRule::Rate()
{
    TFigureRule rule;
    rule.Negative = false;
    rule.RoundByOption = false;
    rule.Max = Currency(100);
    return rule;
}

TFigureRule TFigureRule::Optional()
{
    TFigureRule rule;
    rule.Required = false;
    return rule;
}

TFigureRule TFigureRule::Unrounded() const
{
    TFigureRule rule = *this;
    rule.RoundByOption = false;
    return rule;
}

Currency FigureOr(const QString &text, Currency fallback)
{
    const TFigure figure = ParseFigure(text, TFigureRule::Optional().Unrounded());
    return figure.Ok ? figure.Value : fallback;
}

Currency RoundFigureByOption(Currency value)
{
    if (AmountFraction != 0 && AmountFraction != 1)
        return value;
    std::int64_t unit = Currency::Scale;
    for (int i = 0; i < qBound(0, AmountFPDigit, 4); ++i)
        unit /= 10;
    const std::int64_t raw = value.raw();
    std::int64_t kept = raw / unit * unit; // toward zero
    const std::int64_t rest = raw - kept;
    if (AmountFraction == 0 && 2 * (rest < 0 ? -rest : rest) >= unit)
        if (__builtin_add_overflow(kept, raw < 0 ? -unit : unit, &kept))
            return value; // only at the very end of the range, far past every limit of figures
    return Currency::fromRaw(kept);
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
    int digits = 4;
    TRounding rounding = TRounding::HalfEven;
    if (rule.RoundByOption && (AmountFraction == 0 || AmountFraction == 1)) {
        digits = qBound(0, AmountFPDigit, 4);
        rounding = AmountFraction == 0 ? TRounding::HalfAway : TRounding::Cut;
    }
    const std::optional<Wide> read = ReadDecimal(text, digits, rounding);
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
