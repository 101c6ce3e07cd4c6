/*
 * An in-memory INetSystem for tests. add() appends an address and, the first time an adapter
 * appears, a link entry with the given state. ipv4Addresses() returns the list, or an empty list
 * and failure when ok is false.
 */
#pragma once

#include "remote/NetSystem.h"

#include <map>

// Adapters described by the test.
class FakeNetSystem : public INetSystem {
public:
    bool ok = true;
    std::vector<NetInterfaceAddress> addresses;
    std::map<QString, NetLinkInfo> links;

    void add(const QString& ifName, int index, const QString& ip, const QString& state = QStringLiteral("up"),
        bool loopback = false)
    {
        addresses.push_back({ifName, index, ip, loopback});
        // Later addresses on a known adapter keep its first state, so tests change link facts
        // through links directly.
        if (!links.count(ifName)) {
            NetLinkInfo l;
            l.operState = state;
            // 772 and 1 are the Linux link types for loopback and Ethernet.
            l.type = loopback ? 772 : 1;
            links[ifName] = l;
        }
    }
    bool ipv4Addresses(std::vector<NetInterfaceAddress>& out) override
    {
        out = ok ? addresses : std::vector<NetInterfaceAddress>{};
        return ok;
    }
    NetLinkInfo link(const QString& name) override
    {
        auto it = links.find(name);
        return it == links.end() ? NetLinkInfo{} : it->second;
    }
};
