/*
 * Implements a minimal web pane. TWebView fetches a page through its own network manager, keeps
 * back and forward lists, and hands the body to TWebBrowser, a QTextBrowser that fetches a page's
 * pictures and style sheets itself. TWebBrowser::loadResource resolves each reference against the
 * page address, answers data: URLs inline and serves fetched bytes from m_arrived. Otherwise it
 * starts a fetch and returns empty data for now. Each finished fetch restarts a 50 ms single-shot
 * timer, and Render then reloads the stored HTML so the new resources are taken. ShowPage drops
 * the previous page's pending replies by deleting their parent object.
 */
#include "windows/WebView.h"

#include "services/Companion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *AddButton(QToolBar *bar, const QString &name, const QString &hint, QStyle::StandardPixmap icon,
                       int tag)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setProperty("Tag", tag);
    bar->addWidget(button);
    return button;
}

bool IsWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// "data:[<type>][;base64],<payload>"
QByteArray DataUrlContent(const QUrl &url)
{
    // The scheme is removed and percent-encoding undone before splitting. In
    // data:image/png;base64,AAAA the header is image/png;base64 and AAAA is base64-decoded.
    // Without ;base64 the payload is returned as raw bytes, and with no comma the result is empty.
    const QByteArray text = QByteArray::fromPercentEncoding(url.toEncoded(QUrl::RemoveScheme));
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray payload = text.mid(comma + 1);
    return text.left(comma).trimmed().toLower().endsWith(";base64") ? QByteArray::fromBase64(payload)
                                                                    : payload;
}

