#pragma once

#include "data/Dbacc.h"
#include "data/Records.h"

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QDialog;
class QDate;
class QEvent;
class QLabel;
class QObject;
class QPushButton;
class QRect;
class QTabWidget;
class QToolButton;
class QWidget;
class TDatePicker;

// A filter dialog has a fixed size and only a close button.
inline const Qt::WindowFlags ConditionDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint;

// The rows of a report's filter dialog: a caption line, then range edits each with a "..." pick button at
// its right. The dialogs differ only in their sizes.
struct TConditionRows
{
    int Left;
    int LabelWidth;
    int LabelHeight;
    int EditWidth;
    int EditHeight;
    int ButtonLeft;
    int ButtonSize;

    QLabel *Label(QWidget *parent, const QString &text, const QString &name, int top) const;
    QLineEdit *Edit(QWidget *parent, const QString &name, int top) const;
    QToolButton *PickButton(QWidget *parent, const QString &name, int top) const;
};

// The OK and cancel buttons at the foot of a filter dialog, their right edge at `right`. OK is the default
// button; cancel rejects, and what OK does is up to the dialog.
void MakeConditionButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const char *okName,
                          const char *cancelName, int right, int top);

// Tells the user of a pick or load that failed on the database.
void ShowConditionError(const EDatabaseError &e);

// Runs a pick or load; one that fails on the database tells the user and changes nothing.
template<typename Pick> bool RunConditionPick(const Pick &pick)
{
    try {
        return pick();
    } catch (const EDatabaseError &e) {
        ShowConditionError(e);
        return false;
    }
}

// The item text of a range end: item name, spec and detail spec joined by ", ".
QString ConditionItemText(const TItemRecord &item);

// What a picked range end shows in its edit.
QString ConditionEndText(const TItemRecord &item);
QString ConditionEndText(const TEmployee &employee);
QString ConditionEndText(const TBusiPartRecord &partner);

// The edit text of a range end: empty while the end is open.
template<typename Record> QString ShownEndText(const Record &end)
{
    return end.PKId > 0 ? ConditionEndText(end) : QString();
}

// Typing over a picked end opens it; only a pick sets it again. `end` must outlive `edit`.
template<typename Record> void OpenEndOnTyping(QLineEdit *edit, Record &end)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&end](const QString &text) {
        if (text != ConditionEndText(end))
            end.PKId = 0;
    });
}

// Picks a range end and shows it; with `toEdit` and `toEnd` (a from-end) the pick fills the to-end too.
// A cancelled or failed pick changes nothing.
void PickItemEnd(QLineEdit *edit, TItemRecord &end, QLineEdit *toEdit = nullptr,
                 TItemRecord *toEnd = nullptr);
// `filter` narrows the partners offered.
void PickPartnerEnd(QLineEdit *edit, TBusiPartRecord &end, const QString &filter, QLineEdit *toEdit = nullptr,
                    TBusiPartRecord *toEnd = nullptr);
// `search` is the text the pick dialog starts from.
void PickEmployeeEnd(QLineEdit *edit, TEmployee &end, const QString &search, QLineEdit *toEdit = nullptr,
                     TEmployee *toEnd = nullptr);

// The single "검색조건" page of a filter dialog of that size; the tabs fill all but the buttons' strip. The
// tab itself is no stop of Tab.
QWidget *MakeConditionPage(QDialog *dialog, QTabWidget *&pages, int width, int height);

// The two period edits, the to-edit `step` below the from-edit at `first`.
void MakeConditionDates(QWidget *parent, TDatePicker *&from, TDatePicker *&to, const QDate &fromDate,
                        const QDate &toDate, const QRect &first, int step);
// The period edits write what the user sets into `fromDate` and `toDate`, which must outlive them.
void FollowConditionDates(TDatePicker *from, TDatePicker *to, QDate &fromDate, QDate &toDate);

// The controls lead the keys to `dialog`'s event filter; a date edit's inner line edit sees them first,
// so it is watched too.
void WatchConditionKeys(QDialog *dialog, const QList<QWidget *> &controls);

// Tab goes through `order` as listed.
void ChainTabOrder(const QList<QWidget *> &order);

// Filter dialogs open in the middle of the screen.
void CenterConditionDialog(QDialog *dialog);

// Runs a filter dialog through TDialogs, so that a script can answer it too; true when confirmed.
bool RunConditionDialog(QDialog &dialog, const QString &caption);

// Enter in a filter dialog's control moves on through `next`. True when the key was used.
bool ConditionEnterKey(QEvent *event, const std::function<void()> &next);

// The keys in a filter dialog's controls: Enter moves on through `next` (the dialog's own focusNextChild),
// Escape cancels, F12 in a range edit clicks its pick button. True when the key was used.
bool ConditionKey(QDialog *dialog, QObject *watched, QEvent *event, const std::function<void()> &next,
                  const QList<QPair<QObject *, QToolButton *>> &pickers);
