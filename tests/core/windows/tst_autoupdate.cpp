/*
 * Tests the automatic update check: building the query address from the server setting, reading
 * the server's name=value reply, deciding whether an offer is newer and fully https, querying a
 * local test web server, and the update window's page, download, checksum check and installer
 * start. The temporary folder is pointed at m_temp so downloads land there, and the installer
 * runner is replaced so starting an installer only records its file, arguments and bytes in
 * m_installerCalls. init clears both, and the stored server setting, before every slot. Window
 * tests run the blocking check while a 10 ms timer finds the modal update window and drives it.
 */
#include "TestSupport.h"
#include "WebServer.h"
#include "base/Preference.h"
#include "services/Common.h"
#include "windows/DownloadUpdate.h"
#include "windows/WebView.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

namespace {

// Read once when the file's statics are set up; queries send it as appver.
const QString ProgramVersion = FileVersionText();

// What one call of the replaced installer runner saw; Content is read at call time because init
// deletes the downloaded files before the next slot.
struct TInstallerCall
{
    QString File;
    QStringList Arguments;
    QByteArray Content;
};

// Stores the server address in the update preferences; init stores an empty one, which
// noServerSettingAsksNobody expects to mean no server at all.
void SetUpdateServer(const QString &address)
{
    TPreference(QLatin1String(UpdateKeyPath)).WriteString(QStringLiteral("Server"), address);
}

// Builds a reply with CR LF line ends whose installer and page addresses sit on the same server,
// adding a sha256 line only when a checksum is given.
QByteArray OfferReply(const QString &server, const QString &version, const QByteArray &sha256 = {})
{
    QByteArray body = "version=" + version.toLatin1() + "\r\nurl=" + server.toLatin1() +
                      "/files/setup.run\r\ndescurl=" + server.toLatin1() + "/update/whatsnew.html\r\n";
    if (!sha256.isEmpty())
        body += "sha256=" + sha256 + "\r\n";
    return body;
}

QByteArray Sha256Hex(const QByteArray &data)
{
    // Lower-case hex digits; the download test derives its upper-case row from this.
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// An installer body large enough to arrive in several pieces.
QByteArray InstallerBody()
{
    // The numbers 0 to 39999, each followed by a space: 188,890 digits plus 40,000 spaces, 228,890
    // bytes.
    QByteArray body;
    for (int i = 0; i < 40000; ++i)
        body += QByteArray::number(i) + ' ';
    return body;
}

} // namespace

class TestAutoUpdate : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_temp;
    QList<TInstallerCall> m_installerCalls;

