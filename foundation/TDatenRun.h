#pragma once

#include "foundation/DateTime.h"
#include "foundation/TMaxInfo.h"

struct TDatenShared;

// The run of a measurement as its protocol records it: start and stop, the
// maxima with their times, the full-event Leq, and the bookkeeping of the file
// (program version, copy mode). Locking as TDatenShared.
class TDatenRun {
public:
    explicit TDatenRun(TDatenShared& shared) : d_(shared) {}
    TDatenRun(const TDatenRun&) = delete;
    TDatenRun& operator=(const TDatenRun&) = delete;

    TDateTime GetStartTime() const;
    void SetStartTime(TDateTime t);
    TDateTime GetStopTime() const;
    void SetStopTime(TDateTime t);
    qint32 GetDauerInMinuten() const;

    double GetLEQ120() const;
    void SetLEQ120(double v);
    double GetLeqFull() const;
    void SetLeqFull(double v);
    TMaxInfo GetMaxData() const;
    void SetLEQmax(double Value, TDateTime time);
    void SetPeakMax(double Value, TDateTime time);
    void SetLEQKmax(double Value, TDateTime time);

    qint32 GetCopyMode() const;
    void SetCopyMode(qint32 v);
    qint64 GetOBVersion() const;
    void SetOBVersion(qint64 v);
    bool IsCurrentVersion() const;

private:
    TDatenShared& d_;
};
