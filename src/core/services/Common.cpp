/*
 * Shared helpers for rounding, exact number formatting, payment type names, date checks, fonts,
 * version comparison and the background status line. Formatting runs FormatAmount into
 * FormatFigure or FormatFloat, which turn the value into a count of ten-thousandths; ShownCount
 * then rounds that count to the pattern's decimals, and TFigurePattern::Shown adds the thousands
 * separators and the sign. The only mutable state is ComputerName, CompanyLegalName and the status
 * handler, which SetBackgroundStatusHandler installs and SetBackgroundStatus calls.
 */
#include "services/Common.h"

#include "base/Currency.h"
#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Options.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#ifndef QB_VERSION
#error "QB_VERSION must come from the build"
#endif

QString ComputerName;
QString CompanyLegalName;

namespace {

// Empty until the main window registers a handler; until then SetBackgroundStatus does nothing.
std::function<void(const QString &)> s_backgroundStatusHandler;

// Searched linearly in both directions: an unknown name gives 0, and an unknown code leaves the
// caller's name untouched.
const std::array<std::pair<int, const char *>, 15> PaymentTypes = {{
    {201, "현금입금"},
    {202, "현금출금"},
    {211, "자사 현금을 예입"},
    {212, "현금을 인출"},
    {213, "은행으로 수금"},
    {214, "은행으로 지급"},
    {215, "자사통장간 이체"},
    {221, "어음수취"},
    {222, "어음발행"},
    {223, "어음양도"},
    {224, "어음할인"},
    {225, "어음상환"},
    {226, "어음부도"},
    {231, "카드입금"},
    {232, "카드출금"},
}};

// Six decimals, halves to even: the precision below which a computed value counts as exact.
double RoundToMicro(double x)
{
    // nearbyint follows the current rounding mode, which by default rounds halves to even;
    // 2.9999999 becomes 2999999.9, then 3000000, then 3.
    return std::nearbyint(x * 1e6) / 1e6;
}

} // namespace

std::int64_t SafeTrunc(double x)
{
    // Rounding first keeps a value a hair below an integer from losing a whole unit: -2.9999999
    // gives -3, while 2.4 still gives 2.
    return static_cast<std::int64_t>(std::trunc(RoundToMicro(x)));
}

double RoundHalfAway(double x)
{
    // Twice the fractional part, cut toward zero, is 1 or -1 exactly when the fraction is at least
    // one half: 2.5 gives 2 plus trunc(1) = 3, and 2.49 gives 2 plus trunc(0.98) = 2.
    const double whole = std::trunc(x);
    return whole + std::trunc((x - whole) * 2);
}

double RoundAmountTo(int digits, int mode, double x)
{
    // Working on the magnitude makes cut and up act toward and away from zero for either sign: 2
    // digits, rmUp and -1.231 give 123.1, then 124, then -1.24.
    double m = std::fabs(x);
    for (int i = 0; i < digits; ++i)
        m *= 10;
    // Without this, 1.005 times 100 is 100.49999999999999 and rounding halves away would give 100
    // instead of 101.
    m = RoundToMicro(m);
    switch (mode) {
    case rmCut:
        m = std::floor(m);
        break;
    case rmUp:
        m = std::ceil(m);
        break;
    // rmHalfAway and any unknown mode both round halves away from zero.
    default:
        m = std::floor(m + 0.5);
        break;
    }
    for (int i = 0; i < digits; ++i)
        m /= 10;
    return x < 0 ? -m : m;
}

QString AmountDisplayFormat()
{
    // A negative AmountFPDigit gives ",0." with no zeros, so zero decimals.
    return QStringLiteral(",0.") + QString(qMax(0, AmountFPDigit), QLatin1Char('0'));
}

namespace {

// The decimals of a pattern such as ",0.00" and whether it groups thousands.
struct TFigurePattern
{
    int Decimals = 0;
    bool Grouped = false;

    explicit TFigurePattern(const QString &pattern)
    {
        const qsizetype point = pattern.indexOf(QLatin1Char('.'));
        // Only the zeros after the point count: ",0.00" gives 2.
        Decimals = point < 0 ? 0 : int(pattern.mid(point + 1).count(QLatin1Char('0')));
        Grouped = pattern.contains(QLatin1Char(','));
    }

