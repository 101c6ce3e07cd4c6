/*
 * A driver without hardware that answers from its Config and appends every host call to calls, in
 * order. createBuffers allocates two halves for each requested channel, sized by that channel's
 * sample type, and keeps the host's callbacks. The test then drives bufferSwitch, message and
 * sampleRateChanged, which call those callbacks directly. Buffers exist from createBuffers to
 * disposeBuffers; a second createBuffers before a dispose is refused.
 */
#include "platform/audio/AsioTestDriver.h"

#include <algorithm>
#include <cstring>

namespace {

// Packed 24-bit takes 3 bytes; every type not listed here, including kAsioInt32LSB and
// kAsioFloat32LSB, counts as 4.
int typeSize(std::int32_t type)
{
    switch (type) {
    case kAsioInt16LSB:
        return 2;
    case kAsioInt24LSB:
        return 3;
    case kAsioFloat64LSB:
        return 8;
    default:
        return 4;
    }
}

} // namespace

bool AsioTestDriver::init()
{
    calls << QStringLiteral("init");
    return config_.initResult;
}

AsioError AsioTestDriver::getChannels(std::int32_t* inputs, std::int32_t* outputs)
{
    calls << QStringLiteral("getChannels");
    *inputs = config_.inputs;
    *outputs = config_.outputs;
    return kAseOK;
}

AsioError AsioTestDriver::getBufferSize(std::int32_t* minSize, std::int32_t* maxSize,
                                        std::int32_t* preferred, std::int32_t* granularity)
{
    calls << QStringLiteral("getBufferSize");
    *minSize = config_.minSize;
    *maxSize = config_.maxSize;
    *preferred = config_.preferred;
    *granularity = config_.granularity;
    return kAseOK;
}

AsioError AsioTestDriver::canSampleRate(double rate)
{
    calls << QStringLiteral("canSampleRate %1").arg(rate);
    // The comparison is exact: only a rate listed in config_.rates, such as 48000.0, is accepted,
    // and anything else answers kAseNoClock.
    return std::find(config_.rates.begin(), config_.rates.end(), rate) != config_.rates.end()
               ? kAseOK
               : kAseNoClock;
}

AsioError AsioTestDriver::getSampleRate(double* rate)
{
    calls << QStringLiteral("getSampleRate");
    if (config_.sampleRateFails)
        return kAseNoClock;
    *rate = config_.rate;
    return kAseOK;
}

AsioError AsioTestDriver::setSampleRate(double rate)
{
    calls << QStringLiteral("setSampleRate %1").arg(rate);
    // This inner check is logged too, so calls shows "canSampleRate 48000" right after
    // "setSampleRate 48000".
    if (canSampleRate(rate) != kAseOK)
        return kAseNoClock;
    config_.rate = rate;
    return kAseOK;
}

AsioError AsioTestDriver::getChannelInfo(AsioChannelInfo* info)
{
    calls << QStringLiteral("getChannelInfo %1 %2").arg(info->isInput ? "in" : "out").arg(info->channel);
    const std::int32_t count = info->isInput ? config_.inputs : config_.outputs;
    // Channel numbers start at 0 and names at 1: input channel 0 is "Input 1".
    if (info->channel < 0 || info->channel >= count)
        return kAseInvalidParameter;
    info->type = info->isInput ? config_.inputType : config_.outputType;
    info->name = QStringLiteral("%1 %2").arg(info->isInput ? "Input" : "Output").arg(info->channel + 1);
    // A channel is active only while createBuffers has given it buffers.
    info->isActive = half(info->isInput, info->channel, 0) != nullptr;
    return kAseOK;
}

AsioError AsioTestDriver::createBuffers(AsioBufferInfo* infos, std::int32_t count,
                                        std::int32_t bufferSize, const AsioCallbacks* callbacks)
{
    calls << QStringLiteral("createBuffers %1 %2").arg(count).arg(bufferSize);
    // channels_ is non-empty only between createBuffers and disposeBuffers, so a second create is
    // answered with kAseInvalidMode.
    if (!channels_.empty())
        return kAseInvalidMode;
    channels_.clear();
    for (int i = 0; i < count; ++i) {
        Channel c;
        c.isInput = infos[i].isInput;
        c.number = infos[i].channelNum;
        // For example, 1024 frames of kAsioInt24LSB give 3072 bytes per half.
        const std::size_t bytes = static_cast<std::size_t>(bufferSize)
                                  * typeSize(c.isInput ? config_.inputType : config_.outputType);
        for (int h = 0; h < 2; ++h) {
            c.halves[h] = std::make_unique<std::byte[]>(bytes);
            // Garbage, not zeros: the host must write every output byte itself.
            std::memset(c.halves[h].get(), 0x5A, bytes);
            infos[i].buffers[h] = c.halves[h].get();
        }
        channels_.push_back(std::move(c));
    }
    // The callback record is copied, so only the functions and context it points to must stay
    // valid.
    callbacks_ = *callbacks;
    bufferSize_ = bufferSize;
    // Both messages are asked on the caller's thread during createBuffers. The time-info callback
    // is used only when the host reports engine version 2 or higher and answers 1 to
    // kAsioSupportsTimeInfo.
    const std::int32_t version =
        callbacks_.asioMessage(callbacks_.context, kAsioEngineVersion, 0, nullptr, nullptr);
    timeInfo_ = version >= 2
                && callbacks_.asioMessage(callbacks_.context, kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1;
    return kAseOK;
}

AsioError AsioTestDriver::disposeBuffers()
{
    calls << QStringLiteral("disposeBuffers");
    if (channels_.empty())
        return kAseInvalidMode;
    channels_.clear();
    bufferSize_ = 0;
    return kAseOK;
}

AsioError AsioTestDriver::start()
{
    calls << QStringLiteral("start");
    // A startResult other than kAseOK leaves running_ false and is returned unchanged.
    if (config_.startResult == kAseOK)
        running_ = true;
    return config_.startResult;
}

AsioError AsioTestDriver::stop()
{
    calls << QStringLiteral("stop");
    running_ = false;
    return kAseOK;
}

void* AsioTestDriver::half(bool isInput, std::int32_t channel, int index) const
{
    for (const Channel& c : channels_)
        if (c.isInput == isInput && c.number == channel)
            return c.halves[index].get();
    return nullptr;
}

void AsioTestDriver::bufferSwitch(int index, bool directProcess)
{
    // The callback sees the position before this switch. It moves on by one buffer afterwards,
    // plus any frames loseFrames added.
    if (timeInfo_)
        callbacks_.bufferSwitchTimeInfo(callbacks_.context, &time_, index, directProcess);
    else
        callbacks_.bufferSwitch(callbacks_.context, index, directProcess);
    time_.samplePosition += bufferSize_;
}

std::int32_t AsioTestDriver::message(std::int32_t selector, std::int32_t value)
{
    // message and sampleRateChanged call the stored callbacks as they are, so both require a prior
    // createBuffers.
    return callbacks_.asioMessage(callbacks_.context, selector, value, nullptr, nullptr);
}

void AsioTestDriver::sampleRateChanged(double rate)
{
    callbacks_.sampleRateDidChange(callbacks_.context, rate);
}
