#pragma once

#include <QList>

class QWidget;

// Entry by keys alone in every window of the program.

// Enter on a focused push or tool button presses it, as Space does; windows may then keep Enter away
// from buttons it was not pressed on (no auto-default). Installed once on the application object.
void InstallButtonEnterKey();

// A text box reached by Tab, Enter or a move of the program has its whole text selected, so that typing
// replaces what it held; a click places the cursor, and a box the focus comes back to (from a menu, the
// calendar or another window) keeps its selection. Installed once on the application object.
void InstallSelectOnEntry();

// The controls that Tab reaches under a window's layout, in reading order: a grid row by row and left
// to right, a box in its order, a tab widget page by page. Controls outside the layouts (lists dropped
// over other fields) are left out.
QList<QWidget *> ReadingOrder(QWidget *window);
// Tab then follows the reading order of the window's controls.
void SetReadingTabOrder(QWidget *window);
