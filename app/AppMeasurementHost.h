#pragma once

#include "measurement/IMeasurementDialogs.h"
#include "measurement/IMeasurementProgram.h"
#include "measurement/IMeasurementRunHost.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"

#include <memory>

class AppServices;
struct MainState;

// The program's side of a measurement: the settings, the hub's state and hold, the
// protocol's files and windows and what the window shows at the measurement
// control's steps; the start's dialogs; the start button's built-in regulation and
// the loudest-spot search's status.
class AppMeasurementHost : public IMeasurementProgram, public IMeasurementDialogs, public IMeasurementRunHost {
public:
    explicit AppMeasurementHost(AppServices& services);
    ~AppMeasurementHost() override;

    // The start button and menu entry: the built-in regulation made current, then a start.
    bool StartDinMessung();
    // The loudest-spot search: entered and left through the engine control.
    void BeginFindPeakMode();
    void EndFindPeakMode();
    // Status slot 2: the running measurement's file, or the placeholder without one.
    void ShowRunningFileName();

    // The window's pre-start and headroom dialogs; without them (null) a start that
    // would ask is cancelled (an automatic start asks nothing).
    void SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom);

    // IMeasurementProgram and IMeasurementRunHost
    void ResetStatusMessung() override;

    // IMeasurementProgram
    void CheckPowerSupply() override;
    void ResetInfoPanel() override;
    void StartWebTimeSync() override;
    void LatchInputAssignment() override;
    void ApplySettings() override;
    void PrepareStartUi() override;
    void EnterMeasuringState() override;
    bool BeginMeasuringHold() override;
    void PrepareDisplays() override;
    void ShowLeqFields() override;
    void RepaintStartPanels() override;
    void PrepareStop() override;
    void SaveRunningProtocol() override;
    void SetIdleAfterStop() override;
    void RepaintTopBar() override;
    void EndMeasuringHold() override;

    // IMeasurementDialogs
    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void RunKorrWizard() override;
    int AskSaveName() override;
    void NameProtocolAt(TDateTime start) override;
    int ShowPreStartDialog(int space) override;
    int RunHeadroomCheck(double peakFullScale) override;
    void RunCalibration() override;
    void ShowFreeMeasurementDialog() override;
    void EnterProtocolData() override;
    void ShowEndOfMeasurement() override;

    // IMeasurementRunHost
    void ShowReadiness(const StatusResult& status) override;
    void ReadinessFailed() override;
    void MeasurementFinished(bool saved) override;

private:
    // The hub's state; without a hub one that nobody else reads.
    MainState& state();

    AppServices& s_;
    // Null: the window has none, and the start is cancelled where it would ask.
    std::unique_ptr<IPreStartDialog> preStart_;
    std::unique_ptr<IHeadroomDialog> headroom_;
};
