#pragma once

#include <QtGlobal>

// Which weightings a measurement definition uses, which of them a limit measure
// demands, and how the three correction measurements share their locations.
struct TFilterStatus {
    bool useA = false; // some measure uses A, C, flat weighting
    bool useC = false;
    bool useF = false;
    bool forceA = false; // a limit measure of the protocol uses that weighting
    bool forceC = false;
    bool forceF = false;
    bool af = false; // correction times of A and flat share the time of day
    bool ac = false; // A and C
    bool cf = false; // C and flat
    qint32 timeCount = 3; // distinct correction locations, 1..3
};
