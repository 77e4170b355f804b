#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QMenu;
class QPainter;
class QWidget;

// The shared routines that work on windows and controls.

// A small modal dialog with a prompt and one line of text; true and the text when OK was pressed.
bool ShowInputDialog(const QString &caption, const QString &prompt, QString &value);
// Numeric fields want digits, not Hangul composition: switch the input method off and back on.
void ImeOff(QWidget *control);
void ImeRestore(QWidget *control);
// A key that types a character no number has (IsNumericKey); Tab and the other keys that move or edit
// type none, nor do keys held with Ctrl or Alt.
bool IsNonNumericCharacter(const QKeyEvent *event);
// The 29 pixel high left-to-right gradient band at the top of editor windows.
void PaintGradientHeader(QWidget *form, QPainter &painter);
void PopupBelow(QLabel *label, QMenu *menu);
// The first open top-level window of the class (compared without regard to case), or nullptr.
QWidget *FindOpenForm(const QString &className);
// Runs open from a modal dialog: each window it shows (a report, a list) belongs to the dialog's window
// while the dialog lives, so that it shows in front of the dialog and takes the keys and clicks the
// dialog's modality keeps from every other window. It stays open when the dialog closes.
void OpenInFrontOf(QWidget *dialog, const std::function<void()> &open);
// The window's button that gives up what its fields hold ("취소"), as the window states it: a date box
// left for it with keys that made no date lets them go without a word. A button of a button box's
// reject role is one too.
void MarkCancelButton(QAbstractButton *button);
bool IsCancelButton(QWidget *widget);
