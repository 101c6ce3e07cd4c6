#pragma once

#include "foundation/TOBPreset.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class TDaten;

// What the calibration's own rules read of the rest of the program: the stored data
// and the regulation they check, the folder of the calibration log, the live input's
// capture volume and the web server's addresses the wizard offers remote control to.
class ICalibrationProgram {
public:
    virtual ~ICalibrationProgram() = default;
    // The default data ("Default.obm"); null before the creation and after the shutdown.
    virtual TDaten* storedData() = 0;
    // The current regulation; nothing without the regulation store.
    virtual std::optional<TOBPreset> currentRegulation() = 0;
    // The user data folder; nothing before the program has its folders.
    virtual std::optional<QString> userDataFolder() const = 0;
    // The PulseAudio input's capture volume as it is now; nothing on the other
    // audio paths and while there is no audio path.
    virtual std::optional<qint32> captureVolume() const = 0;
    // The web server's addresses: selected (active) and listed; 0 without the list.
    virtual int activeAddresses() const = 0;
    virtual int listedAddresses() const = 0;
};
