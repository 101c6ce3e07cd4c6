#pragma once

#include <QtGlobal>

struct TDatenShared;

// The limits and warning levels of a protocol's header and how its values are
// shown: graph range and curves, draw interval, decimals. Locking as TDatenShared.
class TDatenLimits {
public:
    explicit TDatenLimits(TDatenShared& shared) : d_(shared) {}
    TDatenLimits(const TDatenLimits&) = delete;
    TDatenLimits& operator=(const TDatenLimits&) = delete;

    qint32 GetWarnPeak() const;
    void SetWarnPeak(qint32 v);
    qint32 GetWarnLEQ() const;
    void SetWarnLEQ(qint32 v);
    quint32 GetWarnLeqK() const;
    void SetWarnLeqK(quint32 v);
    qint32 GetMaxPeak() const;
    void SetMaxPeak(qint32 v);
    qint32 GetMaxLEQ() const;
    void SetMaxLEQ(qint32 v);
    qint32 GetMaxLeqK() const; // rounded half to even
    void SetMaxLeqK(qint32 v);

    // Limits and warning levels as compared with a measured value: the whole dB
    // plus the rounding offset of the decimals shown.
    double GetRealLeqLimit() const;
    double GetRealLeqWarn() const;
    double GetRealLeqKLimit() const;
    double GetRealLeqKWarn() const;
    double GetRealPeakLimit() const;
    double GetRealPeakWarn() const;
    double GetRoundOffset() const;

    qint32 GetGraGap() const;
    void SetGraGap(qint32 v);
    quint8 GetGraRange() const;
    void SetGraRange(quint8 range);
    void GetFlags(bool& leq, bool& LeqK, bool& Peak) const;
    void SetShowLeq(bool showIt);
    void SetShowLeqK(bool showIt);
    void SetShowPeak(bool showIt);
    static quint8 FlagsToByte(bool leq, bool LeqK, bool Peak);
    qint32 GetDrawInterval() const;
    void SetDrawInterval(qint32 v);
    qint32 GetPrecision() const;
    void SetPrecision(qint32 v);
    qint32 GetNKS() const;
    bool SetNKS(qint32 v);

private:
    TDatenShared& d_;
};
