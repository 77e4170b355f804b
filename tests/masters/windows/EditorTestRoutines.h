#pragma once

#include "KeyEntry.h"

#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

class TRecordSet;

// What the tests of the master record editors share: finding controls by name, clicking and typing
// as the user does, and the editor shown the way its entry procedures set it up.

template<typename T> T *Control(const QWidget &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

inline QLineEdit *Edit(const QWidget &window, const char *name)
{
    return Control<QLineEdit>(window, QLatin1String(name));
}

inline QStringList Lines(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

inline void Click(const QWidget &window, const QString &name)
{
    QWidget *control = Control<QWidget>(window, name);
    QVERIFY2(control->isEnabled(), qPrintable(name));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Shows the window (not modal) and waits until it is the active one.
inline void ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, HangGuardMs))
        qWarning("the editor did not become active");
}

// The editor shown for a new record or for the set's current row.
template<typename TEditor> struct TShownRecordEditor
{
    TShownRecordEditor(TRecordSet &records, bool edit)
        : editor(records)
    {
        if (edit)
            editor.StartEdit();
        else
            editor.StartNew();
        ShowActive(editor);
    }
    TEditor editor;
};
