#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>

// Where the input broke, as the writer of the sample rings finds it and as the sound
// system reports it, for the engine thread to read. Each input (microphone) is
// watched on its own. Two kinds of break:
// - a held value: at least kSilentRun samples of one and the same value (exact zeros:
//   digital silence; any other value below full scale: a converter or stream that
//   stuck), entered or left with a jump of more than kJump. That jump is what tells a
//   break from quiet sound: a real signal at the last bits of a 16-bit converter
//   (pink noise at -100 dB full scale, a 20-Hz tone at 1 LSB) holds runs of zeros or
//   of one step as long as 30 ms, but it always reaches and leaves them one step at a
//   time, however low its frequency; a stream that stopped cuts the sound off where it
//   stands. A run at full scale is clipping, not a break. A break found at the jump
//   into it is reported when the run reaches kSilentRun and again when it ends; one
//   found only at the jump out of it (an input silent from its start, or one that
//   faded into the run) is reported when it ends.
// - lost: the sound system said that samples were lost (an ALSA overrun, a JACK
//   xrun, a gap in the PulseAudio stream); it breaks every input at once, and the
//   samples after the loss are the first ones written after the report.
// The writer side runs on the audio thread: no lock, no allocation, only this
// object's own memory and atomics. Reports may come from any thread.
class InputBreaks {
public:
    static constexpr qint32 kSilentRun = 240; // 5 ms at 48000 samples/s
    // The smallest jump into or out of a held value that makes it a break: eight steps
    // of a 16-bit converter (-72 dB full scale).
    static constexpr double kJump = 8.0 / 32767.0;
    // A value held at or above this magnitude is clipping (the level meter's clip level).
    static constexpr double kFullScale = 0.98995;
    // The inputs: 0 the measurement microphone (ring 1), 1 the reference microphone (ring 2).
    static constexpr int kInputs = 2;

    enum class Kind : quint8 {
        Begins, // a held value became a break; position: the sample that made it kSilentRun long
        Ends,   // a break that began ended; position: the first sample after it; samples: its length
        Found,  // a held value that was left with a jump: a whole break; position and samples as Ends
        Lost,   // position: the first sample after the loss; samples: how many were lost, 0 unknown
    };
    struct Event {
        Kind kind = Kind::Lost;
        qint8 input = 0;        // 0 or 1; -1 for Lost (every input)
        bool silence = true;    // held value: exact zeros (false: another value)
        bool twoInputs = false; // Lost: both inputs were delivered
        qint32 position = 0;    // in the rings
        qint64 samples = 0;
    };

    // ---- the writer of the rings (one thread at a time) ----
    // The count samples just written from position from on (wrapping at length),
    // before their write position is published; ring2 is null with one input.
    void Scan(const double* ring1, const double* ring2, qint32 length, qint32 from, qint32 count);
    // ---- any thread ----
    // A new stream follows (the input restarts): a break still running ended with
    // the old stream. Taken by the writer at its next scan.
    void StreamEnds() { streamEnded_.store(true, std::memory_order_release); }
    // The sound system lost samples (0: it did not say how many).
    void ReportLost(qint64 samples);

    // ---- the reader (the engine thread) ----
    // The oldest event not yet taken, without taking it; false when there is none.
    bool Peek(Event& e) const;
    // The event n places after the oldest one not yet taken, without taking anything:
    // the reader looks ahead at what the writer reported (the sound system's losses
    // among samples it has not dated yet).
    bool PeekAt(quint32 n, Event& e) const;
    void Pop();
    // Events the reader did not take in time and that were dropped.
    quint32 Dropped() const { return dropped_.load(std::memory_order_relaxed); }

    // ---- any thread: what the writer reported so far, for whoever checks a stretch
    // of the input without taking the events ----
    // Breaks reported since the rings were made, of every input (a held value counts
    // when it begins or is found).
    quint64 Reported() const { return reported_.load(std::memory_order_acquire); }
    // A break of a held value runs at the last sample scanned, on any input.
    bool SilenceRunning() const
    {
        return running_[0].load(std::memory_order_acquire) || running_[1].load(std::memory_order_acquire);
    }

private:
    static constexpr quint32 kCapacity = 1024;
    // A run of one value on one input.
    struct Run {
        qint64 length = 0;   // samples of value in a row up to the last scanned one
        double value = 0.0;
        bool jumpIn = false; // it was entered with a jump (a sample of this stream before it)
        bool begun = false;  // reported as a break that began
    };
    void push(const Event& e);
    void scanInput(int input, const double* ring, qint32 length, qint32 from, qint32 count);
    void endStream(int input, qint32 position);

    std::array<Event, kCapacity> events_{};
    std::atomic<quint32> head_{0}; // written by the writer
    std::atomic<quint32> tail_{0}; // written by the reader
    std::atomic<quint32> dropped_{0};
    std::atomic<quint64> reported_{0};
    std::array<std::atomic<bool>, kInputs> running_{};

    // Writer state.
    std::array<Run, kInputs> runs_{};
    bool twoInputs_ = false; // the last scan had ring 2
    std::atomic<bool> streamEnded_{false};
    std::atomic<quint64> lostReports_{0};
    std::atomic<qint64> lostSamples_{0};
    quint64 lostSeen_ = 0;
    qint64 lostSamplesSeen_ = 0;
};
