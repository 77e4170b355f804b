/*
 * Qt Test cases for the shared services: amount rounding and formatting, payment type names,
 * version comparison, color darkening, date checks, dialogs, numeric keys and input-method
 * switching, font mapping, the company name lookup and background status forwarding. Two helpers
 * give a reference built only from integers. CountText renders a count of 1/10000 by a pattern,
 * and DoubleCount reads the count nearest a double's exact value, so the text from FormatFigure
 * and FormatFloat is checked against text that no double arithmetic produced. AmountFraction and
 * AmountFPDigit are globals shared with the code under test, and init resets them before every
 * test. Dialogs go to a TScriptedResponder while one is alive; it records each request and answers
 * from its queue.
 */
#include "TestSupport.h"
#include "base/Currency.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "windows/FormRoutines.h"

#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Up to 2^39 a double's spacing is below 1/10000, so the nearest double of a figure has that figure as
// its nearest 1/10000.
constexpr qint64 BelowHalfUlp = (qint64(1) << 39) * 10000;

// A count of 1/10000 by a pattern such as ",0.00": halves away from zero, by integers only.
QString CountText(const QString &pattern, qint64 raw)
{
    // The decimals are whatever follows the point, so ",0." has none and ",0.00" has two.
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    // For the patterns used here, with at most four decimals, unit is 10^(4 - decimals) counts,
    // for example 100 for two decimals.
    quint64 unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    // Negating in unsigned arithmetic gives the magnitude even of the smallest qint64, which has
    // no positive counterpart, without overflow.
    const quint64 magnitude = raw < 0 ? 0 - quint64(raw) : quint64(raw);
    // The count is rounded once, at the shown precision: when twice the dropped remainder reaches
    // a unit, one is carried. With ",0.00" and 12345, 123 remains and 45 is dropped; 90 < 100, so
    // the result is 123. With 449, 4 remains and 98 < 100, so the result is 4.
    const quint64 shown = magnitude / unit + (2 * (magnitude % unit) >= unit ? 1 : 0);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // shown counts units of the last decimal, so dividing by 10^decimals splits it into the whole
    // part and the fraction.
    QString whole = QString::number(shown / scale);
    if (pattern.startsWith(QLatin1Char(','))) {
        // Commas go in from the right every three digits: "1234567" gets one before "567", then
        // one before "234". The loop stops once no digit is left ahead of the position.
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, QLatin1Char(','));
    }
    // The minus sign is added only when something nonzero remains, so -4000 by ",0." shows "0"
    // rather than "-0".
    QString text = raw < 0 && shown != 0 ? QLatin1Char('-') + whole : whole;
    // The fraction is padded with leading zeros to the pattern's decimals, so a remainder of 5
    // with two decimals shows as ".05".
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(shown % scale).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

// The 1/10000 nearest the double's exact value, halves away from zero, read from its full decimal
// expansion.
qint64 DoubleCount(double value)
{
    char text[80];
    // For doubles of the sizes tested here, forty decimals print the exact binary value rather
    // than a shortest decimal. The buffer holds the whole digits, the point and those decimals.
    std::snprintf(text, sizeof text, "%.40f", std::fabs(value));
    const QByteArray digits(text);
    const qsizetype point = digits.indexOf('.');
    // The integer digits followed by the first four decimals form the truncated count: 1234.56789
    // gives "1234" + "5678", which is 12345678.
    qint64 count = (digits.left(point) + digits.mid(point + 1, 4)).toLongLong();
    // The fifth decimal decides. At '5' or above, the dropped part is at least half a unit, so the
    // magnitude rounds up; 12345678 above becomes 12345679.
    if (digits.at(point + 5) >= '5')
        ++count;
    return value < 0 ? -count : count;
}

} // namespace

