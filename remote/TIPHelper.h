#pragma once

#include "remote/TnetInfo.h"

#include <vector>

class INetSystem;

// Reads the machine's IPv4 addresses, adapter by adapter.
class TIPHelper {
public:
    // system: the operating system behind the list; nullptr means this machine.
    explicit TIPHelper(INetSystem* system = nullptr);
    ~TIPHelper();

    // Empties the list and fills it with one entry per address of every adapter that
    // is up, unknown or dormant; true when the system query succeeded.
    bool SetNetInfo(std::vector<TnetInfo>& list);

    // The operational status codes: 1 up, 2 down, 3 testing, 4 unknown, 5 dormant,
    // 6 not present, 7 lower layer down.
    static int OperStatus(const QString& kernelState);

private:
    INetSystem* system_;
    INetSystem* owned_ = nullptr;
};
