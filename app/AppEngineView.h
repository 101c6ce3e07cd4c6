#pragma once

#include "engine/EngineControl.h"
#include "engine/IEngineNotices.h"
#include "engine/IEngineRunHost.h"

#include <functional>

class ICalibrationWindows;
class IWindowFrame;
class RegistryStore;
class WindowSignals;

// The engine control's hooks in the program: messages through the message form,
// the tray notice, the crash marker of a started measurement and the steps of a
// run that other parts own.
class AppEngineView : public IEngineNotices, public IEngineRunHost {
public:
    AppEngineView(IWindowFrame& frame, WindowSignals& window) : frame_(&frame), window_(window) {}
    void SetStore(RegistryStore* store) { store_ = store; }
    // The window's frame in place of the one given (and back); never while the
    // engine's threads run.
    void UseFrame(IWindowFrame& frame) { frame_ = &frame; }
    // The window's calibration windows; null without a window.
    void UseCalibrationWindows(ICalibrationWindows* calibrationWindows) { calibrationWindows_ = calibrationWindows; }

    // This one object takes every part the engine control reports to.
    EngineControl::View Parts() { return {*this, *this}; }

    // ---- IEngineNotices ----
    void ShowMessageText(const QString& text, int headerId, int buttonId) override;
    void ShowTrayNotice(const QString& hint, const QString& balloon) override;
    void StartTriggeredRecording() override { call(startRecording); }
    void RetriggerRecording() override { call(retriggerRecording); }
    void PeakLimitEvent(int type) override
    {
        if (peakLimit)
            peakLimit(type == 1);
    }

    // ---- IEngineRunHost ----
    void CloseKorrTextEditor() override;
    void RegMarkMeasuring() override;
    void BackupStartFailed(const QString& folder) override
    {
        if (backupStartFailed)
            backupStartFailed(folder);
    }
    void SaveRunningData() override { call(saveRunningData); }
    void BeginFindPeakMode() override { call(beginFindPeak); }
    void EndFindPeakMode() override { call(endFindPeak); }
    void StopFindPeakMode() override { call(stopFindPeak); }

    // Bound by the services that own the work (recordings, the stop's save, the
    // loudest-spot search). Until they are, there is nothing to trigger or save, and
    // the hook does nothing.
    std::function<void()> startRecording, retriggerRecording, saveRunningData;
    std::function<void(bool exceeded)> peakLimit;
    std::function<void(const QString& folder)> backupStartFailed;
    std::function<void()> beginFindPeak, endFindPeak, stopFindPeak;

private:
    static void call(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }

    IWindowFrame* frame_;
    WindowSignals& window_;
    ICalibrationWindows* calibrationWindows_ = nullptr;
    RegistryStore* store_ = nullptr;
};
