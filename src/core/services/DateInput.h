#pragma once

#include <QDate>
#include <QString>

// The one reader of the dates a user types, in a date box key by key or in a grid cell at once. Digits fill
// the year, the month and the day from the part where typing began, each up to its width or until no
// further digit keeps it in range (a month typed "3" is March); "-", "/" or "." ends a part early. So
// "20261213", "2026-12-13", "2026.1.5" and "2026/2/28" are all dates; the parts not typed keep the base.

// The parts of a date: year, month, day.
enum TDatePart { DateYear = 0, DateMonth = 1, DateDay = 2 };

// The least and the greatest date a date box takes.
inline const QDate LeastTypedDate(1752, 9, 14);
inline const QDate MostTypedDate(9999, 12, 31);

struct TTypedDate
{
    // The keys can still end in a date.
    bool Possible = true;
    // They name a date between the least and the most: the date the box takes now.
    bool Complete = false;
    // The day has been typed to its end: the keys name the whole date and no further digit fits.
    bool Whole = false;
    QDate Date;
    // The part the next digit goes to.
    int Next = DateYear;
};

TTypedDate ReadTypedDate(const QString &typed, int start, const QDate &base,
                         const QDate &least = LeastTypedDate, const QDate &most = MostTypedDate);

// A date typed whole, every part of it, as a date box takes it from the year ("20261120", "2026-11-20");
// an invalid date when the text is no such date.
QDate ParseTypedDate(const QString &text);
