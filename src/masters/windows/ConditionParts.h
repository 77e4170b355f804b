#pragma once

#include "data/Dbacc.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QDialog;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;
struct TItemRecord;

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
    QLineEdit *Edit(QWidget *parent, const char *name, int top) const;
    QToolButton *PickButton(QWidget *parent, const char *name, int top) const;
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

// Runs a filter dialog through TDialogs, so that a script can answer it too; true when confirmed.
bool RunConditionDialog(QDialog &dialog, const QString &caption);

// The keys in a filter dialog's controls: Enter moves on through `next` (the dialog's own focusNextChild),
// Escape cancels, F12 in a range edit clicks its pick button. True when the key was used.
bool ConditionKey(QDialog *dialog, QObject *watched, QEvent *event, const std::function<void()> &next,
                  const QList<QPair<QObject *, QToolButton *>> &pickers);