// Never an empty value: with nothing to show, the document and its picture handler would read the
// reference as a local file instead.
QVariant AsResource(int type, const QByteArray &data)
{
    if (type == QTextDocument::ImageResource) {
        QImage image = QImage::fromData(data);
        if (image.isNull()) {
            // A picture that cannot be decoded, including one still being fetched, becomes a
            // single transparent pixel.
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        return image;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(data);
    return data;
}

} // namespace

// --- TWebBrowser ---

TWebBrowser::TWebBrowser(QNetworkAccessManager *network, QWidget *parent)
    : QTextBrowser(parent)
    , m_network(network)
    , m_fetches(new QObject(this))
{
    // The browser does not follow links itself; TWebView handles anchorClicked and loads the
    // target over the network.
    setOpenLinks(false);
    // Several pieces arriving together make one new layout.
    m_render.setSingleShot(true);
    m_render.setInterval(50);
    connect(&m_render, &QTimer::timeout, this, &TWebBrowser::Render);
}

void TWebBrowser::ShowPage(const QUrl &address, const QString &html)
{
    // Destroying the old parent destroys every reply still running for the previous page, so its
    // finished handler can no longer write into m_arrived or start a render for the new page.
    delete m_fetches;
    m_fetches = new QObject(this);
    m_asked.clear();
    m_arrived.clear();
    m_render.stop();
    m_page = address;
    m_html = html;
    // The base URL and m_page are set before setHtml, so references resolved while the HTML is
    // read use the new address.
    document()->setBaseUrl(address);
    setHtml(html);
}

void TWebBrowser::ShowText(const QString &text)
{
    // Going through ShowPage drops the previous page's fetches and address, so plain text never
    // triggers resource loads.
    ShowPage(QUrl(), QString());
    setPlainText(text);
}

bool TWebBrowser::MayFetch(const QUrl &url) const
{
    return IsWebUrl(url) && !url.host().isEmpty() && (!m_httpsOnly || url.scheme() == QLatin1String("https"));
}

QVariant TWebBrowser::loadResource(int type, const QUrl &name)
{
    const QUrl url = m_page.resolved(name);
    QByteArray data;
    if (url.scheme() == QLatin1String("data")) {
        data = DataUrlContent(url);
    } else if (MayFetch(url)) {
        // On the first request nothing is in m_arrived, so a fetch starts and empty data is
        // returned. After Render, the same lookup returns the bytes, or an empty array for a
        // failure, which is not fetched again.
        const auto arrived = m_arrived.constFind(url);
        if (arrived != m_arrived.cend())
            data = *arrived;
        else
            Fetch(url);
    }
    return AsResource(type, data);
}

void TWebBrowser::Fetch(const QUrl &url)
{
    // m_asked blocks a second request for a URL that is pending or done, since loadResource runs
    // again on every re-render.
    if (m_asked.contains(url))
        return;
    m_asked.insert(url);
    QNetworkRequest request(url);
    // Redirects are followed only when they do not lead from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    reply->setParent(m_fetches);
    connect(reply, &QNetworkReply::finished, m_fetches, [this, reply, url] {
        reply->deleteLater();
        // The final URL after redirects is checked again, so a redirect to a host or scheme the
        // page may not use stores empty data.
        const bool fine = reply->error() == QNetworkReply::NoError && MayFetch(reply->url());
        m_arrived.insert(url, fine ? reply->readAll() : QByteArray());
        // Restarting the timer merges replies that arrive within 50 ms of each other into one
        // Render.
        m_render.start();
    });
}

void TWebBrowser::Render()
{
    // Style sheets and backgrounds are taken when the page is read, so the page is read again.
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    setHtml(m_html);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

TWebView::TWebView(QWidget *parent)
    : QWidget(parent)
    , m_network(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("WebView"));
    auto *bar = new QToolBar(this);
    btnBack = AddButton(bar, QStringLiteral("btnBack"), QStringLiteral("뒤로"), QStyle::SP_ArrowBack, 10);
    btnForward =
        AddButton(bar, QStringLiteral("btnForward"), QStringLiteral("앞으로"), QStyle::SP_ArrowForward, 20);
    btnStop = AddButton(bar, QStringLiteral("btnStop"), QStringLiteral("중지"), QStyle::SP_BrowserStop, 30);
    btnRefresh = AddButton(bar, QStringLiteral("btnRefresh"), QStringLiteral("새로고침"),
                           QStyle::SP_BrowserReload, 40);
    btnHome =
        AddButton(bar, QStringLiteral("btnHome"), QStringLiteral("Larkmoor 홈"), QStyle::SP_DirHomeIcon, 0);
    btnMail = AddButton(bar, QStringLiteral("btnMail"), QStringLiteral("메일확인"),
                        QStyle::SP_FileDialogContentsView, 0);
    btnMail->setText(QStringLiteral("메일확인"));
    btnMail->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnMail->setPopupMode(QToolButton::InstantPopup);
    auto *mailMenu = new QMenu(btnMail);
    btnMail->setMenu(mailMenu);
    // The menu is filled on demand: the signal fires before each opening and passes the menu to
    // fill.
    connect(mailMenu, &QMenu::aboutToShow, this, [this, mailMenu] { emit MailMenuRequested(mailMenu); });

    auto *label = new QLabel(QStringLiteral("주소(&D)"), bar);
    bar->addWidget(label);
    eUrl = new QComboBox(bar);
    eUrl->setObjectName(QStringLiteral("eUrl"));
    eUrl->setEditable(true);
    eUrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setBuddy(eUrl);
    bar->addWidget(eUrl);
    btnGo = new QToolButton(bar);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnGo->setText(QStringLiteral("이동"));
    bar->addWidget(btnGo);

    WB = new TWebBrowser(m_network, this);
    WB->setObjectName(QStringLiteral("WB"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(WB);

    connect(btnBack, &QToolButton::clicked, this, &TWebView::GoBack);
    connect(btnForward, &QToolButton::clicked, this, &TWebView::GoForward);
    connect(btnStop, &QToolButton::clicked, this, &TWebView::Stop);
    connect(btnRefresh, &QToolButton::clicked, this, &TWebView::Refresh);
    connect(btnHome, &QToolButton::clicked, this, &TWebView::GoHome);
    connect(btnGo, &QToolButton::clicked, this, [this] { Navigate(eUrl->currentText()); });
    // Enter in the address box clicks Go, so typed addresses always pass through Navigate.
    connect(eUrl->lineEdit(), &QLineEdit::returnPressed, btnGo, &QToolButton::click);
    connect(WB, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // Links are resolved against the current page's final address. Anything but http or https,
        // such as file: or javascript:, is ignored.
        const QUrl target = m_current.resolved(link);
        if (IsWebUrl(target))
            Load(target, true);
    });
    UpdateButtons();
}

void TWebView::Navigate(const QString &address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (IsWebUrl(url))
        Load(url, true);
}

void TWebView::GoHome()
{
    eUrl->setEditText(ProductHomePage());
    Navigate(ProductHomePage());
}

void TWebView::GoBack()
{
    if (m_back.isEmpty())
        return;
    // The current page goes to the front of the forward list and the last back entry is loaded
    // with record false, so Finished does not push history again.
    m_forward.prepend(m_current);
    Load(m_back.takeLast(), false);
}

void TWebView::GoForward()
{
    if (m_forward.isEmpty())
        return;
    m_back.append(m_current);
    Load(m_forward.takeFirst(), false);
}

void TWebView::Stop()
{
    if (m_reply)
        m_reply->abort();
}

void TWebView::Refresh()
{
    if (m_current.isValid())
        Load(m_current, false);
}

void TWebView::Load(const QUrl &url, bool record)
{
    // Only one page request runs at a time. The previous reply is aborted, and its handler sees
    // OperationCanceledError.
    Stop();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    // The reply is captured by value because m_reply may already belong to a later Load when this
    // one finishes.
    connect(reply, &QNetworkReply::finished, this, [this, reply, record] { Finished(reply, record); });
    eUrl->setEditText(url.toString());
    UpdateButtons();
}

void TWebView::Finished(QNetworkReply *reply, bool record)
{
    reply->deleteLater();
    // m_reply is cleared only while it is still this reply, so a newer load stays marked busy.
    if (m_reply == reply)
        m_reply = nullptr;
    // A cancelled load leaves the history, the current address and the shown page untouched.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        UpdateButtons();
        return;
    }
    const QUrl url = reply->url();
    // With record set, a different final address pushes the previous page onto back and clears
    // forward. Reloading the same URL records nothing.
    if (record && m_current.isValid() && m_current != url) {
        m_back.append(m_current);
        m_forward.clear();
    }
    m_current = url;
    // A failed load still becomes the current page, and its error text is shown in place of the
    // page.
    if (reply->error() != QNetworkReply::NoError) {
        WB->ShowText(
            QStringLiteral("페이지를 열 수 없습니다.\n\n%1\n%2").arg(url.toString(), reply->errorString()));
    } else {
        const QByteArray body = reply->readAll();
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        // text/plain bodies are shown as they are. Every other type is treated as HTML, and the
        // body is always decoded as UTF-8.
        if (type.startsWith(QLatin1String("text/plain")))
            WB->ShowText(QString::fromUtf8(body));
        else
            WB->ShowPage(url, QString::fromUtf8(body));
    }
    // The address box shows the final URL after redirects, not the one typed.
    eUrl->setEditText(url.toString());
    UpdateButtons();
}

void TWebView::UpdateButtons()
{
    btnBack->setEnabled(!m_back.isEmpty());
    btnForward->setEnabled(!m_forward.isEmpty());
    btnStop->setEnabled(Busy());
}
