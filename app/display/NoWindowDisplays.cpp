/*
 * Creates the level graph in the services' pointer; the timer calls do nothing before CreateGraph.
 */
#include "app/display/NoWindowDisplays.h"

#include "app/display/MainGraph.h"

void NoWindowDisplays::CreateGraph()
{
    graph_ = std::make_unique<MainGraph>(settings_);
}

void NoWindowDisplays::EnableGraphTimer(bool on)
{
    if (graph_)
        graph_->EnableTimer(on);
}

void NoWindowDisplays::RestartGraphTimer()
{
    if (graph_)
        graph_->RestartTimer();
}
