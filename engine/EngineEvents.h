#pragma once

#include <QString>
#include <QStringList>

struct EngineCore;
class EngineLiveValues;
class EngineRecords;

// The limit states of the Leq, the short Leq and the peak as the engine reports
// them, the events their changes make (messages in the running measurement,
// triggered recordings, tray notices) and the list of the operator's special
// events. Main thread only.
class EngineEvents {
public:
    EngineEvents(EngineCore& core, EngineLiveValues& live, EngineRecords& records)
        : core_(core), live_(live), records_(records)
    {
    }

    void SetStatusLeq(int state);
    void SetStatusLeqK(int state);
    void SetStatusPeak(int state);
    void ResetStatusLatches();
    void LeqEvent(int type);
    void LeqKEvent(int type);
    void SpecialEvent(const QString& text, bool showIcon, bool showNoRun);
    const QStringList& EventLines() const { return mEventLines_; }
    void ClearEventLines() { mEventLines_.clear(); }
    int StatusLeq() const { return statusLeq_; }
    int StatusLeqK() const { return statusLeqK_; }
    int StatusPeak() const { return statusPeak_; }

private:
    EngineCore& core_;
    EngineLiveValues& live_;
    EngineRecords& records_;
    int statusLeq_ = -1;
    int statusLeqK_ = -1;
    int statusPeak_ = -1;
    QStringList mEventLines_;
};
