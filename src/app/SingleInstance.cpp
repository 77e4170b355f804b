/*
 * Keeps one running copy per user and name. The first copy takes a lock file and listens on a
 * local socket next to it. A later copy finds the lock held, sends one line over that socket
 * asking the first copy to come forward, and reports itself as a duplicate. Both files share the
 * path built in the constructor. Only a successful lock starts listening, so
 * CheckAppAlreadyRunning must run before any request can be served.
 */
#include "SingleInstance.h"

#include "services/CompanyDatabase.h"
#include "windows/CompanySwitch.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <stdexcept>

#include <unistd.h>

namespace {

// The reader matches whole lines, so the trailing newline is part of the request text.
const QByteArray ActivateRequest = "activate\n";
constexpr int ConnectTimeoutMs = 1000;

// The user's own runtime folder (not readable by others), else the temporary folder.
QString InstanceFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

// Prefers the main window when it is visible. Otherwise it takes the first visible plain window or
// dialog in topLevelWidgets order, and returns nullptr when there is none.
QWidget *ProgramWindow()
{
    if (QWidget *main = MainWindow(); main && main->isVisible())
        return main;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog))
            return widget;
    }
    return nullptr;
}

} // namespace

// The user id in the path keeps users who share the temporary folder from blocking each other.
TSingleInstance::TSingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_path(QDir(InstanceFolder()).filePath(QStringLiteral("%1-%2").arg(name).arg(::getuid())))
    , m_lock(m_path + QStringLiteral(".lock"))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may cover several connections, so all of them are taken; each socket deletes
        // itself on disconnect.
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        }
    });
}

bool TSingleInstance::CheckAppAlreadyRunning(bool activate)
{
    // A lock left by a killed instance is taken over: QLockFile checks that its process still runs.
    if (m_lock.tryLock(0)) {
        Listen();
        return false;
    }
    if (m_lock.error() != QLockFile::LockFailedError)
        throw std::runtime_error("CheckAppAlreadyRunning: can't create the lock file " +
                                 m_lock.fileName().toStdString());
    if (activate) {
        QLocalSocket socket;
        socket.connectToServer(m_path + QStringLiteral(".socket"));
        // If the first copy does not answer within a second, the request is dropped, but true is
        // still returned.
        if (socket.waitForConnected(ConnectTimeoutMs)) {
            socket.write(ActivateRequest);
            socket.waitForBytesWritten(ConnectTimeoutMs);
            socket.disconnectFromServer();
        }
    }
    return true;
}

void TSingleInstance::Listen()
{
    const QString name = m_path + QStringLiteral(".socket");
    QLocalServer::removeServer(name); // the socket file of a killed instance
    // UserAccessOption limits connections to this user.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name))
        throw std::runtime_error("CheckAppAlreadyRunning: can't listen on " + name.toStdString() + ": " +
                                 m_server.errorString().toStdString());
}

void TSingleInstance::ReadRequest(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine() == ActivateRequest)
            BringForward();
    }
}

void TSingleInstance::BringForward()
{
    QWidget *window = ProgramWindow();
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // A usable modal dialog is raised in place of the window, since the window it blocks cannot
    // take input.
    QWidget *front = QApplication::activeModalWidget();
    if (!front || !front->isVisible() || !front->isEnabled())
        front = window;
    front->raise();
    front->activateWindow();
}
