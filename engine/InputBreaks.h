#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>

// Where the input broke, as the writer of the sample rings finds it and as the sound
// system reports it, for the engine thread to read. Two kinds of break:
// - silence: a run of exact zeros in what was written, at least kSilentRun samples
//   long. A running converter never gives that: its own noise floor holds at least
//   one bit of noise (16 bit: -90 dB full scale, dither included), so exact zeros
//   come alone or in runs of a few samples, and even a tone below one bit rounds to
//   zero only near its crossings. 5 ms of nothing but 0.0 is a stream that stopped,
//   a block the sound server dropped and filled with silence, or a muted or dead
//   source. It is reported when the run reaches that length and again when it ends.
// - lost: the sound system said that samples were lost (an ALSA overrun, a JACK
//   xrun, a gap in the PulseAudio stream); the samples after the loss are the first
//   ones written after the report.
// The writer side runs on the audio thread: no lock, no allocation, only this
// object's own memory and atomics. Reports may come from any thread.
class InputBreaks {
public:
    static constexpr qint32 kSilentRun = 240; // 5 ms at 48000 samples/s

    enum class Kind : quint8 {
        SilenceBegins, // position: the sample that made the run kSilentRun long
        SilenceEnds,   // position: the first sample with signal after the run; samples: the run's length
        Lost,          // position: the first sample after the loss; samples: how many were lost, 0 unknown
    };
    struct Event {
        Kind kind = Kind::Lost;
        qint32 position = 0; // in the rings
        qint64 samples = 0;
    };

    // ---- the writer of the rings (one thread at a time) ----
    // The count samples just written from position from on (wrapping at length),
    // before their write position is published; ring2 is null with one input.
    void Scan(const double* ring1, const double* ring2, qint32 length, qint32 from, qint32 count);
    // ---- any thread ----
    // A new stream follows (the input restarts): a silence still running ended with
    // the old stream. Taken by the writer at its next scan.
    void StreamEnds() { streamEnded_.store(true, std::memory_order_release); }
    // The sound system lost samples (0: it did not say how many).
    void ReportLost(qint64 samples);

    // ---- the reader (the engine thread) ----
    // The oldest event not yet taken, without taking it; false when there is none.
    bool Peek(Event& e) const;
    void Pop();
    // Events the reader did not take in time and that were dropped (their breaks are
    // still counted by the events that follow).
    quint32 Dropped() const { return dropped_.load(std::memory_order_relaxed); }

    // ---- any thread: what the writer reported so far, for whoever checks a stretch
    // of the input without taking the events ----
    // Breaks reported since the rings were made (a silence counts when it begins).
    quint64 Reported() const { return reported_.load(std::memory_order_acquire); }
    // A silence runs at the last sample scanned.
    bool SilenceRunning() const { return silenceRunning_.load(std::memory_order_acquire); }

private:
    static constexpr quint32 kCapacity = 256;
    void push(Kind kind, qint32 position, qint64 samples);

    std::array<Event, kCapacity> events_{};
    std::atomic<quint32> head_{0}; // written by the writer
    std::atomic<quint32> tail_{0}; // written by the reader
    std::atomic<quint32> dropped_{0};
    std::atomic<quint64> reported_{0};
    std::atomic<bool> silenceRunning_{false};

    // Writer state.
    qint64 run_ = 0; // exact zeros in a row up to the last scanned sample
    std::atomic<bool> streamEnded_{false};
    std::atomic<quint64> lostReports_{0};
    std::atomic<qint64> lostSamples_{0};
    quint64 lostSeen_ = 0;
    qint64 lostSamplesSeen_ = 0;
};
