#pragma once

#include "foundation/TFilterStatus.h"

#include <QString>

struct TDatenShared;

// What a protocol measures and how: the Leq windows, the peak values per second,
// the weighting of each measure, which measures are protocolled and their labels.
// Locking as TDatenShared.
class TDatenMeasures {
public:
    explicit TDatenMeasures(TDatenShared& shared) : d_(shared) {}
    TDatenMeasures(const TDatenMeasures&) = delete;
    TDatenMeasures& operator=(const TDatenMeasures&) = delete;

    qint32 GetLEQDauer(bool unused = false) const;
    void SetLEQDauer(qint32 v);
    qint32 GetLEQKurzDauer(bool unused = false) const;
    void SetLEQKurzDauer(qint32 v);
    qint32 GetPeakWerte() const;
    void SetPeakWerte(qint32 v);
    qint32 GetMessDauer() const;
    void SetMessDauer(qint32 v);
    bool GetIsInterval() const;
    bool IsLeqFull() const;
    bool GetIsValCont() const;
    void SetIsValCont(bool on);

    qint32 GetFilter(int messId) const;
    void SetFilter(int messId, qint32 newFilter);
    TFilterStatus GetFilterStatus() const;
    bool ForceProt(int id) const;
    bool ProtInfo(int id) const;
    bool InsProtokoll(int id) const;
    void SetProtStatus(int status_LEQ, int status_LEQ_K, int status_PEAK);

    QString GetLEQLabel(int langId) const;
    QString GetLEQKLabel(int langId) const;
    QString GetPeakLabel() const;

private:
    TDatenShared& d_;
};
