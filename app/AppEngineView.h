#pragma once

#include "engine/IEngineView.h"

#include <functional>

class ICalibrationWindows;
class IInfoPanels;
class IValueDisplays;
class IWindowFrame;
class RegistryStore;

// The engine control's hooks in the program: messages through the message form,
// the crash marker of a started measurement, and everything the window shows
// (status line, panels, value areas, tray) through the main window's services.
class AppEngineView : public IEngineView {
public:
    AppEngineView(IWindowFrame& frame, IInfoPanels& panels, IValueDisplays& displays,
                  ICalibrationWindows& calibrationWindows)
        : frame_(frame)
        , panels_(panels)
        , displays_(displays)
        , calibrationWindows_(calibrationWindows)
    {
    }
    void SetStore(RegistryStore* store) { store_ = store; }

    void ShowMessageText(const QString& text, int headerId, int buttonId) override;
    void SetStatusInfo(int slot, const QString& text) override;
    void CloseKorrTextEditor() override;
    void RegMarkMeasuring() override;
    void ShowNewestInterval() override;
    void RepaintIntervalList() override;
    void RepaintLimitsPanel() override;
    void ShowNewestMessage() override;
    void RepaintTopAndMiddleAreas() override;
    void SetMiddleAreaHint(const QString& hint) override;
    void ResetIntervalMaxDisplay() override;
    void ShowTrayNotice(const QString& hint, const QString& balloon) override;
    void UpdateBigValueFont() override;

    // Hooks filled in by the services that own the work (recordings, the stop's
    // save, the loudest-spot search); an empty hook does nothing.
    std::function<void()> startRecording, retriggerRecording, saveRunningData;
    std::function<void(bool exceeded)> peakLimit;
    std::function<void(const QString& folder)> backupStartFailed;
    void BackupStartFailed(const QString& folder) override
    {
        if (backupStartFailed)
            backupStartFailed(folder);
    }
    std::function<void()> beginFindPeak, endFindPeak, stopFindPeak;
    void BeginFindPeakMode() override { call(beginFindPeak); }
    void EndFindPeakMode() override { call(endFindPeak); }
    void StopFindPeakMode() override { call(stopFindPeak); }
    void SaveRunningData() override { call(saveRunningData); }
    void StartTriggeredRecording() override { call(startRecording); }
    void RetriggerRecording() override { call(retriggerRecording); }
    void PeakLimitEvent(int type) override
    {
        if (peakLimit)
            peakLimit(type == 1);
    }

private:
    static void call(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }

    IWindowFrame& frame_;
    IInfoPanels& panels_;
    IValueDisplays& displays_;
    ICalibrationWindows& calibrationWindows_;
    RegistryStore* store_ = nullptr;
};
