#pragma once

#include "protocol/ProtocolFileKeeper.h"

#include <QString>

// The settings the protocol's files and regulation read.
struct ProtocolOptions {
    ProtocolFileSettings files;
    int lastPresetId = -2; // "LastPresetId": the regulation the definition editor's OK makes current
    QString lastProtocol;  // the protocol a click on the limits panel shows while measuring
};

// The checks of a measurement's start and end the definition editor sets: the
// calibration before the start ("CheckCal"), the headroom ("CheckMax") and the
// calibration after the stop ("CalStop").
struct MeasurementChecks {
    bool calibrationAtStart = true;
    bool maxHeadroom = true;
    bool calibrationAtEnd = true;
};

class IProtocolOptions {
public:
    virtual ~IProtocolOptions() = default;
    virtual ProtocolOptions protocolOptions() const = 0;
    // The settings take the checks (written with the other options by writeOptions).
    virtual void takeMeasurementChecks(const MeasurementChecks& checks) = 0;
    // The options written to the settings store.
    virtual void writeOptions() = 0;
};
