#pragma once

#include "foundation/DateTime.h"

#include <QString>

struct TDatenShared;

// The correction to the loudest audience place: its kind, the value, time and
// text of each weighting, and what the measured places tell. Locking as TDatenShared.
class TDatenCorrection {
public:
    explicit TDatenCorrection(TDatenShared& shared) : d_(shared) {}
    TDatenCorrection(const TDatenCorrection&) = delete;
    TDatenCorrection& operator=(const TDatenCorrection&) = delete;

    qint32 GetKorrArt() const;
    void SetKorrArt(qint32 v);
    double GetRechMax() const;
    void SetRechMax(double v);
    qint32 GetMinKorrSpl() const;
    bool SetMinKorrSpl(qint32 v);
    bool GetMusicKorr() const;
    void SetMusicKorr(bool on);

    TDateTime GetKorrTime(int id) const;
    void SetKorrTime(int id, TDateTime t);
    double GetKorr(int id) const;
    void SetKorrVal(int id, double v);
    QString GetKorrText(int id) const;
    void SetKorrText(int id, const QString& t);

    qint32 GetLastKorrId() const;
    QString GetLastKorrText() const;
    qint32 GetNumDifLoc() const;
    qint32 GetKorrPattern(int pID) const;

private:
    // The fields of a weighting id (kWeightA, kWeightC, kWeightZ, kKorrLoudest); null for others.
    QString* korrTextField(int id);
    TDateTime* korrTimeField(int id);
    double* korrValField(int id);

    TDatenShared& d_;
};
