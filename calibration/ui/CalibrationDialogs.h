#pragma once

#include "calibration/ICalibrationDialogs.h"

#include <QString>

#include <functional>

class CalibrationServices;
class QWidget;

// The window's calibration and correction wizards, modal over the window.
class CalibrationDialogs : public ICalibrationDialogs {
public:
    // nobodyAnswers: true while nobody would press the wizards' buttons (a run then
    // counts as cancelled); correctionTreeRoot: where the correction wizard's file
    // page starts.
    CalibrationDialogs(QWidget& owner, CalibrationServices& calibration, std::function<bool()> nobodyAnswers,
                       std::function<QString()> correctionTreeRoot)
        : owner_(owner)
        , calibration_(calibration)
        , nobodyAnswers_(std::move(nobodyAnswers))
        , correctionTreeRoot_(std::move(correctionTreeRoot))
    {
    }

    std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard() override;
    std::unique_ptr<ICorrectionWizard> MakeCorrectionWizard() override;

private:
    QWidget& owner_;
    CalibrationServices& calibration_;
    std::function<bool()> nobodyAnswers_;
    std::function<QString()> correctionTreeRoot_;
};
