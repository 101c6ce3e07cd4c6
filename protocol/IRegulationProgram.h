#pragma once

// What the regulation chooser and the definition editor reach of the main window:
// the loudest-spot search the editor stops and the displays that show the regulation.
class IRegulationProgram {
public:
    virtual ~IRegulationProgram() = default;
    virtual void stopFindPeak() = 0;
    // The big value fields with the regulation's decimals.
    virtual void updateBigValueFont() = 0;
    virtual void repaintInfoPanel() = 0;
};
