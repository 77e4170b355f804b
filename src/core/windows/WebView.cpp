#include "windows/WebView.h"

#include "services/Companion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

} // namespace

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

    WB = new QTextBrowser(this);
    WB->setObjectName(QStringLiteral("WB"));
    WB->setOpenLinks(false);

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
    connect(eUrl->lineEdit(), &QLineEdit::returnPressed, btnGo, &QToolButton::click);
    connect(WB, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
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
    Stop();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, record] { Finished(reply, record); });
    eUrl->setEditText(url.toString());
    UpdateButtons();
}

void TWebView::Finished(QNetworkReply *reply, bool record)
{
    reply->deleteLater();
    if (m_reply == reply)
        m_reply = nullptr;
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        UpdateButtons();
        return;
    }
    const QUrl url = reply->url();
    if (record && m_current.isValid() && m_current != url) {
        m_back.append(m_current);
        m_forward.clear();
    }
    m_current = url;
    if (reply->error() != QNetworkReply::NoError) {
        WB->setPlainText(
            QStringLiteral("페이지를 열 수 없습니다.\n\n%1\n%2").arg(url.toString(), reply->errorString()));
    } else {
        const QByteArray body = reply->readAll();
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (type.startsWith(QLatin1String("text/plain")))
            WB->setPlainText(QString::fromUtf8(body));
        else
            WB->setHtml(QString::fromUtf8(body));
    }
    eUrl->setEditText(url.toString());
    UpdateButtons();
}

void TWebView::UpdateButtons()
{
    btnBack->setEnabled(!m_back.isEmpty());
    btnForward->setEnabled(!m_forward.isEmpty());
    btnStop->setEnabled(Busy());
}
