#pragma once

#include "foundation/DateTime.h"
#include "foundation/TPresetMessung.h"

#include <QString>

#include <array>

// One measurement regulation, copied by value.
struct TOBPreset {
    // [0] the Leq, [1] the short-term Leq, [2] the peak or level.
    std::array<TPresetMessung, 3> messungen{};
    QString vor;   // name of the regulation
    QString InfoD; // German description
    QString InfoE; // English description
    QString fn;    // file it was read from; empty for built-in and registry copies
    bool offCheck = true; // calibration check after the measurement required
    bool kalAb = true;    // calibration before the start required
    int naKoS = 0;        // decimals of shown levels (0, 1 or 2)
    bool checkH = true;   // headroom must reach the peak limit before the start
    bool isUser = false;
    bool endDirect = false; // ends by itself when its duration is over; never with offCheck
    bool linkLeqK = true;   // short Leq follows the Leq in the editing dialog
    TDateTime lastModDate = 0.0;

    bool operator==(const TOBPreset&) const = default;
};
