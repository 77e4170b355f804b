#pragma once

#include "services/FigureInput.h"

class QLineEdit;

// Reads an amount, quantity, price or rate box through ParseFigure. On refusal the message is shown
// captioned with the box's window title, the typed text stays, and the focus goes back into the box with
// the text selected; the result is false and value is left as it was. Every box refuses with the parser's
// own words, so that the same mistake reads the same everywhere.
bool ReadFigureBox(QLineEdit *box, Currency &value, const TFigureRule &rule);
// A percentage box (0 to 100, TFigureRule::Rate): every refusal shows the window's own message, which
// names the range; an empty box reads as 0 unless required. caption: the message's, when it is not the
// window's title.
bool ReadRateBox(QLineEdit *box, Currency &value, const QString &message, bool required = true,
                 const QString &caption = {});
// The same check without taking the value.
bool CheckFigureBox(QLineEdit *box, const TFigureRule &rule);
// Shows a refusal about the box (a line amount too large, for one) the same way.
void RefuseFigureBox(QLineEdit *box, const QString &message, const QString &caption = {});
// Checks the box when the user leaves it forward (Tab, Enter, Down) and keeps the focus there on refusal.
// Install it after the window's own key handling of the box, so that it runs first.
void GuardFigureBox(QLineEdit *box, const TFigureRule &rule);
