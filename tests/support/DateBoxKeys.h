#pragma once

#include "KeyEntry.h"
#include "TestSupport.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

// A date box reached in each of the ways a user reaches it, and a whole date typed there at once.

// The box, or its inner line edit, has the focus.
inline bool DateBoxFocused(const TDatePicker *box)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == box || focus->parentWidget() == box);
}

// A click on the day of the date the box shows, where a user clicks to change the day.
inline void ClickDay(TDatePicker *box)
{
    auto *edit = box->findChild<QLineEdit *>();
    const int day = int(edit->text().size()) - 1;
    for (int x = 0; x < edit->width(); ++x) {
        const QPoint point(x, edit->height() / 2);
        if (edit->cursorPositionAt(point) == day) {
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, point);
            return;
        }
    }
    QTest::qFail("no day to click", __FILE__, __LINE__);
}

// What DateTypedEachWay gives when every way takes its date: "way: yyyy-MM-dd".
inline QStringList DatesTakenEachWay(const QStringList &ways)
{
    QStringList taken;
    int day = 1;
    for (const QString &way : ways)
        taken << way + QStringLiteral(": ") + QDate(2026, 12, day++).toString(Qt::ISODate);
    return taken;
}

// Starting with the focus in the box, for each way: the box reached that way, a whole date typed ("20261201"
// for the first way, the next day for each further one, none of them the date the box holds), then Tab out.
// Any other way (the first only) is the box as the window gave it the focus; "{Tab}" from the control before
// it; "{ShiftTab}" from the one after it; "{Enter}" from the box before it; "{Click}" a click on its day from
// the control after it. Per way "way: the date the box holds", with the messages shown, if any, after " / ".
inline QStringList DateTypedEachWay(TDatePicker *box, const QStringList &ways)
{
    QStringList held;
    int day = 1;
    for (const QString &way : ways) {
        const QDate date(2026, 12, day++);
        TScriptedResponder responder;
        if (way == QLatin1String("{Tab}") || way == QLatin1String("{Enter}")) {
            PressKeys({QStringLiteral("{ShiftTab}"), way});
        } else if (way == QLatin1String("{ShiftTab}")) {
            PressKeys({QStringLiteral("{Tab}"), way});
        } else if (way == QLatin1String("{Click}")) {
            PressKeys({QStringLiteral("{Tab}")});
            ClickDay(box);
        }
        if (!DateBoxFocused(box)) {
            held << way + QStringLiteral(": not reached");
            continue;
        }
        PressKeys({date.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("{Tab}")});
        // A refusal on leaving comes once the focus has moved.
        QApplication::processEvents();
        QString line = way + QStringLiteral(": ") + box->date().toString(Qt::ISODate);
        if (!responder.Asked.isEmpty())
            line += QStringLiteral(" / ") + responder.AskedTexts();
        held << line;
        // Back into the box for the next way.
        if (!DateBoxFocused(box))
            PressKeys({QStringLiteral("{ShiftTab}")});
    }
    return held;
}
