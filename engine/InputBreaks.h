#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>

// Where the input broke, as the writer of the sample rings finds it and as the sound
// system reports it, for the engine thread to read. Each input (microphone) is
// watched on its own. Two kinds of break:
// - a held value: one and the same value for longer than sound holds it.
//   - Exact zeros entered with a jump of more than kJump are a break from kSilentRun
//     on: sound reaches zero one step at a time, a stream that stops cuts it off
//     where it stands.
//   - Any value below full scale, exact zeros included, held longer than kHeldRun
//     after sound that moved around it by at least one step of its converter (RMS
//     over the kLevelSamples before it) is a break, whatever led into it. Sound at
//     the last bits of a converter (pink noise at -100 dB full scale on 16 bits, a
//     tone or a fade sinking below its last step) holds zeros far longer, but the
//     sound before such a run moves by less than a step; a tone above its last step
//     holds a value at most half a period. Zeros also need that the input held no
//     zeros of its own (kSilentRun or more that were no break) in the kQuietZerosAge
//     before them: sound that only touches its last bits now and then, whatever
//     smoothed it (a sample-rate converter), holds zeros as its quiet.
//   - A value at or near full scale held longer than kHeldRun is a converter that
//     stuck there: clipping holds full scale at most half a period.
//   A held value is reported when it becomes a break and again when it ends. What
//   did not become a break when it began (quiet sound led into it, or the stream
//   began with it) stays the input's quiet, whatever ends it.
// - lost: the sound system said that samples were lost (an ALSA overrun, a JACK
//   xrun, a gap in the PulseAudio stream); it breaks every input at once, and the
//   samples after the loss are the first ones written after the report.
// The writer side runs on the audio thread: no lock, no allocation, only this
// object's own memory and atomics. Reports may come from any thread.
class InputBreaks {
public:
    static constexpr qint32 kSilentRun = 240; // 5 ms at 48000 samples/s
    // Half a period of 10 Hz, the lowest frequency a sound level meter's weightings
    // are specified for: 50 ms. No sound above the last bit holds a value longer.
    static constexpr qint32 kHeldRun = 2400;
    // The smallest jump into exact zeros that makes them a break: eight steps of a
    // 16-bit converter (-72 dB full scale).
    static constexpr double kJump = 8.0 / 32767.0;
    // A value held at or above this magnitude is at full scale (the level meter's clip level).
    static constexpr double kFullScale = 0.98995;
    // How far back the sound before a held value is looked at (the time constant of
    // its level): 10 ms.
    static constexpr qint32 kLevelSamples = 480;
    // How long zeros of the input's own keep further zeros its quiet: 1 s.
    static constexpr qint64 kQuietZerosAge = 48000;
    // At most this many samples after a break begins it is reported: a break that
    // began before a sample is known once the samples up to this many after it are
    // scanned.
    static constexpr qint32 kLongestUndecided = kHeldRun + 1;
    // The inputs: 0 the measurement microphone (ring 1), 1 the reference microphone (ring 2).
    static constexpr int kInputs = 2;

    enum class Kind : quint8 {
        Begins, // a held value became a break; position: the sample that made it one; samples: its length there
        Ends,   // a break that began ended; position: the first sample after it; samples: its length
        Lost,   // position: the first sample after the loss; samples: how many were lost, 0 unknown
    };
    enum class Held : quint8 {
        Silence,   // exact zeros: digital silence
        Value,     // another value below full scale
        FullScale, // a value at full scale: the converter stuck there
    };
    struct Event {
        Kind kind = Kind::Lost;
        qint8 input = 0;         // 0 or 1; -1 for Lost (every input)
        Held held = Held::Silence;
        bool twoInputs = false;  // Lost: both inputs were delivered
        qint32 position = 0;     // in the rings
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
    // Breaks of an input (0 or 1) that began while the reader had left no room for
    // them: counted here instead of told one by one. Their ends are not told either;
    // the end of a break that was told always has its room.
    quint32 Dropped(int input) const { return dropped_[size_t(input == 1 ? 1 : 0)].load(std::memory_order_acquire); }

    // ---- any thread: what the writer reported so far, for whoever checks a stretch
    // of the input without taking the events ----
    // Breaks reported since the rings were made, of every input (a held value counts
    // when it begins, told or not).
    quint64 Reported() const { return reported_.load(std::memory_order_acquire); }
    // A break of a held value runs at the last sample scanned, on any input or on one
    // (0 or 1), whether it was told or not.
    bool SilenceRunning() const { return Running(0) || Running(1); }
    bool Running(int input) const { return running_[size_t(input == 1 ? 1 : 0)].load(std::memory_order_acquire); }

private:
    static constexpr quint32 kCapacity = 1024;
    // A run of one value on one input.
    struct Run {
        qint64 length = 0;   // samples of value in a row up to the last scanned one
        double value = 0.0;
        qint64 breakAt = 0;  // the length at which it becomes a break; 0: it never does
        bool begun = false;  // it became a break
        bool told = false;   // its beginning is in the ring (so its end goes there too)
    };
    // What one input carried before the sample being scanned, over about
    // kLevelSamples: its mean and its mean square; the smallest magnitude other than
    // zero it has carried (its converter's step); and when it last held zeros of its
    // own.
    struct Level {
        double mean = 0.0;
        double square = 0.0;
        double step = 0.0;           // 0: nothing but zeros so far
        qint64 samples = 0;          // scanned since the stream began
        qint64 quietZerosEnd = -kQuietZerosAge - 1;
        void Add(double x);
        // A run of value starting now can become a break after kHeldRun: the sound
        // moved around it by at least a step (RMS), and zeros are not its own quiet.
        bool Breaks(double value) const;
    };
    bool room(quint32 reserve) const;
    void push(const Event& e);
    void scanInput(int input, const double* ring, qint32 length, qint32 from, qint32 count);
    void beginBreak(int input, Run& r, qint32 position);
    void endBreak(int input, Run& r, qint32 position);
    void endStream(int input, qint32 position);
    void tellLost(qint32 position);

    std::array<Event, kCapacity> events_{};
    std::atomic<quint32> head_{0}; // written by the writer
    std::atomic<quint32> tail_{0}; // written by the reader
    std::array<std::atomic<quint32>, kInputs> dropped_{};
    std::atomic<quint64> reported_{0};
    std::array<std::atomic<bool>, kInputs> running_{};

    // Writer state.
    std::array<Run, kInputs> runs_{};
    std::array<Level, kInputs> levels_{};
    bool twoInputs_ = false; // the last scan had ring 2
    std::atomic<bool> streamEnded_{false};
    std::atomic<quint64> lostReports_{0};
    std::atomic<qint64> lostSamples_{0};
    quint64 lostSeen_ = 0;
    qint64 lostSamplesSeen_ = 0;
};
