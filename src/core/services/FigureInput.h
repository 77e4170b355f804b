#pragma once

#include "base/Currency.h"

#include <QString>

// The one reader of every amount, quantity, price and rate a user types. A figure is plain digits with
// an optional sign, grouping commas in their places ("1,234,567.5") and a point; anything else ("nan",
// "inf", "0x10", "1e5") is refused with a Korean message instead of being read as 0 or as a wrapped
// number. The text is read exactly, without a double in between.

// The largest magnitude of a typed figure, a line amount (quantity times price) and a voucher total:
// well inside the money type and stored without loss in the database's REAL columns.
inline constexpr Currency MaxFigure{std::int64_t(99'999'999'999)};
// The largest magnitude a partner's receivable or payable may reach.
inline constexpr Currency MaxBalance{std::int64_t(999'999'999'999)};

// How a figure is rounded: to Decimals (0 to 4) by Mode, once, from its exact value. The default keeps
// the money type's four decimals and rounds past them halves to even, as a stored figure is.
enum class TRounding { HalfEven, HalfAway, Cut };
struct TFigureRounding
{
    int Decimals = 4;
    TRounding Mode = TRounding::HalfEven;

    // The options' rounding of amounts, read now: AmountFraction 0 halves away from zero at AmountFPDigit
    // decimals, 1 cuts toward zero there, any other value keeps the figure (the default above).
    static TFigureRounding Amount();
    bool operator==(const TFigureRounding &) const = default;
};
// Whole units, the rest cut toward zero: discounts, other costs, card amounts and their surcharges and
// the amounts of payment lines are kept so.
inline constexpr TFigureRounding WholeUnits{0, TRounding::Cut};

// How a typed figure is read. A rule carries its rounding, so that reading reads no option: take the
// options' by TFigureRule::Amount() when the rule is made.
struct TFigureRule
{
    bool Required = true;     // false: an empty box reads as 0
    bool Negative = true;     // false: a value below zero is refused
    TFigureRounding Rounding; // how the figure typed is rounded
    Currency Max = MaxFigure; // the largest magnitude taken

    // An amount, a quantity or a price: rounded as amounts are by the options as they stand now.
    static TFigureRule Amount();
    // A figure kept as typed (four decimals), not rounded by the options.
    static TFigureRule Exact();
    // A percentage from 0 to 100, kept as typed.
    static TFigureRule Rate();
    // The same rule with an empty box read as 0.
    TFigureRule Optional() const;

private:
    TFigureRule() = default;
};

struct TFigure
{
    enum TFault { None, Empty, NotNumber, Range };
    bool Ok = false;
    TFault Fault = None;
    Currency Value;
    QString Error; // the message for the user when not Ok
};

TFigure ParseFigure(const QString &text, const TFigureRule &rule);
// The figure as typed (empty reads as 0, not rounded), or the fallback when the text is none: for totals
// that follow a box while it is typed in, whose text is refused when the box is left.
Currency FigureOr(const QString &text, Currency fallback);
// A box's text as a value to compare: the figure it reads as (as FigureOr reads it), or the text itself
// when it reads as none. "1,000" and "1000" are one value.
QString FigureValueText(const QString &text);

// The value rounded by the rounding; a value the rounding would carry out of the money type (only at its
// very end, far past every limit of figures) is kept.
Currency RoundFigure(Currency value, const TFigureRounding &rounding);
// Rounded as amounts are by the options: RoundFigure with TFigureRounding::Amount().
Currency RoundFigureByOption(Currency value);
// a × b × num / den and a / b, rounded once from the exact value by the rounding (never first to four
// decimals and then again). A result beyond the money type throws std::overflow_error, a division by zero
// std::domain_error, as Currency's own arithmetic does.
Currency RoundedProduct(Currency a, Currency b, const TFigureRounding &rounding, int num = 1, int den = 1);
Currency RoundedQuotient(Currency a, Currency b, const TFigureRounding &rounding);
// SafeTrunc of a × b taken from the exact product: counted to six decimals (halves to even), then cut
// toward zero to whole units; 0.01 × 1,299.999 is 12, never 13.0000 first. A result beyond the money type
// throws std::overflow_error.
Currency SafeTruncProduct(Currency a, Currency b);
// The whole part of a × b, cut toward zero from the exact product (0.01 × 1,299.999 is 12, not 13).
Currency WholePartOfProduct(Currency a, Currency b);

// quantity × price rounded by the options, refused when beyond MaxFigure.
TFigure LineAmount(Currency quantity, Currency price);
// The message for an amount of the given kind ("금액", "전표 합계", ...) beyond the limit; empty when it is
// inside.
QString FigureLimitError(const QString &what, Currency value, Currency limit = MaxFigure);
// a + b, or an error naming what when the sum leaves the limit (or the money type).
TFigure AddWithin(const QString &what, Currency a, Currency b, Currency limit = MaxFigure);
