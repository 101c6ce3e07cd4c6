#include "engine/TwasOut.h"

#include "engine/EngineGlobals.h"
#include "engine/ITestNoise.h"
#include "engine/TWasAudio.h"

#include <QtEndian>

#include <cmath>
#include <mutex>

namespace {

inline double held(double v, double maxValue)
{
    return v > maxValue ? maxValue : (v < -maxValue - 1 ? -maxValue - 1 : v);
}

} // namespace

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
            switch (bits) {
            case 16:
                qToLittleEndian<qint16>(static_cast<qint16>(held(std::nearbyint(x * 32767.0), 32767.0)), p);
                p += 2;
                break;
            case 24: {
                const auto v = static_cast<std::int32_t>(held(std::nearbyint(x * 8388607.0), 8388607.0));
                p[0] = static_cast<unsigned char>(v & 0xFF);
                p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
                p[2] = static_cast<unsigned char>(((v >> 16) & 0xFF) | (v < 0 ? 0x80 : 0));
                p += 3;
                break;
            }
            default:
                qToLittleEndian<qint32>(static_cast<qint32>(held(std::nearbyint(x * 2147483647.0), 2147483647.0)), p);
                p += 4;
                break;
            }
        }
    }
    return position;
}

std::uint32_t TwasOut::turn(std::chrono::milliseconds wait)
{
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
    const std::uint32_t frames = bufferFrames_ - padding;
    std::byte* data = nullptr;
    if (Failed(render->GetBuffer(frames, &data)) || !data)
        return 0;
    std::int32_t& position = noise_.NoisePlayPosition();
    position = FillBlock(data, frames, bits_, noise_.NoiseTable(), position, amplitude);
    render->ReleaseBuffer(frames, 0);
    return frames;
}
