#pragma once

#include "remote/TnetInfo.h"

#include <QString>

#include <vector>

class INetSystem;

// The machine's local IPv4 addresses, listed once, each with a "selected" flag for
// the web server. The selection is stored as a 32-bit mask: entry i is selected
// exactly when bit (i mod 32) is set.
class TIpHandling {
public:
    // system: nullptr means this machine.
    explicit TIpHandling(INetSystem* system = nullptr);

    bool FillNetList();
    int GetNumIps() const;
    bool IsValidId(int id) const;
    QString GetIp(int id) const;
    QString GetInfo(int id) const;
    bool GetIpState(int id) const;
    bool SetIpState(int id, bool useIt);
    int GetNumActive() const;
    bool IsUseIp() const;
    quint32 GetUseState() const;
    bool SetUseState(quint32 mask);

    // The whole entry (nullptr for an invalid id), for the Art-Net node's binding.
    const TnetInfo* Entry(int id) const;

private:
    INetSystem* system_;
    std::vector<TnetInfo> netInfoList_;
};
