#pragma once

#include <QString>

struct CalibrationView;

// The description of the calibrator (or reference instrument) a calibration run
// asks for: the memo's text, the placeholder it shows while empty and whether it
// may be edited. Part of the calibration wizard's model; it keeps the model's view
// up to date (a copy of the model keeps its own view, so assigning copies only the
// text).
class CalibratorDescription {
public:
    explicit CalibratorDescription(CalibrationView& view)
        : view_(&view)
    {
    }
    CalibratorDescription(const CalibratorDescription&) = delete;
    CalibratorDescription& operator=(const CalibratorDescription& other)
    {
        calibratorText_ = other.calibratorText_;
        return *this;
    }

    // A placeholder ("Not done") opens the memo empty with it as the hint; left empty,
    // the memo gives the placeholder back.
    void SetCalibratorText(const QString& text);
    QString GetCalibratorText() const;
    void EnableCalibratorEdit(bool canEdit);
    void CalibratorTextEdited(const QString& text);

private:
    CalibrationView* view_;
    QString calibratorText_;
};
