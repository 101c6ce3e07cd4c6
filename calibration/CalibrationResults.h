#pragma once

#include "foundation/DateTime.h"

// What a calibration run leaves for its caller: the nominal level, the calibration
// values of the measurement and reference microphone with their times, whether the
// measurement microphone's value was taken, and the deviation from the calibration
// log. Part of the calibration wizard's model, which fills it as the run goes on.
class CalibrationResults {
public:
    double GetRefVal() const { return refVal_; }
    double GetCalM() const { return KalM_; }
    double GetCalR() const { return KalR_; }
    TDateTime GetCTM() const { return Cal_Time_M_; }
    TDateTime GetCTR() const { return Cal_Time_R_; }
    bool GetMCG() const { return MicCalGood_; }
    double GetCalLogDif() const { return calLogDif_; }

    // Filled by the wizard's model as the run goes on.
    void SetRefVal(double v) { refVal_ = v; }
    void SetKalM(double v) { KalM_ = v; }
    void SetKalR(double v) { KalR_ = v; }
    void SetCalTimeM(TDateTime t) { Cal_Time_M_ = t; }
    void SetCalTimeR(TDateTime t) { Cal_Time_R_ = t; }
    void SetMicCalGood(bool good) { MicCalGood_ = good; }
    void SetCalLogDif(double v) { calLogDif_ = v; }

private:
    double refVal_ = 0.0;
    double KalR_ = 0.0, KalM_ = 0.0;
    TDateTime Cal_Time_M_ = 0.0, Cal_Time_R_ = 0.0;
    bool MicCalGood_ = false;
    double calLogDif_ = -1000.0;
};
