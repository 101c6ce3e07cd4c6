#include "engine/AudioDeviceSetup.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/TextTable.h"

namespace {

constexpr int kTxtNoDeviceHeader = 49;
constexpr int kTxtOkay = 1054;

bool ValidAssign(int assign)
{
    return assign == 1 || assign == 3;
}

} // namespace

AudioDeviceSetup::AudioDeviceSetup(IAudioSetupHost& host, IAudioDeviceLayers& layers, IAudioSetupDialog* dialog)
    : host_(host), layers_(layers), dialog_(dialog)
{
}

void AudioDeviceSetup::Fill(AudioSetupModel& model, AudioSetupValues& v)
{
    // The wave assignment list.
    if (!ValidAssign(v.inputAssign))
        host_.ShowWarning(GetTextById(20), FormatText(GetTextById(1412), {QString::number(v.inputAssign)}));
    model.selWaveAssign = v.kanal ? 0 : 1;
    model.SetInputAssign(v.inputAssign);
    model.SetWaveDevices(layers_.WaveInputs(), layers_.WaveOutputs(), v.waveID, v.waveOutID);

    // The endpoint lists and their assignment list.
    FillEndpoints(model, layers_.Endpoints(false), v.wasIn, v.wasOut);
    if (!ValidAssign(v.inputAssign))
        host_.ShowWarning(GetTextById(20), FormatText(GetTextById(1412), {QString::number(v.inputAssign)}));
    model.selWasAssign = v.wasKanal ? 0 : 1;

    // The driver page; without any driver the dialog starts in the wave mode.
    model.SetAudioMode(v.ioMode);
    model.SetAsioDrivers(layers_.AsioDrivers());
    const int driver = model.SelectStoredDriver(v);
    if (driver >= 0) {
        model.selDriver = driver;
        RefillChannels(model, driver);
    }
    model.SelectAsioFromStored(v);
}

void AudioDeviceSetup::RefillChannels(AudioSetupModel& model, int driver)
{
    if (driver < 0 || driver >= static_cast<int>(model.drivers.size()))
        return;
    const std::optional<AsioChannelNames> channels = layers_.AsioChannels(model.drivers[driver]);
    if (!channels)
        return;
    model.SetAsioChannels(channels->inputs, channels->outputs);
    model.asio96Usable = channels->accepts96k;
    model.asio96 = channels->accepts96k && channels->runs96k;
}

void AudioDeviceSetup::FillEndpoints(AudioSetupModel& model, const EndpointLists& lists, const QString& storedIn,
                                     const QString& storedOut)
{
    model.SetWasDevices(lists.inputs, lists.outputs, storedIn, lists.defaultInput, storedOut, lists.usable);
}

void AudioDeviceSetup::RescanEndpoints(AudioSetupModel& model, const QString& storedIn, const QString& storedOut)
{
    const EndpointLists lists = layers_.Endpoints(true);
    if (!lists.usable)
        return;
    FillEndpoints(model, lists, storedIn, storedOut);
}

bool AudioDeviceSetup::Run()
{
    host_.LeaveFindPeak();
    host_.StopAudioDevice();
    host_.FreeInfoWindow();

    AudioSetupValues v = host_.StoredAudioSetup();
    AudioSetupModel model;
    Fill(model, v);

    AudioSetupDialogHooks hooks;
    hooks.coreAudioShown = model.layerUsable;
    hooks.driverChanged = [this, &model](int driver) { RefillChannels(model, driver); };
    hooks.rescanEndpoints = [this, &model, &v] {
        // The user's current choice stays selected when the device is still there.
        auto endpointOf = [](const std::vector<AudioListItem>& list, int sel, const QString& fallback) {
            return sel >= 0 && sel < static_cast<int>(list.size()) ? list[sel].endpoint : fallback;
        };
        RescanEndpoints(model, endpointOf(model.wasIn, model.selWasIn, v.wasIn),
                        endpointOf(model.wasOut, model.selWasOut, v.wasOut));
    };
    hooks.openControlPanel = [this, &model](int driver) {
        if (driver >= 0 && driver < static_cast<int>(model.drivers.size()))
            layers_.OpenControlPanel(model.drivers[driver]);
    };
    hooks.takeAfterSeconds = takeAfterSeconds_;
    const AudioSetupDialogResult result = dialog_ ? dialog_->Exec(model, hooks) : AudioSetupDialogResult{};

    QString message;
    if (result.ok) {
        model.ApplyOk(v, result.detailsShown, message);
        if (!message.isEmpty())
            host_.ShowMessage(message, 0, 0, 0, kTxtOkay);
    } else {
        model.ApplyCancel(v, layers_.WaveInputCount(), message);
        if (!message.isEmpty())
            host_.ShowMessage(message, kTxtNoDeviceHeader, 0, 0, kTxtOkay);
    }
    host_.TakeAudioSetup(v, layers_.WaveInputName(v.waveID), layers_.WaveOutputName(v.waveOutID));

    PostMainCommand(MainCmd::LevelMeterLayout, 1);
    host_.RedrawLevelMeterHeader();
    host_.SaveAudioSettings();
    // The dialog's own event loop may have run a start posted before it opened (the
    // start-up's input assignment after a crash): that input runs the old set-up and
    // keeps the device open, so the start below would find it busy. Started afresh,
    // the input, its label and the protocol's device text are the device chosen here.
    host_.StopAudioDevice();
    host_.StartAudioDevice();
    return result.ok && result.unattended;
}
