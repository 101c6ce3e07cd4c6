#pragma once

#include "engine/InputBreaks.h"
#include "foundation/DateTime.h"

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <mutex>

// A break of the input as the engine found it, for the main window.
struct InputBreakNote {
    TDateTime start = 0.0; // corrected local time of its first sample
    qint64 samples = 0;    // its length (a silence still running: so far; lost: as told, 0 unknown)
    bool lost = false;     // the sound system lost samples; otherwise exact silence
    bool ended = true;     // false: a silence that still runs
};

// The engine thread's reading of the input breaks (InputBreaks) turn by turn: which
// turn's samples hold a break, how many breaks began, whether a silence runs now,
// and each break with its time and length for the main window, which takes them.
class InputBreakWatch {
public:
    static constexpr int kMaxNotes = 64;

    // Engine thread, once per turn, over the samples from the last turn's writePos up
    // to this one's (the position the turn reads once). timeOf gives the corrected
    // local time of a written sample's position. Returns whether those samples hold a
    // break (one began, ended or was reported in them, or a silence ran through them)
    // and whether it left notes for the main window in newNotes.
    bool Turn(InputBreaks& breaks, qint32 writePos, const std::function<TDateTime(qint32)>& timeOf, bool& newNotes);

    // Any thread.
    // Breaks that began since the program started (a silence counts once).
    quint32 Count() const { return count_.load(std::memory_order_acquire); }
    // A silence runs now.
    bool Silent() const { return silent_.load(std::memory_order_acquire); }

    // Main thread: the notes not yet taken, oldest first, and how many breaks found no
    // room since the last take (they are counted all the same).
    QList<InputBreakNote> TakeNotes(int* notKept = nullptr);

private:
    void note(const InputBreakNote& n);

    qint32 readPos_ = 0;
    TDateTime silenceStart_ = 0.0;
    std::atomic<quint32> count_{0};
    std::atomic<bool> silent_{false};

    std::mutex notesLock_; // never held with another lock
    InputBreakNote notes_[kMaxNotes];
    int noteCount_ = 0;
    int notesNotKept_ = 0;
};
