#pragma once

#include <QString>

// The questions a measurement's start and stop put to the operator: what a person
// answers.
class IMeasurementDialogs {
public:
    virtual ~IMeasurementDialogs() = default;

    // Message form of the start's warnings and of the stop question: 2 left, 4 right, 8 centre, 1 closed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // Pre-start confirmation: 0 or 2 go, 3 calibrate, 4 free settings, 5 header, other stop.
    virtual int ShowPreStartDialog(int space) = 0;
    // Headroom of the peak against full scale: 3 go on, 1 cancel, 2 calibrate; the justification is kept.
    virtual int RunHeadroomCheck(double peakFullScale) = 0;
    // A notice that holds nothing and stays until it is closed: what an automatic
    // start has to tell, with nobody there to answer.
    virtual void Notify(const QString& text, int headerId) = 0;
};
