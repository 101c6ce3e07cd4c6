#pragma once

#include "app/display/IInfoPanels.h"

// The information panels of a program without a window: nothing to fill or show.
class NoWindowPanels : public IInfoPanels {
public:
    void ResetInfoPanel() override {}
    void RepaintInfoPanel() override {}
    void ClockTick() override {}
    void InfoWindowResult(int) override {}
    void FreeInfoWindow() override {}
    void ShowNewestMessage() override {}
    void ShowNewestInterval() override {}
    void RepaintIntervalList() override {}
    void RepaintLimitsPanel() override {}
    void SetMiddleAreaHint(const QString&) override {}
    void InvalidateTopTexts() override {}
    void ShowBlockPeakBalloon() override {}
    void ShowMaxPeakBalloon() override {}
    void SelectDisplayResult(int) override {}
    void ShowUpperAreaHints(bool) override {}
    void RepaintAddressBar() override {}
    // Without a window there is no popup and no panel to show.
    void ShowServerInfo() override {}
    void ShowLimitsPanel(bool) override {}
};
