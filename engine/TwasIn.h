#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

class SampleRings;
class TWasAudio;

// The capture thread of I/O mode 2: waits for the capture event and converts every
// packet the capture client holds into the sample rings.
class TwasIn {
public:
    // inputAssignment 1 or 3; wasKanal: the measurement microphone is the left channel.
    TwasIn(TWasAudio& layer, SampleRings& rings, int inputAssignment, bool wasKanal);
    ~TwasIn() { Terminate(); }
    TwasIn(const TwasIn&) = delete;
    TwasIn& operator=(const TwasIn&) = delete;

    void Start();
    void Terminate();
    // One turn: waits for the event, then reads one packet (exclusive) or every packet (shared).
    // Returns the frames converted.
    std::uint32_t turn(std::chrono::milliseconds wait = std::chrono::milliseconds(400));

    // Converts one interleaved packet (16, 24 or 32 bit; 24-bit samples are 3 bytes) into
    // the rings from position on; returns the position after the last frame.
    static std::int32_t ConvertPacket(const std::byte* data, std::uint32_t frames, int bits, bool mono,
                                      bool measurementRight, bool twoInputs, double* ring1, double* ring2,
                                      std::int32_t length, std::int32_t position);

private:
    TWasAudio& layer_;
    SampleRings& rings_;
    int bits_ = 16;
    bool mono_ = false;
    bool exclusive_ = false;
    bool right_ = false;
    bool twoInputs_ = false;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};
