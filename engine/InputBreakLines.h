#pragma once

#include "engine/InputBreakWatch.h"
#include "foundation/DateTime.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

// The protocol's lines and the notice of the input's breaks during a measurement,
// from what the engine found (InputBreakWatch). Breaks of one input that follow one
// another closely are an episode: its breaks are summed up in one line when it ends,
// or at most every kLineEveryMs while it lasts (the numbers, first and last time, how
// many and how long in all, how many held full scale), so that the lines grow with
// the time the input breaks, not with how often. A break that lasts on its own gets
// the line of its kind and length. Each line stands at the time of the first break
// it sums up, and the lines stay in time order: before any line at a time, the
// breaks that came before it are written (a break still running is told as begun,
// and told again when it ends). Breaks the engine could not tell one by one are a
// line of their own. Each episode has one notice, whose text follows it in place.
// Main thread only.
class InputBreakLines {
public:
    static constexpr qint64 kLineEveryMs = 10000;
    static constexpr qint64 kNoticeEveryMs = 1000;

    struct Output {
        // A line of the running measurement at a time.
        std::function<void(const QString& text, TDateTime at)> line;
        // The episode's notice: shown anew, or its text changed in place.
        std::function<void(const QString& text, bool anew)> notice;
    };
    explicit InputBreakLines(Output out) : out_(std::move(out)) {}

    // What the engine found since the last take; measuring: the running measurement's
    // (otherwise only whether a break runs is kept). now: corrected local time.
    void Take(const QList<InputBreakSpan>& spans, bool measuring, TDateTime now);
    // Before a line of another kind at that time: the breaks that came before it first.
    void FlushBefore(TDateTime t);
    // A measurement starts: its breaks count from 1, and one that runs counts from start.
    void Start(TDateTime start);
    // It ends (after the last take): a break still running lasted up to end and
    // belongs to its episode's line; nothing is written yet, so that the lines of
    // another kind written before end still find their episodes whole before them.
    void Close(TDateTime end);
    // Every break not yet written, oldest first (closing first what still runs).
    void Finish(TDateTime end);
    // Breaks of the measurement so far, of every input.
    int BreaksInMeasurement() const;

private:
    using Held = InputBreaks::Held;
    // Ended breaks of one group not yet in a line.
    struct Pending {
        qint32 breaks = 0;
        TDateTime first = 0.0;
        TDateTime last = 0.0;
        qint64 samples = 0;
        qint32 untold = 0;
        qint32 fullScale = 0;
        Held firstHeld = Held::Silence;
        qint64 firstSamples = 0;
        qint32 firstNumber = 0;
        bool toEnd = false; // the last of them lasted until the end of the measurement
    };
    // The break of a group that runs.
    struct Running {
        bool on = false;
        TDateTime since = 0.0;
        Held held = Held::Silence;
        qint32 number = 0;
        bool told = false; // its beginning has a line
    };
    struct Group {
        Pending pending;
        Running running;
        Pending episode; // every break of the episode so far, for its notice
        bool open = false;
        bool twoInputs = false;
        TDateTime noticeAt = 0.0;
        qint32 next = 1;     // the number of its next break: each input counts its own
        qint32 dropped = 0;  // breaks that were not told one by one
    };
    // p with the breaks of more after it.
    static void Add(Pending& p, const Pending& more);
    static Pending One(TDateTime since, qint64 samples, Held held, qint32 number);
    void WriteChunk(int group);
    void Write(TDateTime at, const QString& text);
    void Notice(int group, bool anew);
    QString Microphone(int group) const;
    QString Summary(int group, const Pending& p) const;
    QString Begins(int group, const Running& r) const;
    QString Seconds(qint64 samples) const;

    Output out_;
    std::array<Group, kBreakGroups> groups_{};
};
