#pragma once

#include <QString>

#include <array>
#include <functional>

class CorrectionWizardModel;

// What the main window fills into the correction wizard before it is shown.
struct CorrectionWizardRequest {
    bool canDual = false;  // two microphones assigned and the program ready
    int minSpl = -60;      // start threshold, dBFS
    bool music = false;    // the correction is measured with music
    QString eOrtText;      // the measurement position's description
    bool directTexts = false; // the stored kind is 5: its location texts are offered again
    std::array<QString, 3> directInfo; // A, C, Z location texts of direct entry
    QString calcText;      // the calculation description of direct entry
    int korrArt = -1;      // the stored correction kind
    QString fileName;      // the protocol the corrections were copied from, or the data folder
    std::array<QString, 3> factorTexts; // the stored factors A, C, Z as the edits show them
    bool useIp = false;    // remote control was on the last time
    // Runs after the filling, right before the wizard is shown (the engine reset).
    std::function<void()> beforeShow;
};

// The correction wizard as the main window's procedure sees it: made, filled, shown
// modally, then read through its model and released with this object. The window
// gives the widget wizard; without one nobody can determine corrections and Exec
// returns null (the run counts as cancelled).
class ICorrectionWizard {
public:
    virtual ~ICorrectionWizard() = default;
    // The model of the closed wizard, or null when no wizard could be shown.
    virtual CorrectionWizardModel* Exec(const CorrectionWizardRequest& request) = 0;
};
