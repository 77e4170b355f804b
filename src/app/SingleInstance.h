#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One running program per user. The first instance holds a lock file for its whole life and listens on
// a local socket; a later start finds the lock held, asks the first instance to come forward, and ends.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    // The name is made per user: two users of one computer each run their own program.
    explicit TSingleInstance(const QString &name, QObject *parent = nullptr);

    // True when another instance of this user runs already (it was asked to come forward when activate
    // is set). Throws std::runtime_error when the instance marker cannot be made.
    bool CheckAppAlreadyRunning(bool activate);

private:
    void Listen();
    void ReadRequest(QLocalSocket *socket);
    // Restores the program's window when it is minimised and brings its active dialog forward.
    static void BringForward();

    QString m_path;
    QLockFile m_lock;
    QLocalServer m_server;
};
