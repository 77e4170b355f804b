#pragma once

#include "data/Records.h"

class QDate;
class QDialog;
class QWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;
struct TConditionRows;

// The related-party range of the other receivables and the expense reports' filter dialogs.

// Typing anything but the picked name opens the end. `end` must outlive `edit`.
void OpenRefEndOnTyping(QLineEdit *edit, TReceivePayEtcRef &end);

// A picked end shows its name; an open one leaves the edit as it is.
void ShowRefEnd(QLineEdit *edit, const TReceivePayEtcRef &end);

// Picks a related party for a range end, starting from what the edit shows. A hidden or disabled edit picks
// nothing; a cancelled or failed pick changes nothing.
void PickRefEnd(QLineEdit *edit, TReceivePayEtcRef &end);

// The related-party caption at `top` with both ends below it, each edit opening its end on typing and its
// button picking into it. The ends must outlive the edits.
void MakeRefRow(QWidget *parent, const TConditionRows &rows, int top, QLabel *&label, QLineEdit *&from,
                QToolButton *&findFrom, QLineEdit *&to, QToolButton *&findTo, TReceivePayEtcRef &fromEnd,
                TReceivePayEtcRef &toEnd);

// "확인" takes the period edits into `fromDate` and `toDate` and accepts; "취소" rejects.
void MakeDatedConditionButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, int right, int top,
                               const TDatePicker *dateFrom, const TDatePicker *dateTo, QDate &fromDate,
                               QDate &toDate);
