/*
 * Implements each start and stop step against the application services, the shared main state and
 * an optional main controller. The checks read limits, labels and the regulation set-up from the
 * default data, the current regulation preset and the engine's display values. The steps then fill
 * the data header, record the start time, move statusMessung to 2 while measuring and back to 0
 * when idle, and take the main controller's hold around the run. SetStartTime stores the start in
 * start_, which ResetCalculation later copies into the displayed data, so SetStartTime has to come
 * first.
 */
#include "app/MeasurementWindow.h"

#include "app/AppServices.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "app/settings/SettingsApply.h"
#include "engine/CalcerSetup.h"
#include "engine/EngineControl.h"
#include "engine/TCalcer.h"
#include "engine/InputChannels.h"
#include "engine/TVuThread.h"
#include "foundation/CommandSink.h"
#include "foundation/RegulationValues.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "foundation/Windows1252.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"

#include <QDebug>

namespace {

constexpr int kTextLeqDuration = 1211;
constexpr int kTextShortDuration = 1212;
constexpr int kTextPeakAveraging = 1213;
constexpr int kTextCannotSetUp = 1218;
constexpr int kTextHoldRefused = 1407;

// With no preset handler a default-built TOBPreset is returned, so callers always get a value; its
// fields then hold the type's defaults.
TOBPreset CurrentRegulation(const AppServices& s)
{
    return s.presets() ? s.presets()->GetPreset(TOBPresetHandler::kCurrentId) : TOBPreset();
}

} // namespace

MeasurementWindow::MeasurementWindow(AppServices& services, MainState& state, MainController* hub)
    : s_(services), state_(state), hub_(hub)
{
}

int MeasurementWindow::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return s_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

bool MeasurementWindow::HasLevelMeter() const
{
    return s_.engine().VuThread() != nullptr;
}

double MeasurementWindow::MeasurementInputRms() const
{
    const TVuThread* vu = s_.engine().VuThread();
    // Without a level meter thread the RMS reads 0.0, the same as silence.
    if (!vu)
        return 0.0;
    double peak1 = 0, peak2 = 0, rms1 = 0, rms2 = 0;
    // getLevels fills the peak and RMS of both channels; only the two RMS values are used here.
    vu->getLevels(peak1, peak2, rms1, rms2);
    // The measurement microphone is the channel the reference does not use.
    return IsRefRechts(s_.inputChannels()) ? rms1 : rms2;
}

void MeasurementWindow::CheckPowerSupply()
{
    // Services not attached to a main controller have no window to warn in.
    if (hub_)
        hub_->CheckPowerSupply();
}

void MeasurementWindow::ResetInfoPanel() { s_.infoPanels().ResetInfoPanel(); }
void MeasurementWindow::StartWebTimeSync() { s_.remote().StartWebTimeSync(); }
void MeasurementWindow::StopFindPeak() { s_.engine().StopFindPeak(); }

void MeasurementWindow::SwitchToOneMicrophone()
{
    s_.valueDisplays().ResetLeqBar();
    state_.inputAssignLatch = s_.settings().inputAssign;
    // Sent, not posted: the input runs with one microphone before the start goes on.
    SendMainCommand(8, 1);
    state_.canSetForeGround = true;
}

void MeasurementWindow::ApplySettings()
{
    s_.ApplySettingsNow();
}

QByteArray MeasurementWindow::EventName8Bit() const
{
    // The event name is converted to Windows-1252 bytes; without default data the result is an
    // empty array.
    return s_.defaultData() ? ToWindows1252(s_.defaultData()->GetVeranstaltung()) : QByteArray();
}

