#pragma once

#include "engine/StatusEvaluation.h"

#include <QObject>
#include <QString>

// What a measurement's run shows in the window: the steps of its start and stop in
// their order, the readiness and the loudest-spot search. The program connects to
// them once; without a window nothing is shown.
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
    // The readiness, on the window's actions and status line.
    void showReadiness(const StatusResult& status);
    // The value displays in the loudest-spot search's mode.
    void showSpotSearch();
    // The status line names the running measurement's file again (empty: none).
    void showRunningFile(const QString& file);
};
