#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <span>
#include <vector>

class AudioInputFrame;
class TSchalter;

// The level-ramp timer of the noise controls (a QTimer on the main window).
class INoiseRampTimer {
public:
    virtual ~INoiseRampTimer() = default;
    virtual void setInterval(int ms) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// Where the noise controls lie on the peak display (laid out with it).
struct NoiseControlsLayout {
    int rowTop = 0;     // the row of the switch and the arrows
    int rowBottom = 0;
    int arrowsLeft = 0;
    int arrowsRight = 0;
    int wedgeLeft = 0;
    int wedgeWidth = 0;
    int wedgeTop = 0;
    int wedgeBottom = 0;
};

// The pink test noise: one looped table that every output path plays from the same
// position, the output gain and the noise-on flag, the start and stop of the output
// of the current I/O mode, and the level controls. Main thread, except the members
// marked for the output paths.
class TestNoise {
public:
    static constexpr qint32 kTableLength = 192000;   // 4 s at 48000 samples/s
    static constexpr qint32 kTableLength96 = 384000; // with the 96 kHz option
    static constexpr int kMinLevelDb = -80;
    static constexpr int kMaxLevelDb = 0;

    explicit TestNoise(AudioInputFrame& frame);

    // The table: the same numbers on every build and every run (own generator with a
    // fixed seed). doubled holds each value for two samples and smooths with a
    // half-band low-pass (the 96 kHz table). Peak magnitude 1.0.
    static std::vector<double> MakePinkNoise(qint32 length, bool doubled);
    // Builds the table once at start-up, under the table lock; play position 0.
    // Nothing happens while an output is open.
    void PreparePinkNoise(int ioMode, bool asio96);

    // ---- for the output paths (any thread, no lock) ----
    std::span<const double> table() const { return table_; }
    std::atomic<qint32>& playPosition() { return playPosition_; }
    bool NoiseOn() const { return noiseOn_.load(std::memory_order_acquire); }
    // The gain as last set under OutputLock, for real-time readers.
    double OutputGainRealtime() const { return gainRt_.load(std::memory_order_acquire); }

    // ---- main thread ----
    void SetNoiseOn(bool on) { noiseOn_.store(on, std::memory_order_release); }
    // Any level is taken (the correction wizard silences with -90). Posts command 16.
    void SetLevel(double dB);
    double OutputGain() const;
    int OutLevelDB() const;

    // Command 18: only while the correction wizard runs or statusMessung is 1 or 4.
    // Returns the new statusMessung (the caller repaints the peak display).
    int NoiseCommand(qint64 arg, bool korrOn, int statusMessung);

    // Starts the output of the current I/O mode: 1 after a device restart (mode 1), else 2.
    int StartPinkNoise();
    void StopAudioOut();

    // Level ramp and noise-control mouse.
    void SetRampTimer(INoiseRampTimer* timer) { rampTimer_ = timer; }
    void TPNLevelTimer();
    int RampTag() const { return rampTag_; }
    // The mouse left the arrows or was released: the level stops moving.
    void StopLevelRamp()
    {
        if (rampTimer_)
            rampTimer_->stop();
    }
    void PinkNoiseMouse(int x, int y, bool pressed, const NoiseControlsLayout& layout,
                        const TSchalter& sw);

private:
    void postLevel(int dB);

    AudioInputFrame& frame_;
    std::mutex tableLock_;
    std::vector<double> table_;
    std::atomic<qint32> playPosition_{0};
    std::atomic<bool> noiseOn_{false};
    double gain_ = 1.0;     // under OutputLock
    int outLevelDb_ = 0;    // under OutputLock
    std::atomic<double> gainRt_{1.0};
    INoiseRampTimer* rampTimer_ = nullptr;
    int rampTag_ = 0; // 1 down, 2 up
};
