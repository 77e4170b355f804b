/*
 * Tests a fixed-point amount type whose raw() count is in ten-thousandths of a unit: a raw count
 * of 12345678 reads as 1234.5678. Table cases pin down conversion from doubles and variants,
 * rounding of products and quotients, and text output. Seeded random sweeps check the type against
 * independent references: decimal-text rounding for doubles, and 128-bit integer arithmetic for
 * sums, differences, products, quotients and whole units. Results outside the qint64 range must
 * raise std::overflow_error, and dividing by a zero amount must raise std::domain_error.
 */
#include "TestSupport.h"
#include "base/Currency.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

#include <limits>
#include <optional>
#include <stdexcept>

class TestCurrency : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a double with the raw count fromDouble must give. For example, 0.00015 is 1.5
    // counts and rounds half to even up to 2, while 0.00005 is 0.5 counts and rounds down to 0.
    // NaN is expected to give 0 rather than throw.
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("exact") << 1234.5678 << qint64(12345678);
        QTest::newRow("half to even, down") << 0.00005 << qint64(0);
        QTest::newRow("half to even, up") << 0.00015 << qint64(2);
        QTest::newRow("negative half to even") << -0.00025 << qint64(-2);
        QTest::newRow("below half") << 1.23454 << qint64(12345);
        QTest::newRow("above half") << 1.23456 << qint64(12346);
        QTest::newRow("large") << 9876543210.5 << qint64(98765432105000);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("sixteen digits") << 199999999999.9998 << qint64(1999999999999998);
        QTest::newRow("sixteen digits below 2^53 counts") << -900719925474.0991 << qint64(-9007199254740991);
        // As a double, 1.1 * 3 is slightly above 3.3, but its shortest text is 3.3000000000000003,
        // which rounds to 3.3000, so the expected count is 33000.
        QTest::newRow("product off a count") << 1.1 * 3 << qint64(33000);
        // 922337203685477 units times 10000 is the last whole unit below the qint64 maximum,
        // 9223372036854775807. One more unit appears in the overflow table.
        QTest::newRow("largest whole") << 922337203685477.0 << qint64(9223372036854770000);
        QTest::newRow("smallest whole") << -922337203685477.0 << qint64(-9223372036854770000);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, raw);
        QCOMPARE(Currency::fromDouble(value).raw(), raw);
    }

    // Whatever way a value takes, it rounds as its shortest decimal text does: values with four decimals,
    // halves and near-halves at every magnitude, and products as SQL computes them.
    void fromDoubleRoundsTheDecimalText()
    {
        // The shortest text that reads back as the value, rounded to four decimals, halves to even.
        const auto byText = [](double value) {
            // Fixed notation with shortest round-trip precision writes the digits without an
            // exponent, for example "0.00015". The sign is dropped here and put back on return.
            const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
            const qsizetype point = text.indexOf(QLatin1Char('.'));
            const QString whole = point < 0 ? text : text.left(point);
            // Padding with five zeros makes index 4 exist even for whole numbers and short
            // fractions. For example, "5" has no point, so its fraction becomes "00000" and the
            // next digit is '0'.
            const QString fraction = (point < 0 ? QString() : text.mid(point + 1)) + QStringLiteral("00000");
            // Joining the whole digits and the first four fraction digits gives the truncated
            // count: "1.23456" becomes "1" + "2345", which is 12345.
            qint64 raw = (whole + fraction.left(4)).toLongLong();
            const QChar next = fraction.at(4);
            const bool pastHalf = fraction.mid(5).contains(QRegularExpression(QStringLiteral("[1-9]")));
            // A fifth digit of 5 rounds up only if a later digit is nonzero or the truncated count
            // is odd. Trace 0.00015: raw is 1, next is '5', no later digits are nonzero, and 1 is
            // odd, so the result is 2.
            if (next > QLatin1Char('5') || (next == QLatin1Char('5') && (pastHalf || (raw & 1) != 0)))
                ++raw;
            return value < 0 ? -raw : raw;
        };
        // The fixed seed makes every run check the same 40000 values.
        QRandomGenerator random(77);
        int checked = 0;
        for (int i = 0; i < 40000; ++i) {
            // bounded excludes its upper bound, so magnitude is a power of two from 2^1 to 2^49.
            // The count lies below it, with the sign alternating on i.
            const qint64 magnitude = qint64(1) << random.bounded(1, 50);
            const qint64 count = random.bounded(qint64(0), magnitude) * (i % 2 ? 1 : -1);
            const int decimals = random.bounded(0, 7);
            double value = double(count) / 10000;
            switch (i % 4) {
            case 1: // a half or a near half of a count
                // With decimals nonzero, i % 3 shifts the half by -1e-3, 0 or +1e-3, so values
                // land just below, on or just above a half.
                value = (double(count) + (decimals == 0 ? 0.5 : 0.5 + (i % 3 - 1) * 1e-3)) / 10000;
                break;
            case 2: // more decimals than a figure keeps
                value = double(count) / std::pow(10.0, 4 + decimals);
                break;
            case 3: // a product of figures
                value = double(count) / 10000 * (double(random.bounded(1, 100000)) / 10000);
                break;
            }
            if (std::fabs(value) >= 9e14)
                continue;
            QCOMPARE(Currency::fromDouble(value).raw(), byText(value));
            ++checked;
        }
        QVERIFY(checked > 30000);
    }

    // Infinities and values past the range are refused, never stored as 0 or a wrapped amount.
    void fromDoubleBeyondRangeThrows_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
        // One whole unit past the last one that fits, so fromDouble must refuse it. A double
        // wrapped in a QVariant must be refused the same way.
        QTest::newRow("limit + 1") << 922337203685478.0;
        QTest::newRow("-limit - 1") << -922337203685478.0;
        QTest::newRow("huge") << 1e300;
    }
    void fromDoubleBeyondRangeThrows()
    {
        QFETCH(double, value);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Currency::fromDouble(value));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Currency::fromVariant(QVariant(value)));
    }

    // All columns are raw counts. Product and quotient are the raw results of a * b and a / b.
    void arithmeticRounding_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("product");
        QTest::addColumn<qint64>("quotient");
        // 1.0001 * 0.5 = 0.50005 -> 0.5000 (half to even); 1.0001 / 2 likewise
        QTest::newRow("half down to even") << qint64(10001) << qint64(5000) << qint64(5000) << qint64(20002);
        // 1.0003 * 0.5 = 0.50015 -> 0.5002
        QTest::newRow("half up to even") << qint64(10003) << qint64(5000) << qint64(5002) << qint64(20006);
        // 10 / 3 = 3.33333.. -> 3.3333; 10 * 3 = 30
        QTest::newRow("thirds") << qint64(100000) << qint64(30000) << qint64(300000) << qint64(33333);
        // -2 / 3 = -0.66666.. -> -0.6667
        QTest::newRow("negative") << qint64(-20000) << qint64(30000) << qint64(-60000) << qint64(-6667);
    }
    void arithmeticRounding()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, product);
        QFETCH(qint64, quotient);
        const Currency x = Currency::fromRaw(a);
        const Currency y = Currency::fromRaw(b);
        QCOMPARE((x * y).raw(), product);
        QCOMPARE((x / y).raw(), quotient);
    }

    void largeProductsDoNotOverflow()
    {
        // A billion won times a quantity of ten thousand needs more than 64 bits in between.
        const Currency amount = Currency(qint64(1000000000));
        const Currency quantity = Currency(10000);
        QCOMPARE((amount * quantity).toString(), QStringLiteral("10000000000000"));
        // Dividing back by the same quantity must return the amount exactly.
        QCOMPARE((amount * quantity / quantity), amount);
    }

    // Products and quotients of edge values against exact wide arithmetic: the amount rounded half to
    // even, or an overflow_error when it leaves the range, never a wrapped amount.
    void productsAndQuotientsAreExactOrThrow()
    {
        // __int128 is a GCC/Clang extension wide enough for any product of two qint64 counts, so
        // the reference never wraps.
        __extension__ typedef __int128 Wide;
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QList<qint64> values = {min,   min + 1, -303700049998, -10001,       -5000,   -1,      0,  1, 5000,
                                10001, 25000,   303700049997,  303700049998, max / 2, max - 1, max};
        QRandomGenerator random(43);
        for (int i = 0; i < 12; ++i) {
            // A step below 2^20 walks in from each extreme, and generate64 adds counts spread over
            // the whole range.
            const qint64 step = qint64(random.bounded(1 << 20));
            values << max - step << min + step << 303700049997 + step - (1 << 19)
                   << qint64(random.generate64());
        }
        // Divides the magnitudes, rounds half to even, then restores the sign. Returns nullopt
        // when the result leaves qint64. Trace n = 10003 * 5000 = 50015000, d = 10000: q = 5001, r
        // = 5000, 2r equals d and q is odd, so the result is 5002.
        const auto exact = [](Wide n, Wide d) -> std::optional<qint64> {
            const bool negative = (n < 0) != (d < 0);
            const Wide an = n < 0 ? -n : n;
            const Wide ad = d < 0 ? -d : d;
            Wide q = an / ad;
            const Wide r = an % ad;
            if (2 * r > ad || (2 * r == ad && q % 2 == 1))
                ++q;
            const Wide result = negative ? -q : q;
            if (result > Wide(std::numeric_limits<qint64>::max()) ||
                result < Wide(std::numeric_limits<qint64>::min()))
                return std::nullopt;
            return qint64(result);
        };
        for (const qint64 a : values) {
            for (const qint64 b : values) {
                const Currency x = Currency::fromRaw(a);
                const Currency y = Currency::fromRaw(b);
                // The product of two raw counts carries the scale twice, so dividing by Scale
                // gives the raw product. A quotient instead multiplies a by Scale before dividing
                // by b.
                const std::optional<qint64> product = exact(Wide(a) * b, Currency::Scale);
                if (product)
                    QCOMPARE((x * y).raw(), *product);
                else
                    QVERIFY_THROWS_EXCEPTION(std::overflow_error, x * y);
                // A zero divisor raises domain_error, which divisionByZeroThrows covers
                // separately.
                if (b == 0)
                    continue;
                const std::optional<qint64> quotient = exact(Wide(a) * Currency::Scale, b);
                if (quotient)
                    QCOMPARE((x / y).raw(), *quotient);
                else
                    QVERIFY_THROWS_EXCEPTION(std::overflow_error, x / y);
            }
        }
    }

    // Sums, differences, negation and whole units against exact wide arithmetic: the exact amount, or an
    // overflow_error with the documented message, never a wrapped amount.
    void sumsAndWholeUnitsAreExactOrThrow()
    {
        __extension__ typedef __int128 Wide;
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QList<qint64> values = {min, min + 1, min / 2,     min / 2 - 1, -1, 0,
                                1,   max / 2, max / 2 + 1, max - 1,     max};
        QRandomGenerator random(4301);
        for (int i = 0; i < 12; ++i) {
            const qint64 step = qint64(random.bounded(1 << 20));
            values << max - step << min + step << max / 2 + step - (1 << 19) << qint64(random.generate64());
        }
        const auto inRange = [](Wide v) { return v >= Wide(INT64_MIN) && v <= Wide(INT64_MAX); };
        // Returns true only when the call throws overflow_error carrying exactly
        // Currency::OverflowMessage. It returns false when nothing is thrown, and lets any other
        // exception propagate.
        const auto refused = [](auto &&operation) {
            try {
                operation();
            } catch (const std::overflow_error &e) {
                return QString::fromUtf8(e.what()) == QString::fromUtf8(Currency::OverflowMessage);
            }
            return false;
        };
        for (const qint64 a : values) {
            const Currency x = Currency::fromRaw(a);
            // Negating the minimum is the only case outside the range.
            if (inRange(-Wide(a)))
                QCOMPARE((-x).raw(), -a);
            else
                QVERIFY(refused([&] { return -x; }));
            for (const qint64 b : values) {
                const Currency y = Currency::fromRaw(b);
                const Wide sum = Wide(a) + b;
                const Wide difference = Wide(a) - b;
                // These are separate copies so that a refused += or -= can be checked to leave its
                // target unchanged.
                Currency accumulated = x;
                Currency reduced = x;
                if (inRange(sum)) {
                    QCOMPARE((x + y).raw(), qint64(sum));
                    QCOMPARE((accumulated += y).raw(), qint64(sum));
                } else {
                    QVERIFY(refused([&] { return x + y; }));
                    QVERIFY(refused([&] { accumulated += y; }));
                    QCOMPARE(accumulated, x); // the sum that could not be taken leaves the amount as it was
                }
                if (inRange(difference)) {
                    QCOMPARE((x - y).raw(), qint64(difference));
                    QCOMPARE((reduced -= y).raw(), qint64(difference));
                } else {
                    QVERIFY(refused([&] { return x - y; }));
                    QVERIFY(refused([&] { reduced -= y; }));
                    QCOMPARE(reduced, x);
                }
            }
            // Whole units of every integral width, signed and unsigned.
            const Wide units = Wide(a) / Currency::Scale;
            // Values next to a / Scale sit where scaling by Scale crosses the range edge. a itself
            // is usually far beyond it.
            for (const Wide u : {units, units + 1, units - 1, Wide(a)}) {
                if (!inRange(u))
                    continue;
                const Wide scaled = u * Currency::Scale;
                if (inRange(scaled))
                    QCOMPARE(Currency(qint64(u)).raw(), qint64(scaled));
                else
                    QVERIFY(refused([&] { return Currency(qint64(u)); }));
                // The unsigned constructor is tried only for nonnegative units, and it must agree
                // with the signed one.
                if (u >= 0 && inRange(scaled))
                    QCOMPARE(Currency(quint64(u)).raw(), qint64(scaled));
                else if (u >= 0)
                    QVERIFY(refused([&] { return Currency(quint64(u)); }));
            }
        }
        // The unsigned maximum is far past any amount that fits.
        QVERIFY(refused([] { return Currency(std::numeric_limits<quint64>::max()); }));
        // The smallest int scales without overflow, because a qint64 has room for any int times
        // 10000.
        QCOMPARE(Currency(std::numeric_limits<int>::min()).raw(),
                 qint64(std::numeric_limits<int>::min()) * 10000);
        // true converts as one whole unit.
        QCOMPARE(Currency(true).raw(), qint64(10000));
        QCOMPARE(Currency(922337203685477LL).raw(), qint64(9223372036854770000));
        QVERIFY(refused([] { return Currency(922337203685478LL); }));
        QVERIFY(refused([] { return Currency(-922337203685478LL); }));
    }

    // A default-constructed Currency is the zero divisor here.
    void divisionByZeroThrows() { QVERIFY_THROWS_EXCEPTION(std::domain_error, Currency(5) / Currency()); }

    void sumsStayExact()
    {
        Currency total;
        // Each 0.1 becomes exactly 1000 counts, so 1000 additions total exactly 100 units, with
        // none of the drift that summing doubles would build up.
        for (int i = 0; i < 1000; ++i)
            total += Currency::fromDouble(0.1);
        QCOMPARE(total, Currency(100));
    }

    // Text trims trailing fraction zeros and omits the point for whole amounts, and a negative
    // fraction keeps its leading zero.
    void text_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << qint64(-30000) << QStringLiteral("-3");
        QTest::newRow("trailing zeros cut") << qint64(125000) << QStringLiteral("12.5");
        QTest::newRow("smallest") << qint64(1) << QStringLiteral("0.0001");
        QTest::newRow("negative fraction") << qint64(-5) << QStringLiteral("-0.0005");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
    }
    void text()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        QCOMPARE(Currency::fromRaw(raw).toString(), text);
    }

    void fromVariant()
    {
        // ok starts true, so the two checks below show that a failed conversion clears it.
        bool ok = true;
        QCOMPARE(Currency::fromVariant(QVariant(), &ok), Currency());
        QVERIFY(!ok);
        QCOMPARE(Currency::fromVariant(QVariant(QStringLiteral("abc")), &ok), Currency());
        QVERIFY(!ok);
        // The string is rounded to four decimals: 12.3456 with a following 7 becomes a raw count
        // of 123457, and ok is set.
        QCOMPARE(Currency::fromVariant(QVariant(QStringLiteral("12.34567")), &ok).raw(), qint64(123457));
        QVERIFY(ok);
        QCOMPARE(Currency::fromVariant(QVariant(2.5), &ok), Currency::fromRaw(25000));
    }
};

QB_TEST_MAIN(TestCurrency)
#include "tst_currency.moc"
