#pragma once

#include "app/display/IValueDisplays.h"

class MainWindowServices;
class TOBProMaster;
class WindowInfoPanels;

// The main window's value displays: the value fields, the peak display, the level
// meter and the level graph (made and timed by the program, drawn by the window).
class WindowValueDisplays : public IValueDisplays {
public:
    // base: the program's own graph keeping; panels: refilled with a colour change.
    WindowValueDisplays(TOBProMaster& window, MainWindowServices& services, IValueDisplays& base, WindowInfoPanels& panels)
        : window_(window), services_(services), base_(base), panels_(panels)
    {
    }

    void SetDisplayColors(int layout, bool forced) override;
    void PrepareLevelMeter() override;
    void RepaintLevelMeter() override;
    void LevelMeterLayout() override;
    void RepaintPeakDisplay() override;
    void RefreshValueDisplays(int arg) override;
    void RepaintValueDisplays() override;
    void EnsureLeqFieldsShown() override;
    void ResetLeqBar() override;
    void ResetIntervalMaxDisplay() override;
    void UpdateBigValueFont() override;
    void ResetRmsPeak(int which) override;
    // The level graph: made with the window's fonts, drawn into its back buffer.
    void CreateGraph() override;
    void EnableGraphTimer(bool on) override { base_.EnableGraphTimer(on); }
    void RestartGraphTimer() override { base_.RestartGraphTimer(); }
    void RedrawGraph() override;
    void RepaintGraph() override;
    void BuildValueLabels() override;
    void LayoutValueFields() override;

private:
    TOBProMaster& window_;
    MainWindowServices& services_;
    IValueDisplays& base_;
    WindowInfoPanels& panels_;
};
