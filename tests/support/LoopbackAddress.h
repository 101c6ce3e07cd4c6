#pragma once

#include "remote/TIpHandling.h"

#include <QString>

#include <optional>

// The bit of 127.0.0.1 in the program's address list ("UseIps"), as the program
// will list it; nullopt when the machine lists no loopback address.
inline std::optional<quint32> LoopbackBit()
{
    TIpHandling probe;
    probe.FillNetList();
    for (int i = 0; i < probe.GetNumIps() && i < 32; ++i)
        if (probe.GetIp(i) == QLatin1String("127.0.0.1"))
            return 1u << i;
    return std::nullopt;
}
