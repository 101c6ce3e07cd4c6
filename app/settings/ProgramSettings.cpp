/*
 * Carries out the hub's settings operations by handing each pass over the settings store to the
 * global settings-pass functions. After a pass it copies the values other parts read into
 * MainState, syncs the engine and pushes the audio settings to the audio device. The passes that
 * take the store run only when SettingsProgram has one. With a HubTap the passes see the program
 * through the tap's facts and steps objects instead of this object and the given steps. As
 * ISettingsFacts it also answers the passes' questions about the program, and it runs the
 * basic-settings and options dialogs and the language switch.
 */
#include "app/settings/ProgramSettings.h"

#include "app/IWindowFrame.h"
#include "app/WindowSignals.h"
#include "app/display/DisplaySignals.h"
#include "app/display/LevelGraph.h"
#include "app/hub/HubTap.h"
#include "app/hub/MainState.h"
#include "app/settings/AudioSettingsValues.h"
#include "app/settings/BasicSettingsModel.h"
#include "app/settings/IBasicSettingsDialog.h"
#include "app/settings/ISettingsDialogs.h"
#include "app/settings/ISaveFailures.h"
#include "app/settings/SettingsSteps.h"
#include "app/settings/IWindowState.h"
#include "app/settings/OptionsDialogControl.h"
#include "app/settings/SettingsApply.h"
#include "app/settings/SettingsReader.h"
#include "app/settings/SettingsWriter.h"
#include "calibration/CalibrationServices.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "engine/EngineServices.h"
#include "measurement/MeasurementRunner.h"
#include "foundation/DrawingState.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "engine/AsioInputPath.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "protocol/ProtocolServices.h"
#include "remote/RemoteServices.h"

#include <QDebug>

// With a tap all three views are the tap's; without one this object answers the facts, and the
// given SettingsSteps serves as both the steps and the apply steps.
ProgramSettings::ProgramSettings(const SettingsProgram& program, SettingsSteps& steps, QString settingsFolder,
                                 HubTap* tap)
    : p_(program)
    , settingsFolder_(std::move(settingsFolder))
    , facts_(tap ? &tap->settingsFacts(*this) : this)
    , steps_(tap ? &tap->settingsSteps(steps) : &steps)
    , apply_(tap ? &tap->applySettingsSteps(steps) : &steps)
{
}

void ProgramSettings::WatchSettingsSaves()
{
    // Only an INI-backed store gets a flush listener; with any other store failed saves are not
    // reported here.
    auto* ini = dynamic_cast<IniRegistryStore*>(p_.store);
    if (!ini)
        return;
    // The store may outlive these settings (it is the program's): the listener asks
    // first whether they are still there.
    std::weak_ptr<bool> alive = alive_;
    const QString file = ini->filePath();
    // Only the first failed flush after a working one is reported, with the file's path and the
    // store's reason: fail, fail, ok, fail reports twice.
    ini->setFlushListener([this, alive, file](bool ok, const QString& why) {
        if (alive.expired())
            return;
        if (ok) {
            failureTold_ = false;
        } else if (!failureTold_) {
            failureTold_ = true;
            p_.saveFailures.ReportFileNotSaved(file, why);
        }
    });
}

bool ProgramSettings::OnlyOlderSettingsExist()
{
    return IniRegistryStore::OnlyOlderKeyExists(settingsFolder_);
}

bool ProgramSettings::ImportOlderSettings()
{
    auto* ini = dynamic_cast<IniRegistryStore*>(p_.store);
    // False with a store that is not an INI store, and after a failed import, which is also logged
    // with the store's last error.
    if (!ini)
        return false;
    const QString older =
        IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kOlderKeyName), settingsFolder_);
    if (!ini->importFrom(older)) {
        qWarning().noquote() << "the previous release's settings could not be imported:" << ini->lastError();
        return false;
    }
    return true;
}

void ProgramSettings::SetReminderDefaults()
{
    ::SetReminderDefaults(p_.settings);
}

void ProgramSettings::ReadFirstSettings()
{
    Settings& settings = p_.settings;
    // The layout and language the program block read (or the system language
    // chose) are the settings record's, so the writers store them again.
    if (p_.state)
        settings.displayLayout = p_.state->displayLayout;
    settings.language = CurrentLanguage();
    if (p_.store)
        ::ReadFirstSettings(*p_.store, settings, *facts_);
    // Bold values and the autostart flag are taken after the read, so they follow the stored
    // values, or the defaults without a store.
    SetBoldValues(settings.boldLabel);
    if (p_.state)
        p_.state->autoStart = settings.autoStart;
    applyAudioSettings();
}

