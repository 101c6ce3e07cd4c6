#pragma once

#include <QString>

// A small disk of its own for tests of a full disk: a tmpfs mounted over a folder in
// a mount namespace private to this test (the test's thread and the programs it
// starts see it; nothing outside does, and it goes away with the process). Needs
// root; where the machine cannot mount, mount() says why and the test skips.
class SmallDisk {
public:
    SmallDisk() = default;
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts a tmpfs of sizeBytes over folder (made when missing; what it held is
    // hidden until the disk goes). Empty on success, else why it could not.
    QString mount(const QString& folder, qint64 sizeBytes);
    QString folder() const { return folder_; }

    // Writes a filler file until the disk is full, or until no more than leaveBytes
    // stay free. False when the filler could not be written at all.
    bool fill(qint64 leaveBytes = 0);
    // Removes the filler again: the space is back.
    void release();
    qint64 freeBytes() const;

private:
    QString folder_;
    bool mounted_ = false;
};

// The text a test skips with when mount() failed.
inline QString SmallDiskSkip(const QString& why)
{
    return QStringLiteral("a small disk cannot be mounted here (needs root and mount namespaces): ") + why;
}
