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

struct TFigureRule
{
    bool Required = true;      // false: an empty box reads as 0
    bool Negative = true;      // false: a value below zero is refused
    bool RoundByOption = true; // rounded to the options' amount decimals by their rounding mode
    Currency Max = MaxFigure;  // the largest magnitude taken

    // A percentage from 0 to 100, kept as typed.
    static TFigureRule Rate();
    // Empty reads as 0.
    static TFigureRule Optional();
    // The same rule with the figure kept as typed, not rounded by the options.
    TFigureRule Unrounded() const;
};

struct TFigure
{
    enum TFault { None, Empty, NotNumber, Range };
    bool Ok = false;
    TFault Fault = None;
    Currency Value;
    QString Error; // the message for the user when not Ok
};

TFigure ParseFigure(const QString &text, const TFigureRule &rule = {});
// The figure as typed (empty reads as 0, not rounded), or the fallback when the text is none: for totals
// that follow a box while it is typed in, whose text is refused when the box is left.
Currency FigureOr(const QString &text, Currency fallback);

// Rounds to AmountFPDigit decimals: AmountFraction 0 halves away from zero, 1 cuts toward zero, any other
// value keeps the figure.
Currency RoundFigureByOption(Currency value);

// quantity × price rounded by the options, refused when beyond MaxFigure.
TFigure LineAmount(Currency quantity, Currency price);
// The message for an amount of the given kind ("금액", "전표 합계", ...) beyond the limit; empty when it is
// inside.
QString FigureLimitError(const QString &what, Currency value, Currency limit = MaxFigure);
// a + b, or an error naming what when the sum leaves the limit (or the money type).
TFigure AddWithin(const QString &what, Currency a, Currency b, Currency limit = MaxFigure);