IMeasurementStartChecks::Limits MeasurementWindow::StartLimits() const
{
    // Without default data the real Leq limits keep their defaults, while the full scales and
    // roles are filled regardless: fullScale index 0, 1 and 2 and messungen 0 and 1 are read in
    // the order Leq, short Leq, peak.
    Limits l;
    const TDaten* d = s_.defaultData();
    const TOBPreset r = CurrentRegulation(s_);
    const DisplayValues dv = s_.engine().Display();
    if (d) {
        l.realLeqLimit = d->GetRealLeqLimit();
        l.realLeqKLimit = d->GetRealLeqKLimit();
    }
    l.leqFullScale = dv.fullScale[0];
    l.leqKFullScale = dv.fullScale[1];
    l.peakFullScale = dv.fullScale[2];
    l.leqRole = r.messungen[0].Status;
    l.leqKRole = r.messungen[1].Status;
    return l;
}

QString MeasurementWindow::LeqLabel() const
{
    return s_.defaultData() ? s_.defaultData()->GetLEQLabel(CurrentLanguage()) : QString();
}

QString MeasurementWindow::LeqKLabel() const
{
    return s_.defaultData() ? s_.defaultData()->GetLEQKLabel(CurrentLanguage()) : QString();
}

QString MeasurementWindow::RegulationName() const
{
    return CurrentRegulation(s_).vor;
}

QString MeasurementWindow::RegulationSetupProblem() const
{
    // The windows are tested in the order Leq, short Leq, peak, and only the first that does not
    // fit is reported. For example, if the Leq window fits but the short one does not, the text
    // names the short duration and gives the list text of messungen[1].Dauer; an empty string is
    // returned when all three fit.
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
        return {};
    }
    // The cannot-set-up text is filled with the regulation name, the measure's name and its
    // duration text, in that order.
    return FormatText(GetTextById(kTextCannotSetUp), {r.vor, GetTextById(nameId), value});
}

void MeasurementWindow::SetRegulationNameInData(const QString& name)
{
    if (TDaten* d = s_.defaultData())
        d->SetVorschrift(name);
}

void MeasurementWindow::PrepareDataHeader()
{
    // Without default data no header field is touched.
    TDaten* d = s_.defaultData();
    if (!d)
        return;
    // The verification before the measurement: a calibration newer than the last
    // verification counts as one with no deviation.
    const TDateTime lastOff = d->GetLastOffTime();
    // Equal times do not count as newer, so the last verification's time and value are carried
    // over.
    if (lastOff < d->GetCalTime()) {
        d->SetOffTimeVor(d->GetCalTime());
        d->SetOffValVor(0.0);
    } else {
        const double lastValue = d->GetLastOffValue();
        d->SetOffTimeVor(lastOff);
        d->SetOffValVor(lastValue);
    }
    // The after-measurement values start at zero; PrepareStop zeroes them again on the running
    // data.
    d->SetOffTimeNach(0.0);
    d->SetOffValNach(0.0);

    const Settings& st = s_.settings();
    const TOBPreset r = CurrentRegulation(s_);
    const auto& m = r.messungen;
    d->SetShowLeq(st.showLeq);
    d->SetShowLeqK(st.showLeqK);
    d->SetShowPeak(st.showPeak);
    d->SetProtStatus(m[0].Status, m[1].Status, m[2].Status);
    d->SetLEQDauer(m[0].Dauer);
    d->SetLEQKurzDauer(m[1].Dauer);
    d->SetPeakWerte(m[2].Dauer);
    d->SetFilter(0, m[0].Filter);
    // With linkLeqK the short Leq takes the Leq filter instead of its own.
    d->SetFilter(1, r.linkLeqK ? m[0].Filter : m[1].Filter);
    d->SetFilter(2, m[2].Filter);
    d->SetOBVersion(static_cast<qint64>(ProgramVersionId()));
    d->SetPrecision(st.precision);
}

int MeasurementWindow::CorrectionKind() const
{
    // -1 is returned when there is no default data; any other value comes from GetKorrArt.
    return s_.defaultData() ? s_.defaultData()->GetKorrArt() : -1;
}

