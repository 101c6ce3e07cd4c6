/*
 * Moves the program's measuring state: into measuring with statusMessung 2 and out to idle with 0.
 * Each time it increments statusInfo and has the remote side take the program status. It passes
 * the keep-awake and shutdown hold to the main controller when one is attached.
 */
#include "app/MeasuringStateView.h"

#include "app/AppServices.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"

namespace {

constexpr int kTextHoldRefused = 1407;

} // namespace

MeasuringStateView::MeasuringStateView(AppServices& services, MainState& state, MainController* hub)
    : s_(services), state_(state), hub_(hub)
{
}

void MeasuringStateView::EnterMeasuringState()
{
    s_.protocolData().protocolFiles().SetLastBackup(NowCorrected());
    state_.statusMessung = 2;
    ++state_.statusInfo;
    // The remote side takes the status after both integers have changed, so it reads the new
    // values.
    s_.remote().TakeProgramStatus();
    s_.programSettings().WriteOptionsToRegistry();
}

bool MeasuringStateView::BeginMeasuringHold()
{
    // The hold belongs to the main controller; without one there is nothing to refuse.
    return !hub_ || hub_->BeginMeasuringHold();
}

void MeasuringStateView::ShowMeasuringHoldRefused()
{
    s_.measurementRun().SpecialEvent(GetTextById(kTextHoldRefused), false, false);
}

void MeasuringStateView::EndMeasuringHold()
{
    // Without a main controller no hold was taken.
    if (hub_)
        hub_->EndMeasuringHold();
}

void MeasuringStateView::SetIdleAfterStop()
{
    s_.measurementRun().MeasurementStopped();
    state_.statusMessung = 0;
    ++state_.statusInfo;
    s_.remote().TakeProgramStatus();
}

void MeasuringStateView::ResetStatusMessung() { s_.measurementRun().ResetStatusMessung(); }