void ProgramSettings::ReadOptions()
{
    if (p_.store)
        ::ReadOptions(*p_.store, p_.settings, *facts_, *steps_, *apply_);
    // The copy into the main state, the engine sync and the audio settings come after the read so
    // they see the values just read.
    if (p_.state)
        p_.state->blockWinExit = p_.settings.blockWinExit;
    p_.engine.SyncEngine();
    applyAudioSettings();
}

bool ProgramSettings::LoadSettings()
{
    // The pass's result; false when there is no store.
    const bool stillMeasuring =
        p_.store && ::LoadSettings(*p_.store, p_.settings, placement_, *facts_, *steps_);
    if (p_.state)
        p_.state->grundEin = p_.settings.grundEin;
    p_.engine.SyncEngine();
    applyAudioSettings();
    // Emitted even without a store, then with whatever placement_ already held.
    emit p_.window.applyPlacement(placement_);
    return stillMeasuring;
}

void ProgramSettings::SaveSettings()
{
    // The window's state goes into the settings and placement before writing, so the file holds
    // the window as it is now; without a window state the held values are written.
    if (windowState_)
        windowState_->KeepWindowState(p_.settings, placement_);
    if (p_.store)
        ::SaveSettings(*p_.store, p_.settings, placement_, *facts_, *steps_);
}

void ProgramSettings::WriteOptionsToRegistry()
{
    if (p_.store)
        ::WriteOptionsToRegistry(*p_.store, p_.settings, *facts_);
}

void ProgramSettings::WriteOptionsDialogSettings()
{
    if (p_.store)
        ::WriteOptionsDialogSettings(*p_.store, p_.settings, *facts_);
}

void ProgramSettings::ShowOptionsDialog(int page, int x, int y)
{
    OptionsDialogControl(p_, *this).Show(page, x, y);
}

void ProgramSettings::ShowBasicSettings()
{
    Settings& settings = p_.settings;
    bool wasSetUp = settings.grundEin;
    p_.engine.engine().spotSearch().StopFindPeak();
    BasicSettingsModel model;
    // A stored assignment that is neither one nor two microphones counts as a first run.
    if (!model.Load(settings))
        wasSetUp = false;
    ISettingsDialogs* dialogs = p_.dialogs;
    // Without a dialog factory or a dialog, ok is false: nothing is stored, but the level meter is
    // still repainted.
    const std::unique_ptr<IBasicSettingsDialog> dialog = dialogs ? dialogs->MakeBasicSettingsDialog() : nullptr;
    const bool ok = dialog && dialog->Exec(model);
    if (ok) {
        // The VU layout is refreshed only when the assignment really changed and audio services
        // exist.
        if (model.GetVuAssign() != settings.vuAssign) {
            settings.vuAssign = model.GetVuAssign();
            if (AudioServices* audio = p_.engine.audio())
                audio->frameHost().RefreshVuLayout();
        }
        // The microphone count changes before the model is stored, with wasSetUp false on a first
        // run or an unreadable stored assignment.
        p_.engine.audioDevice().ChangeMicCount(wasSetUp, model.GetMikroanzahl() == 2);
        model.Store(settings);
        settings.grundEin = true;
        if (p_.state)
            p_.state->grundEin = true;
    }
    // Repainted after Cancel as well as after OK.
    emit p_.displays.repaintLevelMeter();
}

QString ProgramSettings::userDataFolder() const
{
    return p_.state ? p_.state->paths.userPfad : QString();
}

QRect ProgramSettings::workArea() const
{
    return p_.frame->WorkArea();
}

int ProgramSettings::findWaveInDevice(const QString& name) const
{
    return FindWaveInDevice(name);
}

int ProgramSettings::findWaveOutDevice(const QString& name) const
{
    return FindWaveOutDevice(name);
}

QList<AsioDriverInfo> ProgramSettings::asioDrivers() const
{
    QList<AsioDriverInfo> drivers;
    // Only the name and class id of each listed driver are handed on.
    for (const AsioDriverEntry& d : ListAsioDrivers())
        drivers.append({d.name, d.clsid});
    return drivers;
}

