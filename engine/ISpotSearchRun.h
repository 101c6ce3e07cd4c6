#pragma once

// The steps around the loudest-spot search that the measurement's run owns: the
// sound card's noise, the calibration check and the measuring mode change with it.
// The engine's search calls them when the operator switches it; main thread only.
class ISpotSearchRun {
public:
    virtual ~ISpotSearchRun() = default;

    // The operator switched the search on.
    virtual void BeginFindPeakMode() = 0;
    // The operator switched the search off.
    virtual void EndFindPeakMode() = 0;
    // The program ended the search (at a measurement start): the window shows the
    // running file's name again.
    virtual void StopFindPeakMode() = 0;
};
