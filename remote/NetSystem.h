#pragma once

#include <QString>

#include <vector>

// What the address list asks of the operating system, behind an interface so
// tests can describe any set of adapters.

struct NetInterfaceAddress {
    QString interfaceName;
    int interfaceIndex = 0;
    QString ipv4; // dotted form
    bool loopback = false;
};

struct NetLinkInfo {
    QString operState;    // as the kernel names it: "up", "down", "unknown", "dormant", ...
    bool wireless = false;
    qint64 speedMbit = -1; // -1 when the link reports none
    int type = 0;          // ARPHRD_* of the link (1 Ethernet, 772 loopback)
    bool hasDevice = false; // backed by hardware (or a bus device), not purely virtual
    QString driver;        // kernel driver name, empty when unknown
};

class INetSystem {
public:
    virtual ~INetSystem() = default;
    // Every IPv4 address of every interface, in the kernel's order; false when the query failed.
    virtual bool ipv4Addresses(std::vector<NetInterfaceAddress>& out) = 0;
    virtual NetLinkInfo link(const QString& interfaceName) = 0;
};

// getifaddrs() for the addresses, /sys/class/net (or another root, for tests) for the links.
class LinuxNetSystem : public INetSystem {
public:
    explicit LinuxNetSystem(QString sysClassNet = QStringLiteral("/sys/class/net"));
    bool ipv4Addresses(std::vector<NetInterfaceAddress>& out) override;
    NetLinkInfo link(const QString& interfaceName) override;

private:
    QString root_;
};
