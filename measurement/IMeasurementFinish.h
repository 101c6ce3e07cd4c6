#pragma once

#include <QString>

// What the measurement control's stop leaves to the measurement's owner: the
// stopped measurement's protocol waits for its finish, which comes exactly once,
// and the measuring status after the stop.
class IMeasurementFinish {
public:
    virtual ~IMeasurementFinish() = default;
    // The stop has saved the protocol: it waits for its finish.
    virtual void MeasurementStopped() = 0;
    // Completes the stopped measurement's protocol (mode 2: forced, emergency copy).
    virtual void FinishMeasurement(int mode, const QString& password) = 0;
    // The status after the stop: the logo shown or idle, as the settings say.
    virtual void ResetStatusMessung() = 0;
};
