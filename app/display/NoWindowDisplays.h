#pragma once

#include "app/display/IValueDisplays.h"

#include <memory>

class MainGraph;
struct Settings;

// The value displays of a program without a window: only the level graph exists (the
// web mirror and the reports read it); there is nothing to draw.
class NoWindowDisplays : public IValueDisplays {
public:
    // graph: where the services keep the level graph (they free it in their order);
    // settings: the settings it is made with.
    NoWindowDisplays(std::unique_ptr<MainGraph>& graph, const Settings& settings) : graph_(graph), settings_(settings) {}

    void SetDisplayColors(int, bool) override {}
    void PrepareLevelMeter() override {}
    void RepaintLevelMeter() override {}
    void LevelMeterLayout() override {}
    void RepaintPeakDisplay() override {}
    void RefreshValueDisplays(int) override {}
    void RepaintValueDisplays() override {}
    void EnsureLeqFieldsShown() override {}
    void ResetLeqBar() override {}
    void ResetIntervalMaxDisplay() override {}
    void UpdateBigValueFont() override {}
    void ResetRmsPeak(int) override {}
    // The level graph, its 50 ms timer and its settings.
    void CreateGraph() override;
    void EnableGraphTimer(bool on) override;
    void RestartGraphTimer() override;
    void RedrawGraph() override {}
    void RepaintGraph() override {}
    void BuildValueLabels() override {}
    void LayoutValueFields() override {}

private:
    std::unique_ptr<MainGraph>& graph_;
    const Settings& settings_;
};
