#pragma once

#include <QString>

// What the calibration tells the operator outside its wizards: what went wrong with
// the calibration log or the location list.
class ICalibrationReports {
public:
    virtual ~ICalibrationReports() = default;
    // A file that did not load or save: the text and the text id of the header.
    virtual void reportFileProblem(const QString& text, int headerId) = 0;
};
