/*
 * Drives an audio driver through a callback interface. StartAsio picks the configured driver,
 * negotiates rate, buffer size and channels, builds the buffer list and noise-filled output
 * pre-buffers, then starts a transfer thread (TAsioIn), an output refill thread (OutFill) and the
 * driver. Each buffer switch either processes its half at once or stores the half index and
 * signals bufferSwitchEvent_ for the transfer thread. ProcessAsioBuffer plays one pre-buffer,
 * marks it for refilling and converts the input halves into the sample rings. buffersOpen_ and
 * inProcess_ let closeBuffers wait out running processing before buffers are disposed.
 */
#include "engine/AsioPath.h"

#include "engine/AsioSamples.h"
#include "engine/EngineGlobals.h"
#include "engine/IAudioPathHost.h"
#include "engine/ITestNoise.h"
#include "engine/OutFill.h"
#include "engine/SampleRings.h"
#include "engine/TAsioIn.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/AsioDriverList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Posted as the reason with kMsgDriverReset when the driver reports a rate equal to the one in
// use.
constexpr int kResetRateUnchanged = 16;

} // namespace

AsioPath::AsioPath(SampleRings& rings, IAudioPathHost& host, ITestNoise& noise, const std::atomic<bool>& measuring)
    : rings_(rings), host_(host), measuring_(measuring), noise_(noise)
{
}

// A driver still present is stopped without error reports; both thread ends do nothing when their
// thread does not exist.
AsioPath::~AsioPath()
{
    if (driver_)
        StopAsio(false);
    endTransferThread();
    endOutFill();
}

// Both success codes share one text; any unlisted code gets a formatted text that carries its
// number.
QString AsioPath::AsioResultText(AsioError code)
{
    switch (code) {
    case kAseOK:
    case kAseSuccess:
        return GetTextById(1427);
    case kAseNotPresent:
        return GetTextById(1428);
    case kAseHWMalfunction:
        return GetTextById(1429);
    case kAseInvalidParameter:
        return GetTextById(1430);
    case kAseInvalidMode:
        return GetTextById(1431);
    case kAseSPNotAdvancing:
        return GetTextById(1432);
    case kAseNoClock:
        return GetTextById(1433);
    case kAseNoMemory:
        return GetTextById(1434);
    default:
        return FormatText(GetTextById(1435), {QString::number(code)});
    }
}

// Uses the preferred size unless it exceeds amb, then amb but not below the driver minimum.
// Example: min 64, preferred 512, amb 256 gives 256; amb 32 gives 64; preferred 128 gives 128.
std::int32_t AsioPath::ChooseBufferSize(std::int32_t minSize, std::int32_t preferred, std::int32_t amb)
{
    return preferred > amb ? std::max(minSize, amb) : preferred;
}

// The supported-selector query returns 1 only for the four listed selectors; the engine version
// and time-info answers depend on cbm1; everything else returns 0.
std::int32_t AsioPath::AsioMessageAnswer(std::int32_t selector, std::int32_t value, bool cbm1)
{
    switch (selector) {
    case kAsioSelectorSupported:
        return (value == kAsioEngineVersion || value == kAsioResetRequest
                || value == kAsioBufferSizeChange || value == kAsioSupportsTimeInfo)
                   ? 1
                   : 0;
    case kAsioEngineVersion:
        return cbm1 ? 1 : 2;
    case kAsioSupportsTimeInfo:
    case kAsioSupportsTimeCode:
        return cbm1 ? 0 : 1;
    default:
        return 0;
    }
}

// Both success codes count as success; a success box appears only with showSuccess, a failure box
// unless silent.
bool AsioPath::CheckAsioResult(AsioError code, bool showSuccess, const QString& caption, bool silent)
{
    if (code == kAseOK || code == kAseSuccess) {
        if (showSuccess)
            host_.ShowMessageBox(caption, AsioResultText(code), false);
        return true;
    }
    if (!silent)
        host_.ShowMessageBox(caption, AsioResultText(code), true);
    return false;
}