bool ProgramSettings::graphExists() const
{
    return p_.graph.graph() != nullptr;
}

void ProgramSettings::valueTypeError(const QString& name)
{
    qWarning().noquote() << "setting" << name << "is stored with another type; its default is used";
}

TIpHandling* ProgramSettings::addressList() const
{
    return p_.remote->addressList();
}

TDMXData* ProgramSettings::lightStore() const
{
    return p_.remote->lightStore();
}

void ProgramSettings::ApplySettingsNow()
{
    ApplySettings(p_.settings, *facts_, *apply_);
}

void ProgramSettings::SwitchLanguage(int language, bool force)
{
    // Re-captioning follows only a real language change, but the state texts below are rewritten
    // on every call.
    if (ChangeLanguage(language, force))
        emit p_.window.recaption();
    p_.engine.audioDevice().UpdateSoundLabel();
    if (MeasurementRunning)
        p_.engine.engine().records().ShowMeasuringStatusText();
    p_.measurement.EvaluateStatus();
    p_.calibration.ShowKorrText();
}

bool ProgramSettings::ChangeLanguage(int language, bool force)
{
    // Example: a language that is neither German nor English gives the current one again, so
    // without force it returns false; with force the texts are set again but settings.language
    // keeps its value. English while German is current stores English and returns true.
    const bool known = language == kLangGerman || language == kLangEnglish;
    // Without a chosen language (the system's decided at start) the texts are
    // read again in the current one.
    const int next = known ? language : CurrentLanguage();
    if (!force && next == CurrentLanguage())
        return false;
    if (known)
        p_.settings.language = language;
    SetCurrentLanguage(next);
    return true;
}

bool ProgramSettings::ResetAll()
{
    // Bold values are set again only when the reset happened.
    if (!ResetAllSettings(p_.settings, *facts_, *steps_))
        return false;
    SetBoldValues(p_.settings.boldLabel);
    return true;
}

void ProgramSettings::RememberLastProtocol(const QString& file)
{
    // The name is kept in memory even without a store or after a failed save; a failure is only
    // logged.
    p_.settings.lastProt = file;
    if (p_.store && !SaveLastProtocol(*p_.store, p_.settings, file))
        qWarning().noquote() << "the last protocol could not be stored:" << file;
}

double ProgramSettings::ReadRefVal()
{
    // Without a store the value is 94.0; with one, the pass is also given this object.
    return p_.store ? ::ReadRefVal(*p_.store, this) : 94.0;
}

void ProgramSettings::applyAudioSettings()
{
    if (AudioServices* audio = p_.engine.audio())
        ApplyAudioSettings(*audio, p_.settings);
}

CurrentSettingsInput ProgramSettings::CurrentSettings() const
{
    CurrentSettingsInput in;
    // False when there is no main state.
    in.onBattery = p_.state && p_.state->isAkku;
    if (const TOBPresetHandler* presets = p_.protocol.presets()) {
        in.preset = presets->GetPreset(TOBPresetHandler::kCurrentId);
        in.presetText = presets->GetPresetText(TOBPresetHandler::kCurrentId, CurrentLanguage());
    }
    if (const TDaten* stored = p_.protocol.defaultData()) {
        const TDaten& d = *stored;
        // Weightings A, C and Z in this order fill correction[0..2]; an entry counts as set only
        // when its correction time is above zero.
        const int keys[3] = {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ};
        for (size_t i = 0; i < 3; ++i) {
            const TDateTime t = d.correction().GetKorrTime(keys[i]);
            in.correction[i] = {t > 0, t, d.correction().GetKorr(keys[i])};
        }
        in.correctionSource = d.techTexts().GetCopyKorFrom();
        // Each copied flag comes from a non-empty source text, each calibrated flag from a time
        // above zero.
        in.correctionCopied = !in.correctionSource.isEmpty();
        in.calibrationTime = d.calibration().GetCalTime();
        in.calibrated = in.calibrationTime > 0;
        in.refMicCalibrationTime = d.calibration().GetVMicCalDate();
        in.refMicCalibrated = in.refMicCalibrationTime > 0;
        in.calibrationSource = d.techTexts().GetCopyKalFrom();
        in.calibrationCopied = !in.calibrationSource.isEmpty();
    }
    const Settings& set = p_.settings;
    in.ioMode = set.IOMode;
    // Without audio services the ASIO channel label keeps its default.
    if (AudioServices* audio = p_.engine.audio())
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
