/*
 * Drives the figure-input services through data-driven Qt tests. ParseFigure turns typed text into
 * a Currency under a TFigureRule, and each case checks the Ok flag, the raw value or a fragment of
 * the refusal text; raw is the figure scaled by 10,000, four fixed decimals. Other cases check
 * that a rule takes its rounding from the amount options when it is made and not when it reads.
 * They also check that RoundedProduct and RoundedQuotient round once and throw past the money
 * range, that LineAmount and AddWithin refuse sums past their limits, and that ReadFigureBox keeps
 * text and focus when it refuses. Several tests write the two option globals, and init resets them
 * before each test, so every test starts from two decimals with halves away from zero.
 */
#include "TestSupport.h"
#include "services/FigureInput.h"
#include "services/Options.h"
#include "windows/FigureBox.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

class TestFigureInput : public QObject
{
    Q_OBJECT
private slots:
    // Resets the option globals that the rounding tests change, so a test that sets cut or keep
    // cannot leak its options into the next one.
    void init()
    {
        // Two decimals with mode 0, which the rows below read as halves away from zero.
        AmountFPDigit = 2;
        AmountFraction = 0;
    }

    // Every bad or edge text a user may type into a figure box, read with the amount rule (two decimals,
    // halves away from zero) unless the row says otherwise.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rule"); // 0 amount, 1 optional amount, 2 rate, 3 kept as typed
        QTest::addColumn<bool>("ok");
        // raw is the Currency's integer form, the figure times 10,000, so 1234 gives 12340000.
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("message"); // a part of the refusal

