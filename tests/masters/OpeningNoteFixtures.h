#pragma once

#include "masters/services/OpeningNotes.h"

#include <QList>

namespace Fixture {

// Opening notes of the given amounts, numbered by their amounts, in the order given.
inline void AddOpeningNotes(const QList<int> &amounts)
{
    for (const int amount : amounts) {
        TOpeningNote note;
        note.OpeningDate = QStringLiteral("2024-01-15");
        note.NoteNumber = QString::number(amount);
        note.Amount = Currency(amount);
        SaveOpeningNote(note);
    }
}

} // namespace Fixture
