#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>

class ITestNoise;
class TWasAudio;

// The render thread of I/O mode 2: on every render event fills the free part of the
// render buffer with the noise table times the output gain (0 while the noise is off),
// the same value on both channels.
class TwasOut {
public:
    TwasOut(TWasAudio& layer, ITestNoise& noise);
    ~TwasOut() { Terminate(); }
    TwasOut(const TwasOut&) = delete;
    TwasOut& operator=(const TwasOut&) = delete;

    void Start();
    void Terminate();
    // One turn: waits for the render event (up to the time-out), then fills. Returns the frames written.
    std::uint32_t turn(std::chrono::milliseconds wait = std::chrono::milliseconds(500));

    // Interleaved stereo frames of table value times amplitude (1.0 = full scale), 16, 24
    // (3 bytes) or 32 bit; returns the new play position.
    static std::int32_t FillBlock(std::byte* data, std::uint32_t frames, int bits, std::span<const double> table,
                                  std::int32_t position, double amplitude);

private:
    TWasAudio& layer_;
    ITestNoise& noise_;
    int bits_ = 16;
    std::uint32_t bufferFrames_ = 0;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};
