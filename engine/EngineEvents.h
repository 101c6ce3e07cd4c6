#pragma once

#include "engine/IEventLine.h"
#include "engine/ILimitStates.h"
#include "engine/InputBreakLines.h"
#include "foundation/DateTime.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct EngineCore;
class EngineLiveValues;
class EngineRecords;

// The limit states of the Leq, the short Leq and the peak as the engine reports
// them, the events their changes make (messages in the running measurement,
// triggered recordings, tray notices) and the list of the operator's special
// events. Main thread only.
class EngineEvents : public ILimitStates, public IEventLine {
public:
    EngineEvents(EngineCore& core, EngineLiveValues& live, EngineRecords& records);

    void SetStatusLeq(int state) override;
    void SetStatusLeqK(int state) override;
    // The peak's changes are messages and recordings only where the regulation logs the peak.
    void SetStatusPeak(int state) override;
    void ResetStatusLatches();
    void LeqEvent(int type);
    void LeqKEvent(int type);
    void SpecialEvent(const QString& text, bool showIcon, bool showNoRun) override;

    // The breaks of the inputs the engine found (InputBreakWatch). During a
    // measurement they are messages of the running protocol, each microphone's own,
    // summed up per episode (InputBreakLines), with one notice per episode; the levels
    // stay as measured. Outside a measurement the level display tells of them.
    void TakeInputBreaks();
    // At a measurement's start: its breaks are counted from 1, and one that began
    // before it counts from the start.
    void StartInputBreaks(TDateTime start);
    // At a measurement's end, before its protocol is saved: the breaks the engine
    // found up to its last turn, and a silence still running, up to end; then every
    // line still held back, in time order.
    void FinishInputBreaks(TDateTime end);
    int InputBreaksInMeasurement() const { return breakLines_.BreaksInMeasurement(); }
    // Outside a measurement, whether the level display tells of a break now: while a
    // silence runs and for kBreakShownMs after a break was found.
    bool InputBreakShown() const;
    static constexpr qint64 kBreakShownMs = 3000;
    const QStringList& EventLines() const { return mEventLines_; }
    void ClearEventLines() { mEventLines_.clear(); }
    int StatusLeq() const { return statusLeq_; }
    int StatusLeqK() const { return statusLeqK_; }
    int StatusPeak() const { return statusPeak_; }

    // A line of the running measurement is held back until the engine has read and
    // judged the input up to its time, so that a break that began before it stands
    // before it; a line waits at most this long.
    static constexpr qint64 kLongestHoldMs = 2000;

private:
    // A line of the running protocol not yet written.
    struct HeldLine {
        TDateTime at;
        quint64 order;  // of holding: lines at one time keep it
        QString text;
        bool other;     // not a break's: the breaks before it are written first
        bool flushed;   // they are
    };
    void PeakEvent(bool exceeded);
    void TakeBreakSpans(bool intoProtocol);
    // A line of the running protocol at a time, held back until it is due.
    void HoldLine(const QString& text, TDateTime at, bool other);
    // The held lines up to known, in time order.
    void WriteDueLines(TDateTime known);
    void WriteLine(const QString& text, TDateTime at);
    // Up to when the breaks of the input are known.
    TDateTime BreaksKnownUpTo() const;
    // The notice of an episode of breaks.
    void ShowBreakNotice(const QString& text, bool anew);

    EngineCore& core_;
    EngineLiveValues& live_;
    EngineRecords& records_;
    int statusLeq_ = -1;
    int statusLeqK_ = -1;
    int statusPeak_ = -1;
    QStringList mEventLines_;
    InputBreakLines breakLines_;
    std::vector<HeldLine> held_;
    quint64 heldOrder_ = 0;
    // When the last break was taken outside a measurement (corrected local time).
    std::optional<TDateTime> lastBreakShown_;
};
