#pragma once

// The calibration's windows the hub opens, closes and hears from: the calibration
// and correction wizards, the log's remark editor and the correction-text editor.
// The main window implements it; the list window and the check after the
// measurement hear CalibrationWindowSignals.
class ICalibrationWindows {
public:
    virtual ~ICalibrationWindows() = default;
    // A calibration (canEdit, not verify) or a verification before (canEdit, verify) or after a measurement.
    virtual void RunCalibration(bool canEdit, bool verify) = 0;
    // The correction wizard; OK stores its factors in the default data.
    virtual void RunKorrWizard() = 0;
    // The remark editor of the calibration log was closed; the run goes on by its mode.
    virtual void CalLogEditClosed(int mode) = 0;
    // The correction-text editor for a weighting set (1 A, 2 C, 4 Z, their sums, 8 the substitute location).
    virtual void ShowKorrTextEditor(int bits) = 0;
    // Brings an open correction-text editor to the front; false when none is open.
    virtual bool KorrTextEditorToFront() = 0;
    // The correction-text editor closes, its text stored with true.
    virtual void CloseKorrTextEditor(bool take) = 0;
};
