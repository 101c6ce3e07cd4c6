#pragma once

#include <QObject>

// What the sound card's changes tell the rest of the program: the window's busy
// cursor, level meter, device text and its close, and to the calibration a capture
// volume that no longer fits its locations or an open correction wizard. The program
// connects to them once; without a window nothing is shown. Emitted on the main
// thread and handled at once (direct connections).
class AudioDeviceSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The busy cursor while the device opens or closes.
    void setBusyCursor(bool busy);
    // The main window closes (the operator's answer to a device that cannot be used).
    void closeMainWindow();
    // The level meter lays its bars out anew for the input channels.
    void levelMeterLayout();
    // The device text changed: the info panel that shows it repaints.
    void soundLabelChanged();
    // The capture volume changed: the measured locations no longer match it, and an
    // open correction wizard cancels.
    void locationVolumeInvalid();
    void correctionWizardVolumeChanged();
};
