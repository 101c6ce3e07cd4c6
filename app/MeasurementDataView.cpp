/*
 * Answers the engine's measurement-data calls from the program's services. The default data
 * (TDaten) takes the data header, the regulation name and the start time. The protocol files
 * object handles the save name, the space check, the running and stopped markers and the saves,
 * and the settings keep the last protocol. Calls that need default data do nothing, or return an
 * empty value, while none is loaded. The start time is also kept here for StartTime.
 */
#include "app/MeasurementDataView.h"

#include "app/AppServices.h"
#include "app/MeasurementRegulation.h"
#include "app/hub/MainState.h"
#include "engine/EngineControl.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/Version.h"
#include "foundation/Windows1252.h"

MeasurementDataView::MeasurementDataView(AppServices& services, MainState& state)
    : s_(services), state_(state)
{
}

QByteArray MeasurementDataView::EventName8Bit() const
{
    // The event name is converted to Windows-1252 bytes; it is empty when there is no default
    // data.
    return s_.defaultData() ? ToWindows1252(s_.defaultData()->eventTexts().GetVeranstaltung()) : QByteArray();
}

QString MeasurementDataView::RegulationName() const
{
    // This is the vor field of the current regulation; before the presets load it comes from an
    // empty preset.
    return CurrentRegulation(s_).vor;
}

void MeasurementDataView::SetRegulationNameInData(const QString& name)
{
    if (TDaten* d = s_.defaultData())
        d->techTexts().SetVorschrift(name);
}

void MeasurementDataView::PrepareDataHeader()
{
    TDaten* d = s_.defaultData();
    if (!d)
        return;
    // The verification before the measurement: a calibration newer than the last
    // verification counts as one with no deviation.
    const TDateTime lastOff = d->calibration().GetLastOffTime();
    // Example: a calibration at 10.0 and a last verification at 9.5 give a before-verification at
    // 10.0 with deviation 0. A last verification at 10.5 is taken over with its own time and
    // value.
    if (lastOff < d->calibration().GetCalTime()) {
        d->calibration().SetOffTimeVor(d->calibration().GetCalTime());
        d->calibration().SetOffValVor(0.0);
    } else {
        const double lastValue = d->calibration().GetLastOffValue();
        d->calibration().SetOffTimeVor(lastOff);
        d->calibration().SetOffValVor(lastValue);
    }
    // The after-measurement values start at zero for the new measurement.
    d->calibration().SetOffTimeNach(0.0);
    d->calibration().SetOffValNach(0.0);

    const Settings& st = s_.settings();
    const TOBPreset r = CurrentRegulation(s_);
    const auto& m = r.messungen;
    d->limits().SetShowLeq(st.showLeq);
    d->limits().SetShowLeqK(st.showLeqK);
    d->limits().SetShowPeak(st.showPeak);
    // The measures are indexed 0 Leq, 1 short Leq, 2 peak, the same order as the regulation's
    // messungen.
    d->measures().SetProtStatus(m[0].Status, m[1].Status, m[2].Status);
    d->measures().SetLEQDauer(m[0].Dauer);
    d->measures().SetLEQKurzDauer(m[1].Dauer);
    d->measures().SetPeakWerte(m[2].Dauer);
    d->measures().SetFilter(0, m[0].Filter);
    // When the regulation links the short Leq to the Leq, the short Leq takes the Leq filter
    // instead of its own.
    d->measures().SetFilter(1, r.linkLeqK ? m[0].Filter : m[1].Filter);
    d->measures().SetFilter(2, m[2].Filter);
    // The program version id is stored as a qint64 in the run data.
    d->run().SetOBVersion(static_cast<qint64>(ProgramVersionId()));
    d->limits().SetPrecision(st.precision);
}

int MeasurementDataView::AskSaveName()
{
    return s_.protocolData().protocolFiles().AskSaveName();
}

QString MeasurementDataView::SaveName() const
{
    return s_.defaultData() ? s_.defaultData()->techTexts().GetSaveName() : QString();
}

int MeasurementDataView::CheckFileSpace(const QString& file, int megabytes)
{
    return s_.protocolData().protocolFiles().CheckFileSpace(file, megabytes);
}

void MeasurementDataView::SetLastProt(const QString& file)
{
    s_.settings().lastProt = file;
}

TDateTime MeasurementDataView::Now() const
{
    return NowCorrected();
}

void MeasurementDataView::SetStartTime(TDateTime start)
{
    // The start time is kept even without default data, so StartTime still answers after such a
    // start.
    start_ = start;
    if (TDaten* d = s_.defaultData())
        d->run().SetStartTime(start);
}

void MeasurementDataView::PrepareMeasurementData(const QString& base)
{
    // The engine's records get the base name, the regulation's naKoS, and the state's base path
    // and default data file.
    s_.engine().records().PrepareMeasurementData(base, CurrentRegulation(s_).naKoS, state_.paths.basisPfad,
                                       state_.paths.defaultDatenDatei);
}

void MeasurementDataView::WriteRunningMarkers(TDateTime start)
{
    s_.protocolData().protocolFiles().RegMarkStart(start);
}

void MeasurementDataView::StartSpaceWatch(bool protocolSpaceShown)
{
    s_.protocolData().protocolFiles().StartSpaceWatch(protocolSpaceShown);
}

void MeasurementDataView::WriteStoppedMarkers()
{
    s_.protocolData().protocolFiles().RegMarkEnded();
}

void MeasurementDataView::SaveRunningProtocol()
{
    s_.protocolData().protocolFiles().SaveRunningProtocol();
}
