#pragma once

#include <QString>

// The longest search text: far below SQLite's limit on a LIKE pattern (50,000 bytes), which Korean
// letters (three bytes each) and escaped wildcards would otherwise reach.
inline constexpr int QuickSearchMaxLength = 200;

// The HTML page of the quick search: the partners and items whose code, names, registration number,
// telephone, bar code or owner contain the text, each with links "code?id" to its editor and reports.
// Stored texts are HTML-escaped. An empty text, or a database error, gives the introduction page.
QString BuildQuickSearchPage(const QString &text);

// Opens what a page link names ("20101?12": the sales detail of partner 12) through the function-code
// registry. Other codes, links without "?" or with a code that is no number, and codes whose window is
// not built yet open nothing: false.
bool DispatchQuickSearchLink(const QString &target);

// The picture every hit starts with; the pane draws it.
inline constexpr char QuickSearchBoxPicture[] = "./img/box1.gif";
