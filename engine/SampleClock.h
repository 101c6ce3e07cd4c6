#pragma once

#include <QtGlobal>

#include <vector>

// When each sample of the input was measured, from the samples themselves. A stream
// is anchored to the time since boot at its first delivery (its newest sample then
// ends now), and a sample's time is its count at the stream's rate from there: so
// a record closes at the sample its save time falls on, whatever the pauses of
// delivery, the load or the length of the engine's turns.
//
// The time since boot keeps the anchor honest. A sample never lies in the future:
// samples that would are dated back at once (a sound card running fast, an anchor
// taken late). Samples that fall behind the time since boot by up to kGapBound are
// followed in steps of at most one 125-ms step, without a word (a sound card running
// slow: 50 ppm are 2 s in 12 h). Samples behind by more than that are either late
// (a stalled program or thread: they come all at once when it goes on, and nothing
// was lost) or follow a stretch that was never delivered (samples lost, the machine
// asleep, the device stalled). Which of the two only shows once the delivery has
// caught up: until then the new samples are held back, undated; then the stretch
// that is missing is a gap with its place and its length. What the sound system
// reports as lost decides at once where its length is known, and is folded into the
// same gap where the samples show more: one loss is one gap.
//
// Times are in samples of the time since boot (1/kRate s); sample indexes count the
// samples of the input since the engine began. One thread.
class SampleClock {
public:
    static constexpr qint64 kRate = 48000;
    // Behind the time since boot by more than this, samples follow a stretch that
    // was not delivered, or are late (250 ms: well above a device's buffers).
    static constexpr qint64 kGapBound = kRate / 4;
    // How far the newest samples may end behind the time since boot before the
    // anchor follows them, and in steps of at most how much (one 125-ms step), judged
    // over windows of kDriftWindow.
    static constexpr qint64 kDriftSlack = kRate / 500;
    static constexpr qint64 kDriftStep = 6000;
    static constexpr qint64 kDriftWindow = 2 * kRate;
    // Samples dated less than this ahead of the time since boot are left as they are:
    // the clock since boot is read in whole milliseconds.
    static constexpr qint64 kAheadSlack = kRate / 1000;
    // Held-back samples have all come once the stretch behind them has not shrunk by
    // more than kCatchUp for kSettle (a device handing over what it held does so
    // faster than that); at most after kMaxHold.
    static constexpr qint64 kCatchUp = kRate / 100;
    static constexpr qint64 kSettle = kRate / 10;
    static constexpr qint64 kMaxHold = kRate;

    // A loss the sound system reported: the first sample after it, and its length
    // (0: it did not say).
    struct Report {
        qint64 index = 0;
        qint64 samples = 0;
        bool twoInputs = false;
    };
    // A stretch that was not delivered: the first sample after it, how long it was
    // (0: reported without a length, and too short for the samples to show it), and
    // the time since boot at which it began.
    struct Gap {
        qint64 index = 0;
        qint64 samples = 0;
        qint64 since = 0;
        bool twoInputs = false;
    };

    // A new stream begins at sample index first (an input that starts again): it has
    // nothing to do with the samples before it and is anchored at its own first
    // delivery.
    void NewStream(qint64 first);

    // One turn at time now (since boot): the samples delivered so far (the index of
    // the next one to come), and the reports of losses among those not yet dated, in
    // the order of their indexes. twoInputs: both inputs are delivered (said of a gap
    // nobody reported). Returns the index up to which the samples are dated; the gaps
    // found on the way are in Gaps() until the next turn.
    qint64 Turn(qint64 delivered, qint64 now, const std::vector<Report>& reports, bool twoInputs);

    // The samples dated so far (the index of the first one that is not).
    qint64 Dated() const { return dated_; }
    // Samples delivered and not yet dated are being held back.
    bool Holding() const { return holding_; }
    const std::vector<Gap>& Gaps() const { return gaps_; }

    // The time since boot at which the sample of this index ended: for samples dated,
    // and (on the anchor as it stands) for those around them.
    qint64 TimeOf(qint64 index) const;
    // The first index from..to-1 whose sample ends at or after time; to if none.
    qint64 FirstAtOrAfter(qint64 time, qint64 from, qint64 to) const;

private:
    // From index `from` on, sample i ends at base + i.
    struct Segment {
        qint64 from = 0;
        qint64 base = 0;
    };
    // Samples from `from` on are dated by more (a gap) or less.
    void Shift(qint64 from, qint64 by);
    // Each report is a gap of its own length.
    void TakeReports();
    // Dates the samples up to delivered: none ahead of now, and a slow drift followed.
    void Date(qint64 delivered, qint64 now);
    void AddGap(qint64 index, qint64 samples, bool twoInputs);

    std::vector<Segment> segments_;
    qint64 streamFirst_ = 0;
    bool anchored_ = false; // the stream from streamFirst_ on has its anchor
    qint64 delivered_ = 0;
    qint64 dated_ = 0;
    // Held back: since when, from which index, the smallest lag seen and since when.
    bool holding_ = false;
    qint64 holdSince_ = 0;
    qint64 holdIndex_ = 0;
    qint64 holdLag_ = 0;
    qint64 holdLagSince_ = 0;
    bool holdSawSamples_ = false;
    // The drift window: its start and the smallest lag in it.
    qint64 windowStart_ = -1;
    qint64 windowMinLag_ = 0;
    std::vector<Report> pending_; // reports among the held-back samples
    std::vector<Gap> gaps_;
};