bool AsioPath::StartAsio(const AsioSettings& settings, bool withOutput)
{
    // Stored first, so Settings() reflects the latest attempt even when it fails.
    settings_ = settings;
    try {
        // 1. The installed drivers.
        const QList<AsioDriverEntry> drivers = ListAsioDrivers();
        // With no driver installed, start fails quietly: no message and no fallback.
        if (drivers.isEmpty()) {
            ClearIoState();
            return false;
        }
        if (startSteps(drivers, withOutput))
            return true;
        // startSteps leaves whatever it built; failStart releases it all.
        failStart();
        return false;
    } catch (const std::exception&) {
        // The driver stops first: its thread may still copy from the pre-buffers.
        releaseDriver();
        endOutFill();
        endTransferThread();
        ClearIoState();
        host_.FallBackToWave();
        host_.ShowMessageForm(GetTextById(59), GetTextById(56) + kCrLf + GetTextById(57) + kCrLf
                                                   + GetTextById(58));
        return false;
    }
}

// Every false return leaves the partly built state (driver, threads, buffers) for failStart to
// release.
bool AsioPath::startSteps(const QList<AsioDriverEntry>& drivers, bool withOutput)
{
    // 2. The chosen driver.
    bool known = false;
    // The driver is created only if its guid is among the installed ones.
    for (const AsioDriverEntry& e : drivers)
        if (e.clsid == settings_.guid)
            known = true;
    if (known)
        driver_ = CreateAsioDriver(settings_.guid);
    if (!driver_) {
        host_.ShowMessageForm(GetTextById(52), GetTextById(50) + kCrLf + settings_.deviceName + kCrLf
                                                   + GetTextById(51));
        return false;
    }
    // driverExists_ lets the rate-change callback ignore calls once the driver is gone.
    driverExists_ = true;

    // 3. Init; its answer is not evaluated (a driver that fails it fails the next steps).
    driver_->init();

    // 4. Rate.
    double rate = settings_.asio96 ? 96000.0 : 48000.0;
    bool go = true;
    bool a96 = settings_.asio96;
    // A refused rate tries the other one and tells the user which rate is tried. Example: asio96
    // set, 96000 refused, 48000 accepted gives a96 false; if both are refused, go is false and
    // start fails.
    if (driver_->canSampleRate(rate) != kAseOK) {
        rate = rate == 96000.0 ? 48000.0 : 96000.0;
        go = driver_->canSampleRate(rate) == kAseOK;
        host_.ShowMessageBox(GetTextById(1142),
                             FormatText(GetTextById(1141),
                                        {settings_.deviceName,
                                         QString::number(static_cast<int>(std::nearbyint(rate / 1000.0)))}),
                             false);
        a96 = go && rate == 96000.0;
    }
    a96_ = a96;
    // Set even on the failing path; onSampleRateDidChange compares driver reports against it.
    CurrentSampleRate = static_cast<int>(rate);
    if (!go || driver_->setSampleRate(rate) != kAseOK)
        return false;

    // 5. Buffer size.
    std::int32_t minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
    if (!CheckAsioResult(driver_->getBufferSize(&minSize, &maxSize, &preferred, &granularity), false,
                         QStringLiteral("Get Buffer Size"), false))
        return false;
    const std::int32_t size = ChooseBufferSize(minSize, preferred, settings_.amb);

    // 6. Channels.
    std::int32_t inputs = 0, outputs = 0;
    driver_->getChannels(&inputs, &outputs);
    // The output is used only when requested and outputId lies in 0..outputs-1; with 2 outputs,
    // ids 0 and 1 pass.
    const bool withOut = withOutput && settings_.outputId >= 0 && settings_.outputId <= outputs - 1;
    // A second input only outside a measurement and when the host's input assignment is 3.
    twoInputs_ = !measuring_.load() && host_.InputAssignment() == 3;

    // 7. The refill thread exists only with an output (started in step 11).
    if (withOut)
        outFill_ = std::make_unique<OutFill>(*this, fillEvent_);

    // 8. The buffer list.
    buffers_.clear();
    AsioBufferInfo in1;
    in1.isInput = true;
    in1.channelNum = settings_.inputId;
    buffers_.push_back(in1);
    if (twoInputs_) {
        AsioBufferInfo in2;
        in2.isInput = true;
        in2.channelNum = settings_.inputIdV;
        buffers_.push_back(in2);
    }
    outputEntry_ = -1;
    if (withOut) {
        AsioBufferInfo out;
        out.isInput = false;
        out.channelNum = settings_.outputId;
        buffers_.push_back(out);
        outputEntry_ = static_cast<int>(buffers_.size()) - 1;
    }

    // 9. Channel names and sample types.
    AsioChannelInfo info;
    info.channel = settings_.inputId;
    info.isInput = true;
    if (!CheckAsioResult(driver_->getChannelInfo(&info), false, QStringLiteral("GetChannelInfo 1"), false))
        return false;
    // Channel labels are cut to 32 characters.
    kanalLabel_ = info.name.left(32);
    inputType_ = info.type;
    refKanalLabel_.clear();
    if (twoInputs_) {
        AsioChannelInfo ref;
        ref.channel = settings_.inputIdV;
        ref.isInput = true;
        if (!CheckAsioResult(driver_->getChannelInfo(&ref), false, QStringLiteral("GetChannelInfo Ref"),
                             false))
            return false;
        refKanalLabel_ = ref.name.left(32);
    }
    if (withOut) {
        AsioChannelInfo out;
        out.channel = settings_.outputId;
        out.isInput = false;
        if (!CheckAsioResult(driver_->getChannelInfo(&out), false,
                             QStringLiteral("GetChannelInfo Output"), false))
            return false;
        outputType_ = out.type;
    }
    // A type the conversion does not know is told once here, on the main thread; the
    // buffer switches then write nothing (the write position is still published).
    if (!IsConvertibleAsioType(inputType_))
        host_.ShowMessageForm(GetTextById(792),
                              FormatText(GetTextById(791), {QString::number(inputType_)}));

    // 10. Callbacks, pre-buffers, buffers.
    callbacks_ = AsioCallbacks{};
    callbacks_.context = this;
    callbacks_.bufferSwitch = &AsioPath::onBufferSwitch;
    callbacks_.sampleRateDidChange = &AsioPath::onSampleRateDidChange;
    callbacks_.asioMessage = &AsioPath::onAsioMessage;
    callbacks_.bufferSwitchTimeInfo = &AsioPath::onBufferSwitchTimeInfo;
    bufferSize_ = size;
    if (withOut) {
        // One block per pre-buffer holds one half: sample size of the output type times frames,
        // e.g. 4 bytes × 256 frames = 1024 bytes. Each is zeroed, then filled with noise.
        preBufferBytes_ = static_cast<std::size_t>(AsioSampleSize(outputType_)) * static_cast<std::size_t>(size);
        for (auto& b : preBuffers_) {
            b = std::make_unique<std::byte[]>(preBufferBytes_);
            std::memset(b.get(), 0, preBufferBytes_);
            FillAsioNoiseBuffer(b.get(), size, outputType_);
        }
        // The first switch plays block 1 while block 0 is marked.
        playIndex_ = 1;
        mark_ = 0;
    }
    if (!CheckAsioResult(driver_->createBuffers(buffers_.data(), static_cast<std::int32_t>(buffers_.size()),
                                                size, &callbacks_),
                         false, QStringLiteral("Create Buffers"), false))
        return false;
    // The driver's output halves are cleared so nothing stale plays before the first switch.
    if (withOut)
        for (void* h : buffers_[outputEntry_].buffers)
            if (h)
                std::memset(h, 0, preBufferBytes_);
    // Negative, so the first reported sample position counts no lost frames.
    nextSamplePosition_ = -1.0;
    // Set only once buffers exist, so ProcessAsioBuffer never reads entries before then.
    buffersOpen_ = true;

    // 11. Threads and start.
    if (!measuring_.load()) {
        // Any earlier transfer thread ends before a new one waits on bufferSwitchEvent_.
        endTransferThread();
        asioIn_ = std::make_unique<TAsioIn>(*this, bufferSwitchEvent_);
        asioIn_->SetA96(a96_);
        asioIn_->Start();
    }
    if (outFill_)
        outFill_->Start();
    // The driver starts last, once the threads that its callbacks signal already run.
    if (!CheckAsioResult(driver_->start(), false, QStringLiteral("Start JACK"), false))
        return false;

    // 12. Running.
    SetInputRunning(true);
    SetHasSecondInput(twoInputs_);
    SetHasOutput(withOut);
    host_.SetInputHalted(false);
    return true;
}

