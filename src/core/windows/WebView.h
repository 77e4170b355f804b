#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWidget>

class QComboBox;
class QMenu;
class QNetworkAccessManager;
#include <QNetworkReply>
class QToolButton;

// Shows a web page as rich text and fetches what the page refers to (pictures, style sheets) itself,
// resolved against the page's own address and only over http or https: a remote page must not show
// files of this computer. Pictures carried inside the page as data: are shown; file:, qrc: and any other
// scheme yield nothing.
class TWebBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TWebBrowser(QNetworkAccessManager *network, QWidget *parent = nullptr);

    // For a page that must not pull anything over plain http.
    void SetHttpsOnly(bool httpsOnly) { m_httpsOnly = httpsOnly; }
    void ShowPage(const QUrl &address, const QString &html);
    void ShowText(const QString &text);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    bool MayFetch(const QUrl &url) const;
    void Fetch(const QUrl &url);
    void Render();

    QNetworkAccessManager *m_network;
    QUrl m_page;
    QString m_html;
    QSet<QUrl> m_asked;
    QHash<QUrl, QByteArray> m_arrived; // empty for what failed
    QObject *m_fetches;                // the page's resource replies live and die with it
    QTimer m_render;
    bool m_httpsOnly = false;
};

// The main window's web pane: a small browser of our own. Pages are fetched over http or https and
// shown as rich text; there is no script engine.
class TWebView : public QWidget
{
    Q_OBJECT
public:
    explicit TWebView(QWidget *parent = nullptr);

    void Navigate(const QString &address);
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    void GoHome();
    bool Busy() const { return m_reply != nullptr; }
    QUrl CurrentUrl() const { return m_current; }

    TWebBrowser *WB = nullptr;
    QComboBox *eUrl = nullptr;
    QToolButton *btnBack = nullptr;
    QToolButton *btnForward = nullptr;
    QToolButton *btnStop = nullptr;
    QToolButton *btnRefresh = nullptr;
    QToolButton *btnHome = nullptr;
    QToolButton *btnMail = nullptr;
    QToolButton *btnGo = nullptr;

signals:
    // The mail drop-down is about to open: the main window fills it.
    void MailMenuRequested(QMenu *menu);

private:
    void Load(const QUrl &url, bool record);
    void Finished(QNetworkReply *reply, bool record);
    void UpdateButtons();

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_current;
    QList<QUrl> m_back;
    QList<QUrl> m_forward;
};
