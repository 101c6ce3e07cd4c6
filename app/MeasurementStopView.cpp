/*
 * Carries out the stop steps by handing them to the engine's records, the protocol windows and the
 * measurement run. It reads the end rules from the current regulation and the settings.
 * PrepareStop also clears the shared state's foreground flag, which the switch to one microphone
 * set at the start.
 */
#include "app/MeasurementStopView.h"

#include "app/AppServices.h"
#include "app/MeasurementRegulation.h"
#include "app/hub/MainState.h"
#include "engine/EngineControl.h"
#include "foundation/TDaten.h"

MeasurementStopView::MeasurementStopView(AppServices& services, MainState& state)
    : s_(services), state_(state)
{
}

void MeasurementStopView::PrepareStop()
{
    // The after-measurement verification time and value are zeroed only on the running data; with
    // no running data nothing is zeroed, but the flag below still clears.
    if (TDaten* running = s_.runningData()) {
        running->calibration().SetOffTimeNach(0.0);
        running->calibration().SetOffValNach(0.0);
    }
    state_.canSetForeGround = false;
}

bool MeasurementStopView::HasRunningData() const
{
    return s_.runningData() != nullptr;
}

void MeasurementStopView::AskEngineToStop()
{
    s_.engine().records().RequestStop();
}

void MeasurementStopView::TakeLastValues(bool engineAnswered)
{
    s_.engine().records().TakeStopValues(engineAnswered);
}

void MeasurementStopView::AddEndMemoLine()
{
    s_.engine().records().AddEndMemoLine();
}

IMeasurementStop::EndRules MeasurementStopView::EndOfMeasurementRules() const
{
    const TOBPreset r = CurrentRegulation(s_);
    EndRules e;
    e.endDirect = r.endDirect;
    e.offCheck = r.offCheck;
    e.pwLength = s_.settings().pwLength;
    return e;
}

void MeasurementStopView::ShowEndOfMeasurement() { s_.protocolWindows().ShowEndOfMeasurement(); }

void MeasurementStopView::FinishMeasurement(int mode) { s_.measurementRun().FinishMeasurement(mode, QString()); }

void MeasurementStopView::RepaintTopBar() { emit s_.displays().repaintInfoPanel(); }
