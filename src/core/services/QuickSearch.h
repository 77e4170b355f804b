#pragma once

#include <QString>

// The longest search text: far below SQLite's limit on a LIKE pattern (50,000 bytes), which Korean
// letters (three bytes each) and escaped wildcards would otherwise reach.
inline constexpr int QuickSearchMaxLength = 200;

// The hits a page shows at once: thousands of them took seconds to lay out in the window.
inline constexpr int QuickSearchPageHits = 100;

// The HTML page of the quick search: the partners and items whose code, names, registration number,
// telephone, bar code or owner contain the text, each with links "code?id" to its editor and reports,
// the partners first and then the items, each in key order. Stored texts are HTML-escaped. The page
// holds the first QuickSearchPageHits hits; when more are left it ends with the link "다음 ...건 더 보기"
// to the next ones. An empty text, or a database error, gives the introduction page.
QString BuildQuickSearchPage(const QString &text);

// The next hits of the search after the page's link to them (IsQuickSearchMoreLink): HTML that takes
// the link's place at the end of the page, ending with the link to the hits after them when more are
// left. Empty for a link that is not one, an empty text or a database error (the pane then shows the
// introduction, as for a search that failed).
QString BuildQuickSearchMore(const QString &text, const QString &target);
bool IsQuickSearchMoreLink(const QString &target);

// Opens what a page link names ("20101?12": the sales detail of partner 12) through the function-code
// registry. Other codes, links without "?" or with a code that is no number, and codes whose window is
// not built yet open nothing: false.
bool DispatchQuickSearchLink(const QString &target);

// The picture every hit starts with; the pane draws it.
inline constexpr char QuickSearchBoxPicture[] = "./img/box1.gif";
