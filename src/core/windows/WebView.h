#pragma once

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QComboBox;
class QMenu;
class QNetworkAccessManager;
#include <QNetworkReply>
class QTextBrowser;
class QToolButton;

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

    QTextBrowser *WB = nullptr;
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
