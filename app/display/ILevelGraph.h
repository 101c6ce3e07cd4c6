#pragma once

// The main window's level graph as the program keeps it, with or without a window
// (the web mirror and the reports read it): made once, timed every 50 ms.
class ILevelGraph {
public:
    virtual ~ILevelGraph() = default;
    // Makes the level graph with its settings.
    virtual void CreateGraph() = 0;
    // The graph's 50 ms timer on or off.
    virtual void EnableGraphTimer(bool on) = 0;
    // The graph's timer starts again.
    virtual void RestartGraphTimer() = 0;
};
