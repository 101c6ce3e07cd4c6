#pragma once

#include "foundation/TOBPreset.h"

#include <QString>

class TDaten;

// Modal results of the headroom warning.
constexpr int kHeadroomCancel = 1;
constexpr int kHeadroomCalibrate = 2;
constexpr int kHeadroomStart = 3;

// The headroom window as the start routine uses it: shows the header, the
// explanation and the justification to edit; returns its modal result and leaves
// the edited justification in limitText.
class IHeadroomDialog {
public:
    virtual ~IHeadroomDialog() = default;
    virtual int Show(const QString& header, const QString& text, QString& limitText) = 0;
};

// The warning applies when the regulation checks the headroom, monitors the peak,
// and the effective peak limit lies above the highest level the calibrated input
// can represent for the peak.
bool HeadroomWarningApplies(const TOBPreset& regulation, double realPeakLimit, double fullScalePeak);
// "The input can handle a max SPL of " + the rounded full-scale level + "dB.".
QString HeadroomHeader(double fullScalePeak);
// The explanation: below 110 dB neither the Leq nor the peak can be monitored.
QString HeadroomText(double fullScalePeak);

// The headroom check of a start: kHeadroomStart when it passes without a window;
// otherwise the window's result, kHeadroomCancel without one (dialog null). Whatever the operator answers, the edited
// justification becomes the settings data object's limit text.
int RunHeadroomCheck(TDaten& settingsData, const TOBPreset& regulation, double fullScalePeak, IHeadroomDialog* dialog);
