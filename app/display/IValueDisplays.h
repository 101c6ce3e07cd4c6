#pragma once

#include <QString>

// The main window's value displays: the value fields, the peak display, the level
// meter and the level graph. The main window implements it.
class IValueDisplays {
public:
    virtual ~IValueDisplays() = default;
    // The displays take the colour layout (forced: even the current one).
    virtual void SetDisplayColors(int layout, bool forced) = 0;
    // The meter takes its scale; its peak-hold menu entry follows the return time.
    virtual void PrepareLevelMeter() = 0;
    // The level meter is drawn again.
    virtual void RepaintLevelMeter() = 0;
    // The level meter's layout follows the input assignment.
    virtual void LevelMeterLayout() = 0;
    // The peak display is drawn again.
    virtual void RepaintPeakDisplay() = 0;
    // The value fields take the engine's newest values.
    virtual void RefreshValueDisplays(int arg) = 0;
    // The value fields are drawn again.
    virtual void RepaintValueDisplays() = 0;
    // Before a start: the Leq and short Leq get a field when the regulation uses them.
    virtual void EnsureLeqFieldsShown() = 0;
    // A start: the Leq progress bar is drawn again at the next refresh.
    virtual void ResetLeqBar() = 0;
    // The display of the interval's highest value starts anew.
    virtual void ResetIntervalMaxDisplay() = 0;
    // The decimals changed: the peak display's big font is fitted again.
    virtual void UpdateBigValueFont() = 0;
    // During the loudest-spot search: the highest slow RMS of the Leq (1) or peak weighting (2) starts anew.
    virtual void ResetRmsPeak(int which) = 0;
    // Makes the level graph with its settings.
    virtual void CreateGraph() = 0;
    // The graph's 50 ms timer on or off.
    virtual void EnableGraphTimer(bool on) = 0;
    // The graph's timer starts again.
    virtual void RestartGraphTimer() = 0;
    // The graph is drawn anew from the display data.
    virtual void RedrawGraph() = 0;
    // The drawn graph is shown again.
    virtual void RepaintGraph() = 0;
    // The labels of the value fields follow the default data's Leq and peak.
    virtual void BuildValueLabels() = 0;
    // The value fields are laid out again (bold texts and decimals change every text's size).
    virtual void LayoutValueFields() = 0;
};
