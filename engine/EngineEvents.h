#pragma once

#include "engine/IEventLine.h"
#include "engine/ILimitStates.h"
#include "foundation/DateTime.h"

#include <QString>
#include <QStringList>

#include <optional>

struct EngineCore;
class EngineLiveValues;
class EngineRecords;

// The limit states of the Leq, the short Leq and the peak as the engine reports
// them, the events their changes make (messages in the running measurement,
// triggered recordings, tray notices) and the list of the operator's special
// events. Main thread only.
class EngineEvents : public ILimitStates, public IEventLine {
public:
    EngineEvents(EngineCore& core, EngineLiveValues& live, EngineRecords& records)
        : core_(core), live_(live), records_(records)
    {
    }

    void SetStatusLeq(int state) override;
    void SetStatusLeqK(int state) override;
    // The peak's changes are messages and recordings only where the regulation logs the peak.
    void SetStatusPeak(int state) override;
    void ResetStatusLatches();
    void LeqEvent(int type);
    void LeqKEvent(int type);
    void SpecialEvent(const QString& text, bool showIcon, bool showNoRun) override;

    // The breaks of the input the engine found (InputBreakWatch). During a
    // measurement each one is a message of the running protocol at the time it
    // began, with its number in the measurement and its length; the levels stay as
    // measured. Outside a measurement the level display tells of it.
    void TakeInputBreaks();
    // At a measurement's start: its breaks are counted from 1, and one that began
    // before it counts from the start.
    void StartInputBreaks(TDateTime start);
    // At a measurement's end, before its protocol is saved: the breaks the engine
    // found up to its last turn, and a silence still running, up to end.
    void FinishInputBreaks(TDateTime end);
    int InputBreaksInMeasurement() const { return breaksInMeasurement_; }
    // Outside a measurement, whether the level display tells of a break now: while a
    // silence runs and for kBreakShownMs after a break was found.
    bool InputBreakShown() const;
    static constexpr qint64 kBreakShownMs = 3000;
    const QStringList& EventLines() const { return mEventLines_; }
    void ClearEventLines() { mEventLines_.clear(); }
    int StatusLeq() const { return statusLeq_; }
    int StatusLeqK() const { return statusLeqK_; }
    int StatusPeak() const { return statusPeak_; }

private:
    void PeakEvent(bool exceeded);
    void TakeBreakNotes(bool intoProtocol);
    // A break's message in the running protocol (which exists).
    void LogBreak(const QString& text, TDateTime at);

    EngineCore& core_;
    EngineLiveValues& live_;
    EngineRecords& records_;
    int statusLeq_ = -1;
    int statusLeqK_ = -1;
    int statusPeak_ = -1;
    QStringList mEventLines_;
    int breaksInMeasurement_ = 0;
    TDateTime measurementStart_ = 0.0;
    // The start of the silence that runs now, as the engine told it.
    std::optional<TDateTime> silenceSince_;
    // When the last break was taken outside a measurement (corrected local time).
    std::optional<TDateTime> lastBreakShown_;
};