    // The digits of a magnitude with the pattern's separators, and the sign.
    QString Shown(QString digits, bool negative) const
    {
        if (Grouped) {
            qsizetype end = digits.indexOf(QLatin1Char('.'));
            if (end < 0)
                end = digits.size();
            // Commas go in every three digits, counting left from the point: "1234567.89" gets
            // them at positions 4 and 1, giving "1,234,567.89".
            for (qsizetype at = end - 3; at > 0; at -= 3)
                digits.insert(at, QLatin1Char(','));
        }
        return negative ? QLatin1Char('-') + digits : digits;
    }
};

// An unsigned 128-bit count (a GCC/Clang extension) holds a double's exact value in
// ten-thousandths up to about 10^34.
__extension__ typedef unsigned __int128 TWideCount;

// A magnitude counted in 1/10000 by the pattern, rounded once, halves away from zero.
QString ShownCount(const TFigurePattern &shape, TWideCount magnitude, bool negative)
{
    // Counts carry only four decimals, so a pattern asking for more is padded with zeros further
    // down.
    const int decimals = std::min(shape.Decimals, 4);
    TWideCount unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const TWideCount rest = magnitude % unit;
    // Halves away from zero on the magnitude: with 2 decimals the unit is 100, so 12345 has a rest
    // of 45 and becomes 123 ("1.23"), while 12350 has a rest of 50 and becomes 124.
    magnitude = magnitude / unit + (rest >= unit - rest ? 1 : 0);
    char buffer[40];
    char *first = std::end(buffer);
    TWideCount left = magnitude;
    // Digits are written backwards from the end of the buffer; 40 chars cover the 39 digits of
    // 2^128.
    do {
        *--first = char('0' + int(left % 10));
        left /= 10;
    } while (left != 0);
    QString digits = QString::fromLatin1(first, std::end(buffer) - first);
    if (decimals > 0) {
        // Padding makes 5 with 2 decimals read "005", which becomes "0.05".
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
        digits += QString(shape.Decimals - decimals, QLatin1Char('0'));
    }
    // A value that rounds to zero is shown without a minus sign.
    return shape.Shown(digits, negative && magnitude != 0);
}

// The nearest 1/10000 of the double's exact value, halves away from zero. The product with 10000 is
// taken in integers: in a double it would lose the last decimal from about 10^11 up.
std::optional<TWideCount> NearestTenThousandths(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // frexp gives a fraction in [0.5, 1), so scaling it by 2^53 yields the exact integer mantissa,
    // and the value equals mantissa times 2^(exponent-53).
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const TWideCount scaled = TWideCount(mantissa) * 10000; // below 2^67
    const int shift = exponent - 53;
    if (shift >= 0) {
        // scaled is below 2^67, so a left shift of more than 60 would overflow 128 bits; nullopt
        // sends FormatFloat to its fallback.
        if (shift > 127 - 67)
            return std::nullopt;
        return scaled << shift;
    }
    // Shifts of 100 or more leave nothing; this also keeps the shift below the width of 128 bits.
    if (-shift >= 100)
        return TWideCount(0);
    const TWideCount half = TWideCount(1) << (-shift - 1);
    // Adding half of the divisor before the right shift rounds the magnitude halves up, which is
    // away from zero.
    return (scaled + half) >> -shift;
}

} // namespace

QString FormatFloat(const QString &pattern, double value)
{
    const TFigurePattern shape(pattern);
    if (const std::optional<TWideCount> count = NearestTenThousandths(value))
        return ShownCount(shape, *count, value < 0);
    // Not a figure at all: infinite, NaN or beyond 10^34.
    return shape.Shown(QString::number(std::fabs(value), 'f', shape.Decimals), value < 0);
}

QString FormatFigure(const QString &pattern, Currency value)
{
    const std::int64_t raw = value.raw();
    // Negating in unsigned arithmetic also gives the magnitude of the most negative raw value.
    const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    return ShownCount(TFigurePattern(pattern), magnitude, raw < 0);
}

QString FormatAmount(Currency value)
{
    return FormatFigure(AmountDisplayFormat(), value);
}

QString FormatAmount(double value)
{
    return FormatFloat(AmountDisplayFormat(), value);
}

int PaymentTypeCode(const QString &name)
{
    for (const auto &[code, text] : PaymentTypes) {
        if (name == QString::fromUtf8(text))
            return code;
    }
    return 0;
}

