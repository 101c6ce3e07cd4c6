#pragma once

#include "app/display/ILevelGraph.h"

#include <memory>

class DisplaySignals;
class MainGraph;
struct Settings;

// The main window's level graph as the program keeps it: made once at the start
// with the settings it reads, timed every 50 ms, freed at the end of the session
// after the windows that draw it.
class LevelGraph : public ILevelGraph {
public:
    // settings: what the graph reads when it is made; displays: told once it is there.
    LevelGraph(const Settings& settings, DisplaySignals& displays);
    ~LevelGraph() override;

    void CreateGraph() override;
    void EnableGraphTimer(bool on) override;
    void RestartGraphTimer() override;
    // The graph goes at the end of the session, after the windows that draw it.
    void FreeGraph();
    // Null before the creation makes it and after the shutdown.
    MainGraph* graph() const { return graph_.get(); }

private:
    const Settings& settings_;
    DisplaySignals& displays_;
    std::unique_ptr<MainGraph> graph_;
};
