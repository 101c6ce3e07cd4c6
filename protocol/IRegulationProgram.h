#pragma once

class IProtocolWindows;

// What the regulation chooser and the definition editor reach of the main window:
// the loudest-spot search the editor stops, the displays that show the regulation
// and the protocol's windows a click on the limits panel opens.
class IRegulationProgram {
public:
    virtual ~IRegulationProgram() = default;
    virtual void stopFindPeak() = 0;
    // The big value fields with the regulation's decimals.
    virtual void updateBigValueFont() = 0;
    virtual void repaintInfoPanel() = 0;
    // The protocol's windows in use now (without a window the program's own).
    virtual IProtocolWindows& protocolWindows() = 0;
};
