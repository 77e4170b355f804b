#include "TestSupport.h"
#include "base/Preference.h"
#include "services/Common.h"
#include "windows/DownloadUpdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTimer>

#include <map>

namespace {

const QString ProgramVersion = FileVersionText();

// A small HTTP server on 127.0.0.1 in the test process: one canned reply per path, every request kept.
class THttpServer : public QObject
{
public:
    struct TReply
    {
        int Status = 200;
        QByteArray Body;
        bool SendLength = true;
    };

    THttpServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void Set(const QString &path, const TReply &reply) { m_replies[path] = reply; }

    QStringList Requests; // path with query, in order

private:
    void Serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const QString target = QString::fromLatin1(requestLine.value(1));
        Requests.append(target);
        const auto found = m_replies.find(target.section(QLatin1Char('?'), 0, 0));
        const TReply reply = found != m_replies.end() ? found->second : TReply{404, "not found", true};
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.Status) + " X\r\nConnection: close\r\n";
        if (reply.SendLength)
            head += "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\n";
        socket->write(head + "\r\n" + reply.Body);
        socket->disconnectFromHost();
        m_buffers.remove(socket);
    }

    QTcpServer m_server;
    std::map<QString, TReply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

struct TInstallerCall
{
    QString File;
    QStringList Arguments;
    QByteArray Content;
};

