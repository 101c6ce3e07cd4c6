#pragma once

#include <QString>

#include <optional>

// What the calibration's own rules read of the rest of the program: the folder of
// the calibration log and the web server's addresses the wizard offers remote
// control to.
class ICalibrationProgram {
public:
    virtual ~ICalibrationProgram() = default;
    // The user data folder; nothing before the program has its folders.
    virtual std::optional<QString> userDataFolder() const = 0;
    // The web server's addresses: selected (active) and listed; 0 without the list.
    virtual int activeAddresses() const = 0;
    virtual int listedAddresses() const = 0;
};
