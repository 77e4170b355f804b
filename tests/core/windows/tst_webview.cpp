/*
 * Tests that a web view shows web content but never local files. Each case serves a page from a
 * local test server, shows it in a pane, and checks two things: which further paths the server was
 * asked for, and which colour appears on the viewport. Red pictures and style sheets are written
 * to a temporary folder, so any red pixel means something was read from disk. Blue resources come
 * from the server, so blue pixels mean a web reference was fetched and drawn. initTestCase must
 * run first, because it writes the red files and makes their folder the current directory.
 */
#include "TestSupport.h"
#include "WebServer.h"
#include "windows/WebView.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>

namespace {

// Red is only ever written to local files and Blue is only ever served over the network, so the
// colour on screen tells which source was drawn.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);

// Encodes a 40x30 picture of one solid colour as PNG bytes in memory. The same bytes become
// red.png on disk, the server's blue.png, and the data-URI picture.
QByteArray Picture(QRgb colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// For example, "#ff0000" gives "body { background-color: #ff0000 }".
QByteArray StyleSheet(const char *colour)
{
    return QByteArray("body { background-color: ") + colour + " }";
}

// Counts only pixels exactly equal to the colour, so blended edges do not count; a count above
// zero shows the colour was drawn somewhere.
int PixelsOf(TWebBrowser *browser, QRgb colour)
{
    const QImage shot = browser->viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += shot.pixel(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT
private:
    // Holds red.png and red.css, and becomes the current directory, so that a scheme-less
    // reference would find them if it were read from disk.
    QTemporaryDir m_local;

    // The pane showing the page from the server (of so many requests, the page's among them), once every
    // reply came back and the page was read again after the last.
    void ShowInPane(TWebView &view, TWebServer &server, const QString &html, int requests)
    {
        // The page always sits under /pages/, so relative references resolve there: 'red.png'
        // becomes /pages/red.png and '../pics/blue.png' becomes /pics/blue.png.
        server.Set(QStringLiteral("/pages/page.html"), {200, html.toUtf8()});
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, HangGuardMs));
        // The view's own network manager reports every reply, including the page's own.
        auto *network = view.findChild<QNetworkAccessManager *>();
        QVERIFY(network);
        int replies = 0;
        int reads = 0;
        int readsBeforeTheLastReply = 0;
        // Each reply records how many text changes had happened so far. The wait below then needs
        // one more change after the last reply, proving the document was re-read with the last
        // resource. With 2 requests: page reply, text set (1), picture reply records 1, re-read (2
        // > 1), done.
        const QMetaObject::Connection replied = connect(network, &QNetworkAccessManager::finished, this, [&] {
            ++replies;
            readsBeforeTheLastReply = reads;
        });
        const QMetaObject::Connection read =
            connect(view.WB, &QTextEdit::textChanged, this, [&] { ++reads; });
        view.Navigate(server.Address() + QStringLiteral("/pages/page.html"));
        QTRY_VERIFY_WITH_TIMEOUT(replies == requests && reads > readsBeforeTheLastReply, HangGuardMs);
        // Disconnects before the counters captured by reference go out of scope.
        disconnect(replied);
        disconnect(read);
        // Callers append a "marker" paragraph, so this shows the page itself was displayed.
        QVERIFY(view.WB->toPlainText().contains(QStringLiteral("marker")));
        QCOMPARE(server.Requests.size(), requests);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_local.isValid());
        TrustTestAuthority();
        // These files are what the local-reference cases point at; showing any of them would put
        // red pixels on screen.
        QFile picture(m_local.filePath(QStringLiteral("red.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(Picture(Red));
        picture.close();
        QFile sheet(m_local.filePath(QStringLiteral("red.css")));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write(StyleSheet("#ff0000"));
        sheet.close();
        // A reference without a scheme must not be read from where the program happens to run.
        QVERIFY(QDir::setCurrent(m_local.path()));
    }

    void localReferencesShowNothing_data()
    {
        QTest::addColumn<QString>("html"); // %1: the local folder holding red.png and red.css
        QTest::addColumn<QStringList>("asked");
        // An empty list means the server may receive only the page request itself.
        QTest::newRow("file picture") << "<img src='file://%1/red.png'>" << QStringList();
        QTest::newRow("file picture, capital scheme") << "<img src='FILE://%1/red.png'>" << QStringList();
        // A path with no scheme resolves against the server's address, so the server is asked for
        // the folder's path and disk is never read.
        QTest::newRow("absolute path") << "<img src='%1/red.png'>" << QStringList{"%1/red.png"};
        QTest::newRow("relative path") << "<img src='red.png'>" << QStringList{"/pages/red.png"};
        QTest::newRow("file style sheet")
            << "<html><head><link rel='stylesheet' type='text/css' href='file://%1/red.css'></head>"
               "<body><p>text</p></body></html>"
            << QStringList();
        QTest::newRow("file background")
            << "<p style='background-image: url(file://%1/red.png)'>background background</p>"
            << QStringList();
        QTest::newRow("file table background")
            << "<table background='file://%1/red.png'><tr><td>cell cell cell</td></tr></table>"
            << QStringList();
    }
    void localReferencesShowNothing()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, asked);
        TWebServer server(TWebServer::Http);
        TWebView view;
        ShowInPane(view, server,
                   html.replace(QStringLiteral("%1"), m_local.path()) + QStringLiteral("<p>marker</p>"),
                   1 + asked.size());
        // mid(1) drops the page's own request.
        QCOMPARE(server.Requests.mid(1), asked.replaceInStrings(QStringLiteral("%1"), m_local.path()));
        QCOMPARE(PixelsOf(view.WB, Red), 0);
    }

    void webReferencesAreFetched_data()
    {
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("html"); // %1: the server's address
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("relative picture")
            << false << "<img src='../pics/blue.png'>" << QStringList{"/pics/blue.png"};
        QTest::newRow("absolute picture over https")
            << true << "<img src='%1/pics/blue.png'>" << QStringList{"/pics/blue.png"};
        // The same picture referenced twice must be requested only once.
        QTest::newRow("root-relative picture, twice")
            << false << "<img src='/pics/blue.png'><img src='/pics/blue.png'>"
            << QStringList{"/pics/blue.png"};
        QTest::newRow("style sheet") << false
                                     << "<html><head><link rel='stylesheet' type='text/css' "
                                        "href='blue.css'></head><body></body></html>"
                                     << QStringList{"/pages/blue.css"};
        // A data URI carries the picture inside the page, so no request is expected; its base64
        // text is built at run time from Picture(Blue).
        QTest::newRow("picture inside the page")
            << false
            << QStringLiteral("<img src='data:image/png;base64,%2'>")
                   .replace(QStringLiteral("%2"), QString::fromLatin1(Picture(Blue).toBase64()))
            << QStringList();
    }
    void webReferencesAreFetched()
    {
        QFETCH(bool, secure);
        QFETCH(QString, html);
        QFETCH(QStringList, asked);
        TWebServer server(secure ? TWebServer::Https : TWebServer::Http);
        // Both resources are offered in every row; the server only hands out what a row's page
        // actually refers to.
        server.Set(QStringLiteral("/pics/blue.png"), {200, Picture(Blue)});
        server.Set(QStringLiteral("/pages/blue.css"), {200, StyleSheet("#0000ff")});
        TWebView view;
        ShowInPane(view, server,
                   html.replace(QStringLiteral("%1"), server.Address()) + QStringLiteral("<p>marker</p>"),
                   1 + asked.size());
        QCOMPARE(server.Requests.mid(1), asked);
        // Retried because painting can lag behind the last reply.
        QTRY_VERIFY_WITH_TIMEOUT(PixelsOf(view.WB, Blue) > 0, HangGuardMs);
    }

    // The page's base is the https server. The absolute http reference names the plain server,
    // while the root-relative one resolves to the https server.
    void httpsOnlyBrowserLeavesHttpAlone()
    {
        TWebServer secure;
        TWebServer plain(TWebServer::Http);
        for (TWebServer *server : {&secure, &plain})
            server->Set(QStringLiteral("/pics/blue.png"), {200, Picture(Blue)});
        QNetworkAccessManager network;
        TWebBrowser browser(&network);
        browser.SetHttpsOnly(true);
        browser.resize(400, 300);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser, HangGuardMs));
        browser.ShowPage(
            QUrl(secure.Address() + QStringLiteral("/page.html")),
            QStringLiteral("<img src='%1/pics/blue.png'> <img src='/pics/blue.png'>").arg(plain.Address()));
        // ShowPage supplies the HTML directly, so the secure server is asked only for the
        // root-relative picture.
        QTRY_COMPARE_WITH_TIMEOUT(secure.Requests, QStringList{"/pics/blue.png"}, HangGuardMs);
        QTRY_VERIFY_WITH_TIMEOUT(PixelsOf(&browser, Blue) > 0, HangGuardMs);
        // The plain server must not even have been connected to.
        QCOMPARE(plain.Connections, 0);
    }
};

QB_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
