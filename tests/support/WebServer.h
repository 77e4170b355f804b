#pragma once

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <map>

class QTcpSocket;

// A small web server on 127.0.0.1 in the test process: one canned reply per path, every request kept.
// Over TLS it shows the certificate of the test authority, which clients trust once TrustTestAuthority
// has run.
class TWebServer : public QTcpServer
{
public:
    struct TReply
    {
        int Status = 200;
        QByteArray Body;
        bool SendLength = true;
    };
    enum TScheme { Https, Http };

    explicit TWebServer(TScheme scheme = Https);

    // "https://127.0.0.1:<port>" (or http)
    QString Address() const;
    void Set(const QString &path, const TReply &reply) { m_replies[path] = reply; }

    QStringList Requests; // path with query, in order
    int Connections = 0;  // also those that never got as far as a request

protected:
    void incomingConnection(qintptr handle) override;

private:
    void Serve(QTcpSocket *socket);

    TScheme m_scheme;
    QSslCertificate m_certificate;
    QSslKey m_key;
    std::map<QString, TReply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Adds the test authority to the certificates every TLS connection of the process trusts.
void TrustTestAuthority();
