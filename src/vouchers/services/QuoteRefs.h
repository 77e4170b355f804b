#pragma once

#include <QString>

#include <vector>

// The reusable phrases of the five quote conditions, kept in quoteref by condition code:
// A "견적유효일", B "결제조건", C "납기일", D "납기장소", E "견적조건".

struct TQuoteRef
{
    int RefId = 0;
    QString RefText;
};

// The title of a condition code ("납기일" for "C"); empty for an unknown code.
QString QuoteRefTitle(const QString &refCode);

// The phrases of the code that contain the search text anywhere, letters compared without regard to case,
// ordered by their text. Throws EDatabaseError.
std::vector<TQuoteRef> ReadQuoteRefs(const QString &refCode, const QString &search);
// Each throws EDatabaseError; an empty phrase is stored too.
int InsertQuoteRef(const QString &refCode, const QString &refText);
void UpdateQuoteRef(int refId, const QString &refText);
void DeleteQuoteRefRow(int refId);