    // Runs the check with the update window answered by the action, once the window is up.
    bool CheckWithWindow(const std::function<void(TformDownloadUpdate &)> &action)
    {
        return RunWithWindow(CheckForUpdate, action);
    }
    // The timer's callbacks fire while run blocks, so run must keep events flowing; success needs
    // both run to return true and the action to have run once.
    bool RunWithWindow(const std::function<bool()> &run,
                       const std::function<void(TformDownloadUpdate &)> &action)
    {
        bool acted = false;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            // The window only exists inside run, so it is found by polling the active modal
            // widget; acted keeps a second window from being driven.
            auto *window = qobject_cast<TformDownloadUpdate *>(QApplication::activeModalWidget());
            if (!window || acted)
                return;
            acted = true;
            driver.stop();
            action(*window);
            // If the action left the window open, rejecting it lets run go on.
            if (window->isVisible())
                window->reject();
        });
        driver.start();
        const bool result = run();
        return result && acted;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // Downloads go to the temporary folder: keep them inside the test's own.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        // QDir::tempPath reads TMPDIR, so this proves downloads will land in m_temp.
        QCOMPARE(QDir::tempPath(), m_temp.path());
        TrustTestAuthority();
        // Reads the file while it still exists and reports success, so tests see the installer as
        // started without running anything.
        SetInstallerRunner([this](const QString &file, const QStringList &arguments) {
            QFile f(file);
            const QByteArray content = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            m_installerCalls.append({file, arguments, content});
            return true;
        });
    }

    void init()
    {
        // Files left by an earlier slot would spoil the kept-file count in download.
        for (const QString &file : QDir(m_temp.path()).entryList(QDir::Files))
            QFile::remove(QDir(m_temp.path()).filePath(file));
        m_installerCalls.clear();
        SetUpdateServer(QString());
    }

    void updateQueryUrl_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        // The query path with appid and appver is appended to whatever base the setting gives.
        QTest::newRow("host and port")
            << "https://127.0.0.1:8080"
            << "https://127.0.0.1:8080/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0";
        // A trailing slash on the base path does not produce a double slash.
        QTest::newRow("https with a path")
            << "https://updates.example/base/"
            << "https://updates.example/base/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0";
        // A setting without a scheme is taken as https.
        QTest::newRow("without scheme, taken as https")
            << "127.0.0.1:9"
            << "https://127.0.0.1:9/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0";
        QTest::newRow("host name without scheme")
            << "updates.example"
            << "https://updates.example/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0";
        // Rows expecting an empty result get an invalid URL, which the slot maps to an empty
        // string: only https with a host passes.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("http is refused") << "http://updates.example"
                                         << "";
        QTest::newRow("http in capitals is refused") << "HTTP://updates.example:8080/base"
                                                     << "";
        QTest::newRow("https without host") << "https:///update"
                                            << "";
        QTest::newRow("ftp is refused") << "ftp://updates.example"
                                        << "";
        QTest::newRow("file is refused") << "file:///etc"
                                         << "";
    }
    void updateQueryUrl()
    {
        QFETCH(QString, server);
        QFETCH(QString, url);
        const QUrl made = UpdateQueryUrl(server, QStringLiteral("4.0.9.0"));
        QCOMPARE(made.isValid() ? made.toString() : QString(), url);
    }

    void parseUpdateReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("offer"); // version, url, descurl, sha256
        QTest::newRow("all lines, CR LF")
            << QByteArray(
                   "version=4.0.15.0\r\nurl=http://h/s.run\r\ndescurl=http://h/d.html\r\nsha256=ab12\r\n")
            << QStringList{"4.0.15.0", "http://h/s.run", "http://h/d.html", "ab12"};
        // Names match in any case and a value is everything after the first '=', so the '=' and
        // '&' of a query string survive.
        QTest::newRow("names in any case, other lines ignored")
            << QByteArray("<html>\nVERSION=4.0.16.1\nUrl=http://h/a?x=1&y=2\nDescUrl=http://h/d\nnote=hi\n")
            << QStringList{"4.0.16.1", "http://h/a?x=1&y=2", "http://h/d", ""};
        // Only the first line of a repeated name counts.
        QTest::newRow("the first line of a name counts")
            << QByteArray("version=1.0.0.0\nversion=2.0.0.0\n") << QStringList{"1.0.0.0", "", "", ""};
        QTest::newRow("empty reply") << QByteArray() << QStringList{"", "", "", ""};
        // A line with an empty name is ignored.
        QTest::newRow("no name") << QByteArray("=4.0.0.0\n") << QStringList{"", "", "", ""};
    }
    void parseUpdateReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, offer);
        const TUpdateOffer parsed = ParseUpdateReply(body);
        QCOMPARE((QStringList{parsed.Version, parsed.Url, parsed.DescUrl, parsed.Sha256}), offer);
    }

    void offersNewerVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("descurl");
        QTest::addColumn<bool>("offers");
        const QString u = QStringLiteral("https://h/s.run");
        const QString d = QStringLiteral("https://h/d.html");
        QTest::newRow("same version") << "4.0.17.148"
                                      << "4.0.17.148" << u << d << false;
        QTest::newRow("4.0.9.0 against 4.0.10.0") << "4.0.9.0"
                                                  << "4.0.10.0" << u << d << true;
        QTest::newRow("newer in the last part") << "4.0.14.135"
                                                << "4.0.14.136" << u << d << true;
        QTest::newRow("older offered") << "4.0.14.135"
                                       << "4.0.9.200" << u << d << false;
        // An offer without a page address or installer address is refused even when the version is
        // newer.
        QTest::newRow("no descurl") << "4.0.17.148"
                                    << "4.0.18.0" << u << "" << false;
        QTest::newRow("no url") << "4.0.17.148"
                                << "4.0.18.0"
                                << "" << d << false;
        QTest::newRow("no version") << "4.0.17.148"
                                    << "" << u << d << false;
        QTest::newRow("part not a number") << "4.0.17.148"
                                           << "4.0.x.0" << u << d << false;
        // A three-part offer equal to the program's first three parts does not count as newer.
        QTest::newRow("three parts, equal so far") << "4.0.17.148"
                                                   << "4.0.17" << u << d << false;
        // Either address over http, or an installer address with no scheme, refuses an otherwise
        // newer offer.
        QTest::newRow("installer over http") << "4.0.17.148"
                                             << "4.0.18.0"
                                             << "http://h/s.run" << d << false;
        QTest::newRow("page over http") << "4.0.17.148"
                                        << "4.0.18.0" << u << "http://h/d.html" << false;
        QTest::newRow("installer without scheme") << "4.0.17.148"
                                                  << "4.0.18.0"
                                                  << "h/s.run" << d << false;
    }
    void offersNewerVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, offered);
        QFETCH(QString, url);
        QFETCH(QString, descurl);
        QFETCH(bool, offers);
        QCOMPARE(OffersNewerVersion({offered, url, descurl, QString()}, program), offers);
    }

    void queryAsksTheServer()
    {
        TWebServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "4.0.10.0", "ff")});
        const TUpdateOffer offer = QueryUpdateServer(server.Address(), QStringLiteral("4.0.9.0"));
        // Exactly one request is made, with the program version as appver.
        QCOMPARE(server.Requests, QStringList{"/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0"});
        QCOMPARE(offer.Version, QStringLiteral("4.0.10.0"));
        QCOMPARE(offer.Url, server.Address() + QStringLiteral("/files/setup.run"));
        QCOMPARE(offer.DescUrl, server.Address() + QStringLiteral("/update/whatsnew.html"));
        QCOMPARE(offer.Sha256, QStringLiteral("ff"));
        QVERIFY(OffersNewerVersion(offer, QStringLiteral("4.0.9.0")));
    }

    void queryFailureGivesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << 404;
        QTest::newRow("server error") << 500;
    }
    void queryFailureGivesNothing()
    {
        QFETCH(int, status);
        TWebServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {status, OfferReply(server.Address(), "9.0.0.0", "ff"), true});
        const TUpdateOffer offer = QueryUpdateServer(server.Address(), ProgramVersion);
        QCOMPARE(server.Requests.size(), 1);
        QVERIFY(offer.Version.isEmpty() && offer.Url.isEmpty() && offer.DescUrl.isEmpty());
    }

    void unreachableServerGivesNothing()
    {
        QTcpServer closed;
        // Listening and closing at once leaves a port on which nothing answers.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const TUpdateOffer offer =
            QueryUpdateServer(QStringLiteral("https://127.0.0.1:%1").arg(port), ProgramVersion);
        QVERIFY(offer.Version.isEmpty());
        SetUpdateServer(QStringLiteral("https://127.0.0.1:%1").arg(port));
        // The full check also returns false when the server can't be reached.
        QVERIFY(!CheckForUpdate());
    }

    void untrustedServerGivesNothing()
    {
        const QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        // Restores the default so later slots trust the test authority again.
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(trusting); });
        QSslConfiguration untrusting = trusting;
        // Only the system authorities remain, so the test server's certificate is refused.
        untrusting.setCaCertificates(QSslConfiguration::systemCaCertificates());
        QSslConfiguration::setDefaultConfiguration(untrusting);
        TWebServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "99.0.0.0", "ff")});
        const TUpdateOffer offer = QueryUpdateServer(server.Address(), ProgramVersion);
        // The connection is made but no request gets through it.
        QCOMPARE(server.Connections, 1);
        QVERIFY(server.Requests.isEmpty());
        QVERIFY(offer.Version.isEmpty());
    }

    void plainServerSettingAsksNobody_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("http") << "http";
        QTest::newRow("http in capitals") << "HTTP";
    }
    void plainServerSettingAsksNobody()
    {
        QFETCH(QString, scheme);
        TWebServer server(TWebServer::Http);
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "99.0.0.0", Sha256Hex(InstallerBody()))});
        server.Set(QStringLiteral("/files/setup.run"), {200, InstallerBody()});
        // The setting keeps the row's scheme, in either case, on the plain server's port.
        const QString setting = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(server.serverPort());
        QVERIFY(QueryUpdateServer(setting, ProgramVersion).Version.isEmpty());
        SetUpdateServer(setting);
        TScriptedResponder responder;
        QVERIFY(!CheckWithWindow([](TformDownloadUpdate &window) { window.btnUpdate->click(); }));
        // No connection at all shows the http setting is refused before contacting anyone, by the
        // query and by the full check alike.
        QCOMPARE(server.Connections, 0);
        QVERIFY(m_installerCalls.isEmpty());
    }

    void offerOfPlainAddressesIsRefused_data()
    {
        QTest::addColumn<bool>("plainInstaller");
        QTest::addColumn<bool>("plainPage");
        QTest::newRow("installer over http") << true << false;
        QTest::newRow("page over http") << false << true;
    }
    void offerOfPlainAddressesIsRefused()
    {
        QFETCH(bool, plainInstaller);
        QFETCH(bool, plainPage);
        TWebServer server;
        TWebServer plain(TWebServer::Http);
        const QByteArray body = InstallerBody();
        const QByteArray page = "<html><body>plain page</body></html>";
        // Both servers hold the same installer and page, so only the scheme of each address
        // differs.
        for (TWebServer *each : {&server, &plain}) {
            each->Set(QStringLiteral("/files/setup.run"), {200, body});
            each->Set(QStringLiteral("/update/whatsnew.html"), {200, page});
        }
        const TUpdateOffer offer{
            QStringLiteral("99.0.0.0"),
            (plainInstaller ? plain : server).Address() + QStringLiteral("/files/setup.run"),
            (plainPage ? plain : server).Address() + QStringLiteral("/update/whatsnew.html"),
            QString::fromLatin1(Sha256Hex(body))};
        // This reply uses bare LF line ends.
        const QByteArray reply = "version=" + offer.Version.toLatin1() + "\nurl=" + offer.Url.toLatin1() +
                                 "\ndescurl=" + offer.DescUrl.toLatin1() +
                                 "\nsha256=" + offer.Sha256.toLatin1();
        server.Set(QStringLiteral("/update/autoupdate.asp"), {200, reply});
        SetUpdateServer(server.Address());
        TScriptedResponder responder;

        // At start the offer is no offer at all: the program goes on.
        QVERIFY(!CheckWithWindow([](TformDownloadUpdate &window) { window.btnUpdate->click(); }));
        QCOMPARE(server.Requests,
                 QStringList{"/update/autoupdate.asp?appid=Quillbrook&appver=" + ProgramVersion});

        // Given to the window anyway, the window neither shows nor downloads over http.
        QString shown;
        // ShowUpdateWindow is called directly so the window gets the offer the check refused.
        QVERIFY(RunWithWindow(
            [&offer] {
                ShowUpdateWindow(offer);
                return true;
            },
            [&](TformDownloadUpdate &window) {
                // An https page loads asynchronously and is waited for; an http page is never
                // loaded, so there is nothing to wait for.
                if (!plainPage)
                    QTRY_VERIFY_WITH_TIMEOUT(!window.wb->toPlainText().isEmpty(), HangGuardMs);
                shown = window.wb->toPlainText();
                window.btnUpdate->click();
            }));
        // The plain server sees no connection in either row.
        QCOMPARE(plain.Connections, 0);
        QCOMPARE(shown.isEmpty(), plainPage);
        QCOMPARE(m_installerCalls.size(), plainInstaller ? 0 : 1);
        // An http installer gets one message and no run; an https installer runs without a
        // message.
        QCOMPARE(responder.Asked.size(), plainInstaller ? 1 : 0);
    }

    void noServerSettingAsksNobody()
    {
        TWebServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "9.0.0.0", "ff")});
        // init left the setting empty, so the check returns false without any request.
        QVERIFY(!CheckForUpdate());
        QVERIFY(server.Requests.isEmpty());
    }

    void checkWithoutNewerVersionShowsNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // The program's own version, or a newer version without a page address, must not open the
        // window.
        QTest::newRow("same version") << "version=" + ProgramFileVersion().toLatin1() +
                                             "\nurl=https://127.0.0.1:1/s\ndescurl=https://127.0.0.1:1/d\n";
        QTest::newRow("newer without descurl") << QByteArray("version=99.0.0.0\nurl=https://127.0.0.1:1/s\n");
    }
    void checkWithoutNewerVersionShowsNothing()
    {
        QFETCH(QByteArray, reply);
        TWebServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"), {200, reply});
        SetUpdateServer(server.Address());
        bool windowShown = false;
        QTimer watch;
        // Any modal widget that appears is recorded and closed, so the check can't hang on it.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (auto *w = QApplication::activeModalWidget()) {
                windowShown = true;
                w->close();
            }
        });
        watch.start(10);
        QVERIFY(!CheckForUpdate());
        QCOMPARE(server.Requests.size(), 1);
        QVERIFY(!windowShown);
    }

    void offeredUpdateShowsItsPageAndEndsWithoutDownload()
    {
        TWebServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "99.0.0.0", Sha256Hex(InstallerBody()))});
        server.Set(QStringLiteral("/update/whatsnew.html"),
                   {200, QStringLiteral("<html><body><h1>변경 내용</h1></body></html>").toUtf8()});
        SetUpdateServer(server.Address());
        TScriptedResponder responder;
        QString page;
        // The action only reads the window, so RunWithWindow rejects it afterwards, ending the
        // update without a download.
        QVERIFY(CheckWithWindow([&page](TformDownloadUpdate &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("자동 업데이트"));
            QCOMPARE(window.Label1->text(),
                     QStringLiteral("[확인] 버튼을 누르면, 업데이트를 다운로드하여 설치합니다."));
            // lbl1 holds the byte counts and is hidden before any download starts.
            QVERIFY(!window.lbl1->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!window.wb->toPlainText().isEmpty(), HangGuardMs);
            page = window.wb->toPlainText();
        }));
        QVERIFY(page.contains(QStringLiteral("변경 내용")));
        QVERIFY(m_installerCalls.isEmpty());
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(!server.Requests.contains(QStringLiteral("/files/setup.run")));
    }

    void download_data()
    {
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("checksum"); // "right", "wrong" or "none"
        QTest::addColumn<bool>("started");
        // The checksum comparison ignores case, a mismatch or missing sha256 line stops the
        // installer, and a download without a length is still verified and started.
        QTest::newRow("whole, checksum matches") << true << 200 << "right" << true;
        QTest::newRow("no content length, checksum matches") << false << 200 << "right" << true;
        QTest::newRow("checksum mismatch") << true << 200 << "wrong" << false;
        QTest::newRow("checksum in capitals") << true << 200 << "upper" << true;
        QTest::newRow("no checksum line") << true << 200 << "none" << false;
        QTest::newRow("installer not found") << true << 404 << "right" << false;
    }
    void download()
    {
        QFETCH(bool, sendLength);
        QFETCH(int, status);
        QFETCH(QString, checksum);
        QFETCH(bool, started);
        const QByteArray body = InstallerBody();
        QByteArray sha;
        if (checksum == QLatin1String("right"))
            sha = Sha256Hex(body);
        else if (checksum == QLatin1String("upper"))
            sha = Sha256Hex(body).toUpper();
        else if (checksum == QLatin1String("wrong"))
            sha = Sha256Hex(body + "x");
        TWebServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "99.0.0.0", sha)});
        server.Set(QStringLiteral("/files/setup.run"), {status, body, sendLength});
        SetUpdateServer(server.Address());
        TScriptedResponder responder;

        QList<int> progress;
        QString label;
        QVERIFY(CheckWithWindow([&](TformDownloadUpdate &window) {
            // Connected before the click, since the download and the window's closing both happen
            // before click returns.
            connect(window.ProgressBar1, &QProgressBar::valueChanged, this,
                    [&progress](int value) { progress.append(value); });
            window.btnUpdate->click();
            label = window.Label1->text();
            QVERIFY(!window.isVisible()); // closed in every case
        }));
        // The installer is requested in every row, even the failing ones.
        QVERIFY(server.Requests.contains(QStringLiteral("/files/setup.run")));

        QCOMPARE(m_installerCalls.size(), started ? 1 : 0);
        const QStringList kept = QDir(m_temp.path()).entryList(QDir::Files);
        if (started) {
            QVERIFY(responder.Asked.isEmpty());
            const TInstallerCall &call = m_installerCalls.first();
            QVERIFY(QDir::isAbsolutePath(call.File));
            // The installer file is an absolute path inside m_temp, the folder set as TMPDIR in
            // initTestCase.
            QCOMPARE(QFileInfo(call.File).absolutePath(), m_temp.path());
            QCOMPARE(call.Arguments, QStringList{"/VERYSILENT"});
            QCOMPARE(call.Content, body);
        } else {
            QCOMPARE(responder.Asked.size(), 1);
            if (status == 200) {
                // Kept in the temporary folder, and the user told where.
                QCOMPARE(kept.size(), 1);
                // A downloaded file that was not started stays in m_temp, and the message gives
                // its full path.
                QVERIFY(responder.Asked[0].text.contains(QDir(m_temp.path()).filePath(kept.first())));
            } else {
                QVERIFY(responder.Asked[0].text.startsWith(
                    QStringLiteral("업데이트 파일을 받는중 오류가 발생하였습니다.")));
            }
        }
        if (status == 200 && sendLength) {
            QVERIFY(!progress.isEmpty());
            // Once a known length is fully received, the bar ends at 100 and the label switches to
            // the preparing text.
            QCOMPARE(progress.last(), 100);
            QCOMPARE(label, QStringLiteral("업데이트 설치 준비중..."));
        }
        if (!sendLength) {
            // Without a length the label keeps its first text as well.
            QVERIFY(progress.isEmpty()); // stays at 0 without a length to measure against
            QCOMPARE(label, QStringLiteral("[확인] 버튼을 누르면, 업데이트를 다운로드하여 설치합니다."));
        }
    }

    void showProgress_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<bool>("countsVisible");
        // Position is received * 100 / total: 1234 * 100 / 4936 = 25, with the counts grouped by
        // thousands.
        QTest::newRow("part of it") << qint64(1234) << qint64(4936) << 25 << "1,234 / 4,936" << true;
        // At 100 the counts are hidden, and a total of 0 or -1 leaves the bar at 0 with no counts.
        QTest::newRow("all of it") << qint64(2048000) << qint64(2048000) << 100 << "2,048,000 / 2,048,000"
                                   << false;
        QTest::newRow("no total") << qint64(1000) << qint64(0) << 0 << "" << false;
        QTest::newRow("unknown total") << qint64(1000) << qint64(-1) << 0 << "" << false;
    }
    void showProgress()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, position);
        QFETCH(QString, counts);
        QFETCH(bool, countsVisible);
        // An empty offer is enough because only the progress display is checked.
        TformDownloadUpdate window(TUpdateOffer{});
        window.show();
        window.ShowProgress(received, total);
        QCOMPARE(window.ProgressBar1->value(), position);
        QCOMPARE(window.lbl1->text(), counts);
        QCOMPARE(window.lbl1->isVisible(), countsVisible);
    }
};

QB_TEST_MAIN(TestAutoUpdate)
#include "tst_autoupdate.moc"
