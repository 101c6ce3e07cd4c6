#pragma once

#include "remote/WebStatus.h"

// The open wizards as the web commands read them, from several connection threads
// at once: implementations read only holders made for those threads, under the
// holders' own locks.
class IWebWizards {
public:
    virtual ~IWebWizards() = default;
    // Closed (open false) when no calibration wizard is open.
    virtual WebStatus::Calibration CalibrationWizard() const = 0;
    // Closed (open false) when no correction wizard is open.
    virtual WebStatus::Correction CorrectionWizard() const = 0;
};
