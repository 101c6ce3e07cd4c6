/*
 * Lists the machine's IPv4 addresses through an INetSystem, grouped by adapter. Only adapters
 * whose operational state is up, unknown or dormant are kept. SetNetInfo asks the system once for
 * all addresses, then once per adapter for its link data. OperStatus and Describe turn that link
 * data into a status code and a text.
 */
#include "remote/TIPHelper.h"

#include "remote/NetSystem.h"

#include "foundation/TextTable.h"

#include <cmath>

namespace {

constexpr int kArphrdEther = 1;

// The kind text comes from the text table. Loopback wins over wireless, and an Ethernet link is
// told apart by whether it has a device.
QString Describe(const NetInterfaceAddress& a, const NetLinkInfo& l)
{
    QString kind;
    if (a.loopback)
        kind = GetTextById(1413);
    else if (l.wireless)
        kind = GetTextById(1414);
    else if (l.type == kArphrdEther)
        kind = GetTextById(l.hasDevice ? 1415 : 1416);
    else
        kind = GetTextById(1417);
    if (!l.driver.isEmpty())
        kind += QStringLiteral(" (") + l.driver + QLatin1Char(')');
    return kind;
}

} // namespace

// Without a system, a LinuxNetSystem is made and owned. A given system stays the caller's and must
// outlive this helper.
TIPHelper::TIPHelper(INetSystem* system) : system_(system)
{
    if (!system_)
        system_ = owned_ = new LinuxNetSystem();
}

TIPHelper::~TIPHelper()
{
    delete owned_;
}

int TIPHelper::OperStatus(const QString& s)
{
    if (s == QLatin1String("up"))
        return 1;
    if (s == QLatin1String("down"))
        return 2;
    if (s == QLatin1String("testing"))
        return 3;
    if (s == QLatin1String("dormant"))
        return 5;
    if (s == QLatin1String("notpresent"))
        return 6;
    if (s == QLatin1String("lowerlayerdown"))
        return 7;
    return 4; // "unknown", and a link whose state cannot be read
}

bool TIPHelper::SetNetInfo(std::vector<TnetInfo>& list)
{
    list.clear();
    std::vector<NetInterfaceAddress> addresses;
    if (!system_->ipv4Addresses(addresses))
        return false;

    // Adapters in the order the kernel first names them, each with its addresses in order.
    std::vector<QString> order;
    for (const auto& a : addresses) {
        bool seen = false;
        for (const auto& n : order)
            seen = seen || n == a.interfaceName;
        if (!seen)
            order.push_back(a.interfaceName);
    }
    for (const auto& name : order) {
        const NetLinkInfo l = system_->link(name);
        const int status = OperStatus(l.operState);
        // Down, testing, not-present and lower-layer-down adapters are left out with all their
        // addresses.
        if (status != 1 && status != 4 && status != 5)
            continue;
        for (const auto& a : addresses) {
            if (a.interfaceName != name)
                continue;
            TnetInfo e;
            e.ipV4 = a.ipv4;
            e.info = name + QStringLiteral(": ") + Describe(a, l);
            e.isWifi = l.wireless;
            e.status = status;
            // A zero or negative speed is stored as 0.
            e.speedK = l.speedMbit > 0 ? static_cast<quint64>(l.speedMbit) : 0;
            e.interfaceName = name;
            e.interfaceIndex = a.interfaceIndex;
            e.loopback = a.loopback;
            list.push_back(e);
        }
    }
    return true;
}
