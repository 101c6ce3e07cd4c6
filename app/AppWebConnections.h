#pragma once

#include "remote/IWebWizards.h"
#include "remote/WebCommands.h"

class CalibrationWebHolder;
class CorrectionWebState;

// What the web server's connection threads reach of the program, from several
// threads at once: the command path to the main window, and the calibration's and
// correction's holders made for them, which post while they hold their lock.
class AppWebConnections : public IWebEffects, public IWebWizards {
public:
    AppWebConnections(const CalibrationWebHolder& calibration, const CorrectionWebState& correction)
        : calibration_(calibration)
        , correction_(correction)
    {
    }

    // IWebEffects
    void PostMainCommand(int code, qint64 arg) override;
    void ResetPeakHold() override;
    bool PostToCalibrationWizard(int code, qint64 arg) override;
    bool PostToCorrectionWizard(int code, qint64 arg) override;

    // IWebWizards
    WebStatus::Calibration CalibrationWizard() const override;
    WebStatus::Correction CorrectionWizard() const override;

private:
    const CalibrationWebHolder& calibration_;
    const CorrectionWebState& correction_;
};
