/*
 * Answers the address list's questions from the running Linux system. getifaddrs supplies each
 * IPv4 address with its interface name, index and loopback flag. The files under the configured
 * root describe each link's state, kind, speed, hardware backing and driver. readSysText reads
 * those small attribute files and reports read errors, which link uses only for the speed.
 */
#include "remote/NetSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

// ok turns false when the file cannot be opened or its read fails; the text is at most 256 bytes,
// trimmed of the trailing newline.
QString readSysText(const QString& path, bool* ok = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    // A link that is down answers EINVAL for some attributes (speed): treat as absent.
    const QByteArray data = f.read(256);
    if (ok)
        *ok = f.error() == QFileDevice::NoError;
    return QString::fromLatin1(data).trimmed();
}

} // namespace

LinuxNetSystem::LinuxNetSystem(QString sysClassNet) : root_(std::move(sysClassNet)) {}

bool LinuxNetSystem::ipv4Addresses(std::vector<NetInterfaceAddress>& out)
{
    out.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    // Entries without an address, of another family such as IPv6, or without a name are skipped,
    // so an interface may yield several entries or none.
    for (ifaddrs* p = list; p; p = p->ifa_next) {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || !p->ifa_name)
            continue;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text))
            continue;
        NetInterfaceAddress a;
        a.interfaceName = QString::fromLocal8Bit(p->ifa_name);
        // if_nametoindex answers 0 when the name is unknown.
        a.interfaceIndex = static_cast<int>(::if_nametoindex(p->ifa_name));
        a.ipv4 = QString::fromLatin1(text);
        a.loopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
        out.push_back(a);
    }
    ::freeifaddrs(list);
    return true;
}

NetLinkInfo LinuxNetSystem::link(const QString& interfaceName)
{
    NetLinkInfo l;
    // Interface names never hold '/', but a name from elsewhere must not walk out of the root.
    if (interfaceName.isEmpty() || interfaceName.contains(QLatin1Char('/')) || interfaceName.startsWith(QLatin1Char('.')))
        return l;
    const QDir dir(root_ + QLatin1Char('/') + interfaceName);
    l.operState = readSysText(dir.filePath(QStringLiteral("operstate")));
    l.wireless = QFileInfo::exists(dir.filePath(QStringLiteral("wireless")))
        || QFileInfo::exists(dir.filePath(QStringLiteral("phy80211")));
    bool ok = false;
    const QString speed = readSysText(dir.filePath(QStringLiteral("speed")), &ok);
    bool numOk = false;
    const qint64 s = speed.toLongLong(&numOk);
    // The speed is kept only when the read had no error and gave a positive number; a failed read
    // on a down link or a zero or negative value both give -1.
    l.speedMbit = (ok && numOk && s > 0) ? s : -1;
    // A missing or non-numeric type file gives 0.
    l.type = readSysText(dir.filePath(QStringLiteral("type"))).toInt();
    const QFileInfo device(dir.filePath(QStringLiteral("device")));
    l.hasDevice = device.exists();
    if (l.hasDevice) {
        const QFileInfo driver(dir.filePath(QStringLiteral("device/driver")));
        if (driver.isSymLink())
            l.driver = QFileInfo(driver.symLinkTarget()).fileName();
    }
    return l;
}
