#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QUrl;

// The HTML page of the quick search: the partners and items whose code, names, registration number,
// telephone, bar code or owner contain the text, each with links "code?id" to its editor and reports.
// Stored texts are HTML-escaped. An empty text, or a database error, gives the introduction page.
QString BuildQuickSearchPage(const QString &text);

// Opens what a page link names ("20101?12": the sales detail of partner 12) through the function-code
// registry. Other codes, links without "?" or with a code that is no number, and codes whose window is
// not built yet open nothing: false.
bool DispatchQuickSearchLink(const QString &target);

// The search pane of the main window: the search box and the result page.
class TQuickSearchPane : public QWidget
{
    Q_OBJECT
public:
    explicit TQuickSearchPane(QWidget *parent = nullptr);

    // The header search box of the main window: the text goes into the pane's own box and is searched.
    void SearchFor(const QString &text);
    // Shows the introduction page while the viewer holds no page yet.
    void ShowIntroductionIfEmpty();
    void btnSearchClick();

private:
    void SearchResHotSpotClick(const QUrl &link);
    void LoadPage(const QString &html);

    QLineEdit *eSearchText = nullptr;
    QTextBrowser *SearchRes = nullptr;
    bool m_hasPage = false;
};
