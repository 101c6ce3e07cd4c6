#pragma once

#include "engine/RecordingControl.h"
#include "engine/StatusEvaluation.h"

#include <QString>

// The program's settings a measurement's run reads, as they are at the moment of the
// call: plain values, nothing that acts.
struct MeasurementSettings {
    // Which measures the protocol shows, and the precision of its values.
    bool showLeq = false;
    bool showLeqK = false;
    bool showPeak = false;
    int precision = 0;
    int pwLength = 0;         // length of the protocol password
    bool makeReadOnly = false; // a finished protocol is made read-only
    QString defaultDataFile;
    bool logoOnStop = false;  // after a stop the logo is shown instead of the idle status
    // The input the calibration was made with, which the readiness compares with the
    // input that runs.
    CalibrationInputSettings calibrationInput;
    // The recordings around limit violations.
    RecordingOptions recording;
};

// Where a measurement's run reads the program's settings.
class IMeasurementSettings {
public:
    virtual ~IMeasurementSettings() = default;
    virtual MeasurementSettings MeasurementValues() const = 0;
};
