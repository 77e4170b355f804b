#pragma once

#include "data/Records.h"

class QLineEdit;

// The related-party range of the other receivables and the expense reports' filter dialogs.

// Typing anything but the picked name opens the end. `end` must outlive `edit`.
void OpenRefEndOnTyping(QLineEdit *edit, TReceivePayEtcRef &end);

// A picked end shows its name; an open one leaves the edit as it is.
void ShowRefEnd(QLineEdit *edit, const TReceivePayEtcRef &end);

// Picks a related party for a range end, starting from what the edit shows. A hidden or disabled edit picks
// nothing; a cancelled or failed pick changes nothing.
void PickRefEnd(QLineEdit *edit, TReceivePayEtcRef &end);
