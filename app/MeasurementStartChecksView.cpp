/*
 * Answers the engine's pre-start questions from the program's services. Messages go to the frame,
 * and levels come from the level-meter thread. Limits and labels come from the default data and
 * the current regulation. The wizards and dialogs a start can lead to open through the
 * calibration, regulation and protocol windows. Without default data the data-based answers fall
 * back to empty text, -1 or the cancel codes. The main controller is optional; without it the
 * power-supply check does nothing.
 */
#include "app/MeasurementStartChecksView.h"

#include "app/AppServices.h"
#include "app/MeasurementRegulation.h"
#include "app/hub/MainController.h"
#include "engine/CalcerSetup.h"
#include "engine/EngineControl.h"
#include "engine/InputChannels.h"
#include "engine/TCalcer.h"
#include "engine/TVuThread.h"
#include "foundation/RegulationValues.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"

namespace {

// Text ids of the three window names and of the message reporting a regulation the calculator
// cannot set up.
constexpr int kTextLeqDuration = 1211;
constexpr int kTextShortDuration = 1212;
constexpr int kTextPeakAveraging = 1213;
constexpr int kTextCannotSetUp = 1218;

} // namespace

MeasurementStartChecksView::MeasurementStartChecksView(AppServices& services, MainController* hub)
    : s_(services), hub_(hub)
{
}

int MeasurementStartChecksView::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return s_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

bool MeasurementStartChecksView::HasLevelMeter() const
{
    return s_.engine().VuThread() != nullptr;
}

double MeasurementStartChecksView::MeasurementInputRms() const
{
    const TVuThread* vu = s_.engine().VuThread();
    // Without a level-meter thread the input reads as silent (0).
    if (!vu)
        return 0.0;
    // Only the RMS values are used; the peaks are read and then dropped.
    double peak1 = 0, peak2 = 0, rms1 = 0, rms2 = 0;
    vu->getLevels(peak1, peak2, rms1, rms2);
    // The measurement microphone is the channel the reference does not use.
    return IsRefRechts(s_.audioDevice().inputChannels()) ? rms1 : rms2;
}

void MeasurementStartChecksView::CheckPowerSupply()
{
    // Services not attached to a main controller have no window to warn in.
    if (hub_)
        hub_->CheckPowerSupply();
}

QString MeasurementStartChecksView::RegulationSetupProblem() const
{
    // The calculator set-up is built from the current regulation alone. The windows are checked in
    // the order Leq, short Leq, peak, and only the first that does not fit is reported.
    const TOBPreset r = CurrentRegulation(s_);
    CalcerSetupSource source;
    source.regulation = &r;
    const CalcerSetup setup = BuildCalcerSetup(source);
    const auto& m = r.messungen;
    int nameId = 0;
    QString value;
    if (!TCalcer::LeqWindowFits(setup.leqSamples)) {
        nameId = kTextLeqDuration;
        value = ListValueText(EditorList::LeqDuration, m[0].Dauer);
    } else if (!TCalcer::ShortLeqWindowFits(setup.leqKSamples)) {
        nameId = kTextShortDuration;
        value = ListValueText(EditorList::ShortDuration, m[1].Dauer);
    } else if (!TCalcer::PeakWindowFits(setup.peakSamples)) {
        nameId = kTextPeakAveraging;
        value = ListValueText(EditorList::PeakAveraging, m[2].Dauer);
    } else {
        // An empty text means every window fits.
        return {};
    }
    // The message is filled with the regulation's vor, the window's name and its duration as the
    // editor list shows it.
    return FormatText(GetTextById(kTextCannotSetUp), {r.vor, GetTextById(nameId), value});
}

IMeasurementStartChecks::Limits MeasurementStartChecksView::StartLimits() const
{
    Limits l;
    const TDaten* d = s_.defaultData();
    const TOBPreset r = CurrentRegulation(s_);
    // The full scales come from the engine's live display values, indexed 0 Leq, 1 short Leq, 2
    // peak. Without default data the real limits keep the values a new Limits has.
    const DisplayValues dv = s_.engine().live().Display();
    if (d) {
        l.realLeqLimit = d->limits().GetRealLeqLimit();
        l.realLeqKLimit = d->limits().GetRealLeqKLimit();
    }
    l.leqFullScale = dv.fullScale[0];
    l.leqKFullScale = dv.fullScale[1];
    l.peakFullScale = dv.fullScale[2];
    l.leqRole = r.messungen[0].Status;
    l.leqKRole = r.messungen[1].Status;
    return l;
}

QString MeasurementStartChecksView::LeqLabel() const
{
    return s_.defaultData() ? s_.defaultData()->measures().GetLEQLabel(CurrentLanguage()) : QString();
}

QString MeasurementStartChecksView::LeqKLabel() const
{
    return s_.defaultData() ? s_.defaultData()->measures().GetLEQKLabel(CurrentLanguage()) : QString();
}

int MeasurementStartChecksView::CorrectionKind() const
{
    // -1 means there is no default data to ask.
    return s_.defaultData() ? s_.defaultData()->correction().GetKorrArt() : -1;
}

void MeasurementStartChecksView::RunKorrWizard() { s_.calibrationServices().calibrationWindows().RunKorrWizard(); }

int MeasurementStartChecksView::ShowPreStartDialog(int space)
{
    const TDaten* d = s_.defaultData();
    // Without data or presets no dialog opens, and the start counts as cancelled.
    if (!d || !s_.presets())
        return kPreStartCancel;
    // The dialog also gets the free space passed in and the data's last calibration time.
    return ::ShowPreStartDialog(s_.measurementRun().preStartDialog(), *d, *s_.presets(), CurrentRegulation(s_), space, d->calibration().GetCalTime());
}

int MeasurementStartChecksView::RunHeadroomCheck(double peakFullScale)
{
    TDaten* d = s_.defaultData();
    // Without default data there is nothing to check, and the start counts as cancelled.
    if (!d)
        return kHeadroomCancel;
    return ::RunHeadroomCheck(*d, CurrentRegulation(s_), peakFullScale, s_.measurementRun().headroomDialog());
}

// Opens the calibration with editing allowed and without the verify mode.
void MeasurementStartChecksView::RunCalibration() { s_.calibrationServices().calibrationWindows().RunCalibration(true, false); }

void MeasurementStartChecksView::ShowFreeMeasurementDialog() { s_.regulation().ShowFreeMeasurementDialog(); }

void MeasurementStartChecksView::EnterProtocolData() { s_.protocolWindows().EnterProtocolData(); }

bool MeasurementStartChecksView::HasValueLayer() const
{
    // True once the engine has a value layer.
    return s_.engine().ValueLayer() != nullptr;
}
