#pragma once

#include "vouchers/services/Quotes.h"

#include <QString>

// What the quote sheet prints: the issuing company, one stored quote and its lines. Texts of the lines
// are cut to the sizes the sheet has room for (counted in bytes of the Korean code page: a Korean letter
// takes two): item name and 규격 30, unit 6, remark 10.
struct TQuoteDocument
{
    // The company (userinfo); all empty when it has no row.
    QString LegalName;
    QString ORN;
    QString OwnerName;
    QString BusinessType;
    QString BusinessItem;
    QString PhoneNumber;
    QString FaxNumber;
    // The quote; empty with no lines when there is no such quote.
    TQuote Quote;
};

// Throws EDatabaseError when the books cannot be read.
TQuoteDocument LoadQuoteDocument(const QString &quoteNo);

// The text cut to at most that many bytes of the Korean code page, never inside a letter.
QString CutToBytes(const QString &text, int bytes);
