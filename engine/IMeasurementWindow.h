#pragma once

#include "foundation/DateTime.h"

#include <QByteArray>
#include <QString>

// What the measurement control needs of the main window. Each step of the start and
// the stop that belongs to another part of the program is one call here. The
// program's MeasurementWindow fills every one; the defaults serve the control's tests.
class IMeasurementWindow {
public:
    virtual ~IMeasurementWindow() = default;

    // Message form: returns 2 left, 4 right, 8 centre, 1 closed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;

    // ---- Input level ----
    virtual bool HasLevelMeter() const { return true; }
    // Slow RMS of the measurement input (full scale 1.0).
    virtual double MeasurementInputRms() const { return 0.0; }

    // ---- Start ----
    virtual void CheckPowerSupply() {}
    virtual void ResetInfoPanel() {}
    virtual void StartWebTimeSync() {}
    virtual void StopFindPeak() {}
    // The Leq bar starts anew; latches the input assignment and switches the input to
    // one microphone (command 8).
    virtual void SwitchToOneMicrophone() {}
    virtual void ApplySettings() {}
    // The protocol's event name in the 8-bit code page, for the recordings.
    virtual QByteArray EventName8Bit() const { return {}; }

    struct Limits {
        double realLeqLimit = 0, leqFullScale = 0;
        int leqRole = 0;
        double realLeqKLimit = 0, leqKFullScale = 0;
        int leqKRole = 0;
        double peakFullScale = 0;
    };
    virtual Limits StartLimits() const { return {}; }
    virtual QString LeqLabel() const { return {}; }
    virtual QString LeqKLabel() const { return {}; }

    virtual QString RegulationName() const { return {}; }
    // Why the engine cannot set up the current regulation (the start is refused
    // with it); empty when it can.
    virtual QString RegulationSetupProblem() const { return {}; }
    virtual void SetRegulationNameInData(const QString& name) { Q_UNUSED(name); }
    // Calibration volume, verification before and after, curves, roles, durations,
    // weightings, version and class into the default data.
    virtual void PrepareDataHeader() {}
    virtual int CorrectionKind() const { return 0; }
    virtual void RunKorrWizard() {}

    // Protocol file: 0 when the name is in the default data.
    virtual int AskSaveName() { return 1; }
    virtual QString SaveName() const { return {}; }
    virtual int CheckFileSpace(const QString& file, int megabytes)
    {
        Q_UNUSED(file);
        Q_UNUSED(megabytes);
        return 0;
    }
    // Pre-start confirmation: 0 or 2 go, 3 calibrate, 4 free settings, 5 header, other stop.
    virtual int ShowPreStartDialog(int space) { Q_UNUSED(space); return 1; }
    // Headroom of the peak against the input's full-scale level: 3 when the start
    // may go on (no warning, or "start anyway"), 1 cancel, 2 calibrate. The edited
    // justification goes back into the default data whatever the answer.
    virtual int RunHeadroomCheck(double peakFullScale)
    {
        Q_UNUSED(peakFullScale);
        return 3;
    }
    virtual void RunCalibration() {}
    virtual void ShowFreeMeasurementDialog() {}
    virtual void EnterProtocolData() {}

    virtual void PrepareStartUi() {} // tray icon, event lines, labels, protocol viewer
    virtual bool HasValueLayer() const { return true; }
    // Last backup time, measuring status, change counter, options to the registry.
    virtual void EnterMeasuringState() {}
    // Keep-awake and shutdown block; false when the system refused.
    virtual bool BeginMeasuringHold() { return true; }
    virtual void EndMeasuringHold() {}
    // Tells the operator, once in the running measurement's messages, that the system
    // refused the hold: the computer may sleep or shut down during the event.
    virtual void ShowMeasuringHoldRefused() = 0;
    virtual void PrepareDisplays() {} // caption, memo, Leq display values, menus
    virtual void SetLastProt(const QString& file) { Q_UNUSED(file); }
    // Full-scale levels from the calibration; restarts the engine's calculation.
    virtual void CheckCalData() {}
    // The Leq and short Leq get a value field when the regulation uses them; every
    // limit state counts as not yet reported.
    virtual void ResetStatusLatches() {}
    virtual TDateTime Now() const { return 0.0; }
    virtual void SetStartTime(TDateTime start) { Q_UNUSED(start); }
    virtual void PrepareMeasurementData(const QString& base) { Q_UNUSED(base); }
    virtual void ResetCalculation() {}
    // Memo, status line, display reference energy, clip latches.
    virtual void ShowMeasurementStarted(const QString& file, TDateTime start)
    {
        Q_UNUSED(file);
        Q_UNUSED(start);
    }
    // Crash markers: "Laeuft" and "Start" at the start, "Laeuft" false and "Messung" 2 at the stop.
    virtual void WriteRunningMarkers(TDateTime start) { Q_UNUSED(start); }
    // The free space of the protocol's and the backup folder is watched from now on;
    // protocolSpaceShown: the pre-start confirmation showed the protocol's low space.
    virtual void StartSpaceWatch(bool protocolSpaceShown) { Q_UNUSED(protocolSpaceShown); }
    virtual void WriteStoppedMarkers() {}
    virtual void RepaintStartPanels() {}

    // ---- Stop ----
    virtual void PrepareStop() {} // verification after := none, no bring-to-front
    virtual bool HasRunningData() const { return true; }
    virtual void AskEngineToStop() {}
    // Takes the last block and stored values into the running data and saves it;
    // engineAnswered: the engine closed its last block for this stop.
    virtual void TakeLastValues(bool engineAnswered) { Q_UNUSED(engineAnswered); }
    virtual void AddEndMemoLine() {}
    virtual void SaveRunningProtocol() {}
    virtual void SetIdleAfterStop() {} // measuring status 0, change counter
    struct EndRules {
        bool endDirect = false;
        bool offCheck = true;
        int pwLength = 0;
    };
    virtual EndRules EndOfMeasurementRules() const { return {}; }
    virtual void ShowEndOfMeasurement() {}
    virtual void FinishMeasurement(int mode) { Q_UNUSED(mode); }
    virtual void RepaintTopBar() {}
    virtual void ResetStatusMessung() {}
};
