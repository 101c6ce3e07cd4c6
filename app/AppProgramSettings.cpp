/*
 * Reads, writes and applies the program settings through the store held by AppServices, and
 * answers the questions the settings layer asks of the program: folders, work area, audio devices,
 * address list and light store. A HubTap, when given, stands in for the facts, the settings steps
 * and the apply steps; without one, this object and the given steps serve. Each read copies chosen
 * values into the hub state and reapplies the audio settings, and every store access is skipped
 * when no store exists.
 */
#include "app/AppProgramSettings.h"

#include "app/AppOptionsHost.h"
#include "app/AppServices.h"
#include "app/AppSettingsSteps.h"
#include "app/display/MainGraph.h"
#include "app/hub/HubTap.h"
#include "app/hub/MainState.h"
#include "app/settings/AudioSettingsValues.h"
#include "app/settings/BasicSettingsModel.h"
#include "app/settings/IWindowState.h"
#include "app/settings/OptionsDialogControl.h"
#include "app/settings/SettingsApply.h"
#include "app/settings/SettingsReader.h"
#include "app/settings/SettingsWriter.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "foundation/DrawingState.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "engine/AsioInputPath.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"

#include <QDebug>

AppProgramSettings::AppProgramSettings(AppServices& services, AppSettingsSteps& steps, QString settingsFolder,
                                       HubTap* tap)
    : s_(services)
    , settingsFolder_(std::move(settingsFolder))
    , facts_(tap ? &tap->settingsFacts(*this) : this)
    , steps_(tap ? &tap->settingsSteps(steps) : &steps)
    , apply_(tap ? &tap->applySettingsSteps(steps) : &steps)
{
}

void AppProgramSettings::WatchSettingsSaves()
{
    // Only an IniRegistryStore reports its flushes; with any other store saves go unwatched.
    auto* ini = dynamic_cast<IniRegistryStore*>(s_.store());
    if (!ini)
        return;
    // The store may outlive these settings (it is the program's): the listener asks
    // first whether they are still there.
    std::weak_ptr<bool> alive = alive_;
    const QString file = ini->filePath();
    ini->setFlushListener([this, alive, file](bool ok, const QString& why) {
        if (alive.expired())
            return;
        // failureTold_ turns a run of failed flushes into one report and a successful flush
        // re-arms it, so failure, failure, success, failure gives two reports.
        if (ok) {
            failureTold_ = false;
        } else if (!failureTold_) {
            failureTold_ = true;
            s_.ReportFileNotSaved(file, why);
        }
    });
}

bool AppProgramSettings::OnlyOlderSettingsExist()
{
    return IniRegistryStore::OnlyOlderKeyExists(settingsFolder_);
}

bool AppProgramSettings::ImportOlderSettings()
{
    auto* ini = dynamic_cast<IniRegistryStore*>(s_.store());
    if (!ini)
        return false;
    // The older release's file is found from kOlderKeyName in the same settings folder; a failed
    // import is logged with the store's last error and answered with false.
    const QString older =
        IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kOlderKeyName), settingsFolder_);
    if (!ini->importFrom(older)) {
        qWarning().noquote() << "the previous release's settings could not be imported:" << ini->lastError();
        return false;
    }
    return true;
}

void AppProgramSettings::SetReminderDefaults()
{
    ::SetReminderDefaults(s_.settings());
}

void AppProgramSettings::ReadFirstSettings()
{
    Settings& settings = s_.settings();
    // The layout and language the program block read (or the system language
    // chose) are the settings record's, so the writers store them again.
    if (s_.state())
        settings.displayLayout = s_.state()->displayLayout;
    settings.language = CurrentLanguage();
    // Without a store the record keeps its values, yet bold labels, autoStart and the audio
    // settings are still applied from it.
    if (s_.store())
        ::ReadFirstSettings(*s_.store(), settings, *facts_);
    SetBoldValues(settings.boldLabel);
    if (s_.state())
        s_.state()->autoStart = settings.autoStart;
    applyAudioSettings();
}

void AppProgramSettings::ReadOptions()
{
    if (s_.store())
        ::ReadOptions(*s_.store(), s_.settings(), *facts_, *steps_, *apply_);
    if (s_.state())
        s_.state()->blockWinExit = s_.settings().blockWinExit;
    s_.syncEngine();
    applyAudioSettings();
}

