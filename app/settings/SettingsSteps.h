#pragma once

#include "app/settings/IApplySettingsSteps.h"
#include "app/settings/ISettingsSteps.h"
#include "app/settings/SettingsProgram.h"

class ProgramSettings;

// What reading and applying the settings does to the program: the regulation and
// the data objects, the engine's calculation, the audio input's assignment, the web
// server, the light output, the calibration log and the window's displays.
class SettingsSteps : public ISettingsSteps, public IApplySettingsSteps {
public:
    // program: what the steps reach of the rest of the program; settings: whose
    // language switch the steps use.
    SettingsSteps(const SettingsProgram& program, ProgramSettings& settings) : p_(program), programSettings_(settings) {}

    void resetOptionState() override;
    void graphSettingsRead(const Settings& s) override;
    void collectGraphSettings(Settings& s) override;
    void setCurrentInputAssignment(int assign) override;
    void applyMenuAndFullScreen(bool showMenu, bool fullScreen) override;
    void sendInputAssignment(int assign) override;
    int askResetAll(const ResetAllQuestion& q) override;
    void clearLocations() override;
    void initDataValues() override;

    void applyCurrentRegulation() override;
    void applyRegulationToDefaultData() override;
    void resetLevelMeterAndDisplayValues() override;
    void buildValueLabels() override;
    // The protocol files take the option from the settings at each question.
    void setSaveDialogOverwritePrompt(bool prompt) override { Q_UNUSED(prompt); }
    void startWebServer() override;
    void stopWebServer() override;
    void switchLanguage(int language) override;
    void setUpperAreaHints(bool on) override;
    void resetCalculation() override;
    void layoutValueFields() override;
    void startWebTimeSync() override;
    void startArtNet() override;
    void stopArtNet() override;
    void reopenCalibrationLog() override;
    void repaintAddressBar() override;

private:
    SettingsProgram p_;
    ProgramSettings& programSettings_;
};
