#pragma once

#include "foundation/DateTime.h"

#include <QString>

// The questions a measurement's start and stop put to the operator, and the
// windows their answers open.
class IMeasurementDialogs {
public:
    virtual ~IMeasurementDialogs() = default;

    // Message form of the start's warnings and of the stop question: 2 left, 4 right, 8 centre, 1 closed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // The correction wizard, run when no correction is set.
    virtual void RunKorrWizard() = 0;
    // Asks for the protocol file's name: 0 when the name is in the default data.
    virtual int AskSaveName() = 0;
    // At the start: a name AskSaveName made from the time is made again from the
    // measurement's start; a name the operator chose or set stays.
    virtual void NameProtocolAt(TDateTime start) = 0;
    // Pre-start confirmation: 0 or 2 go, 3 calibrate, 4 free settings, 5 header, other stop.
    virtual int ShowPreStartDialog(int space) = 0;
    // Headroom of the peak against full scale: 3 go on, 1 cancel, 2 calibrate; the justification is kept.
    virtual int RunHeadroomCheck(double peakFullScale) = 0;
    // The calibration the pre-start or headroom answer asked for.
    virtual void RunCalibration() = 0;
    // The free measurement settings the pre-start answer asked for.
    virtual void ShowFreeMeasurementDialog() = 0;
    // The protocol header the pre-start answer asked for.
    virtual void EnterProtocolData() = 0;
    // The end-of-measurement dialog.
    virtual void ShowEndOfMeasurement() = 0;
};
