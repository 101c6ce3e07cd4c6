#pragma once

#include "app/display/IInfoPanels.h"

class MainWindowServices;
class TOBProMaster;

// The main window's information panels: the message and interval lists, the limits
// panel, the clock, the notification window, the peak balloons and the display chooser.
class WindowInfoPanels : public IInfoPanels {
public:
    WindowInfoPanels(TOBProMaster& window, MainWindowServices& services) : window_(window), services_(services) {}

    void ResetInfoPanel() override;
    void RepaintInfoPanel() override;
    void ClockTick() override;
    void InfoWindowResult(int answer) override;
    void FreeInfoWindow() override;
    void ShowNewestMessage() override;
    void ShowNewestInterval() override;
    void RepaintIntervalList() override;
    void RepaintLimitsPanel() override;
    void SetMiddleAreaHint(const QString& hint) override;
    void InvalidateTopTexts() override;
    void ShowBlockPeakBalloon() override;
    void ShowMaxPeakBalloon() override;
    void SelectDisplayResult(int arg) override;
    void ShowUpperAreaHints(bool on) override;
    void RepaintAddressBar() override;
    void ShowServerInfo() override;
    void ShowLimitsPanel(bool shown) override;

    // The panels' data filled from the program's state now.
    void RefreshPanels();
    // Asked for by hooks the engine control calls under its display-values lock:
    // the panels are filled and repainted once the event loop runs again.
    void RefreshPanelsSoon();

private:
    TOBProMaster& window_;
    MainWindowServices& services_;
    bool refreshQueued_ = false;
};