// Each private slot is a test case run by Qt Test. A slot with the _data suffix fills the rows
// that its namesake fetches with QFETCH, giving one run per row.
class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test, so an AmountFPDigit set by one case, as displayFormats
    // and amountsByTheirCount do, never reaches the next.
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    void safeTruncAndHalfAway()
    {
        // SafeTrunc truncates toward zero, but takes a value a hair below an integer, such as
        // 2.9999999, as that integer on both signs. RoundHalfAway moves exact halves away from
        // zero.
        QCOMPARE(SafeTrunc(2.9999999), qint64(3));
        QCOMPARE(SafeTrunc(2.7), qint64(2));
        QCOMPARE(SafeTrunc(-2.7), qint64(-2));
        QCOMPARE(SafeTrunc(-2.9999999), qint64(-3));
        QCOMPARE(RoundHalfAway(2.5), 3.0);
        QCOMPARE(RoundHalfAway(2.49), 2.0);
        QCOMPARE(RoundHalfAway(-2.5), -3.0);
    }

    void roundAmountTo_data()
    {
        // mode selects the rounding as the rows show: 0 cuts toward zero, 1 goes away from zero,
        // and 2 rounds halves away from zero. digits is the number of decimals kept.
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // cut
        QTest::newRow("cut 2.90") << 0 << 0 << 2.90 << 2.0;
        QTest::newRow("cut 2.91") << 0 << 0 << 2.91 << 2.0;
        // Like SafeTrunc, cutting first takes a value just below a whole number as that number, so
        // 2.9999999 cuts to 3, not 2.
        QTest::newRow("cut 2.9999999 counts as 3") << 0 << 0 << 2.9999999 << 3.0;
        QTest::newRow("cut negative") << 0 << 0 << -2.91 << -2.0;
        QTest::newRow("cut 2 digits") << 2 << 0 << 1234.567 << 1234.56;
        QTest::newRow("cut exact stays") << 2 << 0 << 0.29 << 0.29;
        // up
        QTest::newRow("up 2.01") << 0 << 1 << 2.01 << 3.0;
        QTest::newRow("up exact stays") << 0 << 1 << 2.0 << 2.0;
        // Rounding up likewise ignores a tiny excess, so 3.0000001 stays 3.
        QTest::newRow("up 3.0000001 counts as 3") << 0 << 1 << 3.0000001 << 3.0;
        QTest::newRow("up negative away from zero") << 0 << 1 << -2.01 << -3.0;
        // 0.11 to one decimal goes up to 0.2, the next tenth away from zero.
        QTest::newRow("up 1 digit") << 1 << 1 << 0.11 << 0.2;
        // halves away from zero
        QTest::newRow("half 2.49") << 0 << 2 << 2.49 << 2.0;
        QTest::newRow("half 2.5") << 0 << 2 << 2.5 << 3.0;
        QTest::newRow("half -2.5") << 0 << 2 << -2.5 << -3.0;
        QTest::newRow("half 2 digits") << 2 << 2 << 1234.567 << 1234.57;
        // The double nearest 2.675 lies slightly below it, yet the expected 2.68 requires the
        // rounding to treat it as the written decimal half.
        QTest::newRow("half binary 2.675") << 2 << 2 << 2.675 << 2.68;
        // 1.0005 to three decimals has a half in the dropped place and goes up to 1.001.
        QTest::newRow("half 3 digits") << 3 << 2 << 1.0005 << 1.001;
    }
    void roundAmountTo()
    {
        QFETCH(int, digits);
        QFETCH(int, mode);
        QFETCH(double, x);
        QFETCH(double, expected);
        QCOMPARE(RoundAmountTo(digits, mode, x), expected);
    }

    void displayFormats_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // AmountFPDigit decides both the pattern that AmountDisplayFormat returns and how
        // FormatAmount rounds. For example, 1234567.5 with no decimals becomes 1,234,568, the half
        // going away from zero.
        QTest::newRow("0 digits") << 0 << 1234567.5 << QStringLiteral(",0.") << QStringLiteral("1,234,568");
        QTest::newRow("2 digits") << 2 << 1234.5 << QStringLiteral(",0.00") << QStringLiteral("1,234.50");
        QTest::newRow("3 digits") << 3 << -0.25 << QStringLiteral(",0.000") << QStringLiteral("-0.250");
        QTest::newRow("small") << 0 << 999.0 << QStringLiteral(",0.") << QStringLiteral("999");
        QTest::newRow("negative thousands")
            << 0 << -1000.0 << QStringLiteral(",0.") << QStringLiteral("-1,000");
        // -0.2 rounds to zero and shows without a minus sign.
        QTest::newRow("negative rounds to zero") << 0 << -0.2 << QStringLiteral(",0.") << QStringLiteral("0");
    }
    void displayFormats()
    {
        QFETCH(int, digits);
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        // The digit count is global state read by both calls below; init restores 0 before the
        // next test.
        AmountFPDigit = digits;
        QCOMPARE(AmountDisplayFormat(), format);
        QCOMPARE(FormatAmount(value), text);
    }

    // A figure is shown by the same patterns with every digit it holds: rounded once, halves away from
    // zero, from twelve whole digits and four decimals to the whole range.
    void figureFormats_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        // 199,999,999,999.9998 to three decimals drops an 8, which carries through every nine to
        // 200,000,000,000.000.
        QTest::newRow("sixteen digits to three decimals")
            << ",0.000" << qint64(1999999999999998) << "200,000,000,000.000";
        // This count exceeds 2^53, so no double holds it exactly. Only integer rounding takes the
        // dropped 5 up to .837, while the count one lower stays at .836.
        QTest::newRow("a half beyond a double's digits")
            << ",0.000" << qint64(9562223080338365) << "956,222,308,033.837";
        QTest::newRow("below the half") << ",0.000" << qint64(9562223080338364) << "956,222,308,033.836";
        // 0.0449 to two decimals drops 49 of 100 and gives 0.04; rounding a digit at a time would
        // go 0.045, then 0.05.
        QTest::newRow("rounded once, not digit by digit") << ",0.00" << qint64(449) << "0.04";
        QTest::newRow("half away from zero") << ",0." << qint64(25000) << "3";
        QTest::newRow("negative half away from zero") << ",0." << qint64(-25000) << "-3";
        QTest::newRow("negative rounds to zero") << ",0." << qint64(-4000) << "0";
        QTest::newRow("every decimal") << ",0.0000" << qint64(-12345678) << "-1,234.5678";
        // A pattern with more decimals than a figure's four pads with zeros, so 0.0015 shows as
        // 0.001500.
        QTest::newRow("more zeros than decimals") << "0.000000" << qint64(15) << "0.001500";
        QTest::newRow("without grouping") << "0.0" << qint64(123456789) << "12345.7";
        // The largest count is 922,337,203,685,477.5807; without decimals the .5807 rounds it up
        // to ...478.
        QTest::newRow("largest") << ",0." << std::numeric_limits<qint64>::max() << "922,337,203,685,478";
        // The magnitude of the smallest qint64 must print in full, with its sign and all four
        // decimals.
        QTest::newRow("smallest") << ",0.0000" << std::numeric_limits<qint64>::min()
                                  << "-922,337,203,685,477.5808";
    }
    void figureFormats()
    {
        QFETCH(QString, pattern);
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        // Currency::fromRaw takes a count of 1/10000, so raw 25000 is 2.5 and raw -12345678 is
        // -1,234.5678.
        QCOMPARE(FormatFigure(pattern, Currency::fromRaw(raw)), text);
    }

    // Where a double holds a figure with room to spare (up to a million), the figure shows as the double
    // always did.
    void figureFormatsAsFloatFormats()
    {
        // A fixed seed makes the 20000 figures the same on every run. A raw value below 10^10 in
        // magnitude keeps each figure under a million, where a double's spacing is far below
        // 1/10000.
        QRandomGenerator random(7);
        for (int i = 0; i < 20000; ++i) {
            const qint64 raw = random.bounded(qint64(-10000000000), qint64(10000000000));
            // FormatFloat receives the double nearest the figure, and for each of the three
            // patterns both calls must give identical text.
            for (const QString &pattern :
                 {QStringLiteral(",0."), QStringLiteral(",0.00"), QStringLiteral(",0.000")})
                QCOMPARE(FormatFigure(pattern, Currency::fromRaw(raw)),
                         FormatFloat(pattern, double(raw) / 10000));
        }
    }

    // Figures of twelve whole digits and four decimals, where a double product with 10000 lost the last
    // decimal: the text of the count is built here from integers alone, and a double holding the figure
    // shows the same text.
    void twelveDigitFigures_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("four decimals") << ",0.0000" << qint64(4000047514142542) << "400,004,751,414.2542";
        QTest::newRow("a receivable") << ",0.0000" << qint64(4999999999940003) << "499,999,999,994.0003";
        QTest::newRow("a payable") << ",0.0000" << qint64(4567890123456789) << "456,789,012,345.6789";
        QTest::newRow("negative") << ",0.0000" << qint64(-4567890123456789) << "-456,789,012,345.6789";
        QTest::newRow("smallest twelve digits")
            << ",0.0000" << qint64(1000000000000001) << "100,000,000,000.0001";
        QTest::newRow("largest twelve digits")
            << ",0.0000" << qint64(9999999999999999) << "999,999,999,999.9999";
        // ",0." drops 5000 of 10000 from 1234567890125000, which is a half, so 123,456,789,012
        // becomes ...013.
        QTest::newRow("whole, half away") << ",0." << qint64(1234567890125000) << "123,456,789,013";
        QTest::newRow("whole, negative half away")
            << ",0." << qint64(-1234567890125000) << "-123,456,789,013";
        QTest::newRow("whole, below the half") << ",0." << qint64(3456789012344999) << "345,678,901,234";
        // Dropping 5000 from 9999999999995000 carries through every digit to a thirteenth:
        // 1,000,000,000,000.
        QTest::newRow("whole, carried") << ",0." << qint64(9999999999995000) << "1,000,000,000,000";
        QTest::newRow("two decimals, half away")
            << ",0.00" << qint64(1234567890123450) << "123,456,789,012.35";
        QTest::newRow("two decimals, negative half")
            << ",0.00" << qint64(-1234567890123450) << "-123,456,789,012.35";
        // The dropped 49 of 100 is below half, so .4549 shows as .45 and not .46.
        QTest::newRow("two decimals, rounded once")
            << ",0.00" << qint64(2345678901234549) << "234,567,890,123.45";
        // The dropped 5 of 10 in ...0005 is a half, so three decimals give .001.
        QTest::newRow("three decimals, half away")
            << ",0.000" << qint64(3000000000000005) << "300,000,000,000.001";
        QTest::newRow("ungrouped") << "0.0000" << qint64(5123456789010007) << "512345678901.0007";
    }
    void twelveDigitFigures()
    {
        QFETCH(QString, pattern);
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        // CountText gives the reference built from integers, and FormatFigure must match it digit
        // for digit.
        QCOMPARE(CountText(pattern, raw), text);
        QCOMPARE(FormatFigure(pattern, Currency::fromRaw(raw)), text);
        const double nearest = double(raw) / 10000;
        // nearest is the double closest to the figure, but above BelowHalfUlp it can lie more than
        // half a 1/10000 away. So FormatFloat is held to the text of the double's own exact value,
        // as read by DoubleCount.
        QCOMPARE(FormatFloat(pattern, nearest), CountText(pattern, DoubleCount(nearest)));
        // Below the bound, the count nearest the double is the figure itself, so the float text
        // must also equal the expected text.
        if (std::abs(raw) < BelowHalfUlp)
            QCOMPARE(FormatFloat(pattern, nearest), text);
    }

    // The same over random figures from 10^11 to 10^12 of either sign.
    void twelveDigitFiguresAtRandom()
    {
        // The fixed seed makes the run reproducible. Raw values from 10^15 up to 10^16 give
        // figures from 10^11 to 10^12, and every odd iteration flips the sign, so each sign gets
        // half the cases.
        QRandomGenerator random(91);
        for (int i = 0; i < 50000; ++i) {
            qint64 raw = random.bounded(qint64(1000000000000000), qint64(10000000000000000));
            if (i % 2)
                raw = -raw;
            const double nearest = double(raw) / 10000;
            // Each figure is tried with four, two and no decimals, so the rounding at each of
            // these precisions meets the same reference.
            for (const QString &pattern :
                 {QStringLiteral(",0.0000"), QStringLiteral(",0.00"), QStringLiteral(",0.")}) {
                const QString text = CountText(pattern, raw);
                QCOMPARE(FormatFigure(pattern, Currency::fromRaw(raw)), text);
                QCOMPARE(FormatFloat(pattern, nearest), CountText(pattern, DoubleCount(nearest)));
                if (std::abs(raw) < BelowHalfUlp)
                    QCOMPARE(FormatFloat(pattern, nearest), text);
            }
        }
    }

    void amountsByTheirCount()
    {
        // FormatAmount has a Currency form and a double form. At four digits, both give the same
        // text for a figure small enough to fall below BelowHalfUlp.
        AmountFPDigit = 4;
        QCOMPARE(FormatAmount(Currency::fromRaw(4999999999940003)), QStringLiteral("499,999,999,994.0003"));
        QCOMPARE(FormatAmount(499999999994.0003), QStringLiteral("499,999,999,994.0003"));
        AmountFPDigit = 2;
        // At two digits, -456,789,012,345.6750 drops 50 of 100, a half, which goes away from zero
        // to .68.
        QCOMPARE(FormatAmount(Currency::fromRaw(-4567890123456750)), QStringLiteral("-456,789,012,345.68"));
        AmountFPDigit = 0;
        // At no digits, the largest count rounds its .5807 up to 922,337,203,685,478.
        QCOMPARE(FormatAmount(Currency::fromRaw(std::numeric_limits<qint64>::max())),
                 QStringLiteral("922,337,203,685,478"));
    }

    void paymentTypes()
    {
        // Each of the fifteen code and name pairs must convert both ways.
        const QList<QPair<int, QString>> table = {
            {201, QStringLiteral("현금입금")},         {202, QStringLiteral("현금출금")},
            {211, QStringLiteral("자사 현금을 예입")}, {212, QStringLiteral("현금을 인출")},
            {213, QStringLiteral("은행으로 수금")},    {214, QStringLiteral("은행으로 지급")},
            {215, QStringLiteral("자사통장간 이체")},  {221, QStringLiteral("어음수취")},
            {222, QStringLiteral("어음발행")},         {223, QStringLiteral("어음양도")},
            {224, QStringLiteral("어음할인")},         {225, QStringLiteral("어음상환")},
            {226, QStringLiteral("어음부도")},         {231, QStringLiteral("카드입금")},
            {232, QStringLiteral("카드출금")},
        };
        for (const auto &[code, name] : table) {
            QCOMPARE(PaymentTypeCode(name), code);
            QString text;
            PaymentTypeName(code, text);
            QCOMPARE(text, name);
        }
        // The name must match exactly: the same name with an added space gives code 0.
        QCOMPARE(PaymentTypeCode(QStringLiteral("카드 입금")), 0);
        QString untouched = QStringLiteral("그대로");
        // An unknown code leaves the output string as it was instead of clearing it.
        PaymentTypeName(299, untouched);
        QCOMPARE(untouched, QStringLiteral("그대로"));
    }

    void isVersionLess_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // Parts compare as numbers, so 9 is less than 10 even though the text "9" sorts after
        // "10".
        QTest::newRow("numbers not texts") << "4.0.9.0"
                                           << "4.0.10.0" << true;
        QTest::newRow("equal") << "4.0.14.135"
                               << "4.0.14.135" << false;
        QTest::newRow("zero") << "0.0.0.0"
                              << "4.0.1.0" << true;
        QTest::newRow("greater") << "4.1.0.0"
                                 << "4.0.99.99" << false;
        QTest::newRow("first part decides") << "3.9.9.9"
                                            << "4.0.0.0" << true;
        // Only four parts count: a fifth is ignored, so this version compares equal to its
        // four-part prefix and is not less.
        QTest::newRow("after a fourth point ignored") << "4.0.14.135.9"
                                                      << "4.0.14.135" << false;
        // The first parts already differ, so the non-numeric third and fourth parts raise no
        // error.
        QTest::newRow("later garbage not reached") << "1.0.x.y"
                                                   << "2.0.0.0" << true;
    }
    void isVersionLess()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(IsVersionLess(a, b), less);
    }

    void isVersionLessRaisesOnBadPart()
    {
        // EConvertError comes when a part is missing, as with the two equal parts of "4.0", and
        // when a part is not a number, as with "a".
        QVERIFY_THROWS_EXCEPTION(EConvertError, IsVersionLess(QStringLiteral("4.0"), QStringLiteral("4.0")));
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 IsVersionLess(QStringLiteral("4.a.0.0"), QStringLiteral("4.0.0.0")));
    }

    void darkenColor_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("expected");
        // Each channel is scaled by percent / 100 and rounded: 255 × 96 / 100 = 244.8 gives 245,
        // and 255 × 90 / 100 = 229.5 gives 230.
        QTest::newRow("white 96") << QColor(255, 255, 255) << 96 << QColor(245, 245, 245);
        QTest::newRow("white 90") << QColor(255, 255, 255) << 90 << QColor(230, 230, 230);
        QTest::newRow("white 40") << QColor(255, 255, 255) << 40 << QColor(102, 102, 102);
        // Channels scale independently: 200 and 100 halve to 100 and 50, and 0 stays 0.
        QTest::newRow("channels apart") << QColor(200, 100, 0) << 50 << QColor(100, 50, 0);
        QTest::newRow("100 keeps") << QColor(12, 34, 56) << 100 << QColor(12, 34, 56);
    }
    void darkenColor()
    {
        QFETCH(QColor, color);
        QFETCH(int, percent);
        QFETCH(QColor, expected);
        QCOMPARE(DarkenColor(color, percent), expected);
    }

    void dates()
    {
        QCOMPARE(DateToYmd(QDate(2026, 3, 4)), QStringLiteral("2026-03-04"));
        // An invalid date formats as today's date, in the same yyyy-MM-dd form.
        QCOMPARE(DateToYmd(QDate()), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

        // While the responder lives, the warnings from IsValidDate go to it and are recorded in
        // Asked rather than shown.
        TScriptedResponder responder;
        // A leap day in a leap year is accepted and asks nothing.
        QVERIFY(IsValidDate(QStringLiteral("2024-02-29")));
        QVERIFY(responder.Asked.isEmpty());
        for (const QString &bad :
             {QStringLiteral("2023-02-29"), QStringLiteral("2023/01/01"), QStringLiteral("abc"), QString()}) {
            QVERIFY2(!IsValidDate(bad), qPrintable(bad));
        }
        // Each of the four rejections shows one warning, so four requests are recorded. The first
        // carries the message, the application's caption and a warning icon.
        QCOMPARE(responder.Asked.size(), 4);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("날짜가 정확하게 입력되지 않았습니다."));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("Quillbrook"));
        QCOMPARE(responder.Asked.first().icon, TDialogs::Warning);
    }

    void confirmDelete()
    {
        TScriptedResponder responder;
        // Queued answers are used in order: Yes makes ConfirmDelete return true, and No makes it
        // return false.
        responder.Queue(TDialogs::Yes);
        QVERIFY(ConfirmDelete());
        responder.Queue(TDialogs::No);
        QVERIFY(!ConfirmDelete());
        // The request offers Yes and No, with No as the default button.
        const TDialogRequest &asked = responder.Asked.first();
        QCOMPARE(asked.text, QStringLiteral("정말 삭제하시겠습니까?"));
        QCOMPARE(asked.caption, QStringLiteral("삭제 확인"));
        QCOMPARE(asked.buttons, TDialogs::Yes | TDialogs::No);
        QCOMPARE(asked.defaultButton, TDialogs::No);
        QCOMPARE(asked.icon, TDialogs::Warning);
    }

    void inputDialogThroughResponder()
    {
        TScriptedResponder responder;
        QString value = QStringLiteral("old");
        // An Ok answer carrying text writes that text into value.
        responder.Queue(TDialogs::Ok, QStringLiteral("new"));
        QVERIFY(ShowInputDialog(QStringLiteral("제목"), QStringLiteral("입력하세요"), value));
        QCOMPARE(value, QStringLiteral("new"));
        // Cancel leaves value untouched, even though the queued answer carries text.
        responder.Queue(TDialogs::Cancel, QStringLiteral("ignored"));
        QVERIFY(!ShowInputDialog(QStringLiteral("제목"), QStringLiteral("입력하세요"), value));
        QCOMPARE(value, QStringLiteral("new"));
        // The request is recorded as the input kind, with the value passed in as its starting
        // text.
        QCOMPARE(responder.Asked.first().kind, TDialogRequest::Input);
        QCOMPARE(responder.Asked.first().value, QStringLiteral("old"));
    }

    void inputDialogDrivenForReal()
    {
        // Without a responder the real dialog runs; type into it as a user would.
        QString value = QStringLiteral("abc");
        // ShowInputDialog blocks in the dialog's modal loop, so the zero-delay timer fires only
        // once that loop runs and the dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("제목"));
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edit"));
            QVERIFY(edit);
            QCOMPARE(edit->maxLength(), 255);
            // The starting text comes selected, so typing "xyz" replaces "abc" instead of being
            // appended to it.
            QCOMPARE(edit->selectedText(), QStringLiteral("abc"));
            QTest::keyClicks(edit, QStringLiteral("xyz"));
            // Return accepts the dialog, so ShowInputDialog returns true with the typed text.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QVERIFY(ShowInputDialog(QStringLiteral("제목"), QStringLiteral("입력"), value));
        QCOMPARE(value, QStringLiteral("xyz"));
    }

    void numericKeys()
    {
        // Digits, both signs, the point and the backspace, carriage return and escape keys all
        // count as numeric.
        for (QChar c : QStringLiteral("0123456789+-\b\r\x1b."))
            QVERIFY2(IsNumericKey(c), qPrintable(QString::number(c.unicode())));
        // Letters, a Hangul syllable, space, comma and slash do not count as numeric.
        for (QChar c : QStringLiteral("a가 ,/"))
            QVERIFY2(!IsNumericKey(c), qPrintable(QString(c)));
    }

    void imeOffAndRestore()
    {
        QLineEdit edit;
        // A non-default hint is set first, so a restore can be told apart from a reset.
        edit.setInputMethodHints(Qt::ImhNoAutoUppercase);
        QVERIFY(edit.testAttribute(Qt::WA_InputMethodEnabled));
        // ImeOff turns input methods off and adds the hint that prefers number input.
        ImeOff(&edit);
        QVERIFY(!edit.testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(edit.inputMethodHints().testFlag(Qt::ImhPreferNumbers));
        ImeOff(&edit); // twice must not lose what was kept
        // ImeRestore brings back the attribute and exactly the hints held before the first ImeOff,
        // without the number hint.
        ImeRestore(&edit);
        QVERIFY(edit.testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(edit.inputMethodHints(), Qt::InputMethodHints(Qt::ImhNoAutoUppercase));
    }

    void versionAndNames()
    {
        // The running program's version must be at least 4.0.14.135.
        QVERIFY(!IsVersionLess(FileVersionText(), QStringLiteral("4.0.14.135")));
        QVERIFY(!ReadComputerName().isEmpty());
        // MapFontName replaces the listed Korean family names with other families; the two names
        // ending in 체 share one family.
        QCOMPARE(MapFontName(QStringLiteral("굴림")), QStringLiteral("NanumGothic"));
        QCOMPARE(MapFontName(QStringLiteral("바탕")), QStringLiteral("NanumMyeongjo"));
        QCOMPARE(MapFontName(QStringLiteral("돋움체")), QStringLiteral("NanumGothicCoding"));
        QCOMPARE(MapFontName(QStringLiteral("굴림체")), QStringLiteral("NanumGothicCoding"));
        // Installed (fonts-nanum-coding), not a fallback of some other width.
        QCOMPARE(QFontInfo(MakeFont(QStringLiteral("돋움체"), 9)).family(),
                 QStringLiteral("NanumGothicCoding"));
        // A name outside the mapping passes through unchanged.
        QCOMPARE(MapFontName(QStringLiteral("Arial")), QStringLiteral("Arial"));
    }

    void companyLegalName()
    {
        // TTestCompany provides the database that both ExecQuery and ReadCompanyLegalName use.
        TTestCompany company;
        // With the userinfo table empty, the name comes back as an empty string.
        ExecQuery(QStringLiteral("delete from userinfo"));
        QCOMPARE(ReadCompanyLegalName(), QString());
        // The legalname column comes back exactly as stored, with its parentheses.
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('(주)퀼브룩')"));
        QCOMPARE(ReadCompanyLegalName(), QStringLiteral("(주)퀼브룩"));
    }

    void backgroundStatusForwards()
    {
        SetBackgroundStatus(QStringLiteral("nobody listens")); // no handler yet: nothing happens
        QStringList seen;
        // The handler captures seen by reference, so it is cleared with nullptr before seen goes
        // out of scope.
        SetBackgroundStatusHandler([&seen](const QString &text) { seen << text; });
        SetBackgroundStatus(QStringLiteral("원가계산중입니다. (3)"));
        // An empty text is forwarded too, as the last entry of seen shows.
        SetBackgroundStatus(QString());
        SetBackgroundStatusHandler(nullptr);
        QCOMPARE(seen, QStringList({QStringLiteral("원가계산중입니다. (3)"), QString()}));
    }

    void averageCharSize()
    {
        const QFont font = MakeFont(QStringLiteral("굴림"), 9);
        const QSize size = AverageCharSize(font);
        QVERIFY(size.width() > 0 && size.height() > 0);
        // The width is the integer quotient of the 52 letters' total width by 52, so any remainder
        // is dropped.
        QCOMPARE(size.width(),
                 TextWidth(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), font) /
                     52);
    }
};

QB_TEST_MAIN(TestCommon)
#include "tst_common.moc"
