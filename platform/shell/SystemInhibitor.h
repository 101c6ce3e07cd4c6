#pragma once

#include <QString>

// Blocks shutdown and sleep (and, for keep-awake, idle) through the login manager
// on the system bus. Each kind is held by one inhibitor file descriptor; releasing
// the descriptor lifts the block. Where no system bus or login manager runs, or the
// request is refused, the calls report false and nothing else happens.
class SystemInhibitor {
public:
    enum Kind { Shutdown = 1, KeepAwake = 2 };

    SystemInhibitor() = default;
    ~SystemInhibitor();
    SystemInhibitor(const SystemInhibitor&) = delete;
    SystemInhibitor& operator=(const SystemInhibitor&) = delete;

    // Whether a login manager answers on the system bus.
    static bool available();

    bool inhibit(Kind kind, const QString& why);
    bool release(Kind kind);
    bool isHeld(Kind kind) const;

private:
    int fdShutdown_ = -1;
    int fdAwake_ = -1;
};
