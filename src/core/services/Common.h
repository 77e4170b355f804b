#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

class Currency;

// Filled at start-up and at every company switch.
extern QString ComputerName;
extern QString CompanyLegalName;

// A text that should have been a number was not (a version part, for instance).
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Rounds to six decimals first, so that 2.9999999 counts as 3, then cuts toward zero.
std::int64_t SafeTrunc(double x);
// Halves away from zero: 2.5 -> 3, -2.5 -> -3, 2.49 -> 2.
double RoundHalfAway(double x);

enum TRoundMode { rmCut = 0, rmUp = 1, rmHalfAway = 2 };
// Rounds |x| to the given decimals by the mode, keeping the sign: cut, up (away from zero) or halves away.
double RoundAmountTo(int digits, int mode, double x);
// ",0." followed by one zero per decimal of amounts.
QString AmountDisplayFormat();
// A figure by a pattern of the form ",0.00" (thousands separators when the pattern holds a comma; as
// many decimals as zeros after the point), exactly: rounded once, halves away from zero.
QString FormatFigure(const QString &pattern, Currency value);
// A number that is not money (a rate, a count) by such a pattern: its nearest 1/10000, halves away from
// zero, shown as FormatFigure shows it.
QString FormatFloat(const QString &pattern, double value);
// An amount as the user sees it: AmountDisplayFormat applied.
QString FormatAmount(Currency value);
QString FormatAmount(double value);

// Payment line types 201..232 and their names.
int PaymentTypeCode(const QString &name);
void PaymentTypeName(int code, QString &name);

// "yyyy-mm-dd"; an invalid date gives today.
QString DateToYmd(const QDate &date);
// True for a "yyyy-mm-dd" date; otherwise tells the user and returns false.
bool IsValidDate(const QString &text);
// The message of a date that was not typed right.
void ShowInvalidDate();
// "정말 삭제하시겠습니까?"; true for Yes.
bool ConfirmDelete();

// Average width of a letter (the 52 letters A-Z, a-z measured together) and the line height of the font.
QSize AverageCharSize(const QFont &font);
int TextWidth(const QString &text, const QFont &font);
// Keys a numeric field accepts: backspace, Enter, Esc, +, -, digits and the decimal separator.
bool IsNumericKey(QChar key);

// Each channel v becomes v - trunc((100 - percent) * v / 100).
QColor DarkenColor(const QColor &color, int percent);

// Compares versions "a.b.c.d" as four integers; throws EConvertError when a part it reaches is no number.
bool IsVersionLess(const QString &a, const QString &b);
QString FileVersionText();
QString ReadComputerName();
QString ReadCompanyLegalName();

// The hourglass for as long as the scope lasts.
class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Shows the text in the main window's status bar with its busy indicator; empty hides both.
void SetBackgroundStatus(const QString &text);
// The main window registers where the status goes; nothing is shown until it does.
void SetBackgroundStatusHandler(std::function<void(const QString &)> handler);

// The Windows font names the program's texts ask for ("굴림", "돋움", "바탕") mapped to installed Korean
// fonts, the fixed-width "굴림체" and "돋움체" to the fixed-width NanumGothicCoding; any other name is
// returned as it is.
QString MapFontName(const QString &name);
QFont MakeFont(const QString &name, int points);
