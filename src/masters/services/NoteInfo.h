#pragma once

#include "data/Records.h"

#include <QDate>
#include <QString>

// What the note details dialog shows and takes back, apart from the widgets.

// The face value as its shortest decimal text without grouping; "0" when it is no number.
QString NoteFaceValueText(double amount);
// The account as the dialog shows it: bank name and account number joined by one blank.
QString LinkedBankbookText(const TBankbookRecord &account);
// Loads the linked account (by its PKId); false when the id is 0 or no account has it. Throws
// EDatabaseError when it cannot be read.
bool LoadLinkedBankbook(TBankbookRecord &account);
// A note date as stored: "yyyy-mm-dd", empty for no date.
QString NoteDateText(const QDate &date);
// The stored text as a date; a null date for an empty or unreadable text.
QDate NoteDate(const QString &text);

// The details the dialog edits.
struct TNoteInfo
{
    QString Publisher;
    QString PublishDate;
    QString Payer;
    QString PayDate;
    int LinkedBankbookId = 0;

    bool operator==(const TNoteInfo &) const = default;
};
// Writes the details into the note; its number and face value are never touched.
void ApplyNoteInfo(TNoteRecord &note, const TNoteInfo &info);
