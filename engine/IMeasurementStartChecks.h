#pragma once

#include <QString>

// What a measurement start checks before it changes anything, and the questions it
// puts to the operator: the input level, the regulation and its limits, the
// correction, the pre-start and headroom dialogs and what their answers open.
class IMeasurementStartChecks {
public:
    virtual ~IMeasurementStartChecks() = default;

    struct Limits {
        double realLeqLimit = 0, leqFullScale = 0;
        int leqRole = 0;
        double realLeqKLimit = 0, leqKFullScale = 0;
        int leqKRole = 0;
        double peakFullScale = 0;
    };

    // Message form of the start's warnings and of the stop question: 2 left, 4 right, 8 centre, 1 closed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // Whether the level meter runs, so the input level can be checked at all.
    virtual bool HasLevelMeter() const = 0;
    // Slow RMS of the measurement input (full scale 1.0).
    virtual double MeasurementInputRms() const = 0;
    // Whether the computer runs on mains; warns the operator when it does not (a start by hand only).
    virtual void CheckPowerSupply() = 0;
    // Why the engine cannot set up the current regulation (the start is refused with it); empty when it can.
    virtual QString RegulationSetupProblem() const = 0;
    // The Leq and short Leq limits against their full-scale levels, their roles, and the peak's full scale.
    virtual Limits StartLimits() const = 0;
    // Name of the Leq in the current language, for the headroom error.
    virtual QString LeqLabel() const = 0;
    // Name of the short Leq in the current language, for the headroom error.
    virtual QString LeqKLabel() const = 0;
    // Kind of the correction to the loudest audience place; below 0 when none is set.
    virtual int CorrectionKind() const = 0;
    // The correction wizard, run when no correction is set.
    virtual void RunKorrWizard() = 0;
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
    // Whether the value layer exists, so the measurement has a place for its values.
    virtual bool HasValueLayer() const = 0;
};
