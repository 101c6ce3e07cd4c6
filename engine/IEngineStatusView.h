#pragma once

#include <QString>

// What the engine control shows in the window: the status line and the panels and
// value areas that follow the engine's records, blocks and limit states.
class IEngineStatusView {
public:
    virtual ~IEngineStatusView() = default;

    // Status line slot 0..2.
    virtual void SetStatusInfo(int slot, const QString& text) = 0;
    // The interval list scrolled back to the newest interval.
    virtual void ShowNewestInterval() = 0;
    // The interval list repainted.
    virtual void RepaintIntervalList() = 0;
    // The limits panel repainted after a limit state changed.
    virtual void RepaintLimitsPanel() = 0;
    // The message list of the measurement panel scrolled to the newest message.
    virtual void ShowNewestMessage() = 0;
    // The top and middle value areas repainted.
    virtual void RepaintTopAndMiddleAreas() = 0;
    // The hint under the middle area.
    virtual void SetMiddleAreaHint(const QString& hint) = 0;
    // The interval's maximum display from its start.
    virtual void ResetIntervalMaxDisplay() = 0;
    // The big value font fitted to the started measurement's values.
    virtual void UpdateBigValueFont() = 0;
};
