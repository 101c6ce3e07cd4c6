#pragma once

#include <QString>
#include <QtGlobal>

// One local IPv4 address as the address list keeps it.
struct TnetInfo {
    QString ipV4;          // dotted form
    QString info;          // adapter name + ": " + its description
    bool selected = false; // the web server is to listen on this address
    bool isWifi = false;
    int port = 0;          // nothing sets it
    int status = 0;        // operational status when listed: 1 up, 4 unknown, 5 dormant
    quint64 speedK = 0;    // transmit link speed in Mbit/s
    // Kept beside the address so the Art-Net node can tell the interface a
    // datagram arrived on and skip loopback for its own binding.
    QString interfaceName;
    int interfaceIndex = 0;
    bool loopback = false;
};
