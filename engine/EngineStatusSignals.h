#pragma once

#include <QObject>
#include <QString>

// What the engine control shows in the window: the status line and the panels and
// value areas that follow the engine's records, blocks and limit states. Emitted on
// the main thread, like the control's every step; whoever shows them connects once.
class EngineStatusSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Status line slot 0..2.
    void setStatusInfo(int slot, const QString& text);
    // The interval list scrolled back to the newest interval.
    void showNewestInterval();
    // The interval list repainted.
    void repaintIntervalList();
    // The limits panel repainted after a limit state changed.
    void repaintLimitsPanel();
    // The message list of the measurement panel scrolled to the newest message.
    void showNewestMessage();
    // The top and middle value areas repainted.
    void repaintTopAndMiddleAreas();
    // The hint under the middle area.
    void setMiddleAreaHint(const QString& hint);
    // The interval's maximum display from its start.
    void resetIntervalMaxDisplay();
    // The big value font fitted to the started measurement's values.
    void updateBigValueFont();
    // Outside a measurement the input broke: the level display says so for a
    // moment (EngineEvents::InputBreakShown).
    void inputBreak();
};
