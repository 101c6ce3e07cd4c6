#pragma once

#include "engine/IEngineView.h"

#include <functional>

class MainServices;
class RegistryStore;

// The engine control's hooks as far as the program has them without widgets:
// messages through the message form, the crash marker of a started measurement
// and the correction-text editor. The window's parts (status line, panels, tray)
// are filled in by the issues that build them.
class AppEngineView : public IEngineView {
public:
    explicit AppEngineView(MainServices& services)
        : services_(services)
    {
    }
    void SetStore(RegistryStore* store) { store_ = store; }

    void ShowMessageText(const QString& text, int headerId, int buttonId) override;
    void SetStatusInfo(int slot, const QString& text) override;
    void CloseKorrTextEditor() override;
    void RegMarkMeasuring() override;

    // The recordings around limit violations (set by the services that own them).
    std::function<void()> startRecording, retriggerRecording;
    std::function<void(bool exceeded)> peakLimit;
    std::function<void()> saveRunningData;
    // The loudest-spot search around the engine's part of it.
    std::function<void()> beginFindPeak, endFindPeak, stopFindPeak;
    void BeginFindPeakMode() override
    {
        if (beginFindPeak)
            beginFindPeak();
    }
    void EndFindPeakMode() override
    {
        if (endFindPeak)
            endFindPeak();
    }
    void StopFindPeakMode() override
    {
        if (stopFindPeak)
            stopFindPeak();
    }
    void SaveRunningData() override
    {
        if (saveRunningData)
            saveRunningData();
    }
    void StartTriggeredRecording() override
    {
        if (startRecording)
            startRecording();
    }
    void RetriggerRecording() override
    {
        if (retriggerRecording)
            retriggerRecording();
    }
    void PeakLimitEvent(int type) override
    {
        if (peakLimit)
            peakLimit(type == 1);
    }

private:
    MainServices& services_;
    RegistryStore* store_ = nullptr;
};