void MeasurementWindow::RunKorrWizard() { s_.calibrationWindows().RunKorrWizard(); }

int MeasurementWindow::AskSaveName()
{
    return s_.protocolFiles().AskSaveName();
}

QString MeasurementWindow::SaveName() const
{
    return s_.defaultData() ? s_.defaultData()->GetSaveName() : QString();
}

int MeasurementWindow::CheckFileSpace(const QString& file, int megabytes)
{
    return s_.protocolFiles().CheckFileSpace(file, megabytes);
}

int MeasurementWindow::ShowPreStartDialog(int space)
{
    const TDaten* d = s_.defaultData();
    // Without default data or a preset handler no dialog is shown and the start counts as
    // cancelled.
    if (!d || !s_.presets())
        return kPreStartCancel;
    return ::ShowPreStartDialog(s_.preStartDialog(), *d, *s_.presets(), CurrentRegulation(s_), space, d->GetCalTime());
}

int MeasurementWindow::RunHeadroomCheck(double peakFullScale)
{
    TDaten* d = s_.defaultData();
    // Without default data the headroom check is not run and counts as cancelled.
    if (!d)
        return kHeadroomCancel;
    return ::RunHeadroomCheck(*d, CurrentRegulation(s_), peakFullScale, s_.headroomDialog());
}

void MeasurementWindow::RunCalibration() { s_.calibrationWindows().RunCalibration(true, false); }
void MeasurementWindow::ShowFreeMeasurementDialog() { s_.regulation().ShowFreeMeasurementDialog(); }
void MeasurementWindow::EnterProtocolData() { s_.protocolWindows().EnterProtocolData(); }

void MeasurementWindow::PrepareStartUi()
{
    s_.frame().HideTrayIcon();
    s_.engine().ClearEventLines();
    s_.infoPanels().RepaintInfoPanel();
    if (const TDaten* d = s_.defaultData()) {
        SetCurrentPeakLabel(d->GetPeakLabel());
        SetCurrentLeqLabel(d->GetLEQLabel(CurrentLanguage()));
    }
    s_.protocolWindows().CloseProt();
}

bool MeasurementWindow::HasValueLayer() const
{
    return s_.engine().ValueLayer() != nullptr;
}

void MeasurementWindow::EnterMeasuringState()
{
    // The last backup is marked at the corrected current time; statusInfo is incremented here and
    // in SetIdleAfterStop on each change of statusMessung.
    s_.protocolFiles().SetLastBackup(NowCorrected());
    state_.statusMessung = 2;
    ++state_.statusInfo;
    s_.WriteOptionsToRegistry();
}

// With no main controller the hold counts as granted.
bool MeasurementWindow::BeginMeasuringHold()
{
    // The hold belongs to the main controller; without one there is nothing to refuse.
    return !hub_ || hub_->BeginMeasuringHold();
}

void MeasurementWindow::ShowMeasuringHoldRefused()
{
    // A refused hold is recorded as a special event of the measurement, not as a dialog.
    s_.measurementRun().SpecialEvent(GetTextById(kTextHoldRefused), false, false);
}

void MeasurementWindow::EndMeasuringHold()
{
    // Without a main controller no hold was taken.
    if (hub_)
        hub_->EndMeasuringHold();
}

void MeasurementWindow::PrepareDisplays()
{
    s_.frame().SetModeCaption(297);
    s_.engine().ClearMemo();
    s_.engine().ResetLeqDisplayValues();
    s_.frame().SetIdleMenus(false);
    // Posted, so the start goes on without waiting, unlike the command sent in
    // SwitchToOneMicrophone.
    PostMainCommand(70, 1);
}

void MeasurementWindow::SetLastProt(const QString& file)
{
    s_.settings().lastProt = file;
}

void MeasurementWindow::CheckCalData()
{
    s_.calibrationServices().CheckCalData();
}

