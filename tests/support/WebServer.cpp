/*
 * Gives local test clients fixed HTTP replies and records what they asked for. In HTTPS mode the
 * constructor loads the test certificate and key before listening. incomingConnection counts every
 * accepted socket and, for HTTPS, wraps it in a QSslSocket that starts the server handshake before
 * it is queued. The newConnection handler routes each socket's readyRead to Serve. Serve buffers
 * each socket's bytes until the request head is complete, records the target, writes the reply set
 * for its path and closes the socket.
 */
#include "WebServer.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

namespace {

// A missing or unreadable file ends the whole test run, so a test never goes on with an empty
// certificate or key.
QByteArray ReadTlsFile(const char *name)
{
    QFile file(QStringLiteral(QB_TEST_TLS_DIR "/%1").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

} // namespace

TWebServer::TWebServer(TScheme scheme)
    : m_scheme(scheme)
{
    if (scheme == Https) {
        QVERIFY(QSslSocket::supportsSsl());
        m_certificate = QSslCertificate(ReadTlsFile("server.pem"), QSsl::Pem);
        m_key = QSslKey(ReadTlsFile("server.key"), QSsl::Ec, QSsl::Pem);
        QVERIFY(!m_certificate.isNull() && !m_key.isNull());
    }
    // No port is given, so the system picks a free one; Address reads it back through
    // serverPort().
    QVERIFY(listen(QHostAddress::LocalHost));
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString TWebServer::Address() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_scheme == Https ? QLatin1String("https") : QLatin1String("http"))
        .arg(serverPort());
}

void TWebServer::incomingConnection(qintptr handle)
{
    // Counted before any TLS handshake, so a client that fails the handshake still counts.
    ++Connections;
    if (m_scheme == Http) {
        QTcpServer::incomingConnection(handle);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->startServerEncryption();
    addPendingConnection(socket);
}

void TWebServer::Serve(QTcpSocket *socket)
{
    // A request head may arrive over several readyRead calls, so bytes build up per socket until
    // the blank line ends the head; any body is never read.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString target = QString::fromLatin1(requestLine.value(1));
    Requests.append(target);
    // The query is dropped only for the lookup: "/a?x=1" finds the reply set for "/a", while
    // Requests keeps "/a?x=1".
    const auto found = m_replies.find(target.section(QLatin1Char('?'), 0, 0));
    const TReply reply = found != m_replies.end() ? found->second : TReply{404, "not found", true};
    // With SendLength false no Content-Length goes out, so the client must read the body until the
    // connection closes.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.Status) + " X\r\nConnection: close\r\n";
    if (reply.SendLength)
        head += "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\n";
    socket->write(head + "\r\n" + reply.Body);
    socket->disconnectFromHost();
    // The buffer goes with its request, since the socket is deleted once it disconnects.
    m_buffers.remove(socket);
}

void TrustTestAuthority()
{
    // Only sockets configured after this call pick up the changed default.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromData(ReadTlsFile("ca.pem"), QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(configuration);
}
