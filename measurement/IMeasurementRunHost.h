#pragma once

#include "engine/RecordingControl.h"
#include "engine/StatusEvaluation.h"

#include <QString>

// What a measurement's run needs of the program besides the steps of its start and
// stop: the stored data and settings the readiness is evaluated from and where it is
// shown, the protocol a stopped measurement leaves to be finished, the measuring
// status the hub keeps and the recordings' settings. Main thread only.
class IMeasurementRunHost {
public:
    virtual ~IMeasurementRunHost() = default;

    // The status after a stop: the logo shown or idle, as the settings say.
    virtual void ResetStatusMessung() = 0;
    // The stored calibration and corrections, the protocol roles of the current
    // regulation and the calibration's input into the snapshot; false without the
    // default data or the regulation store.
    virtual bool AddStoredReadiness(StatusSnapshot& s) const = 0;
    // The readiness, shown on the window's actions and status line.
    virtual void ShowReadiness(const StatusResult& status) = 0;
    // The evaluation failed: the hub is told and keeps the stored data.
    virtual void ReadinessFailed() = 0;
    // The stopped measurement's protocol saved and closed with the password (mode 2:
    // forced, an emergency copy where it cannot be saved in its place); false when
    // the finished protocol is not the one on disk.
    virtual bool SaveFinishedProtocol(int mode, const QString& password) = 0;
    // The measurement is over: the idle menus, the protocol remembered and the crash
    // marker cleared (only when saved), the hold released, the input assignment back.
    virtual void MeasurementFinished(bool saved) = 0;
    // The recordings around limit violations as the settings are now.
    virtual RecordingOptions RecordingSettings() const = 0;
};
