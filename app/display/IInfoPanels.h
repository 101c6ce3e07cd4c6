#pragma once

#include <QString>

// The main window's information panels: the message and interval lists, the limits
// panel, the clock, the notification window, the peak balloons and the display
// chooser. The main window implements it.
class IInfoPanels {
public:
    virtual ~IInfoPanels() = default;
    // The panels start empty.
    virtual void ResetInfoPanel() = 0;
    // The panels are filled and drawn again.
    virtual void RepaintInfoPanel() = 0;
    // The clock tick: the panels and the clock are drawn again.
    virtual void ClockTick() = 0;
    // The notification window was answered.
    virtual void InfoWindowResult(int answer) = 0;
    // Frees an open notification window.
    virtual void FreeInfoWindow() = 0;
    // The message list scrolls to its newest entry.
    virtual void ShowNewestMessage() = 0;
    // The interval list scrolls to its newest entry.
    virtual void ShowNewestInterval() = 0;
    // The interval list is drawn again.
    virtual void RepaintIntervalList() = 0;
    // The limits panel is drawn again.
    virtual void RepaintLimitsPanel() = 0;
    // The hint in the middle area.
    virtual void SetMiddleAreaHint(const QString& hint) = 0;
    // The texts of the upper area are made anew.
    virtual void InvalidateTopTexts() = 0;
    // The balloon of a block's highest peak.
    virtual void ShowBlockPeakBalloon() = 0;
    // The balloon of the measurement's highest peak.
    virtual void ShowMaxPeakBalloon() = 0;
    // The display chooser's result.
    virtual void SelectDisplayResult(int arg) = 0;
    // The hints of the upper area shown or not.
    virtual void ShowUpperAreaHints(bool on) = 0;
    // The bar with the web server's address is drawn again.
    virtual void RepaintAddressBar() = 0;
    // The popup with the web server's addresses and browsers (shown again while open).
    virtual void ShowServerInfo() = 0;
    // The limits panel steps aside while the correction wizard is open, and comes back.
    virtual void ShowLimitsPanel(bool shown) = 0;
};