void MeasurementWindow::ResetStatusLatches()
{
    s_.valueDisplays().EnsureLeqFieldsShown();
    s_.engine().ResetStatusLatches();
}

TDateTime MeasurementWindow::Now() const
{
    return NowCorrected();
}

void MeasurementWindow::SetStartTime(TDateTime start)
{
    // start_ is kept for ResetCalculation even when there is no default data to receive it.
    start_ = start;
    if (TDaten* d = s_.defaultData())
        d->SetStartTime(start);
}

void MeasurementWindow::PrepareMeasurementData(const QString& base)
{
    // The engine prepares the data with the regulation's naKoS value and the base path and default
    // data file from the state's paths.
    s_.engine().PrepareMeasurementData(base, CurrentRegulation(s_).naKoS, state_.paths.basisPfad,
                                       state_.paths.defaultDatenDatei);
}

void MeasurementWindow::ResetCalculation()
{
    // The calculation is reset first, then the record latches, and then the displayed data gets
    // start_, the value SetStartTime last stored.
    s_.resetCalculation();
    s_.engine().ResetRecordLatches();
    if (TDaten* shown = s_.displayData())
        shown->SetStartTime(start_);
}

void MeasurementWindow::ShowMeasurementStarted(const QString& file, TDateTime start)
{
    s_.engine().MarkMeasurementStarted(file, start);
}

void MeasurementWindow::WriteRunningMarkers(TDateTime start)
{
    s_.protocolFiles().RegMarkStart(start);
}

void MeasurementWindow::StartSpaceWatch(bool protocolSpaceShown)
{
    s_.protocolFiles().StartSpaceWatch(protocolSpaceShown);
}

void MeasurementWindow::WriteStoppedMarkers()
{
    s_.protocolFiles().RegMarkEnded();
}

void MeasurementWindow::RepaintStartPanels()
{
    s_.infoPanels().RepaintInfoPanel();
}

void MeasurementWindow::PrepareStop()
{
    // Only the running data's after-measurement values are zeroed; the foreground flag clears in
    // any case.
    if (TDaten* running = s_.runningData()) {
        running->SetOffTimeNach(0.0);
        running->SetOffValNach(0.0);
    }
    state_.canSetForeGround = false;
}

bool MeasurementWindow::HasRunningData() const
{
    return s_.runningData() != nullptr;
}

void MeasurementWindow::AskEngineToStop()
{
    s_.engine().RequestStop();
}

void MeasurementWindow::TakeLastValues(bool engineAnswered)
{
    s_.engine().TakeStopValues(engineAnswered);
}

void MeasurementWindow::AddEndMemoLine()
{
    s_.engine().AddEndMemoLine();
}

void MeasurementWindow::SaveRunningProtocol()
{
    s_.protocolFiles().SaveRunningProtocol();
}

void MeasurementWindow::SetIdleAfterStop()
{
    s_.measurementRun().MeasurementStopped();
    // statusMessung returns to 0 only after the run has reported the stop, and statusInfo is
    // incremented again.
    state_.statusMessung = 0;
    ++state_.statusInfo;
}

IMeasurementStop::EndRules MeasurementWindow::EndOfMeasurementRules() const
{
    // endDirect and offCheck come from the current regulation, pwLength from the settings.
    const TOBPreset r = CurrentRegulation(s_);
    EndRules e;
    e.endDirect = r.endDirect;
    e.offCheck = r.offCheck;
    e.pwLength = s_.settings().pwLength;
    return e;
}

void MeasurementWindow::ShowEndOfMeasurement() { s_.protocolWindows().ShowEndOfMeasurement(); }
void MeasurementWindow::FinishMeasurement(int mode) { s_.measurementRun().FinishMeasurement(mode, QString()); }
void MeasurementWindow::RepaintTopBar() { s_.infoPanels().RepaintInfoPanel(); }
void MeasurementWindow::ResetStatusMessung() { s_.measurementRun().ResetStatusMessung(); }
