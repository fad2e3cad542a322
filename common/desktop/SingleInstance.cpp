/*
 * Keeps one instance per executable path by means of a local socket. InstanceSocketPath derives a
 * per-user socket path from a hash of the normalized executable path. WakeRunningInstanceOrListen
 * first tries to connect and send a wake line; if that fails, it listens instead. While listening,
 * the server emits Woken whenever a connected peer sends data.
 */
#include "common/desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace desktop {
namespace {

constexpr int kConnectWaitMs = 500;
// The receiver reads and discards whatever arrives, so the content of this message does not
// matter.
constexpr char kWakeMessage[] = "wake\n";

}  // namespace

QString InstanceName(const QString& executablePath) {
    // For example, "C:\Bin\App" and "c:/bin/app" give the same name.
    QString name = executablePath.toLower();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QString InstanceSocketPath(const QString& executablePath) {
    // A path would be too long for a socket name; its hash keeps copies in other folders apart.
    const QByteArray hash =
        QCryptographicHash::hash(InstanceName(executablePath).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("furnace-%1.sock").arg(QString::fromLatin1(hash)));
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("furnace-%1-%2.sock")
                      .arg(static_cast<qulonglong>(getuid()))
                      .arg(QString::fromLatin1(hash)));
}

SingleInstance::SingleInstance(const QString& executablePath, QObject* parent)
    : QObject(parent), socketPath_(InstanceSocketPath(executablePath)) {
    // Only the same user may connect to the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        // The loop drains every pending connection for each signal.
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            // Each peer deletes itself once it disconnects.
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // The data is discarded; each readyRead produces one Woken, even when several
                // writes arrive together.
                peer->readAll();
                emit Woken();
            });
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
}

bool SingleInstance::WakeRunningInstanceOrListen() {
    if (WakeRunning()) return true;
    // Listening fails when the socket name is already taken.
    if (Listen()) return false;
    // Another start may have begun listening between the two steps; else the socket is stale.
    if (WakeRunning()) return true;
    // Nobody answered but the name was taken, so a leftover socket file is removed before
    // listening again.
    QLocalServer::removeServer(socketPath_);
    Listen();
    return false;
}

bool SingleInstance::WakeRunning() {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    // Waits up to 500 ms; with no server listening, the attempt counts as "none running".
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.write(kWakeMessage);
    // Waits so the line is sent before the connection closes.
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen() {
    return server_.listen(socketPath_);
}

}  // namespace desktop
