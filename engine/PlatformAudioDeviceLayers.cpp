/*
 * Gathers the audio dialog's device lists from three sources. Wave devices are read once per
 * object and kept only when their probe takes the recording format. ASIO drivers are created and
 * initialised anew on each call, to read channel names and 96000 samples/s support or to show
 * their control panel. Endpoints come from the shared device layer, kept only when they have a
 * format at 48000 samples/s.
 */
#include "engine/PlatformAudioDeviceLayers.h"

#include "foundation/TextTable.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/audio/WaveFormat.h"
#include "platform/audio/WaveIn.h"
#include "platform/audio/WaveOut.h"

#include <algorithm>
#include <cmath>

namespace {

// Devices are offered only when they take the format the wave path records in:
// the extensible record with 32-bit samples.
const WaveFormat& ProbeFormat()
{
    // Built on first use; every probe of either direction checks this same record.
    static const WaveFormat format = MakeWaveFormat(true, true);
    return format;
}

template <typename Probe>
std::vector<AudioListItem> Accepted(const QList<WaveDeviceInfo>& devices, Probe probe)
{
    std::vector<AudioListItem> result;
    for (int i = 0; i < devices.size(); ++i) {
        const WaveDeviceInfo& d = devices[i];
        // A probe result other than 0 drops the device. The item keeps i, the index into the full
        // list, so the id still matches WaveInputName after earlier devices were skipped.
        if (probe(d.name, ProbeFormat()) != 0)
            continue;
        // A device without details of its own is told apart by its system name.
        const QString shown = d.description.isEmpty() ? d.name : d.description;
        // A device with a description but no details gets its system name as details; one with
        // neither has no details.
        const QString details = !d.details.isEmpty() ? d.details : shown != d.name ? d.name : QString();
        result.push_back({shown, i, {}, true, details});
    }
    return result;
}

// The channel name lists are cut to these counts, whatever the driver reports.
constexpr int kMaxInputChannels = 256;
constexpr int kMaxOutputChannels = 512;

} // namespace

QString EndpointFormatLine(const TDeviceInfo& device)
{
    // Example: max48E 24, max48S 16 gives "24", a space and text 895, then text 1442, because
    // exclusive is at least as deep; equal values add it too.
    QString line = QString::number(std::max(device.max48E, device.max48S)) + QLatin1Char(' ') + GetTextById(895);
    if (device.IsMono)
        line += GetTextById(1441);
    if (device.max48E >= device.max48S)
        line += GetTextById(1442);
    return line;
}

PlatformAudioDeviceLayers::PlatformAudioDeviceLayers(TWasAudio* endpoints)
    : endpoints_(endpoints)
{
}

const QList<WaveDeviceInfo>& PlatformAudioDeviceLayers::inputs()
{
    // Later calls return the same list, so an index shown earlier still names the same device.
    if (!inputs_)
        inputs_ = WaveInDevices();
    return *inputs_;
}

const QList<WaveDeviceInfo>& PlatformAudioDeviceLayers::outputs()
{
    if (!outputs_)
        outputs_ = WaveOutDevices();
    return *outputs_;
}

std::vector<AudioListItem> PlatformAudioDeviceLayers::WaveInputs()
{
    return Accepted(inputs(), &WaveIn::probe);
}

std::vector<AudioListItem> PlatformAudioDeviceLayers::WaveOutputs()
{
    return Accepted(outputs(), &WaveOut::probe);
}

int PlatformAudioDeviceLayers::WaveInputCount()
{
    return inputs().size();
}

QString PlatformAudioDeviceLayers::WaveInputName(int id)
{
    return GetWaveDeviceName(inputs(), id);
}

QString PlatformAudioDeviceLayers::WaveOutputName(int id)
{
    return GetWaveDeviceName(outputs(), id);
}

std::vector<AsioDriverItem> PlatformAudioDeviceLayers::AsioDrivers()
{
    std::vector<AsioDriverItem> result;
    for (const AsioDriverEntry& e : ListAsioDrivers())
        result.push_back({e.name, e.clsid});
    return result;
}

std::optional<AsioChannelNames> PlatformAudioDeviceLayers::AsioChannels(const AsioDriverItem& driver)
{
    // A driver that cannot be created or initialised yields no result; the instance is released on
    // return.
    std::unique_ptr<IAsioDriver> d = CreateAsioDriver(driver.guid);
    if (!d || !d->init())
        return std::nullopt;
    std::int32_t ins = 0, outs = 0;
    if (d->getChannels(&ins, &outs) != kAseOK)
        return std::nullopt;
    AsioChannelNames names;
    auto channelName = [&d](int channel, bool input) {
        AsioChannelInfo info;
        info.channel = channel;
        info.isInput = input;
        d->getChannelInfo(&info);
        return info.name;
    };
    for (int i = 0; i < std::min<std::int32_t>(ins, kMaxInputChannels); ++i)
        names.inputs.push_back(channelName(i, true));
    for (int i = 0; i < std::min<std::int32_t>(outs, kMaxOutputChannels); ++i)
        names.outputs.push_back(channelName(i, false));
    // runs96k changes only when the driver accepts 96000 and reports a rate that rounds to it.
    names.accepts96k = d->canSampleRate(96000.0) == kAseOK;
    double rate = 0;
    if (names.accepts96k && d->getSampleRate(&rate) == kAseOK)
        names.runs96k = std::nearbyint(rate) == 96000.0;
    return names;
}

void PlatformAudioDeviceLayers::OpenControlPanel(const AsioDriverItem& driver)
{
    std::unique_ptr<IAsioDriver> d = CreateAsioDriver(driver.guid);
    if (d && d->init())
        d->controlPanel();
}

EndpointLists PlatformAudioDeviceLayers::Endpoints(bool rescan)
{
    EndpointLists lists;
    // The list the running path opens its devices from; a rescan probes exclusive
    // and shared formats at 48000 samples/s as the start-up did.
    if (!endpoints_)
        return lists;
    // Either way, a false result returns lists without entries.
    lists.usable = rescan ? endpoints_->Rescan(3, true) : endpoints_->Available();
    if (!lists.usable)
        return lists;
    auto at48k = [](const TDeviceInfo& d) { return d.max48E > 0 || d.max48S > 0; };
    for (int i = 0; i < endpoints_->Num_in(); ++i) {
        // i is the layer's own index, so skipped devices do not shift the others' ids; only inputs
        // carry a format line.
        const TDeviceInfo d = endpoints_->Get_Info_In(i);
        if (at48k(d))
            lists.inputs.push_back({d.DeviceName, i, d.DeviceId, !d.IsMono, EndpointFormatLine(d)});
    }
    for (int i = 0; i < endpoints_->Num_out(); ++i) {
        const TDeviceInfo d = endpoints_->Get_Info_Out(i);
        if (at48k(d))
            lists.outputs.push_back({d.DeviceName, i, d.DeviceId, !d.IsMono, {}});
    }
    lists.defaultInput = endpoints_->GetInDefault();
    return lists;
}
