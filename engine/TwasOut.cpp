/*
 * Runs the render loop of I/O mode 2: a thread calls turn until Terminate, and each turn reads the
 * noise flag and gain under OutputLock, asks how much of the render buffer is free, fills that
 * part through FillBlock and stores the advanced play position back into the shared atomic.
 */
#include "engine/TwasOut.h"

#include "engine/EngineGlobals.h"
#include "engine/ITestNoise.h"
#include "engine/PcmSample.h"
#include "engine/TWasAudio.h"


#include <cmath>
#include <mutex>

TwasOut::TwasOut(TWasAudio& layer, ITestNoise& noise) : layer_(layer), noise_(noise)
{
    const TDevInfo info = layer.GetOutInfo();
    bits_ = info.bits;
    bufferFrames_ = info.buffer;
}

void TwasOut::Start()
{
    if (thread_.joinable())
        return;
    terminated_ = false;
    thread_ = std::thread([this] {
        while (!terminated_.load(std::memory_order_acquire))
            turn();
    });
}

void TwasOut::Terminate()
{
    terminated_ = true;
    if (thread_.joinable()) {
        layer_.RenderEvent().Set();
        thread_.join();
    }
}

std::int32_t TwasOut::FillBlock(std::byte* data, std::uint32_t frames, int bits, std::span<const double> table,
                                std::int32_t position, double amplitude)
{
    const auto length = static_cast<std::int32_t>(table.size());
    // An empty table writes silence and leaves the position unchanged.
    if (length > 0 && (position < 0 || position >= length))
        position = 0;
    auto* p = reinterpret_cast<unsigned char*>(data);
    for (std::uint32_t f = 0; f < frames; ++f) {
        double x = 0;
        if (length > 0) {
            x = table[position] * amplitude;
            if (++position >= length)
                position = 0;
        }
        for (int ch = 0; ch < 2; ++ch) {
            // Any width other than 16 or 24 is written as 32-bit, so a stereo frame takes 4, 6 or
            // 8 bytes.
            const int width = bits == 16 || bits == 24 ? bits : 32;
            WritePcmInt(p, width, x);
            p += width / 8;
        }
    }
    return position;
}

std::uint32_t TwasOut::turn(std::chrono::milliseconds wait)
{
    // The wait's result is not checked: after a time-out the free space is filled all the same.
    layer_.RenderEvent().Wait(wait);
    if (terminated_.load(std::memory_order_acquire))
        return 0;
    IAudioClient* audio = layer_.RenderAudioClient();
    IAudioRenderClient* render = layer_.RenderClient();
    if (!audio || !render)
        return 0;
    double amplitude = 0;
    {
        std::lock_guard<std::mutex> lock(OutputLock);
        amplitude = noise_.NoiseOn() ? noise_.OutputGain() : 0.0;
    }
    std::uint32_t padding = 0;
    if (Failed(audio->GetCurrentPadding(&padding)) || padding >= bufferFrames_)
        return 0;
    // Padding is what the device still holds: with a 960-frame buffer and 480 queued, 480 frames
    // are written.
    const std::uint32_t frames = bufferFrames_ - padding;
    std::byte* data = nullptr;
    if (Failed(render->GetBuffer(frames, &data)) || !data)
        return 0;
    std::atomic<std::int32_t>& position = noise_.NoisePlayPosition();
    position.store(FillBlock(data, frames, bits_, noise_.NoiseTable(), position.load(std::memory_order_relaxed),
                             amplitude),
                   std::memory_order_relaxed);
    render->ReleaseBuffer(frames, 0);
    return frames;
}
