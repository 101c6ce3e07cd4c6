/*
 * Holds the MainGraph for ILevelGraph: CreateGraph builds it from the referenced settings and
 * emits graphCreated, and the timer calls do nothing while no graph exists, before creation or
 * after FreeGraph.
 */
#include "app/display/LevelGraph.h"

#include "app/display/DisplaySignals.h"
#include "app/display/MainGraph.h"

LevelGraph::LevelGraph(const Settings& settings, DisplaySignals& displays) : settings_(settings), displays_(displays) {}

LevelGraph::~LevelGraph() = default;

void LevelGraph::CreateGraph()
{
    graph_ = std::make_unique<MainGraph>(settings_);
    emit displays_.graphCreated();
}

void LevelGraph::EnableGraphTimer(bool on)
{
    if (graph_)
        graph_->EnableTimer(on);
}

void LevelGraph::RestartGraphTimer()
{
    if (graph_)
        graph_->RestartTimer();
}

void LevelGraph::FreeGraph()
{
    graph_.reset();
}
