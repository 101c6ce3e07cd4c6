#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One running instance per user. The first instance holds a lock file and listens
// on a local socket of the same name; a later start finds the lock taken, asks the
// running instance to raise its window and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the instance name ("OrbalenRun"); folder: where the lock and socket
    // live (the user's runtime folder by default).
    explicit SingleInstance(const QString& name, const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // true: this process is the one instance (keep the object alive while running).
    // false: another instance runs; it has been asked to raise its window.
    bool acquire();

    bool isPrimary() const { return primary_; }
    QString serverName() const { return serverName_; }

signals:
    // A later start asked this instance to come to the front.
    void raiseRequested();

private:
    void onNewConnection();

    QString lockPath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    bool primary_ = false;
};
