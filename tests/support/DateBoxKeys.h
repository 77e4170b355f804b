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

// A click on the year (0), the month (1) or the day (2) of the date the box shows, between its digits,
// where a user clicks to change that part.
inline void ClickPart(TDatePicker *box, int part)
{
    auto *edit = box->findChild<QLineEdit *>();
    // "yyyy-MM-dd": between the second and third digit of the year, within the month and the day.
    const int at[3] = {2, 6, 9};
    for (int x = 0; x < edit->width(); ++x) {
        const QPoint point(x, edit->height() / 2);
        if (edit->cursorPositionAt(point) == at[qBound(0, part, 2)]) {
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, point);
            return;
        }
    }
    QTest::qFail("no part to click", __FILE__, __LINE__);
}

inline void ClickDay(TDatePicker *box)
{
    ClickPart(box, 2);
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
// the control after it, and "{ClickDay}" the same with the day alone typed. The box keeps the focus in
// the ways that click into it just after a typing: "{TypedClick}" another whole date typed first, a click
// on its day and the way's date typed whole; "{TypedClickYear}", "{TypedClickMonth}" and "{TypedClickDay}"
// a date typed first that differs from the way's in that part alone, a click on the part and the part
// alone typed. Per way "way: the date the box holds", with the messages shown, if any, after " / ".
inline QStringList DateTypedEachWay(TDatePicker *box, const QStringList &ways)
{
    static const QStringList typedParts = {QStringLiteral("{TypedClickYear}"),
                                           QStringLiteral("{TypedClickMonth}"),
                                           QStringLiteral("{TypedClickDay}")};
    QStringList held;
    int day = 1;
    for (const QString &way : ways) {
        const QDate date(2026, 12, day++);
        TScriptedResponder responder;
        QString typed = date.toString(QStringLiteral("yyyyMMdd"));
        if (way == QLatin1String("{Tab}") || way == QLatin1String("{Enter}")) {
            PressKeys({QStringLiteral("{ShiftTab}"), way});
        } else if (way == QLatin1String("{ShiftTab}")) {
            PressKeys({QStringLiteral("{Tab}"), way});
        } else if (way == QLatin1String("{Click}") || way == QLatin1String("{ClickDay}")) {
            PressKeys({QStringLiteral("{Tab}")});
            ClickDay(box);
            if (way == QLatin1String("{ClickDay}"))
                typed = date.toString(QStringLiteral("dd"));
        } else if (way == QLatin1String("{TypedClick}")) {
            PressKeys({date.addYears(-1).addMonths(-1).addDays(-1).toString(QStringLiteral("yyyyMMdd"))});
            // A hand moves to the mouse no faster than the window takes what was typed.
            QApplication::processEvents();
            ClickDay(box);
        } else if (const int part = int(typedParts.indexOf(way)); part >= 0) {
            const QDate first = part == 0   ? date.addYears(-1)
                                : part == 1 ? date.addMonths(-2)
                                            : date.addDays(20);
            PressKeys({first.toString(QStringLiteral("yyyyMMdd"))});
            QApplication::processEvents();
            ClickPart(box, part);
            typed = date.toString(part == 0   ? QStringLiteral("yyyy")
                                  : part == 1 ? QStringLiteral("MM")
                                              : QStringLiteral("dd"));
        }
        if (!DateBoxFocused(box)) {
            held << way + QStringLiteral(": not reached");
            continue;
        }
        PressKeys({typed, QStringLiteral("{Tab}")});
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