// Callbacks stop (releaseDriver) before the refill thread and its pre-buffers go.
void AsioPath::failStart()
{
    ClearIoState();
    releaseDriver();
    endOutFill();
    host_.FallBackToWave();
    endTransferThread();
    host_.ShowMessageForm(GetTextById(55), GetTextById(53) + kCrLf + kCrLf + GetTextById(54));
}

// The flag is cleared before waiting. Because ProcessAsioBuffer counts itself in before it reads
// the flag, after this loop no call is inside and every later call returns at once.
void AsioPath::closeBuffers()
{
    buffersOpen_.store(false, std::memory_order_seq_cst);
    while (inProcess_.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

// The driver is stopped and its buffers disposed only if it exists; the bookkeeping is reset in
// every case.
void AsioPath::releaseDriver()
{
    closeBuffers();
    if (driver_) {
        driver_->stop();
        driver_->disposeBuffers();
    }
    driverExists_ = false;
    driver_.reset();
    buffers_.clear();
    outputEntry_ = -1;
}

void AsioPath::endTransferThread()
{
    if (asioIn_) {
        asioIn_->Terminate();
        asioIn_.reset();
    }
}

// Pre-buffers are freed only after OutFill ends, since that thread refills them.
void AsioPath::endOutFill()
{
    if (outFill_) {
        outFill_->Terminate();
        outFill_.reset();
    }
    for (auto& b : preBuffers_)
        b.reset();
    preBufferBytes_ = 0;
}

void AsioPath::StopAsio(bool reportErrors)
{
    if (!driver_)
        return;
    // The stop result is always reported; the dispose result only with reportErrors.
    CheckAsioResult(driver_->stop(), false, QStringLiteral("Stop JACK"), false);
    SetInputRunning(false);
    // No input at all is delivered now; a stale second-input bit would let readers
    // take ring 2 for a live reference signal.
    SetHasSecondInput(false);
    closeBuffers();
    const AsioError disposed = driver_->disposeBuffers();
    if (reportErrors)
        CheckAsioResult(disposed, false, QStringLiteral("Dispose Buffer"), false);
    if (HasOutput())
        SetHasOutput(false);
    endOutFill();
    // During a measurement the transfer thread stays.
    if (asioIn_ && !measuring_.load())
        endTransferThread();
    driverExists_ = false;
    driver_.reset();
    buffers_.clear();
    outputEntry_ = -1;
}

// An unreadable rate or one not above 42000 (e.g. 0) posts AudioDeviceLost and does nothing else.
void AsioPath::ResetASIODriver(int reason)
{
    if (!driver_)
        return;
    double rate = 0;
    const bool usable = driver_->getSampleRate(&rate) == kAseOK && rate > 42000.0;
    if (!usable) {
        PostMainCommand(MainCmd::AudioDeviceLost, 2);
        return;
    }
    if (!IsInputRunning())
        return;
    if (reason == kAsioResetRequest) {
        std::int32_t minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
        driver_->getBufferSize(&minSize, &maxSize, &preferred, &granularity);
        // An unchanged preferred size restarts the driver in place; a changed one restarts the
        // whole device, keeping the current output choice.
        if (preferred == bufferSize_) {
            driver_->stop();
            CheckAsioResult(driver_->start(), false, QStringLiteral("Start JACK Reset"), false);
            if (settings_.arar)
                host_.SpecialEvent(settings_.deviceName + kCrLf + FormatText(GetTextById(1424), {QString::number(reason)}),
                                   false);
        } else {
            const bool withOutput = HasOutput();
            host_.RestartAudioDevice(withOutput);
            host_.SpecialEvent(FormatText(GetTextById(1425), {QString::number(preferred)}), false);
        }
        return;
    }
    // For any other reason the device restarts without output, noted only during a measurement.
    if (measuring_.load())
        host_.SpecialEvent(FormatText(GetTextById(1426), {QString::number(reason)}), false);
    host_.RestartAudioDevice(false);
}

void AsioPath::ProcessAsioBuffer(int half, bool averagePairs)
{
    if (half < 0 || half > 1)
        return;
    // The count is taken before reading buffersOpen_; closeBuffers relies on this order.
    inProcess_.fetch_add(1, std::memory_order_seq_cst);
    if (!buffersOpen_.load(std::memory_order_seq_cst)) {
        inProcess_.fetch_sub(1, std::memory_order_seq_cst);
        return;
    }
    // Output: the pre-filled block at the play index, or silence.
    if (HasOutput() && outputEntry_ >= 0) {
        void* dst = buffers_[outputEntry_].buffers[half];
        if (dst) {
            // Blocks alternate 0 and 1: the played block becomes the mark, fillEvent_ wakes the
            // refill, and the next switch plays the other block. Noise off or a missing block
            // gives silence.
            const int play = playIndex_.load(std::memory_order_acquire);
            if (noise_.NoiseOn() && preBuffers_[play])
                std::memcpy(dst, preBuffers_[play].get(), preBufferBytes_);
            else
                std::memset(dst, 0, preBufferBytes_);
            mark_.exchange(play, std::memory_order_acq_rel);
            fillEvent_.Set();
            playIndex_.store(1 - play, std::memory_order_release);
        }
    }
    // Input: half i of entry 0 into ring 1, of entry 1 into ring 2 at the same positions.
    if (IsInputRunning() && !buffers_.empty()) {
        // Both rings are written from the same start position; the end position is published once,
        // with a flag telling whether ring 2 was filled too.
        const std::int32_t from = rings_.WritePosition();
        const std::int32_t to = ConvertAsioInput(buffers_[0].buffers[half], inputType_, bufferSize_,
                                                 averagePairs, rings_.writable1(), rings_.length(), from);
        const bool second = HasSecondInput() && twoInputs_ && buffers_.size() > 1 && buffers_[1].isInput;
        if (second)
            ConvertAsioInput(buffers_[1].buffers[half], inputType_, bufferSize_, averagePairs,
                             rings_.writable2(), rings_.length(), from);
        rings_.PublishWritePosition(to, second);
    }
    inProcess_.fetch_sub(1, std::memory_order_seq_cst);
}

void AsioPath::RefillMarkedPreBuffer()
{
    // Refills the block last marked by ProcessAsioBuffer; an out-of-range mark or freed block is
    // skipped.
    const int mark = mark_.load(std::memory_order_acquire);
    if (mark < 0 || mark > 1 || !preBuffers_[mark])
        return;
    FillAsioNoiseBuffer(preBuffers_[mark].get(), bufferSize_, outputType_);
}

void AsioPath::FillAsioNoiseBuffer(void* block, std::int32_t frames, std::int32_t type)
{
    double gain = 0;
    {
        // The gain is read under OutputLock; the noise position advances by what FillAsioOutput
        // returns.
        std::lock_guard<std::mutex> lock(OutputLock);
        gain = noise_.OutputGain();
    }
    std::atomic<std::int32_t>& position = noise_.NoisePlayPosition();
    position.store(FillAsioOutput(block, type, frames, noise_.NoiseTable(), position.load(std::memory_order_relaxed),
                                  gain),
                   std::memory_order_relaxed);
}

// Static trampolines: context is this, as set in callbacks_.
void AsioPath::onBufferSwitch(void* context, std::int32_t index, bool directProcess)
{
    static_cast<AsioPath*>(context)->bufferSwitch(index, directProcess);
}

AsioTime* AsioPath::onBufferSwitchTimeInfo(void* context, AsioTime* params, std::int32_t index,
                                           bool directProcess)
{
    auto* self = static_cast<AsioPath*>(context);
    // The time-info variant records the sample position first and returns params unchanged.
    if (params)
        self->NoteSamplePosition(params->samplePosition);
    self->bufferSwitch(index, directProcess);
    return params;
}

void AsioPath::NoteSamplePosition(double position)
{
    // The driver's sample position counts the device's frames: a half that starts
    // later than where the last one ended follows frames that never reached us.
    const double expected = nextSamplePosition_;
    // Example: 256 frames at position 1000 expect 1256 next; 1256 reports nothing, 1512 reports
    // 256 lost frames, halved to 128 when a96_ is set. Earlier positions report nothing.
    nextSamplePosition_ = position + bufferSize_;
    if (expected < 0.0 || position <= expected)
        return;
    const double lost = position - expected;
    rings_.breaks().ReportLost(static_cast<qint64>(a96_.load(std::memory_order_relaxed) ? lost / 2 : lost));
}

void AsioPath::bufferSwitch(std::int32_t index, bool directProcess)
{
    // A direct call processes on the driver's thread, averaging pairs when a96_ is set; otherwise
    // the half index goes to the transfer thread.
    if (directProcess) {
        ProcessAsioBuffer(index, a96_.load(std::memory_order_relaxed));
        return;
    }
    switchHalf_.store(index, std::memory_order_release);
    bufferSwitchEvent_.Set();
}

void AsioPath::onSampleRateDidChange(void* context, double rate)
{
    auto* self = static_cast<AsioPath*>(context);
    // Ignored once the driver is released.
    if (!self->driverExists_.load(std::memory_order_acquire))
        return;
    const auto rounded = static_cast<long long>(std::nearbyint(rate));
    // Example: 48000.4 rounds to 48000; if that is the current rate only a reset message is
    // posted, otherwise audio is stopped and a message queued for the main thread.
    if (rounded == CurrentSampleRate.load()) {
        PostMainMessage(kMsgDriverReset, 0, kResetRateUnchanged);
        return;
    }
    PostMainCommand(MainCmd::StopAudioForRateChange, 0);
    self->host_.QueueMessageForm(GetTextById(101), GetTextById(712) + QString::number(rounded)
                                                       + QStringLiteral(" ") + GetTextById(713) + kCrLf
                                                       + GetTextById(714));
}

std::int32_t AsioPath::onAsioMessage(void* context, std::int32_t selector, std::int32_t value, void*,
                                     double*)
{
    auto* self = static_cast<AsioPath*>(context);
    // These four selectors go to the main thread as kMsgDriverReset with the selector as reason
    // and are answered with 0; the rest through AsioMessageAnswer.
    switch (selector) {
    case kAsioResetRequest:
    case kAsioBufferSizeChange:
    case kAsioResyncRequest:
    case kAsioLatenciesChanged:
        PostMainMessage(kMsgDriverReset, 0, selector);
        return 0;
    default:
        return AsioMessageAnswer(selector, value, self->settings_.cbm1);
    }
}
