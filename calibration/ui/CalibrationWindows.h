#pragma once

#include "calibration/ICalibrationWindows.h"
#include "calibration/ui/ICalibrationWindowsHost.h"

#include <QPointer>

class CalibrationControl;
class QWidget;
class TCalLogEdit;
class TEditKorr;
class TShowCalTable;

// The calibration's windows of the main window: the calibration list, the log's
// remark editor and the correction-text editor, and the check after a measurement
// that lets the end dialog go on.
class CalibrationWindows : public ICalibrationWindows {
public:
    CalibrationWindows(QWidget& owner, ICalibrationWindowsHost& host, CalibrationControl& calibration);

    void AfterMeasurementCalibrationDone();
    // A new list replaces an open one; code 298 releases it.
    void ShowCalTable();
    void CloseCalTable();
    TShowCalTable* CalTable() const;
    // The remark editor of the calibration log: one at a time, kept for the next
    // entry while it is open.
    bool ShowCalLogEditor(TCalEntryKey key, int mode) override;
    void FreeCalLogEditor() override;
    TCalLogEdit* CalLogEditor() const;
    // The position-description dialog for a set of weighting bits.
    void ShowKorrTextEditor(int bits) override;
    void CloseKorrTextEditor(bool take) override;
    bool KorrTextEditorToFront() override;
    TEditKorr* KorrTextEditor() const;

private:
    QWidget& owner_;
    ICalibrationWindowsHost& host_;
    CalibrationControl& calibration_;
    QPointer<TShowCalTable> hCalTable;
    QPointer<TCalLogEdit> hCLE;
    QPointer<TEditKorr> hEditKorr;
};
