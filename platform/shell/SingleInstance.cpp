/*
 * Decides between the first instance and a later one by a lock file, then uses a local socket
 * named beside it: the holder listens, and a later start connects and sends one line asking it to
 * raise. The constructor only fixes the paths; acquire does the deciding. The destructor closes
 * the server and releases the lock.
 */
#include "platform/shell/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray kRaise = "raise\n";

QString defaultFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent)
{
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    lockPath_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
    serverName_ = QDir(dir).filePath(name + QStringLiteral(".sock"));
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance()
{
    server_.close();
    if (lock_)
        lock_->unlock();
}

bool SingleInstance::acquire()
{
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0); // a lock of a dead process is taken over at once
    if (lock_->tryLock(100)) {
        // A socket left by a holder that died would make listen fail, so it is removed first;
        // holding the lock shows no live instance owns it.
        QLocalServer::removeServer(serverName_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(serverName_);
        primary_ = true;
        return true;
    }
    // Only the holder keeps lock_.
    lock_.reset();
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(1000)) {
        socket.write(kRaise);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
    primary_ = false;
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            // Any chunk that contains "raise" emits the signal.
            if (s->readAll().contains("raise"))
                emit raiseRequested();
        });
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
}
