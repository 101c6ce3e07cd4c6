/*
 * Carries out the start steps of a measurement by handing each one to the service that owns it:
 * display signals, the engine's records, live values and events, settings, calibration and the
 * remote side. SwitchToOneMicrophone changes two fields of the shared main state. ResetCalculation
 * reads the start time from the data view, so that time must be recorded first, or the shown data
 * gets whatever the data view holds.
 */
#include "app/MeasurementStartStepsView.h"

#include "app/AppServices.h"
#include "app/MeasurementDataView.h"
#include "app/hub/MainState.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

MeasurementStartStepsView::MeasurementStartStepsView(AppServices& services, MainState& state, const MeasurementDataView& data)
    : s_(services), state_(state), data_(data)
{
}

void MeasurementStartStepsView::ResetInfoPanel() { emit s_.displays().resetInfoPanel(); }

void MeasurementStartStepsView::StartWebTimeSync() { s_.remote().StartWebTimeSync(); }

void MeasurementStartStepsView::StopFindPeak() { s_.engine().spotSearch().StopFindPeak(); }

void MeasurementStartStepsView::SwitchToOneMicrophone()
{
    emit s_.displays().resetLeqBar();
    // The current input assignment is kept in the state's latch before the command below changes
    // the input.
    state_.inputAssignLatch = s_.settings().inputAssign;
    // Sent, not posted: the input runs with one microphone before the start goes on.
    SendMainCommand(8, 1);
    // The foreground flag is set only after the sent command has returned; PrepareStop in the stop
    // view clears it again.
    state_.canSetForeGround = true;
}

void MeasurementStartStepsView::ApplySettings()
{
    s_.programSettings().ApplySettingsNow();
}

void MeasurementStartStepsView::PrepareStartUi()
{
    emit s_.windowSignals().hideTrayIcon();
    s_.engine().events().ClearEventLines();
    emit s_.displays().repaintInfoPanel();
    // Without default data the peak and Leq labels stay as they were, and the protocol window is
    // closed either way.
    if (const TDaten* d = s_.defaultData()) {
        SetCurrentPeakLabel(d->measures().GetPeakLabel());
        SetCurrentLeqLabel(d->measures().GetLEQLabel(CurrentLanguage()));
    }
    s_.protocolWindows().CloseProt();
}

void MeasurementStartStepsView::PrepareDisplays()
{
    s_.frame().SetModeCaption(297);
    s_.engine().records().ClearMemo();
    s_.engine().live().ResetLeqDisplayValues();
    emit s_.windowSignals().setIdleMenus(false);
    PostMainCommand(70, 1);
}

void MeasurementStartStepsView::CheckCalData()
{
    s_.calibrationServices().CheckCalData();
}

void MeasurementStartStepsView::ResetStatusLatches()
{
    emit s_.displays().ensureLeqFieldsShown();
    s_.engine().events().ResetStatusLatches();
}

void MeasurementStartStepsView::ResetCalculation()
{
    s_.settingsSteps().resetCalculation();
    s_.engine().records().ResetRecordLatches();
    // Only data that is on display gets the start time; a null display data skips this step.
    if (TDaten* shown = s_.displayData())
        shown->run().SetStartTime(data_.StartTime());
}

void MeasurementStartStepsView::ShowMeasurementStarted(const QString& file, TDateTime start)
{
    s_.engine().records().MarkMeasurementStarted(file, start);
}

void MeasurementStartStepsView::RepaintStartPanels()
{
    emit s_.displays().repaintInfoPanel();
}
