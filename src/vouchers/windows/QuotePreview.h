#pragma once

#include <QString>

// Right 210101; the quote sheet of the stored quote in the modal, maximised preview window
// ("미리보기 - 견적서"), from which it is paged, zoomed and printed.
void ShowQuotePreview(const QString &quoteNo);
