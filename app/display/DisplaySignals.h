#pragma once

#include <QObject>
#include <QString>

// What the program tells the main window's value displays and information panels:
// the value fields, the peak display, the level meter, the level graph's drawing, the
// message and interval lists, the limits panel, the clock, the notification window,
// the peak balloons and the display chooser. The window connects to them once; a
// program without a window shows nothing. Emitted on the main thread and by the
// engine control's hooks, and handled at once (direct connections).
class DisplaySignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // --- the value displays ---
    // The displays take the colour layout (forced: even the current one).
    void setDisplayColors(int layout, bool forced);
    // The meter takes its scale; its peak-hold menu entry follows the return time.
    void prepareLevelMeter();
    // The level meter is drawn again.
    void repaintLevelMeter();
    // The level meter's layout follows the input assignment.
    void levelMeterLayout();
    // The peak display is drawn again.
    void repaintPeakDisplay();
    // The value fields take the engine's newest values.
    void refreshValueDisplays(int arg);
    // The value fields are drawn again.
    void repaintValueDisplays();
    // Before a start: the Leq and short Leq get a field when the regulation uses them.
    void ensureLeqFieldsShown();
    // A start: the Leq progress bar is drawn again at the next refresh.
    void resetLeqBar();
    // The display of the interval's highest value starts anew.
    void resetIntervalMaxDisplay();
    // The decimals changed: the peak display's big font is fitted again.
    void updateBigValueFont();
    // The level graph was made: it takes the window's fonts.
    void graphCreated();
    // The graph is drawn anew from the display data.
    void redrawGraph();
    // The drawn graph is shown again.
    void repaintGraph();
    // The labels of the value fields follow the default data's Leq and peak.
    void buildValueLabels();
    // The value fields are laid out again (bold texts and decimals change every text's size).
    void layoutValueFields();

    // --- the information panels ---
    // The panels start empty.
    void resetInfoPanel();
    // The panels are filled and drawn again.
    void repaintInfoPanel();
    // The clock tick: the panels and the clock are drawn again.
    void clockTick();
    // The notification window was answered.
    void infoWindowResult(int answer);
    // Frees an open notification window.
    void freeInfoWindow();
    // The message list scrolls to its newest entry.
    void showNewestMessage();
    // The interval list scrolls to its newest entry.
    void showNewestInterval();
    // The interval list is drawn again.
    void repaintIntervalList();
    // The limits panel is drawn again.
    void repaintLimitsPanel();
    // The hint in the middle area.
    void setMiddleAreaHint(const QString& hint);
    // The texts of the upper area are made anew.
    void invalidateTopTexts();
    // The balloon of a block's highest peak.
    void showBlockPeakBalloon();
    // The balloon of the measurement's highest peak.
    void showMaxPeakBalloon();
    // The display chooser's result.
    void selectDisplayResult(int arg);
    // The hints of the upper area shown or not.
    void showUpperAreaHints(bool on);
    // The bar with the web server's address is drawn again.
    void repaintAddressBar();
    // The popup with the web server's addresses and browsers (shown again while open).
    void showServerInfo();
    // The limits panel steps aside while the correction wizard is open, and comes back.
    void showLimitsPanel(bool shown);
};
