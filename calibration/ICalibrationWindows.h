#pragma once

#include "calibration/TCalLog.h"

// The calibration's windows the hub and the calibration procedure open and close:
// the log's remark editor and the correction-text editor. The main window
// implements it and installs it in the calibration service; a program without a
// window has none. The list window and the check after the measurement hear
// CalibrationWindowSignals.
class ICalibrationWindows {
public:
    virtual ~ICalibrationWindows() = default;
    // The remark editor for a log entry (mode 1 calibration, 2 verification before,
    // 3 verification after); false when it could not be opened. Its close is code 297.
    virtual bool ShowCalLogEditor(TCalEntryKey key, int mode) = 0;
    // The remark editor goes (its close was reported, or the session ends).
    virtual void FreeCalLogEditor() = 0;
    // The correction-text editor for a weighting set (1 A, 2 C, 4 Z, their sums, 8 the substitute location).
    virtual void ShowKorrTextEditor(int bits) = 0;
    // Brings an open correction-text editor to the front; false when none is open.
    virtual bool KorrTextEditorToFront() = 0;
    // The correction-text editor closes, its text stored with true.
    virtual void CloseKorrTextEditor(bool take) = 0;
};
