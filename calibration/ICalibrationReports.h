#pragma once

#include <QString>

// What the calibration tells the operator outside its wizards: the stored
// corrections on the status line, and what went wrong with the calibration log or
// the location list.
class ICalibrationReports {
public:
    virtual ~ICalibrationReports() = default;
    // The status line's correction field shows text.
    virtual void showCorrectionLine(const QString& text) = 0;
    // A file that did not load or save: the text and the text id of the header.
    virtual void reportFileProblem(const QString& text, int headerId) = 0;
};
