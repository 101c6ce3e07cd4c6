#pragma once

#include <QObject>

// What a measurement's start and stop show in the window, in the order of their
// steps. The program connects to them once; without a window nothing is shown.
// Emitted on the main thread and handled at once (direct connections).
class MeasurementSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The top bar's info panel from its start.
    void resetInfoPanel();
    // The Leq bar anew; the window may come to the front by itself again.
    void resetLeqBar();
    // The tray icon hidden and the info panel repainted before the measurement starts.
    void prepareStartUi();
    // Caption and menus of a measuring window.
    void prepareDisplays();
    // The value fields of the Leq and the short Leq shown.
    void showLeqFields();
    // The top bar repainted after a start, begun or refused.
    void repaintStartPanels();
    // No bring-to-front while the stop runs.
    void prepareStop();
    // The top bar repainted after a stop or its question.
    void repaintTopBar();
};
