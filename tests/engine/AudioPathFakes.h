/*
 * Test doubles for the audio paths' host and noise source. FakeAudioHost turns each form, box,
 * event and notice request into one string in a mutex-guarded log, most of them as a kind tag
 * followed by '|'-separated fields. It answers restart, fall-back and halt requests by updating
 * public fields that tests read directly. FakeNoise serves the table, play position, on flag and
 * gain from public fields that tests fill in beforehand. Only the log, the atomics and nothing
 * else are guarded against concurrent use.
 */
#pragma once

#include "engine/IAudioPathHost.h"
#include "engine/ITestNoise.h"

#include <QStringList>

#include <atomic>
#include <mutex>
#include <vector>

// Records what the audio paths ask of the main window.
class FakeAudioHost : public IAudioPathHost {
public:
    // The flag of a running measurement, as the measurement's run sets it.
    std::atomic<bool> measurementRunning{false};
    // Returned as is by InputAssignment; tests set it to choose how many inputs the paths see.
    int inputAssignment = 1;
    bool inputHalted = true;
    int fallBacks = 0;
    std::vector<bool> restarts; // output flags of RestartAudioDevice

    int InputAssignment() const override { return inputAssignment; }
    void ShowMessageForm(const QString& header, const QString& text) override
    {
        add(QStringLiteral("form|") + header + QLatin1Char('|') + text);
    }
    void QueueMessageForm(const QString& header, const QString& text) override
    {
        add(QStringLiteral("queued|") + header + QLatin1Char('|') + text);
    }
    void ShowMessageBox(const QString& caption, const QString& text, bool error) override
    {
        add(QStringLiteral("box|") + caption + QLatin1Char('|') + text + (error ? "|error" : "|info"));
    }
    void SpecialEvent(const QString& text, bool withIcon) override
    {
        add(QStringLiteral("event|") + text + (withIcon ? "|icon" : ""));
    }
    void RestartAudioDevice(bool withOutput) override { restarts.push_back(withOutput); }
    void FallBackToWave() override { ++fallBacks; }
    void SetInputHalted(bool halted) override { inputHalted = halted; }
    void ShowMonoInputNotice() override { add(QStringLiteral("mono notice")); }

    // Returns a copy taken under the lock, so a test can inspect it while other threads keep
    // appending.
    QStringList log() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.clear();
    }

private:
    // All four message overrides and ShowMonoInputNotice funnel through here, so the log keeps
    // their call order.
    void add(const QString& s)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_ << s;
    }
    mutable std::mutex mutex_;
    QStringList log_;
};

class FakeNoise : public ITestNoise {
public:
    std::vector<double> table;
    // Handed out by reference, so any advance made through NoisePlayPosition shows up in this
    // field.
    std::atomic<std::int32_t> position{0};
    std::atomic<bool> on{false};
    double gain = 1.0;

    std::span<const double> NoiseTable() const override { return table; }
    std::atomic<std::int32_t>& NoisePlayPosition() override { return position; }
    bool NoiseOn() const override { return on.load(); }
    double OutputGain() const override { return gain; }
};
