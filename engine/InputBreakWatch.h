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
    int group = kMicBreaks;
    bool twoInputs = false; // lost: both inputs were delivered
    // The breaks that began and ended in it (lost ones included): how many, the
    // start of the first and of the last, their lengths (lost: as told), how many lost
    // ones the sound system gave no length for, and what the first one was.
    qint32 breaks = 0;
    TDateTime first = 0.0;
    TDateTime last = 0.0;
    qint64 samples = 0;
    qint32 untold = 0;
    bool firstSilence = true; // digital silence; false: a held value, or lost
    qint64 firstSamples = 0;
    // A break that ran when the main window last looked ended in it, this long, then.
    bool earlierEnded = false;
    qint64 earlierSamples = 0;
    TDateTime earlierEnd = 0.0;
    // A break that began in it runs on: since when, and whether it is digital silence.
    bool running = false;
    TDateTime runningSince = 0.0;
    bool runningSilence = true;
    // No break followed the last one for InputBreakWatch::kQuietMs: the run of breaks
    // that belong together (an episode) is over.
    bool quiet = false;

    bool Empty() const { return breaks == 0 && !earlierEnded && !running && !quiet; }
};

// The engine thread's reading of the input breaks (InputBreaks) turn by turn: which
// input's samples of a turn hold a break, how many breaks each input had, whether a
// break runs now, and the breaks summed up per group for the main window, which takes
// them and writes the protocol's lines.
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

    // Main thread: what waits, one span per group that had something.
    QList<InputBreakSpan> TakeSpans();

private:
    // The engine thread's own view of a group.
    struct Group {
        bool episode = false;    // breaks came and the quiet that ends them has not passed
        bool running = false;    // a break of this input runs
        TDateTime lastEnd = 0.0; // when the last break ended
    };
    InputBreakSpan& span(int group);
    void breakBegins(int input, TDateTime start, bool silence);
    void breakEnded(int input, TDateTime start, TDateTime end, qint64 samples, bool silence);
    void checkQuiet(TDateTime now, bool& newNotes);

    qint32 readPos_ = 0;
    std::array<Group, kBreakGroups> groups_{}; // engine thread
    std::array<std::atomic<quint32>, kBreakGroups> count_{};
    std::array<std::atomic<bool>, InputBreaks::kInputs> silent_{};

    std::mutex spansLock_; // never held with another lock
    std::array<InputBreakSpan, kBreakGroups> spans_{};
    // The main window took a span while its break ran: the break's end goes to the next.
    std::array<bool, kBreakGroups> runningTaken_{};
};