bool AppProgramSettings::LoadSettings()
{
    // stillMeasuring is false without a store, otherwise what the settings layer's LoadSettings
    // returns; the placement it reads is sent to the window afterwards.
    const bool stillMeasuring =
        s_.store() && ::LoadSettings(*s_.store(), s_.settings(), placement_, *facts_, *steps_);
    if (s_.state())
        s_.state()->grundEin = s_.settings().grundEin;
    s_.syncEngine();
    applyAudioSettings();
    emit s_.windowSignals().applyPlacement(placement_);
    return stillMeasuring;
}

void AppProgramSettings::SaveSettings()
{
    // The window's state goes into the record and placement before they are written, so the stored
    // values are the current ones; without a window state the last read ones are written.
    if (windowState_)
        windowState_->KeepWindowState(s_.settings(), placement_);
    if (s_.store())
        ::SaveSettings(*s_.store(), s_.settings(), placement_, *facts_, *steps_);
}

void AppProgramSettings::WriteOptionsToRegistry()
{
    if (s_.store())
        ::WriteOptionsToRegistry(*s_.store(), s_.settings(), *facts_);
}

void AppProgramSettings::WriteOptionsDialogSettings()
{
    if (s_.store())
        ::WriteOptionsDialogSettings(*s_.store(), s_.settings(), *facts_);
}

void AppProgramSettings::ShowOptionsDialog(int page, int x, int y)
{
    AppOptionsHost host(s_);
    OptionsDialogControl(host, s_.settings()).Show(page, x, y);
}

void AppProgramSettings::ShowBasicSettings()
{
    Settings& settings = s_.settings();
    // wasSetUp is taken before grundEin is set below, so ChangeMicCount learns whether basic
    // settings existed before this dialog.
    bool wasSetUp = settings.grundEin;
    s_.engineServices().engine().spotSearch().StopFindPeak();
    BasicSettingsModel model;
    // A stored assignment that is neither one nor two microphones counts as a first run.
    if (!model.Load(settings))
        wasSetUp = false;
    ISettingsDialogs* dialogs = s_.settingsDialogs();
    const std::unique_ptr<IBasicSettingsDialog> dialog = dialogs ? dialogs->MakeBasicSettingsDialog() : nullptr;
    // A missing factory, a missing dialog or a cancelled one all count as not confirmed: nothing
    // is stored, yet the level meter is still repainted.
    const bool ok = dialog && dialog->Exec(model);
    if (ok) {
        // The VU layout is refreshed only when the assignment changed and audio services exist.
        if (model.GetVuAssign() != settings.vuAssign) {
            settings.vuAssign = model.GetVuAssign();
            if (AudioServices* audio = s_.engineServices().audio())
                audio->frameHost().RefreshVuLayout();
        }
        // Two microphones are asked for exactly when the model's count is 2; any other count means
        // one.
        s_.engineServices().audioDevice().ChangeMicCount(wasSetUp, model.GetMikroanzahl() == 2);
        model.Store(settings);
        settings.grundEin = true;
        if (s_.state())
            s_.state()->grundEin = true;
    }
    emit s_.displays().repaintLevelMeter();
}

QString AppProgramSettings::userDataFolder() const
{
    return s_.state() ? s_.state()->paths.userPfad : QString();
}

QRect AppProgramSettings::workArea() const
{
    return s_.frame().WorkArea();
}

int AppProgramSettings::findWaveInDevice(const QString& name) const
{
    return FindWaveInDevice(name);
}

int AppProgramSettings::findWaveOutDevice(const QString& name) const
{
    return FindWaveOutDevice(name);
}

QList<AsioDriverInfo> AppProgramSettings::asioDrivers() const
{
    QList<AsioDriverInfo> drivers;
    for (const AsioDriverEntry& d : ListAsioDrivers())
        drivers.append({d.name, d.clsid});
    return drivers;
}

bool AppProgramSettings::graphExists() const
{
    return s_.graph() != nullptr;
}

void AppProgramSettings::valueTypeError(const QString& name)
{
    qWarning().noquote() << "setting" << name << "is stored with another type; its default is used";
}

TIpHandling* AppProgramSettings::addressList() const
{
    return s_.remote().addressList();
}

TDMXData* AppProgramSettings::lightStore() const
{
    return s_.remote().lightStore();
}

void AppProgramSettings::ApplySettingsNow()
{
    ApplySettings(s_.settings(), *facts_, *apply_);
}

