#pragma once

#include "engine/InputBreaks.h"
#include "foundation/DateTime.h"

#include <QList>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

// What the breaks are watched for: each input on its own, and the whole input (samples
// the sound system lost break every input at once).
enum BreakGroup { kMicBreaks = 0, kRefBreaks = 1, kLostBreaks = 2, kBreakGroups = 3 };

// The breaks of one group that the engine found since the main window last looked,
// summed up: however many there were, this is all that waits, so nothing is lost
// while the main window is held.
struct InputBreakSpan {
    using Held = InputBreaks::Held;
    int group = kMicBreaks;
    bool twoInputs = false; // lost: both inputs were delivered
    // The breaks that began and ended in it (lost ones included): how many, the
    // start of the first and of the last, their lengths (lost: as told), how many lost
    // ones the sound system gave no length for, how many held full scale, and what
    // the first one was.
    qint32 breaks = 0;
    TDateTime first = 0.0;
    TDateTime last = 0.0;
    qint64 samples = 0;
    qint32 untold = 0;
    qint32 fullScale = 0;
    Held firstHeld = Held::Silence; // lost ones: Silence, told by the group
    qint64 firstSamples = 0;
    // A break that ran when the main window last looked ended in it, this long, then.
    bool earlierEnded = false;
    qint64 earlierSamples = 0;
    TDateTime earlierEnd = 0.0;
    // A break that began in it runs on: since when, and what it holds.
    bool running = false;
    TDateTime runningSince = 0.0;
    Held runningHeld = Held::Silence;
    // Breaks that came while the engine had no room to tell them one by one: how
    // many, and from when on (they lie after it).
    qint32 dropped = 0;
    TDateTime droppedFrom = 0.0;
    // No break followed the last one for InputBreakWatch::kQuietMs: the run of breaks
    // that belong together (an episode) is over.
    bool quiet = false;

    bool Empty() const { return breaks == 0 && !earlierEnded && !running && dropped == 0 && !quiet; }
};

// The engine thread's reading of the input breaks (InputBreaks) turn by turn: which
// input's samples of a turn hold a break, how many breaks each input had, whether a
// break runs now, and the breaks summed up per group for the main window, which takes
// them and writes the protocol's lines. A break's times are those of its samples.
class InputBreakWatch {
public:
    // Breaks closer to each other than this belong together; this long without one
    // ends the episode.
    static constexpr qint64 kQuietMs = 5000;

    // Whether the samples of one turn hold a break, per input.
    struct TurnBreaks {
        std::array<bool, InputBreaks::kInputs> input{};
        bool any() const { return input[0] || input[1]; }
    };

    // Engine thread, once per turn, over the samples from the last turn's writePos up
    // to this one's (the samples the engine has dated). timeOf gives the corrected
    // local time at which the sample at a position began. Returns per input whether
    // those samples hold a break (one began, ended or was reported in them, or one ran
    // through them); newNotes: something waits for the main window. A loss the sound
    // system reported only marks the inputs here: the engine's clock tells the
    // stretch that was lost (Lost), whoever noticed it.
    TurnBreaks Turn(InputBreaks& breaks, qint32 writePos, const std::function<TDateTime(qint32)>& timeOf, bool& newNotes);
    // Engine thread: a stretch of the input that was never delivered, from start on,
    // samples long (0: the sound system said so without a length). One lost as long as
    // the quiet that ends an episode is told at once: nothing comes after it to wait
    // for, and the program may not live to see the quiet.
    void Lost(TDateTime start, qint64 samples, bool twoInputs, bool& newNotes);

    // Any thread.
    // Breaks of an input (0 or 1) since the program started, samples the sound system
    // lost among them (a held value counts once).
    quint32 Count(int input) const;
    // A break of that input runs now.
    bool Silent(int input) const;
    // Every break that began before this time is in the spans (or was taken): the
    // samples are read up to it, a held value that began before it has been decided,
    // and the stretches lost before it are told. 0 before the turns that read samples.
    TDateTime KnownUpTo() const { return knownUpTo_.load(std::memory_order_acquire); }

    // Main thread.
    // What waits, one span per group that had something.
    QList<InputBreakSpan> TakeSpans();
    // From now on the spans hold only what lies after t: a break that ended before it
    // is left out, one that began before it counts from t.
    void Since(TDateTime t) { since_.store(t, std::memory_order_release); }
    // Something waits until the breaks are known up to t: the next turn that knows
    // them says that something waits for the main window.
    void WakeWhenKnown(TDateTime t) { wakeAt_.store(t, std::memory_order_release); }

private:
    using Held = InputBreaks::Held;
    // The engine thread's own view of a group.
    struct Group {
        bool episode = false;    // breaks came and the quiet that ends them has not passed
        bool running = false;    // a break of this input runs
        TDateTime since = 0.0;   // when the running one began
        Held held = Held::Silence;
        TDateTime lastEnd = 0.0; // when the last break ended
    };
    InputBreakSpan& span(int group);
    void breakBegins(int input, TDateTime start, Held held);
    void breakEnded(int input, TDateTime start, qint64 samples, Held held);
    void dropped(int input, quint32 count, TDateTime from, TDateTime to);
    void checkQuiet(TDateTime now, bool& newNotes);

    qint32 readPos_ = 0;
    std::array<Group, kBreakGroups> groups_{}; // engine thread
    std::array<quint32, InputBreaks::kInputs> droppedSeen_{};
    std::array<std::atomic<quint32>, kBreakGroups> count_{};
    std::array<std::atomic<bool>, InputBreaks::kInputs> silent_{};
    TDateTime readUpTo_ = 0.0; // engine thread: what the last turn read and judged
    std::atomic<TDateTime> knownUpTo_{0.0};
    std::atomic<TDateTime> since_{0.0};
    std::atomic<TDateTime> wakeAt_{0.0};

    std::mutex spansLock_; // never held with another lock
    std::array<InputBreakSpan, kBreakGroups> spans_{};
    // The main window took a span while its break ran: the break's end goes to the next.
    std::array<bool, kBreakGroups> runningTaken_{};
};