void PaymentTypeName(int code, QString &name)
{
    for (const auto &[c, text] : PaymentTypes) {
        if (c == code) {
            name = QString::fromUtf8(text);
            return;
        }
    }
}

QString DateToYmd(const QDate &date)
{
    // An invalid date formats as today.
    const QDate d = date.isValid() ? date : QDate::currentDate();
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

bool IsValidDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    // The text needs exactly three parts separated by "-", and each must parse as an integer.
    bool valid = parts.size() == 3;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; valid && i < 3; ++i)
        numbers[i] = parts[i].toInt(&valid);
    if (valid)
        valid = numbers[0] >= 1 && QDate(numbers[0], numbers[1], numbers[2]).isValid();
    if (!valid)
        ShowInvalidDate();
    return valid;
}

void ShowInvalidDate()
{
    TDialogs::MessageBox(QStringLiteral("날짜가 정확하게 입력되지 않았습니다."), QStringLiteral("Quillbrook"),
                         TDialogs::Warning);
}

bool ConfirmDelete()
{
    return TDialogs::MessageBox(QStringLiteral("정말 삭제하시겠습니까?"), QStringLiteral("삭제 확인"),
                                TDialogs::Warning, TDialogs::Yes | TDialogs::No,
                                TDialogs::No) == TDialogs::Yes;
}

QSize AverageCharSize(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Integer division truncates the average width.
    return {width / 52, metrics.height()};
}

int TextWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

bool IsNumericKey(QChar key)
{
    // Backspace, carriage return and escape come first in the list; the decimal separator comes
    // from the system locale.
    static const QString accepted = QStringLiteral("\b\r\x1b+-0123456789");
    return accepted.contains(key) || QLocale::system().decimalPoint() == QString(key);
}

QColor DarkenColor(const QColor &color, int percent)
{
    // percent is the share kept: with 80, a channel of 200 loses trunc(20 * 200 / 100) = 40 and
    // becomes 160.
    const auto darken = [percent](int v) { return v - int(SafeTrunc(double(100 - percent) * v / 100)); };
    const QColor rgb = color.toRgb();
    return QColor(darken(rgb.red()), darken(rgb.green()), darken(rgb.blue()));
}

bool IsVersionLess(const QString &a, const QString &b)
{
    const auto partsOf = [](const QString &text) {
        QStringList parts = text.split(QLatin1Char('.'));
        while (parts.size() < 4)
            parts.append(QString());
        return parts;
    };
    const auto number = [](const QString &text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
        return n;
    };
    const QStringList pa = partsOf(a);
    const QStringList pb = partsOf(b);
    for (int i = 0; i < 4; ++i) {
        const int x = number(pa[i]);
        const int y = number(pb[i]);
        if (x != y)
            return x < y;
    }
    // Equal versions are not less, so this returns false.
    return false;
}

QString FileVersionText()
{
    return QStringLiteral(QB_VERSION);
}

QString ReadComputerName()
{
    return QSysInfo::machineHostName();
}

QString ReadCompanyLegalName()
{
    const auto query = OpenDataSet(QStringLiteral("select legalname from userinfo"));
    // Only the first row is read; a table with no rows gives an empty name.
    return NextRow(*query) ? query->value(0).toString() : QString();
}

TWaitCursor::TWaitCursor()
{
    // Override cursors stack, so each construction must be matched by exactly one restore, which
    // the destructor does.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void SetBackgroundStatus(const QString &text)
{
    if (s_backgroundStatusHandler)
        s_backgroundStatusHandler(text);
}

void SetBackgroundStatusHandler(std::function<void(const QString &)> handler)
{
    s_backgroundStatusHandler = std::move(handler);
}

QString MapFontName(const QString &name)
{
    // The "체" faces are the fixed-width ones the printed documents are laid out in.
    if (name == QStringLiteral("굴림체") || name == QStringLiteral("돋움체"))
        return QStringLiteral("NanumGothicCoding");
    if (name == QStringLiteral("굴림") || name == QStringLiteral("돋움"))
        return QStringLiteral("NanumGothic");
    if (name == QStringLiteral("바탕") || name == QStringLiteral("바탕체") || name == QStringLiteral("궁서"))
        return QStringLiteral("NanumMyeongjo");
    return name;
}

QFont MakeFont(const QString &name, int points)
{
    // The mapped name is only requested; Qt substitutes a font if it is not installed.
    return QFont(MapFontName(name), points);
}
