#pragma once

#include "engine/IMeasurementDialogs.h"
#include "engine/IMeasurementProgram.h"
#include "engine/IMeasurementRun.h"
#include "engine/StatusEvaluation.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"

#include <memory>

class AppServices;
class HubTap;
class MeasurementController;
struct MainState;

// A measurement as the hub and the window run it: start, stop and finish, the
// readiness evaluation, the limit states and recordings, and the loudest-spot search;
// the program's side of the measurement control's start and stop, and its dialogs.
class AppMeasurementRun : public IMeasurementRun, public IMeasurementProgram, public IMeasurementDialogs {
public:
    // tap: null, or what stands between the measurement control and the program.
    AppMeasurementRun(AppServices& services, HubTap* tap);
    ~AppMeasurementRun() override;

    // The measurement control, made when it is first needed.
    MeasurementController& measurement();
    // The measurement control goes (it refers to the recording control, which goes
    // after it).
    void FreeMeasurement();

    // The input carries a signal, or the operator starts anyway.
    bool IsLevelHighEnough();
    // The start button and menu entry: the built-in regulation made current, then a start.
    bool StartDinMessung();
    void MessungStarten(bool autoStart) override;
    void StopMessung(int mode) override;
    void FinishMeasurement(int mode, const QString& password) override;
    // The stop has saved the protocol: it waits for its finish.
    void MeasurementStopped();
    void ResetStatusMessung() override;
    // The loudest-spot search: entered and left through the engine control.
    void BeginFindPeakMode();
    void EndFindPeakMode();
    // Status slot 2: the running measurement's file, or the placeholder without one.
    void ShowRunningFileName();
    void ClearLevelStatus() override;
    void SetStatusPeak(int s) override;
    void SetStatusLeqK(int s) override;
    void SetStatusLeq(int s) override;
    void SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle) override;
    void RecordingEnded(int track) override;
    void EvaluateStatus() override;
    void ReevaluateStatus() override { EvaluateStatus(); }
    // The light output (Art-Net).
    int LevelState(int measure) const override;
    void RecordOnLimit();
    void RecordingFellBack();
    void PeakLimitEvent(bool exceeded, const QString& peakLabel);
    // The readiness of the last evaluation; the window shows it on its actions.
    const StatusResult& status() const;
    bool CanStartMessung() const;
    // The readiness the audio device decided, shown at once.
    void SetStatusId(int status);
    // The loudest-spot search with the measurement (false) or the reference microphone.
    void FindPeakClick(bool reference);
    // Clears the highest levels the loudest-spot search holds.
    void ResetFindPeakHold() override;

    // The window's pre-start and headroom dialogs; without them a start that would
    // ask is cancelled (an automatic start asks nothing).
    void SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom);

    // IMeasurementProgram (ResetStatusMessung above)
    MeasurementOptions Options() const override;
    void CheckPowerSupply() override;
    void ResetInfoPanel() override;
    void StartWebTimeSync() override;
    void SwitchToOneMicrophone() override;
    void ApplySettings() override;
    int CheckFileSpace(const QString& file, int megabytes) override;
    void PrepareStartUi() override;
    void EnterMeasuringState() override;
    bool BeginMeasuringHold() override;
    void PrepareDisplays() override;
    void SetLastProt(const QString& file) override;
    void CheckCalData() override;
    void ShowLeqFields() override;
    void ResetCalculation() override;
    void WriteRunningMarkers(TDateTime start) override;
    void StartSpaceWatch(bool protocolSpaceShown) override;
    void RepaintStartPanels() override;
    void PrepareStop() override;
    void WriteStoppedMarkers() override;
    void SaveRunningProtocol() override;
    void SetIdleAfterStop() override;
    void FinishMeasurement(int mode) override;
    void RepaintTopBar() override;
    void EndMeasuringHold() override;

    // IMeasurementDialogs
    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void RunKorrWizard() override;
    int AskSaveName() override;
    int ShowPreStartDialog(int space) override;
    int RunHeadroomCheck(double peakFullScale) override;
    void RunCalibration() override;
    void ShowFreeMeasurementDialog() override;
    void EnterProtocolData() override;
    void ShowEndOfMeasurement() override;

private:
    // The hub's state; without a hub one that nobody else reads.
    MainState& state();

    AppServices& s_;
    HubTap* tap_;
    // The readiness of the last evaluation.
    StatusResult status_;
    std::unique_ptr<IPreStartDialog> preStart_ = std::make_unique<CancelPreStartDialog>();
    std::unique_ptr<IHeadroomDialog> headroom_ = std::make_unique<CancelHeadroomDialog>();
    std::unique_ptr<MeasurementController> measurement_;
    // A stopped measurement whose protocol is not finished yet.
    bool finishPending_ = false;
};
