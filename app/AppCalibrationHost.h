#pragma once

#include "calibration/ICalibrationHost.h"
#include "calibration/ICalibrationOptions.h"
#include "calibration/ICalibrationProgram.h"
#include "calibration/ICalibrationReports.h"
#include "calibration/ICalibrationRunHost.h"

class AppServices;

// The calibration procedure's view of the program: the run's state in the hub, the
// operator's messages, the calibration options and input in the settings and the
// web server's addresses. The correction procedure shares the run's part; the
// calibration's own rules read the program and the options through it too.
class AppCalibrationHost : public ICalibrationRunHost,
                           public ICalibrationHost,
                           public ICalibrationProgram,
                           public ICalibrationOptions,
                           public ICalibrationReports {
public:
    explicit AppCalibrationHost(AppServices& services)
        : services_(services)
    {
    }

    void setMeasurementStatus(int status) override;
    void resetMeasurementStatus() override;
    void setForegroundAllowed(bool allowed) override;
    void setShowNoValues(bool hidden) override;
    void setCorrectionOn(bool on) override;
    int showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;

    // ICalibrationHost
    double referenceLevel() override;
    CalibrationChoices calibrationChoices() const override;
    void keepWizardPosition(QPoint position) override;
    qint32 rememberCalibrationInput(const StatusSnapshot& now) override;
    void setCalibrationOn(bool on) override;

    // ICalibrationProgram
    std::optional<QString> userDataFolder() const override;
    int activeAddresses() const override;
    int listedAddresses() const override;

    // ICalibrationOptions
    bool checkCorrectionsAtStart() const override;
    CalibrationReminderOptions reminderOptions() const override;

    // ICalibrationReports
    void reportFileProblem(const QString& text, int headerId) override;

private:
    AppServices& services_;
};
