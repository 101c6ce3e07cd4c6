#pragma once

#include <QtGlobal>

#include <optional>

// Watches the system clock while a measurement runs. The local wall time is held
// against the time since boot, which no setting of the clock moves: a step of the
// system clock or a change of the time zone shows as a jump between the two, and
// a jump of more than 10 whole seconds (smaller ones are the clock's own
// corrections) is told once with its size, in either direction. Jumps below that
// add up until their sum is told.
class ClockWatch {
public:
    struct Reading {
        qint64 localMs = 0; // the program's clock as local wall time, ms
        qint64 bootMs = 0;  // time since boot, suspended time included, ms
    };
    static Reading Read();

    // The reading the measurement starts from.
    void Start(const Reading& r) { base_ = r.localMs - r.bootMs; }
    // The jump in ms since the last one told (or the start), when it is a change of
    // the clock; then it is the new base.
    std::optional<qint64> Look(const Reading& r);

private:
    qint64 base_ = 0;
};
