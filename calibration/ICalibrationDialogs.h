#pragma once

#include <memory>

class ICalibrationWizard;
class ICorrectionWizard;

// The calibration's wizards as the window makes them. Without a window there is no
// maker: nobody calibrates or determines corrections, and a run counts as cancelled.
class ICalibrationDialogs {
public:
    virtual ~ICalibrationDialogs() = default;
    // Each null when nobody answers the wizard (a test run that does not press its
    // buttons): the run counts as cancelled.
    virtual std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard() = 0;
    virtual std::unique_ptr<ICorrectionWizard> MakeCorrectionWizard() = 0;
};
