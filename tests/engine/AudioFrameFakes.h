#pragma once

#include <atomic>

#include "engine/IAudioFrameHost.h"
#include "engine/IAudioPath.h"
#include "engine/SampleRings.h"
#include "engine/TestNoise.h"
#include "foundation/SharedTools.h"
#include "platform/registry/RegistryStore.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Records what the frame asks of the main window, in order, as short call names.
class FakeFrameHost : public IAudioFrameHost {
public:
    // The flag of a running measurement, as the measurement's run sets it.
    std::atomic<bool> measuring{false};
    // Read by IsSecondInputUsable; when false, the tests expect a request for assignment 3 to act
    // as 1.
    bool secondInputUsable = true;
    bool hasCalibration = true;
    double measurementInputLevel = 0.0;
    // Returned by CalibrationInputVolume; CheckInputVolume compares the input volume with this
    // value while no measurement runs.
    qint32 calibrationVolume = 0;
    int statusMessung = 0;
    int statusId = 0;
    QString soundCard;
    QStringList labels;
    QStringList events;
    // Each request without a field of its own appends a short name here, so tests can check which
    // requests came and in what order.
    QStringList calls;

    bool IsSecondInputUsable() const override { return secondInputUsable; }
    void SoundLabelChanged(const QString& label) override { labels << label; }
    void SetBusyCursor(bool busy) override { calls << (busy ? "busy" : "idle"); }
    void SetDefaultSoundCard(const QString& text) override { soundCard = text; }
    void ResetLevelMeter() override { calls << "resetLevelMeter"; }
    void ResetCalculation() override { calls << "resetCalculation"; }
    void RefreshVuLayout() override { calls << "refreshVuLayout"; }
    // Clears measuring as well, so frame code that reads the flag after this call sees the
    // measurement as ended.
    void StopMeasurementForLostDevice() override
    {
        calls << "stopMeasurement";
        measuring = false;
    }
    void RunAudioDeviceDialog() override { calls << "audioDialog"; }
    void CloseMainWindow() override { calls << "close"; }
    bool DefaultDataHasCalibration() const override { return hasCalibration; }
    void SetStatusID(int status) override { statusId = status; }
    void SpecialEvent(const QString& text) override { events << text; }
    void InvalidateLocationVolume() override { calls << "invalidateLocationVolume"; }
    void NotifyCorrectionWizardVolumeChanged() override { calls << "notifyWizard"; }
    void ClearDefaultCalibration() override { calls << "clearCalibration"; }
    double MeasurementInputLevel() const override { return measurementInputLevel; }
    qint32 CalibrationInputVolume() const override { return calibrationVolume; }
    int StatusMessung() const override { return statusMessung; }
    void SetStatusMessung(int status) override { statusMessung = status; }
};

// A mode-1 or mode-2 input that starts as told and, while running, delivers what the
// test writes into the rings itself.
class FakeInputPath : public IAudioInputPath {
public:
    bool startSucceeds = true;
    bool running = false;
    std::vector<bool> starts; // withOutput of each start
    std::vector<bool> stops;  // reportErrors of each stop
    // Returned by deviceText; empty unless a test sets it, and the lost-device and label tests set
    // it to give the device a name.
    std::optional<AudioPathText> text;
    std::optional<qint32> volume;
    // Runs before running is set, so a test can look at state during the open, such as the IOStart
    // marker.
    std::function<void()> onStart;

    bool start(bool withOutput) override
    {
        starts.push_back(withOutput);
        if (onStart)
            onStart();
        // The IO flags are set only when the scripted start succeeds; output is marked only for a
        // start that asks for it.
        running = startSucceeds;
        if (running)
            SetInputRunning(true);
        if (running && withOutput)
            SetHasOutput(true);
        return running;
    }
    void stop(bool reportErrors) override
    {
        stops.push_back(reportErrors);
        running = false;
        // Clears every IO flag, including an output flag set by FakeOutputPath.
        ClearIoState();
    }
    bool isRunning() const override { return running; }
    std::optional<AudioPathText> deviceText() const override { return text; }
    std::optional<qint32> captureVolume() const override { return volume; }
    bool outputChosen() const override { return withOutputChannel; }
    bool withOutputChannel = true;
};

class FakeOutputPath : public IAudioOutputPath {
public:
    int starts = 0;
    int stops = 0;
    bool running = false;
    // Always succeeds and marks output; stop only counts and clears running, so the output flag
    // stays.
    bool start() override
    {
        ++starts;
        running = true;
        SetHasOutput(true);
        return true;
    }
    void stop() override
    {
        ++stops;
        running = false;
    }
    bool isRunning() const override { return running; }
    bool deviceChosen() const override { return chosen; }
    bool chosen = true;
};

// Records the interval and whether the timer is active, counting each start.
class FakeRampTimer : public INoiseRampTimer {
public:
    int interval = 0;
    bool active = false;
    int startCount = 0;
    void setInterval(int ms) override { interval = ms; }
    void start() override
    {
        active = true;
        ++startCount;
    }
    void stop() override { active = false; }
};
