/*
 * Drives I/O mode 0 through the wave layer: StartWaveInput and StartWaveOutput open the devices,
 * prepare two blocks each and queue them, and from then on the static callbacks handle every
 * returned block. Each input block goes through ConvertInputBuffer into the sample rings and is
 * queued again; each played output block is refilled by FillOutputBuffer from the shared noise
 * table and written again. The halted flags are set before any reset, so blocks handed back during
 * a stop are neither converted, refilled nor requeued. The output takes format_ as the last input
 * start set it.
 */
#include "engine/WavePath.h"

#include "engine/EngineGlobals.h"
#include "engine/SampleRings.h"
#include "engine/TestNoise.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/WaveError.h"

#include <cstring>
#include <span>

namespace {

QString hex4(int value)
{
    // Shows the low 16 bits as four upper-case hex digits: -1 gives FFFF, 10 gives 000A.
    return QStringLiteral("%1").arg(static_cast<quint32>(value) & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
}

void clearHeader(WaveHeader& h)
{
    h.data = nullptr;
    h.bufferLength = 0;
    h.bytesRecorded = 0;
    h.user = 0;
    h.flags.store(0);
    h.queueSequence = 0;
}

} // namespace

WavePath::WavePath(SampleRings& rings) : rings_(rings)
{
}

WavePath::~WavePath()
{
    // Both halted flags go up before the resets, so the callbacks drop the blocks the resets hand
    // back.
    inputHalted_.store(true);
    outputHalted_.store(true);
    if (out_.isOpen()) {
        out_.reset();
        for (auto& h : outHeaders_)
            out_.unprepareHeader(&h);
        out_.close();
    }
    if (in_.isOpen()) {
        in_.reset();
        for (auto& h : inHeaders_)
            in_.unprepareHeader(&h);
        in_.close();
    }
}

QString WavePath::WaveResultText(int result)
{
    QString text;
    if (WaveErrorText(result, &text))
        return text;
    // Unknown results fall back to text 1445 filled with the hex code and the system text of the
    // magnitude, so -ENODEV reads like ENODEV.
    return FormatText(GetTextById(1445), {hex4(result), QString::fromLocal8Bit(std::strerror(result < 0 ? -result : result))});
}

bool WavePath::CheckWaveResult(int result, const QString& step)
{
    // Any non-zero result is shown with the step name as header and text 1054 in the right-hand
    // field, and returns false.
    if (result == 0)
        return true;
    MessageRequest r;
    r.text = WaveResultText(result);
    r.header = step;
    r.right = GetTextById(1054);
    ShowTMessage(r);
    return false;
}

bool WavePath::StartWaveInput(const InputSettings& s, const QList<WaveDeviceInfo>& devices)
{
    // An index past the list returns false before any state changes; -1 passes and ends with no
    // device opened.
    if (s.deviceId >= devices.size())
        return false;
    // Set on every call; StartWaveOutput opens the output in this format.
    format_ = MakeWaveFormat(s.extensible, s.highRes);
    CurrentSampleRate.store(kEngineSampleRate);
    channelMode_ = WaveChannelMode{s.leftIsMic, s.twoInputs};
    inputHalted_.store(false);
    inputLost_.store(false);
    buffersSeen_.store(0);
    overrunsSeen_ = 0;
    lostFramesSeen_ = 0;
    bool started = false;
    if (s.deviceId >= 0 && !in_.isOpen()) {
        const WaveDeviceInfo& dev = devices.at(s.deviceId);
        const bool opened = CheckWaveResult(in_.open(dev.name, format_, &WavePath::InputCallback, this),
                                            s.extensible ? QStringLiteral("Open Wave In")
                                                         : QStringLiteral(" Open Wave In Normal"));
        if (opened) {
            // Each block holds kInputFrames frames of blockAlign bytes; user 1 and 2 number the
            // two blocks.
            for (int i = 0; i < 2; ++i) {
                clearHeader(inHeaders_[i]);
                inBlocks_[i].assign(static_cast<size_t>(kInputFrames) * format_.blockAlign, std::byte{0});
                inHeaders_[i].data = inBlocks_[i].data();
                inHeaders_[i].bufferLength = static_cast<std::uint32_t>(inBlocks_[i].size());
                inHeaders_[i].bytesRecorded = 0;
                inHeaders_[i].user = static_cast<std::uintptr_t>(i + 1);
            }
            CheckWaveResult(in_.prepareHeader(&inHeaders_[0]), QStringLiteral("Prep Header 1"));
            CheckWaveResult(in_.prepareHeader(&inHeaders_[1]), QStringLiteral("Prep Header 2"));
            CheckWaveResult(in_.addBuffer(&inHeaders_[0]), QStringLiteral("Add buffer 1"));
            CheckWaveResult(in_.addBuffer(&inHeaders_[1]), QStringLiteral("Add buffer 2"));
            // Both blocks are prepared and queued before the start, so one can be filled while the
            // other is converted.
            SetInputRunning(false);
            started = CheckWaveResult(in_.start(), QStringLiteral("Start Waveinput"));
            SetInputRunning(started);
            if (started)
                waveDeviceName_ = dev.description.isEmpty() ? dev.name : dev.description;
        }
    }
    // A failed start, and a start without a device, leave text 3 as the device name.
    if (!started)
        waveDeviceName_ = GetTextById(3);
    return started;
}

void WavePath::StopWaveInput()
{
    inputHalted_.store(true, std::memory_order_release);
    // The reset hands every queued buffer back at once; with the halted flag set the
    // callback neither converts nor queues them again.
    CheckWaveResult(in_.reset(), QStringLiteral("RESET"));
    // The headers are unprepared only after the reset has handed every block back.
    CheckWaveResult(in_.unprepareHeader(&inHeaders_[0]), QStringLiteral("Free 1"));
    CheckWaveResult(in_.unprepareHeader(&inHeaders_[1]), QStringLiteral("Free 2"));
    CheckWaveResult(in_.stop(), QStringLiteral("STOP"));
    CheckWaveResult(in_.close(), QStringLiteral("CLOSE"));
    SetInputRunning(false);
    for (int i = 0; i < 2; ++i) {
        clearHeader(inHeaders_[i]);
        // Swapping with an empty vector releases the block memory, not only its contents.
        std::vector<std::byte>().swap(inBlocks_[i]);
    }
}

bool WavePath::ConvertInputBuffer(const WaveHeader& header)
{
    buffersSeen_.fetch_add(1, std::memory_order_relaxed);
    // An overrun the device recovered from lost what it could not hold: the samples
    // of this buffer follow the gap, which is as long as the device says.
    const unsigned overruns = in_.overrunCount();
    // The lost-frame count is cumulative, so only its growth since the last report is a break:
    // 1500 after 1000 reports 500.
    if (overruns != overrunsSeen_) {
        overrunsSeen_ = overruns;
        const std::uint64_t lost = in_.lostFrames();
        rings_.breaks().ReportLost(static_cast<qint64>(lost - lostFramesSeen_));
        lostFramesSeen_ = lost;
    }
    const std::int32_t from = rings_.WritePosition();
    std::int32_t to = from;
    const bool again = ConvertWaveInBuffer(header, format_.bitsPerSample, channelMode_, inputHalted_,
                                           firstBufferSeen_, std::span<double>(rings_.writable1(), rings_.length()),
                                           std::span<double>(rings_.writable2(), rings_.length()), to);
    // A buffer that added no frames publishes nothing.
    if (to != from)
        rings_.PublishWritePosition(to, channelMode_.twoInputs);
    return again;
}

void WavePath::InputCallback(void* instance, WaveMessage message, WaveHeader* header)
{
    auto* self = static_cast<WavePath*>(instance);
    if (message == WaveMessage::DeviceLost) {
        self->inputLost_.store(true, std::memory_order_release);
        return;
    }
    if (message != WaveMessage::InputData || !header)
        return;
    // A halted input returns without converting or queueing the block again.
    if (self->inputHalted_.load(std::memory_order_acquire))
        return;
    // ConvertInputBuffer decides about requeueing; false leaves the block off the queue.
    if (self->ConvertInputBuffer(*header))
        self->in_.addBuffer(header);
}

void WavePath::StartWaveOutput(int deviceId, const QList<WaveDeviceInfo>& devices)
{
    outputHalted_.store(false);
    const bool ext = format_.formatTag == kWaveFormatExtensible;
    const QString device = deviceId >= 0 && deviceId < devices.size() ? devices.at(deviceId).name : QString();
    // A missing device name is reported as -ENODEV, so it shows under the open step like any other
    // failure.
    const int openResult = device.isEmpty() ? -ENODEV
                                            : out_.open(device, format_, &WavePath::OutputCallback, this);
    if (!CheckWaveResult(openResult, ext ? QStringLiteral("Open Wave Out Ext") : QStringLiteral("Open Wave Out")))
        return; // nothing plays, so no output is reported
    for (int i = 0; i < 2; ++i) {
        clearHeader(outHeaders_[i]);
        outBlocks_[i].assign(static_cast<size_t>(kOutputFrames) * format_.blockAlign, std::byte{0});
        outHeaders_[i].data = outBlocks_[i].data();
        outHeaders_[i].bufferLength = static_cast<std::uint32_t>(outBlocks_[i].size());
        outHeaders_[i].user = static_cast<std::uintptr_t>(i + 1);
    }
    CheckWaveResult(out_.prepareHeader(&outHeaders_[0]), QStringLiteral("Prepare Header Out 1"));
    CheckWaveResult(out_.prepareHeader(&outHeaders_[1]), QStringLiteral("Prepare Header Out 2"));
    // The play position restarts so the first refilled block begins at table position 0.
    if (noise_)
        noise_->playPosition().store(0);
    // Two blocks of silence start the playback.
    CheckWaveResult(out_.write(&outHeaders_[0]), QStringLiteral("Write Out 1"));
    CheckWaveResult(out_.write(&outHeaders_[1]), QStringLiteral("Write Out 2"));
    SetHasOutput(true);
}

void WavePath::StopWaveOutput()
{
    if (!out_.isOpen())
        return;
    // The flag goes up before the reset, so played blocks handed back are not refilled.
    outputHalted_.store(true, std::memory_order_release);
    SetHasOutput(false);
    CheckWaveResult(out_.reset(), QStringLiteral("Reset"));
    CheckWaveResult(out_.unprepareHeader(&outHeaders_[0]), QStringLiteral("Out UNP 1"));
    CheckWaveResult(out_.unprepareHeader(&outHeaders_[1]), QStringLiteral("Out UNP 2"));
    CheckWaveResult(out_.close(), QStringLiteral("Close"));
    for (int i = 0; i < 2; ++i) {
        clearHeader(outHeaders_[i]);
        std::vector<std::byte>().swap(outBlocks_[i]);
    }
}

bool WavePath::FillOutputBuffer(WaveHeader& header)
{
    // Only the two blocks of this path are refilled; any other header is not written again.
    if (header.user != 1 && header.user != 2)
        return false;
    if (!noise_) {
        // Without a noise source the block plays silence but stays in the queue.
        std::memset(header.data, 0, header.bufferLength);
        return true;
    }
    // The gain and the flag are read once per buffer; the samples are computed after.
    const double amplitude = WaveOutAmplitude(noise_->OutputGainRealtime(), noise_->NoiseOn(),
                                              format_.bitsPerSample);
    auto& position = noise_->playPosition();
    position.store(FillWaveOutBlock(header.data, header.bufferLength, format_.bitsPerSample, noise_->table(),
                                    position.load(std::memory_order_relaxed), amplitude),
                   std::memory_order_relaxed);
    return true;
}

void WavePath::OutputCallback(void* instance, WaveMessage message, WaveHeader* header)
{
    auto* self = static_cast<WavePath*>(instance);
    // After a stop, returned blocks are dropped instead of refilled.
    if (message != WaveMessage::OutputDone || !header || self->outputHalted_.load(std::memory_order_acquire))
        return;
    if (self->FillOutputBuffer(*header))
        self->out_.write(header);
}
