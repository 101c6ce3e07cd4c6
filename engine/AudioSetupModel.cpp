/*
 * Holds the audio device dialog's lists and selections for each mode (0 wave devices, 1 driver
 * channels, 2 endpoint layer) and turns them back into an AudioSetupValues. The Set* calls fill
 * the lists from what the layers report and pick a first selection; SelectStoredDriver, then
 * SetAsioChannels for that driver, then SelectAsioFromStored carry the stored set-up over.
 * OkVisible decides from the current mode's lists whether OK may be pressed, and ApplyOk or
 * ApplyCancel write the result, both ending in ApplyAssignments.
 */
#include "engine/AudioSetupModel.h"

#include "foundation/TextTable.h"

#include <algorithm>

namespace {

// Linear search for the first entry with this id; -1 when none has it.
int IndexOfId(const std::vector<AudioListItem>& list, int id)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// An empty endpoint matches nothing, so the caller moves on to its next fallback. Otherwise the
// comparison ignores case.
int IndexOfEndpoint(const std::vector<AudioListItem>& list, const QString& endpoint)
{
    if (endpoint.isEmpty())
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].endpoint.compare(endpoint, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool Valid(const std::vector<AudioListItem>& list, int sel)
{
    return sel >= 0 && sel < static_cast<int>(list.size());
}

AudioListItem NotConnected()
{
    return {GetTextById(491), -1, {}, true};
}

AudioListItem NoNoise()
{
    return {GetTextById(1139), -1, {}, true};
}

// Indexed by the buffer-limit list item; BufferLimitItem and MaxAsioSize map between item and size
// and both rely on these six entries.
constexpr int kBufferSizes[] = {128, 256, 512, 1024, 2048, 4096};

} // namespace

void AudioSetupModel::SetWaveDevices(const std::vector<AudioListItem>& inputs,
                                     const std::vector<AudioListItem>& outputs, int inputId, int outputId)
{
    waveIn.clear();
    waveOut.clear();
    // Names stay whole and keep their details: the dialog's lists grow to them and
    // show the details as the entries' tool tips.
    for (const AudioListItem& d : inputs)
        waveIn.push_back({d.name, d.id, {}, true, d.info});
    validWave = !waveIn.empty();
    // With no wave inputs the list holds only the id -1 entry, waveOut stays empty and selWaveOut
    // is -1; validWave is false, so OkVisible refuses OK in mode 0.
    if (!validWave) {
        waveIn.push_back(NotConnected());
        selWaveIn = 0;
        selWaveOut = -1;
        return;
    }
    // An inputId not in the list gives -1, which std::max turns into the first entry.
    selWaveIn = std::max(0, IndexOfId(waveIn, inputId));
    // The "no noise" entry sits at index 0, so an outputId that is not listed falls back to it.
    waveOut.push_back(NoNoise());
    for (const AudioListItem& d : outputs)
        waveOut.push_back({d.name, d.id, {}, true, d.info});
    selWaveOut = std::max(0, IndexOfId(waveOut, outputId));
}

void AudioSetupModel::SetAsioDrivers(const std::vector<AsioDriverItem>& list)
{
    drivers = list;
    // Without drivers, mode 1 cannot be offered, so the mode drops to 0.
    selDriver = drivers.empty() ? -1 : 0;
    if (drivers.empty())
        mode_ = 0;
}

void AudioSetupModel::SetAsioChannels(const std::vector<QString>& inputs, const std::vector<QString>& outputs)
{
    asioIn.clear();
    asioInV.clear();
    asioOut.clear();
    const size_t nIn = std::min<size_t>(inputs.size(), 256);
    for (size_t i = 0; i < nIn; ++i)
        asioIn.push_back({inputs[i], static_cast<int>(i), {}, true});
    if (asioIn.empty())
        asioIn.push_back(NotConnected());
    selAsioIn = 0;
    // In assignment 3 the second input list copies the first with the same selection; OkVisible
    // rejects equal channel ids until the user picks another.
    if (micMode_ == 3) {
        asioInV = asioIn;
        selAsioInV = selAsioIn; // the same channel: the user has to choose another one
    } else {
        selAsioInV = -1;
    }
    asioOut.push_back(NoNoise());
    const size_t nOut = std::min<size_t>(outputs.size(), 512);
    for (size_t i = 0; i < nOut; ++i)
        asioOut.push_back({outputs[i], static_cast<int>(i), {}, true});
    // Index 1 is the first real output channel; with no outputs the "no noise" entry at 0 stays
    // selected.
    selAsioOut = asioOut.size() > 1 ? 1 : 0;
}

void AudioSetupModel::SetWasDevices(const std::vector<AudioListItem>& inputs,
                                    const std::vector<AudioListItem>& outputs, const QString& storedIn,
                                    const QString& defaultIn, const QString& storedOut, bool usable)
{
    layerUsable = usable;
    wasIn.clear();
    wasOut.clear();
    for (const AudioListItem& d : inputs)
        if (d.stereo)
            wasIn.push_back(d);
    // Stereo endpoints come first; mono ones are appended only for assignment 1.
    if (micMode_ == 1)
        for (const AudioListItem& d : inputs)
            if (!d.stereo)
                wasIn.push_back(d);
    // The input falls back from the stored endpoint to the default one, then to the first entry,
    // and is -1 only when the list is empty.
    selWasIn = IndexOfEndpoint(wasIn, storedIn);
    if (selWasIn < 0)
        selWasIn = IndexOfEndpoint(wasIn, defaultIn);
    if (selWasIn < 0)
        selWasIn = wasIn.empty() ? -1 : 0;
    wasOut.push_back(NoNoise());
    for (const AudioListItem& d : outputs)
        wasOut.push_back(d);
    selWasOut = std::max(0, IndexOfEndpoint(wasOut, storedOut));
}

int AudioSetupModel::SelectStoredDriver(AudioSetupValues& v) const
{
    if (drivers.empty())
        return -1;
    int found = -1;
    // A null stored guid matches nothing; when several drivers share the guid the last one is
    // chosen.
    for (size_t i = 0; i < drivers.size(); ++i)
        if (!v.asioGuid.isNull() && drivers[i].guid == v.asioGuid)
            found = static_cast<int>(i); // the last one when several match
    if (found >= 0)
        return found;
    // No guid match: the first driver whose name equals the stored name, ignoring case.
    for (size_t i = 0; i < drivers.size(); ++i)
        if (drivers[i].name.compare(v.asioDeviceName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    // Neither guid nor name matches: the first driver is chosen and the stored input id is reset
    // to 0.
    v.asioInputId = 0;
    return 0;
}

void AudioSetupModel::SelectAsioFromStored(const AudioSetupValues& v)
{
    const int in = IndexOfId(asioIn, v.asioInputId);
    // A stored input id that is not listed keeps the current selection, whereas an unlisted output
    // falls back to "no noise".
    if (in >= 0)
        selAsioIn = in;
    const int out = IndexOfId(asioOut, v.asioOutputId);
    selAsioOut = out >= 0 ? out : 0;
    if (micMode_ == 3) {
        const int inV = IndexOfId(asioInV, v.asioInputIdV);
        if (inV >= 0)
            selAsioInV = inV;
    }
    asio96 = v.asio96;
    cbm1 = v.cbm1;
    arar = v.arar;
    selBufferLimit = BufferLimitItem(v.amb);
}

// Any size not in the table maps to item 3 (1024); for example 512 gives 2 and 1000 gives 3.
int AudioSetupModel::BufferLimitItem(int size)
{
    for (int i = 0; i < 6; ++i)
        if (kBufferSizes[i] == size)
            return i;
    return 3;
}

int AudioSetupModel::MaxAsioSize(int item)
{
    return item >= 0 && item < 6 ? kBufferSizes[item] : -1;
}

bool AudioSetupModel::OkVisible() const
{
    switch (mode_) {
    case 0:
        return validWave;
    case 1: {
        // The input must be a real channel: the placeholder entry has id -1 and fails here.
        if (!Valid(asioOut, selAsioOut) || !Valid(asioIn, selAsioIn) || asioIn[selAsioIn].id < 0)
            return false;
        if (micMode_ == 3)
            return Valid(asioInV, selAsioInV) && asioInV[selAsioInV].id != asioIn[selAsioIn].id;
        return true;
    }
    case 2:
        return layerUsable && Valid(wasIn, selWasIn);
    default:
        return false;
    }
}

void AudioSetupModel::ApplyAssignments(AudioSetupValues& v) const
{
    // Assignment item 0 is the first (left) channel.
    v.kanal = selWaveAssign == 0;
    v.wasKanal = selWasAssign == 0;
    // When the layer is unusable the stored endpoints are left as they were. Without a valid input
    // the set-up gets mode -1, no audio path.
    if (v.ioMode == 2 && layerUsable) {
        if (!Valid(wasIn, selWasIn)) {
            v.wasIn.clear();
            v.wasOut.clear();
            v.ioMode = -1;
        } else {
            v.wasIn = wasIn[selWasIn].endpoint;
            v.wasOut = Valid(wasOut, selWasOut) ? wasOut[selWasOut].endpoint : QString();
        }
    }
}

void AudioSetupModel::ApplyOk(AudioSetupValues& v, bool detailsShown, QString& message) const
{
    message.clear();
    // The buffer and driver details are taken only when the dialog showed them.
    if (detailsShown) {
        v.cbm1 = cbm1;
        v.amb = MaxAsioSize(selBufferLimit);
        v.arar = arar;
    }
    v.ioMode = mode_;
    if (mode_ == 0) {
        v.highRes = true;
        v.soundExt = true;
        // The wave id keeps only its low 8 bits; without a valid selection it is 0 and the output
        // id is -1.
        v.waveID = Valid(waveIn, selWaveIn) ? (waveIn[selWaveIn].id & 0xFF) : 0;
        v.waveOutID = Valid(waveOut, selWaveOut) ? waveOut[selWaveOut].id : -1;
    } else if (mode_ == 1) {
        v.asio96 = asio96;
        const bool complete = Valid(asioIn, selAsioIn) && Valid(asioOut, selAsioOut) &&
                              (selDriver >= 0 && selDriver < static_cast<int>(drivers.size())) &&
                              (micMode_ != 3 || Valid(asioInV, selAsioInV));
        if (complete) {
            v.asioInputId = asioIn[selAsioIn].id;
            v.asioInputName = asioIn[selAsioIn].name;
            if (micMode_ == 3) {
                v.asioInputIdV = asioInV[selAsioInV].id;
                v.asioInputNameV = asioInV[selAsioInV].name;
            }
            v.asioOutputId = asioOut[selAsioOut].id;
            v.asioDeviceName = drivers[selDriver].name;
            v.asioGuid = drivers[selDriver].guid;
        } else {
            // An incomplete driver choice clears every driver field, falls back to mode 0 with
            // wave device 0 and returns the explanatory message.
            v.asioInputId = -1;
            v.asioDeviceName.clear();
            v.asioGuid = QUuid();
            v.asioInputNameV.clear();
            v.asioOutputId = -1;
            v.asio96 = false;
            v.ioMode = 0;
            v.waveID = 0;
            message = GetTextById(46) + QStringLiteral("\r\n\r\n") + GetTextById(47);
        }
    }
    ApplyAssignments(v);
}

void AudioSetupModel::ApplyCancel(AudioSetupValues& v, int waveInputCount, QString& message) const
{
    message.clear();
    // Only an out-of-range wave id is repaired: to 0 when inputs exist; otherwise it stays and the
    // message is set.
    if (v.waveID < 0 || v.waveID >= waveInputCount) {
        if (waveInputCount > 0)
            v.waveID = 0;
        else
            message = GetTextById(48);
    }
    ApplyAssignments(v);
}
