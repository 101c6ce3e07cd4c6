#pragma once

#include "calibration/CalibrationWebHolder.h"
#include "foundation/TSelBox.h"

#include <QString>

class CalibrationWizardModel;

// What the web server shows of a running calibration (crest factor, level
// difference, remaining time, microphone, warning) and the remote-control box that
// lets it drive the wizard. Part of the calibration wizard's model, whose figures
// it reads; a copy of the model (tests keep a run's states) reads its own copy, so
// assigning copies only the box.
class CalibrationWebStatus {
public:
    explicit CalibrationWebStatus(const CalibrationWizardModel& model);
    CalibrationWebStatus(const CalibrationWebStatus&) = delete;
    CalibrationWebStatus& operator=(const CalibrationWebStatus& other)
    {
        checkUseIp_ = other.checkUseIp_;
        return *this;
    }

    bool IpEnabled() const { return checkUseIp_.GetIsSelected(); }
    const TSelBox& BoxUseIp() const { return checkUseIp_; }
    double GetCrest() const;
    double GetMaxDb() const;
    qint32 GetProz() const;
    qint32 GetMicId() const;
    QString GetInfoText() const;
    CalibrationWebSnapshot WebSnapshot() const;

private:
    friend class CalibrationWizardModel;

    const CalibrationWizardModel* model_;
    TSelBox checkUseIp_;
};
