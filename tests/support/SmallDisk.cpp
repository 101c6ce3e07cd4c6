#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr char kFiller[] = ".filler";

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Once per test thread: its own mount namespace, with nothing it mounts passed back
// to the machine's.
QString EnterPrivateMountNamespace()
{
    static thread_local QString result = [] {
        if (::geteuid() != 0)
            return QStringLiteral("not root");
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("unshare: ") + ErrnoText();
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("private mounts: ") + ErrnoText();
        return QString();
    }();
    return result;
}

} // namespace

SmallDisk::~SmallDisk()
{
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

QString SmallDisk::mount(const QString& folder, qint64 sizeBytes)
{
    const QString why = EnterPrivateMountNamespace();
    if (!why.isEmpty())
        return why;
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder cannot be made");
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return QStringLiteral("mount: ") + ErrnoText();
    folder_ = folder;
    mounted_ = true;
    return QString();
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

bool SmallDisk::fill(qint64 leaveBytes)
{
    QFile filler(QDir(folder_).filePath(QString::fromLatin1(kFiller)));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // Large blocks first, then pages to the last byte: a page at a time takes seconds
    // for a few hundred MB on a busy machine, and the program writes meanwhile.
    const QByteArray block(1024 * 1024, 'f');
    bool wrote = false;
    while (freeBytes() > leaveBytes) {
        const qint64 room = freeBytes() - leaveBytes;
        const qint64 n = filler.write(block.constData(), qMin<qint64>(room > block.size() ? block.size() : 4096, room));
        if (n <= 0)
            break;
        wrote = true;
    }
    return wrote || freeBytes() <= leaveBytes;
}

void SmallDisk::release()
{
    QFile::remove(QDir(folder_).filePath(QString::fromLatin1(kFiller)));
}
