#pragma once

#include "foundation/DateTime.h"

#include <QString>
#include <QUuid>

#include <array>
#include <functional>

// The readiness of the measuring chain, computed from scratch from what the main
// window holds at the moment of the evaluation.
// The input the calibration was made with, as the settings keep it.
struct CalibrationInputSettings {
    int kalIOMode = -1;
    int kalIOID = -1;
    bool kalC1 = false;
    QString kalIODev;
    QString kalASIOIn;
    QUuid kalASIOGUID;
    QString kalWasIn;
    qint32 kalWasVol = 0;
};

// The calibration's input (the base) is compared with the input that runs now.
struct StatusSnapshot : CalibrationInputSettings {
    TDateTime now = 0.0;

    // Audio input as it runs now
    bool inputRunning = false;        // I/O state bit 0
    bool secondInputDelivered = false; // I/O state bit 2
    int inputAssign = 1;               // 3: measurement and reference microphone
    int ioMode = 0;
    bool deviceLayerPresent = true;   // the capture layer of mode 2
    QString deviceName;
    int waveInputId = -1;
    bool waveChannel = false;         // "Kanal"
    QString asioInputName;
    QUuid asioGuid;
    int asioInputId = 0;
    int asioInputIdV = 0;
    bool wasChannel = false;          // "WasKanal"
    QString wasInputId;
    qint32 captureVolume = 0;

    // Calibration of the default data and the set-up it was made with
    bool calibrationValid = false;
    TDateTime calibrationTime = 0.0;
    TDateTime secondMicCalibrationTime = 0.0;

    // Per measurement definition of the current regulation: its protocol role and
    // the correction time of its weighting (below 0: none determined).
    std::array<int, 3> protocolRoles{0, 0, 0};
    std::array<double, 3> korrTimes{0, 0, 0};

    // Loudest-spot search
    bool findPeakRunning = false;
    bool findPeakUsesRef = false;
};

struct StatusResult {
    int statusId = 1;
    QString statusHint;
    int statusHintId = 0; // the hint's text id, so it can be read again in another language
    bool calibrationEnabled = false;
    QString calibrationHint;
    bool correctionEnabled = false;
    QString correctionHint;
    bool findPeakMicEnabled = false;
    bool findPeakRefEnabled = false;
    bool findPeakMicChecked = false;
    bool findPeakRefChecked = false;
    bool freeStartEnabled = true;
    bool dinStartEnabled = false;
    bool verificationVisible = true;
};

// Formats a date-time for a hint (date and time) or a reminder (date only).
using DateTextFn = std::function<QString(TDateTime)>;

StatusResult EvaluateStatus(const StatusSnapshot& s, const DateTextFn& dateTime);

struct ReminderInput {
    TDateTime now = 0.0;
    bool kalErinnern = true;
    bool offErinnern = true;
    int kalIntervall = 30;
    int offIntervall = 7;
    TDateTime calibrationTime = 0.0;
    TDateTime verificationBefore = 0.0;
    TDateTime verificationAfter = 0.0;
};

// The start-up reminder text of due calibration and verification; empty when
// nothing is due. date formats a date in the system's short form.
QString ReminderText(const ReminderInput& in, const DateTextFn& date);
