#include "engine/SampleClock.h"

#include <algorithm>
#include <limits>

void SampleClock::NewStream(qint64 first)
{
    streamFirst_ = std::max(first, dated_);
    anchored_ = false;
    holding_ = false;
    pending_.clear();
    windowStart_ = -1;
}

qint64 SampleClock::TimeOf(qint64 index) const
{
    if (segments_.empty())
        return index;
    auto it = std::upper_bound(segments_.begin(), segments_.end(), index,
                               [](qint64 i, const Segment& s) { return i < s.from; });
    // Before the oldest anchor kept: on that anchor.
    const Segment& s = it == segments_.begin() ? *it : *(it - 1);
    return s.base + index;
}

qint64 SampleClock::FirstAtOrAfter(qint64 time, qint64 from, qint64 to) const
{
    if (from >= to)
        return to;
    if (segments_.empty())
        return std::clamp(time, from, to);
    for (size_t k = 0; k < segments_.size(); ++k) {
        const qint64 lo = k == 0 ? from : std::max(from, segments_[k].from);
        const qint64 hi = k + 1 < segments_.size() ? std::min(to, segments_[k + 1].from) : to;
        if (lo >= hi)
            continue;
        const qint64 at = std::max(lo, time - segments_[k].base);
        if (at < hi)
            return at;
    }
    return to;
}

void SampleClock::Shift(qint64 from, qint64 by)
{
    if (by == 0 || segments_.empty())
        return;
    auto it = std::lower_bound(segments_.begin(), segments_.end(), from,
                               [](const Segment& s, qint64 i) { return s.from < i; });
    if (it == segments_.end() || it->from != from) {
        const qint64 base = it == segments_.begin() ? it->base : (it - 1)->base;
        it = segments_.insert(it, Segment{from, base});
    }
    for (; it != segments_.end(); ++it)
        it->base += by;
}

void SampleClock::AddGap(qint64 index, qint64 samples, bool twoInputs)
{
    // It began where the sample before it ended.
    gaps_.push_back({index, samples, TimeOf(index - 1), twoInputs});
    Shift(index, samples);
}

void SampleClock::TakeReports()
{
    for (const Report& r : pending_)
        AddGap(r.index, r.samples, r.twoInputs);
    pending_.clear();
}

void SampleClock::Date(qint64 delivered, qint64 now)
{
    qint64 lag = now - TimeOf(delivered - 1);
    if (lag < -kAheadSlack) {
        // Samples in the future: a gap of this turn was taken too long, or the
        // anchor lies late (a sound card running fast, a first delivery that had
        // waited). They are dated back, so that the newest ends now.
        if (!gaps_.empty()) {
            Gap& g = gaps_.back();
            const qint64 less = std::min(-lag, g.samples);
            g.samples -= less;
            Shift(g.index, -less);
            lag += less;
        }
        if (lag < -kAheadSlack)
            Shift(dated_, lag);
        lag = 0;
        windowStart_ = -1;
    }
    // A sound card running slow: its samples fall behind by a little more every
    // second. Where even the best of a window's deliveries came late, the anchor
    // follows by at most one step.
    if (windowStart_ < 0 || !gaps_.empty()) {
        windowStart_ = now;
        windowMinLag_ = lag;
    } else {
        windowMinLag_ = std::min(windowMinLag_, lag);
        if (now - windowStart_ >= kDriftWindow) {
            if (windowMinLag_ > kDriftSlack)
                Shift(dated_, std::min(windowMinLag_, kDriftStep));
            windowStart_ = -1;
        }
    }
    dated_ = delivered;
}

qint64 SampleClock::Turn(qint64 delivered, qint64 now, const std::vector<Report>& reports, bool twoInputs)
{
    gaps_.clear();
    // What is dated stays dated: older anchors are kept only as long as a sample
    // still being dated lies on them.
    while (segments_.size() > 1 && segments_[1].from <= dated_)
        segments_.erase(segments_.begin());
    const bool fresh = delivered > delivered_;
    delivered_ = delivered;
    if (!fresh)
        return dated_;
    pending_.insert(pending_.end(), reports.begin(), reports.end());
    if (!anchored_) {
        if (delivered <= streamFirst_) {
            // Only the end of the stream before it: on that stream's anchor.
            pending_.clear();
            if (!segments_.empty())
                dated_ = delivered;
            return dated_;
        }
        // The stream's first delivery: its newest sample ends now. Nothing lies
        // before it that a loss could have taken.
        const Segment s{streamFirst_, now - (delivered - 1)};
        while (!segments_.empty() && segments_.back().from >= s.from)
            segments_.pop_back();
        segments_.push_back(s);
        anchored_ = true;
        pending_.clear();
        windowStart_ = -1;
        dated_ = delivered;
        return dated_;
    }

    qint64 told = 0;
    for (const Report& r : pending_)
        told += r.samples;
    const qint64 lag = now - TimeOf(delivered - 1) - told;
    if (!holding_) {
        if (lag <= kGapBound) {
            TakeReports();
            Date(delivered, now);
            return dated_;
        }
        holding_ = true;
        holdSince_ = now;
        holdIndex_ = dated_;
        holdLag_ = lag;
        holdLagSince_ = now;
        return dated_;
    }
    if (lag <= kGapBound) {
        // The late samples have come: nothing was lost that the reports do not say.
        holding_ = false;
        TakeReports();
        Date(delivered, now);
        return dated_;
    }
    if (lag < holdLag_ - kCatchUp) {
        holdLag_ = lag;
        holdLagSince_ = now;
        return dated_;
    }
    holdLag_ = std::min(holdLag_, lag);
    if (now - holdLagSince_ < kSettle && now - holdSince_ < kMaxHold)
        return dated_;
    // The delivery goes on at its pace and the samples stay behind: the stretch
    // between was never delivered. One gap, where the sound system said it lost
    // samples, or else where the samples came again.
    bool two = twoInputs;
    if (!pending_.empty()) {
        two = false;
        for (const Report& r : pending_)
            two = two || r.twoInputs;
    }
    const qint64 at = pending_.empty() ? holdIndex_ : pending_.front().index;
    pending_.clear();
    holding_ = false;
    AddGap(at, told + holdLag_, two);
    Date(delivered, now);
    return dated_;
}
