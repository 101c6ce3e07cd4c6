#pragma once

#include "foundation/DateTime.h"

struct TDatenShared;

// The calibration of a protocol: the calibration and the verifications before and
// after the measurement, the reference microphone's calibration, the input gain
// and the reference levels. Locking as TDatenShared.
class TDatenCalibration {
public:
    explicit TDatenCalibration(TDatenShared& shared) : d_(shared) {}
    TDatenCalibration(const TDatenCalibration&) = delete;
    TDatenCalibration& operator=(const TDatenCalibration&) = delete;

    void ClearCal();
    TDateTime GetCalTime() const;
    void SetCalTime(TDateTime t);
    double GetCalVal() const;
    void SetCalVal(double v);
    qint32 GetCalArt() const;
    void SetCalArt(qint32 v);
    // Calibration younger than 360 whole days, against the local time now / a given "now".
    bool IsValidCal() const;
    bool IsValidCalAt(TDateTime now) const;

    TDateTime GetOffTimeVor() const;
    void SetOffTimeVor(TDateTime t);
    TDateTime GetOffTimeNach() const;
    void SetOffTimeNach(TDateTime t);
    double GetOffValVor() const;
    void SetOffValVor(double v);
    double GetOffValNach() const;
    void SetOffValNach(double v);
    double GetOffDif() const;
    TDateTime GetLastOffTime() const;
    double GetLastOffValue() const;
    double GetPreviousValue() const;

    TDateTime GetVMicCalDate() const;
    void SetVMicCalTime(TDateTime t);
    double GetVMicCalVal() const;
    void SetVMicCal(double v);
    qint32 GetTioGain() const;
    bool SetTioGain(qint32 v);
    double GetSplRef(int id) const;
    void SetSplRef(int id, double v);

private:
    // The reference level field of a check (1 calibration, 3 before, 4 after); null for others.
    double* splRefField(int id);

    TDatenShared& d_;
};
