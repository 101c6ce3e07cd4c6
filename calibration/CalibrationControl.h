#pragma once

#include "calibration/ICalibrationHost.h"
#include "calibration/ICalibrationWizard.h"

#include <QString>

class CalibrationServices;
class EngineControl;
class EngineServices;
class ICalibrationDialogs;
class ICalibrationRunHost;
class ICalibrationWindows;
class ProtocolServices;

// The calibration procedure: a calibration (canEdit, not verify), a verification
// before (canEdit, verify) or after a measurement (not canEdit, verify). The wizard
// runs modally with the engine set up for it, and its results go into the default
// data, the calibration input's identity and the calibration log, whose remark
// editor may finish the run.
class CalibrationControl {
public:
    // services: the calibration's own log, corrections and checks.
    CalibrationControl(EngineServices& engine, ProtocolServices& protocol, CalibrationServices& services,
                       ICalibrationRunHost& run, ICalibrationHost& host);

    void RunCalibration(bool canEdit, bool verify);
    // The window's wizard maker; none without a window: nobody calibrates, and a run
    // counts as cancelled.
    void UseDialogs(ICalibrationDialogs* dialogs) { dialogs_ = dialogs; }
    // The window's calibration windows with the log's remark editor; none without a
    // window: nobody writes a remark, so no editor opens and none is freed.
    void UseWindows(ICalibrationWindows* windows) { windows_ = windows; }
    bool CalibrationWizardOpen() const { return calibrationOpen_; }
    // Code 265: 3 while the wizard is open for remote control, else 6.
    void SetCalibrationStatus(bool open);
    // The calibration state ends; with check, stored corrections may be reset.
    void EndCalibrationMode(bool check);
    // Stored corrections or locations: the operator chooses Reset (true) or Keep.
    bool AskResetCorrections();
    // Code 297: the remark editor was closed; the run goes on by its mode.
    void CalLogEditClosed(int mode);
    // The log's rule for a remark after this deviation ("clModePre"/"clModePost").
    bool NeedCalLogRemark(bool beforeMeasurement, double delta) const;
    // The remark a new log entry starts with ("clModePreset").
    QString GetCalLogPresetText() const;

private:
    bool TakeCalibrationResults(bool canEdit, bool verify, const CalibrationWizardOutcome& out);
    bool OpenCalLogEdit(bool beforeMeasurement, bool verification);
    // The input in use becomes the calibration's input; the sound card keeps its
    // capture volume for the next calibration.
    CalibrationInput RememberCalibrationInput();
    // The end-of-measurement dialog, stepped aside for the remark editor, comes back.
    void RestoreEndOfMeasurement();

    EngineServices& engineServices_;
    EngineControl& engine_;
    ProtocolServices& protocol_;
    CalibrationServices& services_;
    ICalibrationRunHost& run_;
    ICalibrationHost& host_;
    ICalibrationDialogs* dialogs_ = nullptr;
    ICalibrationWindows* windows_ = nullptr;
    bool calibrationOpen_ = false;
};
