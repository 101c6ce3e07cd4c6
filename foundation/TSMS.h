#pragma once

#include "foundation/DateTime.h"

#include <QString>

// One time-stamped event message of a protocol.
struct TSMS {
    TDateTime zeitpunkt = 0.0; // when the message was added
    QString meldung;

    bool operator==(const TSMS&) const = default;
};