        const QString notNumber = QStringLiteral("숫자를 정확하게");
        const QString limit = QStringLiteral("한도(99,999,999,999)");
        const QString rate = QStringLiteral("0에서 100 사이");
        QTest::newRow("plain") << "1234" << 0 << true << qint64(12340000) << QString();
        // Grouping commas come every three digits left of the point: 1,234,567.5 gives 1234567.5,
        // raw 12345675000.
        QTest::newRow("grouped") << "1,234,567.5" << 0 << true << qint64(12345675000) << QString();
        // Blanks around the figure are dropped, but a blank inside it is refused, as the
        // inner-space row shows.
        QTest::newRow("spaces around") << "  -1,000 " << 0 << true << qint64(-10000000) << QString();
        // At two decimals 2.345 ends in a half, which goes away from zero to 2.35, raw 23500; the
        // negative row mirrors it to -23500.
        QTest::newRow("rounded half away") << "2.345" << 0 << true << qint64(23500) << QString();
        QTest::newRow("negative half away") << "-2.345" << 0 << true << qint64(-23500) << QString();
        // Rounding reads the whole tail: 2.3449999 is below half of the last kept place and stays
        // 2.34.
        QTest::newRow("below half") << "2.3449999" << 0 << true << qint64(23400) << QString();
        // Exact skips the options' rounding and keeps up to four decimals, so 2.3449 stays raw
        // 23449.
        QTest::newRow("kept as typed") << "2.3449" << 3 << true << qint64(23449) << QString();
        // Past the money type's four decimals a figure kept as typed rounds as a stored figure does (a REAL
        // read back): halves to the even neighbour. Only the options' rounding takes halves away from zero.
        QTest::newRow("kept, half to even down") << "2.34445" << 3 << true << qint64(23444) << QString();
        // 2.34455 is a half past the fourth decimal, whose digit 5 is odd, so it goes up to
        // 2.3446.
        QTest::newRow("kept, half to even up") << "2.34455" << 3 << true << qint64(23446) << QString();
        QTest::newRow("kept, negative half to even")
            << "-2.34445" << 3 << true << qint64(-23444) << QString();
        // A tail above half always goes up, whatever the parity: 2.344451 gives 2.3445.
        QTest::newRow("kept, above half") << "2.344451" << 3 << true << qint64(23445) << QString();
        // A rate keeps four decimals and rounds halves to even: 12.34565 becomes 12.3456, because
        // 6 is even, raw 123456.
        QTest::newRow("rate, half to even") << "12.34565" << 2 << true << qint64(123456) << QString();
        // 99,999,999,999 is the largest accepted amount, the same figure the limit message names;
        // its raw form is 999999999990000.
        QTest::newRow("largest") << "99,999,999,999" << 0 << true << qint64(999999999990000) << QString();
        QTest::newRow("smallest") << "-99999999999" << 0 << true << qint64(-999999999990000) << QString();
        QTest::newRow("one over") << "100,000,000,000" << 0 << false << qint64(0) << limit;
        // The limit is checked after rounding: 99999999999.995 rounds to 100,000,000,000.00 and is
        // refused.
        QTest::newRow("rounds over") << "99999999999.995" << 0 << false << qint64(0) << limit;
        // A long digit string gets the limit message, not the not-a-number one, even at 20 digits,
        // which is past the range of the raw integer.
        QTest::newRow("barcode") << "8801234567890" << 0 << false << qint64(0) << limit;
        QTest::newRow("16 digits") << "1234567812345678" << 0 << false << qint64(0) << limit;
        QTest::newRow("20 digits") << "12345678901234567890" << 0 << false << qint64(0) << limit;
        // Exponent, nan and inf forms are refused as not numbers, though each reads as a double.
        QTest::newRow("1e15") << "1e15" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("nan") << "nan" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("inf") << "inf" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("-inf") << "-inf" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("hex") << "0x10" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("letters") << "abc" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("two points") << "1.2.3" << 0 << false << qint64(0) << notNumber;
        // A comma must be followed by groups of exactly three digits before any point, so 12,34, a
        // comma after the point and a leading comma are all refused.
        QTest::newRow("comma misplaced") << "12,34" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("comma in decimals") << "1.234,5" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("comma first") << ",123" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("sign only") << "-" << 0 << false << qint64(0) << notNumber;
        QTest::newRow("inner space") << "1 000" << 0 << false << qint64(0) << notNumber;
        const QString signedZero = QStringLiteral("0 앞에는 '-'");
        // A zero typed with a minus is refused under every rule, with its own message.
        QTest::newRow("minus zero") << "-0" << 0 << false << qint64(0) << signedZero;
        QTest::newRow("minus zero decimals") << "-0.00" << 1 << false << qint64(0) << signedZero;
        QTest::newRow("minus zero rate") << "-0" << 2 << false << qint64(0) << signedZero;
        // -0.001 is accepted and gives zero: only a typed signed zero is refused, not a negative
        // that rounds to zero.
        QTest::newRow("minus rounds to zero") << "-0.001" << 0 << true << qint64(0) << QString();
        // Blank text refuses a required rule with the entry message; the Optional rule accepts it
        // as zero.
        QTest::newRow("empty needed") << "" << 0 << false << qint64(0) << QStringLiteral("값을 입력");
        QTest::newRow("blank needed") << "   " << 0 << false << qint64(0) << QStringLiteral("값을 입력");
        QTest::newRow("empty optional") << "" << 1 << true << qint64(0) << QString();
        QTest::newRow("rate") << "12.5" << 2 << true << qint64(125000) << QString();
        QTest::newRow("rate 100") << "100" << 2 << true << qint64(1000000) << QString();
        // A rate must lie from 0 to 100 inclusive; 100.01, -1 and a 20-digit rate all get the
        // range message.
        QTest::newRow("rate over") << "100.01" << 2 << false << qint64(0) << rate;
        QTest::newRow("rate negative") << "-1" << 2 << false << qint64(0) << rate;
        QTest::newRow("rate huge") << "99999999999999999999" << 2 << false << qint64(0) << rate;
        // Under the rate rule, nan still gets the not-number message, not the range one.
        QTest::newRow("rate nan") << "nan" << 2 << false << qint64(0) << notNumber;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, rule);
        QFETCH(bool, ok);
        QFETCH(qint64, raw);
        QFETCH(QString, message);
        // Maps the rule column to a rule; 0 and any value outside 1 to 3 give the plain Amount
        // rule.
        const TFigureRule r = rule == 1   ? TFigureRule::Amount().Optional()
                              : rule == 2 ? TFigureRule::Rate()
                              : rule == 3 ? TFigureRule::Exact()
                                          : TFigureRule::Amount();
        const TFigure figure = ParseFigure(text, r);
        QCOMPARE(figure.Ok, ok);
        if (ok) {
            QCOMPARE(figure.Value.raw(), raw);
            QVERIFY(figure.Error.isEmpty());
            if (rule == 3) // as the same figure stored and read back
                QCOMPARE(figure.Value, Currency::fromDouble(text.toDouble()));
        } else {
            // On refusal only a fragment of the error is checked, and the whole error is printed
            // when it is missing.
            QVERIFY2(figure.Error.contains(message), qPrintable(figure.Error));
        }
    }

    void roundingFollowsTheOptions_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        // digits sets AmountFPDigit and mode sets AmountFraction; in these rows 0 rounds halves
        // away, 1 cuts and 2 keeps the figure as typed.
        QTest::newRow("whole, half away") << 0 << 0 << "2.5" << qint64(30000);
        QTest::newRow("whole, below half") << 0 << 0 << "-2.4999" << qint64(-20000);
        // Cut drops digits toward zero for both signs, so -2.9999 gives -2, not -3.
        QTest::newRow("whole, cut") << 0 << 1 << "2.9999" << qint64(20000);
        QTest::newRow("whole, cut negative") << 0 << 1 << "-2.9999" << qint64(-20000);
        // 1.0005 at three decimals is a half, which goes to 1.001, raw 10010.
        QTest::newRow("three, half away") << 3 << 0 << "1.0005" << qint64(10010);
        // Mode 2 keeps all four typed decimals whatever the digits say.
        QTest::newRow("kept") << 0 << 2 << "2.9999" << qint64(29999);
    }
    void roundingFollowsTheOptions()
    {
        QFETCH(int, digits);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        AmountFPDigit = digits;
        AmountFraction = mode;
        // The rule is made after the globals are set, so it takes these values.
        QCOMPARE(ParseFigure(text, TFigureRule::Amount()).Value.raw(), raw);
    }

    // A rule rounds as it was made, whatever the options say when it reads: the options here stay at two
    // decimals, halves away from zero (init).
    void ruleCarriesItsRounding_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("mode"); // TRounding
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        // The TRounding values pass through an int column and are cast back in the test.
        const int even = int(TRounding::HalfEven);
        const int away = int(TRounding::HalfAway);
        const int cut = int(TRounding::Cut);
        // Halves to even: 2.5 goes down to 2, and in the next row 3.5 goes up to 4.
        QTest::newRow("whole, halves to even down") << 0 << even << "2.5" << qint64(20000);
        QTest::newRow("whole, halves to even up") << 0 << even << "3.5" << qint64(40000);
        // A figure just above half always goes up: 2.5000001 gives 3.
        QTest::newRow("whole, above half to even") << 0 << even << "2.5000001" << qint64(30000);
        QTest::newRow("whole, halves away") << 0 << away << "-2.5" << qint64(-30000);
        QTest::newRow("one decimal, cut") << 1 << cut << "2.99" << qint64(29000);
        QTest::newRow("one decimal, cut negative") << 1 << cut << "-2.99" << qint64(-29000);
        // 1.0005 at three decimals is a half and goes away to 1.001; the next row, 1.00049999, is
        // below half and stays at 1.
        QTest::newRow("three decimals, halves away") << 3 << away << "1.0005" << qint64(10010);
        QTest::newRow("three decimals, below half") << 3 << away << "1.00049999" << qint64(10000);
        // Cut at four decimals drops the fifth digit: 1.00019 gives 1.0001, raw 10001.
        QTest::newRow("four decimals, cut") << 4 << cut << "1.00019" << qint64(10001);
        // Six decimals asked still store four: 1.00015 is a half at the fourth place, whose digit
        // 1 is odd, so it goes to 1.0002.
        QTest::newRow("decimals past four kept at four") << 6 << even << "1.00015" << qint64(10002);
    }
    void ruleCarriesItsRounding()
    {
        QFETCH(int, decimals);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        TFigureRule rule = TFigureRule::Amount();
        // Replaces the rounding that the options gave the rule; the options themselves stay at
        // init's values.
        rule.Rounding = {decimals, TRounding(mode)};
        const TFigure figure = ParseFigure(text, rule);
        QVERIFY2(figure.Ok, qPrintable(figure.Error));
        QCOMPARE(figure.Value.raw(), raw);
    }

    // The options are read when a rule is made, not when it reads.
    void ruleKeepsTheOptionsItWasMadeWith()
    {
        // The options in force when the two rules below are made: whole figures, cut.
        AmountFPDigit = 0;
        AmountFraction = 1; // cut
        const TFigureRule whole = TFigureRule::Amount();
        const TFigureRule exact = TFigureRule::Exact();
        // The options change after the rules are made, and whole must not follow them.
        AmountFPDigit = 3;
        AmountFraction = 0;
        QVERIFY(whole.Rounding == (TFigureRounding{0, TRounding::Cut}));
        // whole still cuts 2.9996 to 2, while a rule made now rounds halves away at three
        // decimals, so 2.9996 gives 3.000.
        QCOMPARE(ParseFigure(QStringLiteral("2.9996"), whole).Value, Currency(2));
        // Exact is not touched by any option and keeps raw 29996.
        QCOMPARE(ParseFigure(QStringLiteral("2.9996"), exact).Value.raw(), qint64(29996));
        QCOMPARE(ParseFigure(QStringLiteral("2.9996"), TFigureRule::Amount()).Value, Currency(3));
        AmountFraction = 2; // kept as typed
        // With mode 2, a new Amount rule carries the default TFigureRounding, while whole keeps
        // its cut.
        QVERIFY(TFigureRule::Amount().Rounding == TFigureRounding());
        QCOMPARE(ParseFigure(QStringLiteral("2.9996"), whole).Value, Currency(2));
    }

    // An amount rounded by the options: their decimals and mode; a mode past "cut" keeps the amount.
    void roundFigureByOption_data()
    {
        QTest::addColumn<int>("fraction");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("round") << 0 << 0 << "2.5" << "3";
        QTest::newRow("round negative") << 0 << 0 << "-2.5" << "-3";
        // 1.005 parses exactly to raw 10050, a true half, so at two decimals it goes to 1.01.
        QTest::newRow("round 2 digits") << 0 << 2 << "1.005" << "1.01";
        QTest::newRow("cut") << 1 << 0 << "2.99" << "2";
        QTest::newRow("cut 1 digit") << 1 << 1 << "2.99" << "2.9";
        QTest::newRow("cut negative") << 1 << 1 << "-2.99" << "-2.9";
        QTest::newRow("keep") << 2 << 0 << "2.999" << "2.999";
        // A mode number past 2 leaves the figure as it is.
        QTest::newRow("unknown keeps") << 7 << 0 << "2.5" << "2.5";
    }
    void roundFigureByOption()
    {
        QFETCH(int, fraction);
        QFETCH(int, digits);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        AmountFraction = fraction;
        AmountFPDigit = digits;
        // Parsed with Exact, so the figure reaches the rounding under test unrounded.
        const Currency figure = ParseFigure(value, TFigureRule::Exact()).Value;
        QCOMPARE(RoundFigureByOption(figure).toString(), expected);
        // TFigureRounding::Amount() must round the same way as RoundFigureByOption under the same
        // options.
        QCOMPARE(RoundFigure(figure, TFigureRounding::Amount()).toString(), expected);
    }

    // A product or a quotient is rounded once, from its exact value: never first to four decimals and then
    // again. One with no exact four decimals, where the options keep amounts as they are, rounds halves to
    // even, as a stored figure does.
    void productsAndQuotientsRoundOnce_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("num"); // 0: a / b; otherwise a × b × num / den
        QTest::addColumn<int>("den");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        const int even = int(TRounding::HalfEven);
        const int away = int(TRounding::HalfAway);
        const int cut = int(TRounding::Cut);
        // 10 / 3 kept at four decimals: 3.33333... is below half and stays 3.3333.
        QTest::newRow("10 / 3 kept") << "10" << "3" << 0 << 1 << 4 << even << "3.3333";
        // 2 / 3 is 0.66666..., above half, so it goes up to 0.6667; the next row mirrors it for a
        // negative.
        QTest::newRow("2 / 3 kept") << "2" << "3" << 0 << 1 << 4 << even << "0.6667";
        QTest::newRow("-2 / 3 kept") << "-2" << "3" << 0 << 1 << 4 << even << "-0.6667";
        // The sign may come from either operand, and cut goes toward zero: -0.6666... gives -0.66.
        QTest::newRow("2 / -3 cut") << "2" << "-3" << 0 << 1 << 2 << cut << "-0.66";
        // 1 / 20000 is exactly 0.00005, half the last place, so halves to even gives 0; 3 / 20000
        // is 0.00015 and gives 0.0002.
        QTest::newRow("half a ten-thousandth to even") << "1" << "20000" << 0 << 1 << 4 << even << "0";
        QTest::newRow("three halves to even") << "3" << "20000" << 0 << 1 << 4 << even << "0.0002";
        // 1 / 8 is 0.125: halves away gives 0.13, and halves to even gives 0.12.
        QTest::newRow("1 / 8 halves away") << "1" << "8" << 0 << 1 << 2 << away << "0.13";
        QTest::newRow("1 / 8 halves to even") << "1" << "8" << 0 << 1 << 2 << even << "0.12";
        QTest::newRow("5 / 2 halves away") << "5" << "2" << 0 << 1 << 0 << away << "3";
        QTest::newRow("-5 / 2 halves away") << "-5" << "2" << 0 << 1 << 0 << away << "-3";
        // 5 / 2 is 2.5, and to even that is 2.
        QTest::newRow("5 / 2 to even") << "5" << "2" << 0 << 1 << 0 << even << "2";
        // 2.49995: 2.5 at four decimals, and then 3, if rounded twice.
        QTest::newRow("quotient below half") << "4.9999" << "2" << 0 << 1 << 0 << away << "2";
        // 0.5 × 4.9999 gives the same 2.49995 by a product: rounded once at whole figures it is 2.
        QTest::newRow("product below half") << "0.5" << "4.9999" << 1 << 1 << 0 << away << "2";
        // 2.99996...: 3 at four decimals, and then still 3 when cut, if rounded twice.
        QTest::newRow("quotient cut") << "8.9999" << "3" << 0 << 1 << 0 << cut << "2";
        // 3 × 333.35 × 11 / 10 is 1100.055. Cut to one decimal it is 1100.0, printed as 1100;
        // halves away gives 1100.1.
        QTest::newRow("1,100.055 cut") << "3" << "333.35" << 11 << 10 << 1 << cut << "1100";
        QTest::newRow("1,100.055 halves away") << "3" << "333.35" << 11 << 10 << 1 << away << "1100.1";
        // 1 × 1000 × 10 / 11 is 909.0909..., which gives 909 at whole figures and 909.0909 at four
        // decimals.
        QTest::newRow("ten elevenths") << "1" << "1000" << 10 << 11 << 0 << away << "909";
        QTest::newRow("ten elevenths kept") << "1" << "1000" << 10 << 11 << 4 << even << "909.0909";
        // 15 × 110 / 100 is 16.5, a half, which goes away from zero to 17.
        QTest::newRow("a percentage of a price") << "15" << "110" << 1 << 100 << 0 << away << "17";
    }
    void productsAndQuotientsRoundOnce()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(int, decimals);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        const TFigureRounding rounding{decimals, TRounding(mode)};
        const Currency x = ParseFigure(a, TFigureRule::Exact()).Value;
        const Currency y = ParseFigure(b, TFigureRule::Exact()).Value;
        const Currency result =
            num == 0 ? RoundedQuotient(x, y, rounding) : RoundedProduct(x, y, rounding, num, den);
        QCOMPARE(result.toString(), expected);
    }

    void productsAndQuotientsRefuseWhatMoneyCannotHold()
    {
        // A default rounding, so these checks meet only the range limits.
        const TFigureRounding kept;
        // Dividing by a zero Currency throws domain_error; results past the money range throw
        // overflow_error.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, RoundedQuotient(Currency(1), Currency(), kept));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, RoundedProduct(MaxBalance, MaxBalance, kept));
        // Dividing by one raw step, 0.0001, multiplies MaxBalance by 10,000.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 RoundedQuotient(MaxBalance, Currency::fromRaw(1), kept));
        // The largest raw value a qint64 can hold.
        const Currency top = Currency::fromRaw(std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, RoundedProduct(top, top, kept, 11, 10));
        // Rounding up at the very end of the range keeps the figure rather than wrap it.
        QCOMPARE(RoundFigure(top, {0, TRounding::HalfAway}), top);
        // Cutting to whole figures drops the last four raw digits: the largest qint64, divided by
        // 10,000 and multiplied back, with the sign kept.
        QCOMPARE(RoundFigure(-top, {0, TRounding::Cut}).raw(),
                 -std::numeric_limits<qint64>::max() / 10000 * 10000);
    }

    void lineAmountsAndTotalsStayInRange()
    {
        AmountFPDigit = 0;
        // 1000 × 99,999,999 is 99,999,999,000, which fits under the 99,999,999,999 limit.
        QCOMPARE(LineAmount(Currency(1000), Currency(99999999)).Value, Currency(qint64(99999999000)));
        // The faults seen: a million times a billion, a hundred million squared, a barcode times 1,000.
        QVERIFY(!LineAmount(Currency(1000000), Currency(1000000000)).Ok);
        QVERIFY(!LineAmount(Currency(100000000), Currency(100000000)).Ok);
        QVERIFY(!LineAmount(Currency(qint64(8801234567890)), Currency(1000)).Ok);
        // MaxFigure squared is far past the raw range; it must be refused with the line-amount
        // limit message, not returned as a wrapped value.
        const TFigure wrapped = LineAmount(MaxFigure, MaxFigure);
        QVERIFY(!wrapped.Ok);
        QVERIFY(wrapped.Error.contains(QStringLiteral("금액(수량×단가)의 한도")));
        // The label names the sum in the message. A sum may equal MaxFigure but not pass it by one
        // raw step.
        QVERIFY(AddWithin(QStringLiteral("전표 합계"), MaxFigure, Currency()).Ok);
        QVERIFY(!AddWithin(QStringLiteral("전표 합계"), MaxFigure, Currency::fromRaw(1)).Ok);
        // The fourth argument sets the bound, here MaxBalance.
        QVERIFY(!AddWithin(QStringLiteral("잔액"), Currency::fromRaw(std::numeric_limits<qint64>::max()), Currency(1), MaxBalance).Ok);
    }

    // A refused box keeps its text and the focus, and the message carries the window's caption.
    void refusedBoxKeepsTextAndFocus()
    {
        // The responder collects each message the code asks to show in Asked, with its caption and
        // text, so the test can check them.
        TScriptedResponder responder;
        QWidget window;
        window.setWindowTitle(QStringLiteral("견적상품"));
        auto *layout = new QVBoxLayout(&window);
        auto *eQuantity = new QLineEdit(&window);
        auto *eUnitPrice = new QLineEdit(&window);
        layout->addWidget(eQuantity);
        layout->addWidget(eUnitPrice);
        // The window must be shown and active, because keyboard input and focus moves go to the
        // focus widget.
        window.show();
        QApplication::setActiveWindow(&window);
        eQuantity->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nan"));
        // Tab moves focus away first, so the refusal has to bring it back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), eUnitPrice);

        // The target starts at 7, so a refusal can be seen to leave it unchanged.
        Currency value = Currency(7);
        QVERIFY(!ReadFigureBox(eQuantity, value, TFigureRule::Amount()));
        QCOMPARE(value, Currency(7));
        QCOMPARE(QApplication::focusWidget(), eQuantity);
        QCOMPARE(eQuantity->text(), QStringLiteral("nan"));
        // The refused text is selected whole, so the typing below replaces it and gives exactly
        // 1,500.
        QCOMPARE(eQuantity->selectedText(), QStringLiteral("nan"));
        QCOMPARE(responder.Asked.size(), 1);
        // The message carries the window title as its caption.
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("견적상품"));

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1,500"));
        QVERIFY(ReadFigureBox(eQuantity, value, TFigureRule::Amount()));
        QCOMPARE(value, Currency(1500));
        // A good read adds no message.
        QCOMPARE(responder.Asked.size(), 1);
    }
};

QB_TEST_MAIN(TestFigureInput)
#include "tst_figureinput.moc"
