/*
 * Builds the window's calibration and correction wizards from the calibration services, with the
 * window as owner. Each factory returns null instead of a wizard while nobodyAnswers_ reports that
 * no one would answer, and it logs that the run counts as cancelled.
 */
#include "calibration/ui/CalibrationDialogs.h"

#include "calibration/CalibrationServices.h"
#include "calibration/CorrectionControl.h"
#include "calibration/ui/WidgetCalibrationWizard.h"
#include "calibration/ui/WidgetCorrectionWizard.h"

#include <QDebug>

std::unique_ptr<ICalibrationWizard> CalibrationDialogs::MakeCalibrationWizard()
{
    if (nobodyAnswers_()) {
        qInfo().noquote() << "Orbalen test mode: calibration -> cancelled";
        return nullptr;
    }
    return std::make_unique<WidgetCalibrationWizard>(&owner_, calibration_.calibrationEnv(),
                                                     &calibration_.calibrationWeb());
}

std::unique_ptr<ICorrectionWizard> CalibrationDialogs::MakeCorrectionWizard()
{
    if (nobodyAnswers_()) {
        qInfo().noquote() << "Orbalen test mode: correction -> cancelled";
        return nullptr;
    }
    // The file page's start folder is asked for each time a wizard is made.
    return std::make_unique<WidgetCorrectionWizard>(&owner_, calibration_.correction().wizardDeps(),
                                                    correctionTreeRoot_());
}
