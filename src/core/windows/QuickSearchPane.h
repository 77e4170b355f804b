#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QUrl;

// Caps a search box at QuickSearchMaxLength letters and says so when typing or pasting went past it.
void LimitSearchBox(QLineEdit *box);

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
    // Puts the next hits in place of the page's link to them.
    void ShowMore(const QString &target);

    QLineEdit *eSearchText = nullptr;
    QTextBrowser *SearchRes = nullptr;
    bool m_hasPage = false;
    QString m_searched; // the text of the page shown
};
