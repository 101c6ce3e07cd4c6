#pragma once

#include <atomic>

#include "engine/AsioPath.h"
#include "engine/AsioSettings.h"
#include "engine/IAudioPath.h"

// I/O mode 1 as the input frame drives it: the JACK path started with the stored
// driver settings, and the texts of the running driver.
class AsioInputPath : public IAudioInputPath {
public:
    AsioInputPath(SampleRings& rings, IAudioPathHost& host, ITestNoise& noise, const std::atomic<bool>& measuring);

    // The stored driver set-up, taken from the next start on.
    void SetSettings(const AsioSettings& s) { settings_ = s; }
    const AsioSettings& settings() const { return settings_; }
    bool outputChosen() const override { return settings_.outputId >= 0; }
    AsioPath& path() { return path_; }
    const AsioPath& path() const { return path_; }

    bool start(bool withOutput) override;
    void stop(bool reportErrors) override;
    bool isRunning() const override;
    std::optional<AudioPathText> deviceText() const override;
    // JACK's ports have no capture volume.
    std::optional<qint32> captureVolume() const override { return std::nullopt; }

private:
    IAudioPathHost& host_;
    AsioSettings settings_;
    AsioPath path_;
};
