/*
 * Runs the capture loop of I/O mode 2: Start spawns a thread that calls turn until Terminate, and
 * each turn drains the capture client into the sample rings through ConvertPacket, publishing the
 * write position after every packet. Terminate sets the flag and signals the capture event, so a
 * waiting turn wakes and the thread can be joined.
 */
#include "engine/TwasIn.h"

#include "engine/PcmSample.h"
#include "engine/SampleRings.h"
#include "engine/TWasAudio.h"


namespace {

inline double sampleAt(const unsigned char* p, int bits)
{
    return PcmRawInt(p, bits) / PcmFullScale(bits);
}

} // namespace

TwasIn::TwasIn(TWasAudio& layer, SampleRings& rings, int inputAssignment, bool wasKanal)
    : layer_(layer), rings_(rings)
{
    const TDevInfo info = layer.GetInInfo();
    bits_ = info.bits;
    mono_ = info.isMono;
    exclusive_ = info.isEx;
    // right_ marks the measurement microphone as the second sample of a stereo frame; mono input
    // always takes its only sample.
    right_ = !wasKanal && !mono_;
    twoInputs_ = inputAssignment == 3 && !mono_;
}

void TwasIn::Start()
{
    if (thread_.joinable())
        return;
    terminated_ = false;
    thread_ = std::thread([this] {
        while (!terminated_.load(std::memory_order_acquire))
            turn();
    });
}

void TwasIn::Terminate()
{
    terminated_ = true;
    if (thread_.joinable()) {
        layer_.CaptureEvent().Set();
        thread_.join();
    }
}

std::int32_t TwasIn::ConvertPacket(const std::byte* data, std::uint32_t frames, int bits, bool mono,
                                   bool measurementRight, bool twoInputs, double* ring1, double* ring2,
                                   std::int32_t length, std::int32_t position)
{
    // Unsupported widths write nothing and leave the position as it was.
    if (bits != 16 && bits != 24 && bits != 32)
        return position;
    if (position < 0 || position >= length)
        position = 0;
    const int size = bits / 8;
    // Bytes per frame: 24-bit stereo takes 6, 16-bit mono 2.
    const int step = mono ? size : 2 * size;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (std::uint32_t f = 0; f < frames; ++f, p += step) {
        const double first = sampleAt(p, bits);
        if (mono) {
            ring1[position] = first;
        } else {
            const double second = sampleAt(p + size, bits);
            // The microphone channel always goes to ring1; the other channel goes to ring2 only
            // with two inputs.
            ring1[position] = measurementRight ? second : first;
            if (twoInputs)
                ring2[position] = measurementRight ? first : second;
        }
        if (++position >= length)
            position = 0;
    }
    return position;
}

std::uint32_t TwasIn::turn(std::chrono::milliseconds wait)
{
    if (!layer_.CaptureEvent().Wait(wait) || terminated_.load(std::memory_order_acquire))
        return 0;
    IAudioCaptureClient* client = layer_.CaptureClient();
    if (!client)
        return 0;
    std::uint32_t total = 0;
    for (;;) {
        // In shared mode packets are read until the next packet size is 0; exclusive mode takes
        // one buffer per event.
        if (!exclusive_) {
            std::uint32_t next = 0;
            if (Failed(client->GetNextPacketSize(&next)) || next == 0)
                break;
        }
        std::byte* data = nullptr;
        std::uint32_t frames = 0;
        std::uint32_t flags = 0;
        if (client->GetBuffer(&data, &frames, &flags) == kSOk && data) {
            // The stream lost samples before this packet.
            if (flags & kBufferFlagsDataDiscontinuity)
                rings_.breaks().ReportLost(0);
            const std::int32_t to = ConvertPacket(data, frames, bits_, mono_, right_, twoInputs_, rings_.writable1(),
                                                  rings_.writable2(), rings_.length(), rings_.WritePosition());
            // Published after each packet, so readers see it as soon as it is in the ring.
            rings_.PublishWritePosition(to, twoInputs_);
            client->ReleaseBuffer(frames);
            total += frames;
        } else {
            break;
        }
        if (exclusive_)
            break;
    }
    return total;
}