void SetUpdateServer(const QString &address)
{
    TPreference(QLatin1String(UpdateKeyPath)).WriteString(QStringLiteral("Server"), address);
}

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
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// An installer body large enough to arrive in several pieces.
QByteArray InstallerBody()
{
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
        bool acted = false;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto *window = qobject_cast<TformDownloadUpdate *>(QApplication::activeModalWidget());
            if (!window || acted)
                return;
            acted = true;
            driver.stop();
            action(*window);
            if (window->isVisible())
                window->reject();
        });
        driver.start();
        const bool result = CheckForUpdate();
        return result && acted;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // Downloads go to the temporary folder: keep them inside the test's own.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        QCOMPARE(QDir::tempPath(), m_temp.path());
        SetInstallerRunner([this](const QString &file, const QStringList &arguments) {
            QFile f(file);
            const QByteArray content = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            m_installerCalls.append({file, arguments, content});
            return true;
        });
    }

    void init()
    {
        for (const QString &file : QDir(m_temp.path()).entryList(QDir::Files))
            QFile::remove(QDir(m_temp.path()).filePath(file));
        m_installerCalls.clear();
        SetUpdateServer(QString());
    }

    void updateQueryUrl_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        QTest::newRow("host and port")
            << "http://127.0.0.1:8080"
            << "http://127.0.0.1:8080/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0";
        QTest::newRow("https with a path")
            << "https://updates.example/base/"
            << "https://updates.example/base/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0";
        QTest::newRow("without scheme")
            << "127.0.0.1:9"
            << "http://127.0.0.1:9/update/autoupdate.asp?appid=Quillbrook&appver=4.0.9.0";
        QTest::newRow("empty") << ""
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
        QTest::newRow("names in any case, other lines ignored")
            << QByteArray("<html>\nVERSION=4.0.16.1\nUrl=http://h/a?x=1&y=2\nDescUrl=http://h/d\nnote=hi\n")
            << QStringList{"4.0.16.1", "http://h/a?x=1&y=2", "http://h/d", ""};
        QTest::newRow("the first line of a name counts")
            << QByteArray("version=1.0.0.0\nversion=2.0.0.0\n") << QStringList{"1.0.0.0", "", "", ""};
        QTest::newRow("empty reply") << QByteArray() << QStringList{"", "", "", ""};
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
        const QString u = QStringLiteral("http://h/s.run");
        const QString d = QStringLiteral("http://h/d.html");
        QTest::newRow("same version") << "4.0.17.148"
                                      << "4.0.17.148" << u << d << false;
        QTest::newRow("4.0.9.0 against 4.0.10.0") << "4.0.9.0"
                                                  << "4.0.10.0" << u << d << true;
        QTest::newRow("newer in the last part") << "4.0.14.135"
                                                << "4.0.14.136" << u << d << true;
        QTest::newRow("older offered") << "4.0.14.135"
                                       << "4.0.9.200" << u << d << false;
        QTest::newRow("no descurl") << "4.0.17.148"
                                    << "4.0.18.0" << u << "" << false;
        QTest::newRow("no url") << "4.0.17.148"
                                << "4.0.18.0"
                                << "" << d << false;
        QTest::newRow("no version") << "4.0.17.148"
                                    << "" << u << d << false;
        QTest::newRow("part not a number") << "4.0.17.148"
                                           << "4.0.x.0" << u << d << false;
        QTest::newRow("three parts, equal so far") << "4.0.17.148"
                                                   << "4.0.17" << u << d << false;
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
        THttpServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "4.0.10.0", "ff")});
        const TUpdateOffer offer = QueryUpdateServer(server.Address(), QStringLiteral("4.0.9.0"));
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
        THttpServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {status, OfferReply(server.Address(), "9.0.0.0", "ff"), true});
        const TUpdateOffer offer = QueryUpdateServer(server.Address(), ProgramVersion);
        QCOMPARE(server.Requests.size(), 1);
        QVERIFY(offer.Version.isEmpty() && offer.Url.isEmpty() && offer.DescUrl.isEmpty());
    }

    void unreachableServerGivesNothing()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const TUpdateOffer offer =
            QueryUpdateServer(QStringLiteral("http://127.0.0.1:%1").arg(port), ProgramVersion);
        QVERIFY(offer.Version.isEmpty());
        SetUpdateServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QVERIFY(!CheckForUpdate());
    }

    void noServerSettingAsksNobody()
    {
        THttpServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "9.0.0.0", "ff")});
        QVERIFY(!CheckForUpdate());
        QVERIFY(server.Requests.isEmpty());
    }

    void checkWithoutNewerVersionShowsNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("same version") << "version=" + ProgramFileVersion().toLatin1() +
                                             "\nurl=http://127.0.0.1:1/s\ndescurl=http://127.0.0.1:1/d\n";
        QTest::newRow("newer without descurl") << QByteArray("version=99.0.0.0\nurl=http://127.0.0.1:1/s\n");
    }
    void checkWithoutNewerVersionShowsNothing()
    {
        QFETCH(QByteArray, reply);
        THttpServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"), {200, reply});
        SetUpdateServer(server.Address());
        bool windowShown = false;
        QTimer watch;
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
        THttpServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "99.0.0.0", Sha256Hex(InstallerBody()))});
        server.Set(QStringLiteral("/update/whatsnew.html"),
                   {200, QStringLiteral("<html><body><h1>변경 내용</h1></body></html>").toUtf8()});
        SetUpdateServer(server.Address());
        TScriptedResponder responder;
        QString page;
        QVERIFY(CheckWithWindow([&page](TformDownloadUpdate &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("자동 업데이트"));
            QCOMPARE(window.Label1->text(),
                     QStringLiteral("[확인] 버튼을 누르면, 업데이트를 다운로드하여 설치합니다."));
            QVERIFY(!window.lbl1->isVisible());
            QTRY_VERIFY(!window.wb->toPlainText().isEmpty());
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
        THttpServer server;
        server.Set(QStringLiteral("/update/autoupdate.asp"),
                   {200, OfferReply(server.Address(), "99.0.0.0", sha)});
        server.Set(QStringLiteral("/files/setup.run"), {status, body, sendLength});
        SetUpdateServer(server.Address());
        TScriptedResponder responder;

        QList<int> progress;
        QString label;
        QVERIFY(CheckWithWindow([&](TformDownloadUpdate &window) {
            connect(window.ProgressBar1, &QProgressBar::valueChanged, this,
                    [&progress](int value) { progress.append(value); });
            window.btnUpdate->click();
            label = window.Label1->text();
            QVERIFY(!window.isVisible()); // closed in every case
        }));
        QVERIFY(server.Requests.contains(QStringLiteral("/files/setup.run")));

        QCOMPARE(m_installerCalls.size(), started ? 1 : 0);
        const QStringList kept = QDir(m_temp.path()).entryList(QDir::Files);
        if (started) {
            QVERIFY(responder.Asked.isEmpty());
            const TInstallerCall &call = m_installerCalls.first();
            QVERIFY(QDir::isAbsolutePath(call.File));
            QCOMPARE(QFileInfo(call.File).absolutePath(), m_temp.path());
            QCOMPARE(call.Arguments, QStringList{"/VERYSILENT"});
            QCOMPARE(call.Content, body);
        } else {
            QCOMPARE(responder.Asked.size(), 1);
            if (status == 200) {
                // Kept in the temporary folder, and the user told where.
                QCOMPARE(kept.size(), 1);
                QVERIFY(responder.Asked[0].text.contains(QDir(m_temp.path()).filePath(kept.first())));
            } else {
                QVERIFY(responder.Asked[0].text.startsWith(
                    QStringLiteral("업데이트 파일을 받는중 오류가 발생하였습니다.")));
            }
        }
        if (status == 200 && sendLength) {
            QVERIFY(!progress.isEmpty());
            QCOMPARE(progress.last(), 100);
            QCOMPARE(label, QStringLiteral("업데이트 설치 준비중..."));
        }
        if (!sendLength) {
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
        QTest::newRow("part of it") << qint64(1234) << qint64(4936) << 25 << "1,234 / 4,936" << true;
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
