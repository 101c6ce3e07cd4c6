#pragma once

#include "app/settings/SettingsProgram.h"

#include <QString>

#include <optional>

class ProgramSettings;

// Runs the options dialog: fills its model from the settings and the default data,
// shows it, and after OK takes every option back, keeps it on disk and puts it
// into effect; the light output is paused meanwhile and Cancel restores the light
// store.
class OptionsDialogControl {
public:
    // program: the services the dialog reads and changes; settings: what keeps the
    // confirmed options on disk and puts them into effect.
    OptionsDialogControl(const SettingsProgram& program, ProgramSettings& settings);

    // The dialog on a page (outside 0..7: page 0); (0, 0) centres it on the main window.
    void Show(int page, int x, int y);

private:
    // After the options' OK: keeps a confirmed certificate password, and with
    // HTTPS chosen checks that the certificate opens with its password; when it
    // does not, the operator is told.
    void TakeCertificatePassword(const std::optional<QString>& confirmed);
    // The program and the light output leave the scene-preview mode.
    void EndArtNetSetupMode();
    // The main window shows its values, its top texts and the measurement status again.
    void ReturnToMainWindow();

    SettingsProgram p_;
    ProgramSettings& programSettings_;
};