void AppProgramSettings::SwitchLanguage(int language, bool force)
{
    if (ChangeLanguage(language, force))
        emit s_.windowSignals().recaption();
    s_.engineServices().audioDevice().UpdateSoundLabel();
    if (MeasurementRunning)
        s_.engineServices().engine().records().ShowMeasuringStatusText();
    s_.measurementRun().EvaluateStatus();
    s_.calibrationServices().ShowKorrText();
}

bool AppProgramSettings::ChangeLanguage(int language, bool force)
{
    // Only German and English count as chosen; any other value rereads the texts in the current
    // language and leaves settings.language as it was.
    const bool known = language == kLangGerman || language == kLangEnglish;
    // Without a chosen language (the system's decided at start) the texts are
    // read again in the current one.
    const int next = known ? language : CurrentLanguage();
    // Without force an unchanged language returns false and SwitchLanguage skips the recaption;
    // the sound label, status evaluation and correction text are refreshed either way.
    if (!force && next == CurrentLanguage())
        return false;
    if (known)
        s_.settings().language = language;
    SetCurrentLanguage(next);
    return true;
}

bool AppProgramSettings::ResetAll()
{
    // When the settings layer refuses the reset, false is returned and the bold label values stay
    // as they were.
    if (!ResetAllSettings(s_.settings(), *facts_, *steps_))
        return false;
    SetBoldValues(s_.settings().boldLabel);
    return true;
}

void AppProgramSettings::RememberLastProtocol(const QString& file)
{
    s_.settings().lastProt = file;
    // The name stays in the record even when no store exists or storing fails; a failure is only
    // logged.
    if (s_.store() && !SaveLastProtocol(*s_.store(), s_.settings(), file))
        qWarning().noquote() << "the last protocol could not be stored:" << file;
}

double AppProgramSettings::ReadRefVal()
{
    return s_.store() ? ::ReadRefVal(*s_.store(), this) : 94.0;
}

void AppProgramSettings::applyAudioSettings()
{
    // Without audio services only the record holds the values; nothing is applied.
    if (AudioServices* audio = s_.engineServices().audio())
        ApplyAudioSettings(*audio, s_.settings());
}

CurrentSettingsInput AppProgramSettings::CurrentSettings() const
{
    CurrentSettingsInput in;
    // onBattery is false without hub state; preset and its text come from the current preset id,
    // the text in the current language.
    in.onBattery = s_.state() && s_.state()->isAkku;
    if (const TOBPresetHandler* presets = s_.protocolServices().presets()) {
        in.preset = presets->GetPreset(TOBPresetHandler::kCurrentId);
        in.presetText = presets->GetPresetText(TOBPresetHandler::kCurrentId, CurrentLanguage());
    }
    if (const TDaten* stored = s_.protocolServices().defaultData()) {
        const TDaten& d = *stored;
        // Each of the A, C and Z weightings gives one correction entry, in that order: present
        // when its time is above zero, with that time and its value.
        const int keys[3] = {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ};
        for (size_t i = 0; i < 3; ++i) {
            const TDateTime t = d.correction().GetKorrTime(keys[i]);
            in.correction[i] = {t > 0, t, d.correction().GetKorr(keys[i])};
        }
        in.correctionSource = d.techTexts().GetCopyKorFrom();
        // A non-empty copy source marks the correction, and below the calibration, as copied.
        in.correctionCopied = !in.correctionSource.isEmpty();
        in.calibrationTime = d.calibration().GetCalTime();
        // A calibration counts only when its time is above zero; the reference microphone's date
        // is judged the same way.
        in.calibrated = in.calibrationTime > 0;
        in.refMicCalibrationTime = d.calibration().GetVMicCalDate();
        in.refMicCalibrated = in.refMicCalibrationTime > 0;
        in.calibrationSource = d.techTexts().GetCopyKalFrom();
        in.calibrationCopied = !in.calibrationSource.isEmpty();
    }
    const Settings& set = s_.settings();
    in.ioMode = set.IOMode;
    if (AudioServices* audio = s_.engineServices().audio())
        in.asioChannelLabel = audio->asioInput().path().KanalLabel();
    in.waveDeviceName = set.waveInName;
    // The stored flag says the measurement microphone is on the left channel.
    in.waveRightChannel = !set.kanal;
    in.recordingOn = set.recRecordP;
    in.recordBefore = set.recVor;
    in.recordAfter = set.recNach;
    in.recordMax = set.recMax;
    return in;
}
