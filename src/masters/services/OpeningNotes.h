#pragma once

#include "base/Currency.h"
#include "data/Records.h"

#include <QList>
#include <QString>

// Payment line types of the opening notes.
inline constexpr int NoteReceivedType = 221; // 어음수취
inline constexpr int NoteIssuedType = 222;   // 어음발행

// One line of the opening notes list: the payment row of transaction -1 with its note and partner.
struct TOpeningNoteLine
{
    qint64 PKId = 0;
    int TransactType = 0;
    QString TransactDate;
    int BusiPartId = 0;
    Currency Amount;
    int RefId = 0; // the note
    QString NoteNumber;
    QString PayDate;
    QString BusiPartName;

    // "받을어음" for a note received, "지급어음" for one issued.
    QString NoteType() const;
};

QList<TOpeningNoteLine> ReadOpeningNotes();
TOpeningNoteLine ReadOpeningNote(qint64 paymentId);

// What the opening note editor saves.
struct TOpeningNote
{
    qint64 PaymentId = 0; // 0: a new note
    bool Issued = false;
    QString OpeningDate;
    QString NoteNumber;
    Currency Amount; // as typed; stored rounded by the options
    QString PayDate;
    int BusiPartId = 0;
    QString BusiPartName;
    // The note as loaded (PKId 0 for a new one) with what the note details dialog set: publisher, publish
    // date, payer, linked bank account.
    TNoteRecord Note;
};

// Writes the note, its payment line (221 received, 222 issued) and its ledger row in receivepay2 (reftype
// 4, "받을어음" debit or "지급어음" credit), all in one transaction; the note's key and the line's key are
// put into the record. Throws EOpeningRefused for a bad date and EDatabaseError, nothing written in either
// case.
void SaveOpeningNote(TOpeningNote &note);

// The first voucher ("date type (전표번호 n)") that endorsed, discounted, settled or dishonoured the note, or
// names it on an in/out line; empty when none did.
QString OpeningNoteUsedByVoucher(int noteId);
// Deletes the line, its note and its ledger row in one transaction. Throws EOpeningRefused when a voucher
// used the note (nothing deleted) and EDatabaseError.
void DeleteOpeningNote(qint64 paymentId);
