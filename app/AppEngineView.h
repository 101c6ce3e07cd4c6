#pragma once

#include "engine/IEngineNotices.h"
#include "engine/IEngineRunHost.h"

class ICalibrationWindows;
class IWindowFrame;
class ProtocolServices;
class WindowSignals;

// The engine control's hooks in the program: messages through the message form,
// the tray notice, and the stop's own save of the running measurement.
class AppEngineView : public IEngineNotices, public IEngineRunHost {
public:
    // The owners of the run's steps; used from the engine's start on, never while
    // the program's services are still being made.
    struct Owners {
        ProtocolServices& protocol;
    };

    AppEngineView(IWindowFrame& frame, WindowSignals& window, Owners owners)
        : frame_(&frame), window_(window), owners_(owners)
    {
    }
    // The window's frame in place of the one given (and back); never while the
    // engine's threads run.
    void UseFrame(IWindowFrame& frame) { frame_ = &frame; }
    // The window's calibration windows; null without a window.
    void UseCalibrationWindows(ICalibrationWindows* calibrationWindows) { calibrationWindows_ = calibrationWindows; }

    // ---- IEngineNotices ----
    void ShowMessageText(const QString& text, int headerId, int buttonId) override;
    void ShowTrayNotice(const QString& hint, const QString& balloon) override;
    void ShowBreakNotice(const QString& hint, const QString& text, bool anew) override;

    // ---- IEngineRunHost ----
    void CloseKorrTextEditor() override;
    void SaveRunningData() override;

private:
    IWindowFrame* frame_;
    WindowSignals& window_;
    Owners owners_;
    ICalibrationWindows* calibrationWindows_ = nullptr;
};
