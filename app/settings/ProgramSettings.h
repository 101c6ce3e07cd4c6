#pragma once

#include "app/settings/IProgramSettings.h"
#include "app/settings/CurrentSettingsText.h"
#include "app/settings/ISettingsFacts.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsProgram.h"

#include <memory>

class HubTap;
class SettingsSteps;
class IApplySettingsSteps;
class ISettingsSteps;
class IWindowState;

// The program's settings as the hub reads, writes and applies them: the passes over
// the settings file (through the settings steps), the language, "Reset All", the
// basic-settings and options dialogs, and what the passes ask of the program.
class ProgramSettings : public IProgramSettings, public ISettingsFacts {
public:
    // program: what the passes reach of the rest of the program; steps: what the
    // passes do to the program; settingsFolder: where the settings files of this and
    // the previous release lie; tap: null, or what stands between the passes and the
    // program's parts.
    ProgramSettings(const SettingsProgram& program, SettingsSteps& steps, QString settingsFolder, HubTap* tap);

    void WatchSettingsSaves() override;
    bool OnlyOlderSettingsExist() override;
    bool ImportOlderSettings() override;
    void SetReminderDefaults() override;
    void ReadFirstSettings() override;
    void ReadOptions() override;
    bool LoadSettings() override;
    void SaveSettings() override;
    void WriteOptionsToRegistry() override;
    // Command 71: the language when it is another one.
    void SwitchLanguage(int language) override { SwitchLanguage(language, false); }
    // The options dialog: every option put in, on OK taken back, stored and applied
    // at once; the light store's state from before it is restored on Cancel.
    void ShowOptionsDialog(int page, int x, int y) override;
    // The basic-settings dialog; OK changes the microphone count as the dialog says.
    void ShowBasicSettings() override;

    QString userDataFolder() const override;
    QRect workArea() const override;
    int findWaveInDevice(const QString& name) const override;
    int findWaveOutDevice(const QString& name) const override;
    QList<AsioDriverInfo> asioDrivers() const override;
    bool graphExists() const override;
    void valueTypeError(const QString& name) override;
    TIpHandling* addressList() const override;
    TDMXData* lightStore() const override;

    // Puts the settings into effect through the settings passes' hosts.
    void ApplySettingsNow();
    // The interface texts in a language (forced: even the current one, after the
    // settings were applied), then the texts that show the state: the sound bar,
    // status slot 0 while measuring, the readiness and the correction line.
    void SwitchLanguage(int language, bool force);
    // "Reset All" after the user confirmed it; false when the user did not.
    bool ResetAll();
    // A finished or restored protocol becomes the last one, in memory and at once on disk.
    void RememberLastProtocol(const QString& file);
    // Writes what the options dialog changes, the light store with it, to the
    // settings file. A failed save is told by the store's flush listener.
    void WriteOptionsDialogSettings();
    // The calibrator's reference level ("RefVal", 94 when absent).
    double ReadRefVal();
    // What the "Current Settings" entry reports.
    CurrentSettingsInput CurrentSettings() const;
    // The main window's place and state, as the settings file keeps them.
    WindowPlacement& placement() { return placement_; }
    // The window puts in where its state comes from before the settings are saved
    // (null takes it back: the settings keep what they hold).
    void UseWindowState(IWindowState* window) { windowState_ = window; }

private:
    // Makes the language current; false when nothing is to be re-captioned (the
    // current language again, not forced). A language other than German or English
    // keeps the current one.
    bool ChangeLanguage(int language, bool force);
    // The audio device takes the audio settings just read.
    void applyAudioSettings();

    SettingsProgram p_;
    QString settingsFolder_;
    WindowPlacement placement_;
    IWindowState* windowState_ = nullptr;
    // The passes' view of the program (through the tap when there is one).
    ISettingsFacts* facts_;
    ISettingsSteps* steps_;
    IApplySettingsSteps* apply_;
    // The settings file could not be saved and the operator was told; cleared by
    // the next save that works.
    bool failureTold_ = false;
    // Expires with these settings; the store's flush listener, which may outlive
    // them, asks it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
