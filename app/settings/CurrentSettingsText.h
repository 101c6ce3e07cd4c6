#pragma once

#include "foundation/DateTime.h"
#include "foundation/TOBPreset.h"

#include <QString>

#include <array>

// What the "Current Settings" notice reports, gathered by the main window.
struct CurrentSettingsInput {
    bool onBattery = false;
    QString presetText; // the current regulation's text in the current language
    TOBPreset preset;

    // Corrections of the weightings A, C and Z (index 0, 1, 2).
    struct Correction {
        bool dated = false;
        TDateTime time = 0.0;
        double value = 0.0;
    };
    std::array<Correction, 3> correction{};
    bool correctionCopied = false;
    QString correctionSource;

    bool calibrated = false;
    TDateTime calibrationTime = 0.0;
    int ioMode = 0; // 0 wave, 1 ASIO, 2 core-audio path
    QString asioChannelLabel;
    QString waveDeviceName;
    bool waveRightChannel = false;
    bool refMicCalibrated = false;
    TDateTime refMicCalibrationTime = 0.0;
    bool calibrationCopied = false;
    QString calibrationSource;

    bool recordingOn = false;
    int recordBefore = 0; // seconds
    int recordAfter = 0;
    int recordMax = 0;
};

// The text of the notice, line by line with CR LF.
QString BuildCurrentSettingsText(const CurrentSettingsInput& in);
// Index 0..2 of a regulation weighting code (1 A, 2 C, anything else Z).
int WeightingIndex(int filter);
