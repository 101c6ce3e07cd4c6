#pragma once

#include "engine/IEngineNotices.h"
#include "engine/IEngineRunHost.h"

class AppMeasuringStatus;
class ICalibrationWindows;
class IWindowFrame;
class MainController;
class ProtocolServices;
class RegistryStore;
class WindowSignals;

// The engine control's hooks in the program: messages through the message form,
// the tray notice, the crash marker of a started measurement, and the steps of a
// run that other parts own (the stop's save, the loudest-spot search), called on
// their owners.
class AppEngineView : public IEngineNotices, public IEngineRunHost {
public:
    // The owners of the run's steps; used from the engine's start on, never while
    // the program's services are still being made. hub: null without one.
    struct Owners {
        ProtocolServices& protocol;
        AppMeasuringStatus& measurement;
        MainController* const& hub;
    };

    AppEngineView(IWindowFrame& frame, WindowSignals& window, Owners owners)
        : frame_(&frame), window_(window), owners_(owners)
    {
    }
    void SetStore(RegistryStore* store) { store_ = store; }
    // The window's frame in place of the one given (and back); never while the
    // engine's threads run.
    void UseFrame(IWindowFrame& frame) { frame_ = &frame; }
    // The window's calibration windows; null without a window.
    void UseCalibrationWindows(ICalibrationWindows* calibrationWindows) { calibrationWindows_ = calibrationWindows; }

    // ---- IEngineNotices ----
    void ShowMessageText(const QString& text, int headerId, int buttonId) override;
    void ShowTrayNotice(const QString& hint, const QString& balloon) override;

    // ---- IEngineRunHost ----
    void CloseKorrTextEditor() override;
    void RegMarkMeasuring() override;
    void BackupStartFailed(const QString& folder) override;
    void SaveRunningData() override;
    void BeginFindPeakMode() override;
    void EndFindPeakMode() override;
    void StopFindPeakMode() override;

private:
    IWindowFrame* frame_;
    WindowSignals& window_;
    Owners owners_;
    ICalibrationWindows* calibrationWindows_ = nullptr;
    RegistryStore* store_ = nullptr;
};
