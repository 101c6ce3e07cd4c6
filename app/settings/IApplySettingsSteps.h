#pragma once

// The steps that put the settings into effect, called by ApplySettings in the
// order listed. Implemented by the program's services.
class IApplySettingsSteps {
public:
    virtual ~IApplySettingsSteps() = default;

    // The engine takes the current regulation from the regulation store.
    virtual void applyCurrentRegulation() = 0;
    // The default data take the current regulation.
    virtual void applyRegulationToDefaultData() = 0;
    // The level meter and the value displays start over.
    virtual void resetLevelMeterAndDisplayValues() = 0;
    // The value fields' labels are built for the chosen values.
    virtual void buildValueLabels() = 0;
    // The protocol files take the overwrite question option.
    virtual void setSaveDialogOverwritePrompt(bool prompt) = 0;
    // Starts the web server (an address is chosen).
    virtual void startWebServer() = 0;
    // Stops the web server (no address is chosen).
    virtual void stopWebServer() = 0;
    // Switches the texts to the language, forced.
    virtual void switchLanguage(int language) = 0;
    // Shows or hides the hints of the upper area.
    virtual void setUpperAreaHints(bool on) = 0;
    // New-data event: the calculation starts over with the time offset.
    virtual void resetCalculation() = 0;
    // The value fields are laid out again.
    virtual void layoutValueFields() = 0;
    // The network-time synchronisation starts with the chosen server, or ends when it is off.
    virtual void startWebTimeSync() = 0;
    // Starts Art-Net (the light store is in use).
    virtual void startArtNet() = 0;
    // Stops Art-Net (the light store is not in use).
    virtual void stopArtNet() = 0;
    // The calibration log is opened (once for the program's life; later only saved).
    virtual void reopenCalibrationLog() = 0;
    // The address bar is painted again.
    virtual void repaintAddressBar() = 0;
};
