#pragma once

#include "foundation/DateTime.h"

#include <QString>

// The steps of a measurement start that make the rest of the program ready: the
// input, the settings, the panels and displays, the calibration and the engine's
// calculation.
class IMeasurementStartSteps {
public:
    virtual ~IMeasurementStartSteps() = default;

    // The top bar's info panel from its start.
    virtual void ResetInfoPanel() = 0;
    // A network-time synchronisation before the measurement's times are taken.
    virtual void StartWebTimeSync() = 0;
    // Ends a running loudest-spot search.
    virtual void StopFindPeak() = 0;
    // The Leq bar anew; latches the input assignment and switches the input to one microphone.
    virtual void SwitchToOneMicrophone() = 0;
    // The stored settings applied in full.
    virtual void ApplySettings() = 0;
    // Tray icon, event lines, labels and the protocol viewer made ready.
    virtual void PrepareStartUi() = 0;
    // Caption, memo, Leq display values and menus of a measuring window.
    virtual void PrepareDisplays() = 0;
    // Full-scale levels from the calibration; restarts the engine's calculation.
    virtual void CheckCalData() = 0;
    // Value fields for the Leq and short Leq; every limit state counts as not yet reported.
    virtual void ResetStatusLatches() = 0;
    // A new set-up of the engine's calculation; the display copy takes the start time.
    virtual void ResetCalculation() = 0;
    // Memo, status line, display reference energy and clip latches of the started measurement.
    virtual void ShowMeasurementStarted(const QString& file, TDateTime start) = 0;
    // The top bar repainted after a start, begun or refused.
    virtual void RepaintStartPanels() = 0;
};
