#pragma once

// The settings as the hub reads, stores and edits them: the settings file's passes,
// the import of an older release's settings, the language and the options and
// basic-settings dialogs. The main window's services implement it.
class IProgramSettings {
public:
    virtual ~IProgramSettings() = default;
    // Failed saves of the settings file reach the operator from now on.
    virtual void WatchSettingsSaves() = 0;
    // Only the previous release's settings are there.
    virtual bool OnlyOlderSettingsExist() = 0;
    // Imports the previous release's settings; false when it failed.
    virtual bool ImportOlderSettings() = 0;
    // The calibration and verification reminders start with their defaults.
    virtual void SetReminderDefaults() = 0;
    // The first settings pass (language, layout, paths).
    virtual void ReadFirstSettings() = 0;
    // The options pass, applied at once.
    virtual void ReadOptions() = 0;
    // The pass with the window placement; answers the crash marker "Laeuft".
    virtual bool LoadSettings() = 0;
    // Stores the settings with the window placement.
    virtual void SaveSettings() = 0;
    // Stores the options.
    virtual void WriteOptionsToRegistry() = 0;
    // Makes the language current when it is another one.
    virtual void SwitchLanguage(int language) = 0;
    // The options dialog on a page (outside 0..7: page 0); (0, 0) centres it on the main window.
    virtual void ShowOptionsDialog(int page, int x, int y) = 0;
    // The basic-settings dialog; OK takes its values over and marks the program as set up.
    virtual void ShowBasicSettings() = 0;
};
