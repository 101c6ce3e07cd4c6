/*
 * Copies the settings record's display, protocol, calibration-input and recording values into one
 * MeasurementSettings value that a measurement's run reads, adding the default data file from the
 * hub's paths.
 */
#include "app/AppMeasurementSettings.h"

#include "app/hub/MainState.h"
#include "app/settings/Settings.h"

MeasurementSettings AppMeasurementSettings::MeasurementValues() const
{
    const Settings& st = settings_;
    MeasurementSettings v;
    v.showLeq = st.showLeq;
    v.showLeqK = st.showLeqK;
    v.showPeak = st.showPeak;
    v.precision = st.precision;
    v.pwLength = st.pwLength;
    v.makeReadOnly = st.makeReadOnly;
    v.logoOnStop = st.logoOnStop;
    // state_ refers to the hub's pointer itself, so a hub joined after construction is seen; until
    // then defaultDataFile keeps its default.
    if (state_) {
        v.defaultDataFile = state_->paths.defaultDatenDatei;
    }
    CalibrationInputSettings& kal = v.calibrationInput;
    kal.kalIOMode = st.KalIOMode;
    kal.kalIOID = st.KalIOID;
    kal.kalC1 = st.KalC1;
    kal.kalIODev = st.KalIODev;
    kal.kalASIOIn = st.KalASIOIn;
    kal.kalASIOGUID = st.KalASIOGUID;
    kal.kalWasIn = st.KalWasIn;
    kal.kalWasVol = st.KalWasVol;
    v.recording = {st.recRecordP, st.recVor, st.recNach, st.recMax};
    return v;
}
