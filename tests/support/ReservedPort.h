#pragma once

// A loopback port for a server in another process (the program, chronyd), which
// takes its port from its settings and cannot report one the kernel picked. The
// port lies outside the kernel's range of ephemeral ports, so no socket bound to
// port 0 and no outgoing connection is ever given it while the test runs; among
// test processes running side by side it is held for this object's life by an
// abstract unix socket named after it. It was free for TCP and UDP on every
// address when handed out. A server in the test's own process takes port 0 instead
// and reads back the port it got.
class ReservedPort {
public:
    ReservedPort();
    ~ReservedPort();
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // 0 when no port was free.
    int number() const { return port_; }

private:
    int port_ = 0;
    int hold_ = -1;
};
