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
    if (state_) {
        v.basePath = state_->paths.basisPfad;
        v.defaultDataFile = state_->paths.defaultDatenDatei;
    }
    v.kalIOMode = st.KalIOMode;
    v.kalIOID = st.KalIOID;
    v.kalC1 = st.KalC1;
    v.kalIODev = st.KalIODev;
    v.kalASIOIn = st.KalASIOIn;
    v.kalASIOGUID = st.KalASIOGUID;
    v.kalWasIn = st.KalWasIn;
    v.kalWasVol = st.KalWasVol;
    v.recording = {st.recRecordP, st.recVor, st.recNach, st.recMax};
    return v;
}
