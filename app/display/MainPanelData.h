#pragma once

#include "app/display/InfoPanels.h"
#include "foundation/TOBPreset.h"

#include <QStringList>

#include <array>
#include <vector>

// What the information panels show; the main window fills it and asks for a repaint.
struct MainPanelData {
    bool measuring = false;
    bool canStart = false;     // a measurement can be started now
    bool onBattery = false;
    bool showInfo = true;      // the "show info" option: hints and field explanations
    int displayLayout = 1;     // 0 light, 1 dark: which logo
    QString soundLabel;
    std::vector<EventLine> events; // oldest first
    bool useIntervals = false;     // the regulation uses fixed intervals
    std::vector<IntervalBlock> blocks; // oldest first
    // Column labels of the interval list as the running measurement names them;
    // an empty label falls back to the regulation's.
    std::array<QString, 3> intervalLabels{};
    int decimals = 1;              // of the default data
    QStringList memoLines;
    TOBPreset preset;              // the current regulation
    QString eventName;
    QString locationText;
    std::array<MeasureMaximum, 3> maxima{};
    ServerAddressInfo server;
    int timeShowMode = 1;
    TDateTime now = 0.0;           // corrected time of the last clock tick
    QString runTimeText;
    QString remainingTimeText;
};
