#pragma once

#include <QString>

class ICorrectionHost;

// What the correction procedure needs of the program besides the run's state: the
// readiness, the input assignment, the folders and the windows.
class ICorrectionControlHost {
public:
    virtual ~ICorrectionControlHost() = default;
    // The readiness code of the last status evaluation (1 and 3: ready).
    virtual int readiness() const = 0;
    // "InputAssign": 3 with a measurement and a reference microphone.
    virtual int inputAssignment() const = 0;
    // Where a protocol to copy corrections from is looked for first.
    virtual QString userDataFolder() const = 0;
    // What the wizard itself reads of the program and the audio set-up.
    virtual ICorrectionHost& wizardHost() = 0;
    // The limits panel steps aside while the wizard is open.
    virtual void showLimitsPanel(bool shown) = 0;
};
