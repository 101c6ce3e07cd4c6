#pragma once

#include "calibration/NoWindowCalibrationWindows.h"
#include "calibration/ui/ICalibrationWindowsHost.h"

#include <QPointer>

class QWidget;
class TEditKorr;
class TShowCalTable;

// The calibration's windows of the main window: the calibration list and the
// correction-text editor, and the check after a measurement that lets the end
// dialog go on. The runs themselves are the program's as without a window.
class CalibrationWindows : public NoWindowCalibrationWindows {
public:
    CalibrationWindows(QWidget& owner, ICalibrationWindowsHost& host, CalibrationControl& calibration,
                       CorrectionControl& correction);

    void AfterMeasurementCalibrationDone();
    // A new list replaces an open one; code 298 releases it.
    void ShowCalTable();
    void CloseCalTable();
    TShowCalTable* CalTable() const;
    // The position-description dialog for a set of weighting bits.
    void ShowKorrTextEditor(int bits) override;
    void CloseKorrTextEditor(bool take) override;
    bool KorrTextEditorToFront() override;
    TEditKorr* KorrTextEditor() const;

private:
    QWidget& owner_;
    ICalibrationWindowsHost& host_;
    QPointer<TShowCalTable> hCalTable;
    QPointer<TEditKorr> hEditKorr;
};
