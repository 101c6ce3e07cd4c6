#include "engine/InputBreakLines.h"

#include "engine/EngineTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kTxtMeasurementMic = 1676;
constexpr int kTxtReferenceMic = 1677;
constexpr int kTxtBothMics = 1678;
constexpr int kTxtHeld = 1679;        // "Input break %s (%s): the input held one value for %s s"
constexpr int kTxtHeldAtEnd = 1680;   // "..., until the end of the measurement"
constexpr int kTxtSummary = 1681;     // "Input breaks %s to %s (%s): %s up to %s, %s s in all"
constexpr int kTxtSummaryUntold = 1682;
constexpr int kTxtBeginsSilence = 1683;
constexpr int kTxtBeginsHeld = 1684;
constexpr int kTxtEnds = 1685;        // "Input break %s (%s) ends after %s s"
constexpr int kTxtLastedToEnd = 1686; // "Input break %s (%s) lasted until the end of the measurement: %s s"
constexpr int kTxtSilence = 1690;     // "Input break %s (%s): no signal (digital silence) for %s s"
constexpr int kTxtLost = 1691;        // "Input break %s (%s): the sound system lost %s s of the input"
constexpr int kTxtLostUntold = 1692;
constexpr int kTxtSilenceAtEnd = 1693;
constexpr int kTxtFullScale = 1700;        // "Input break %s (%s): the converter stuck at full scale for %s s"
constexpr int kTxtFullScaleAtEnd = 1701;   // "..., until the end of the measurement"
constexpr int kTxtBeginsFullScale = 1702;  // "Input break %s (%s) begins: the converter sticks at full scale"
constexpr int kTxtSummaryFullScale = 1703; // "..., %s s in all, %s of them stuck at full scale"
constexpr int kTxtNotOneByOne = 1704;      // "Input breaks (%s): %s more came too fast to be told one by one"

QString Number(qint32 n) { return QString::number(n); }

} // namespace

QString InputBreakLines::Seconds(qint64 samples) const
{
    return FormatFixed(samples / 48000.0, 3, LanguageFormatSettings(CurrentLanguage()));
}

QString InputBreakLines::Microphone(int group) const
{
    switch (group) {
    case kRefBreaks:
        return GetTextById(kTxtReferenceMic);
    case kLostBreaks:
        return GetTextById(groups_[kLostBreaks].twoInputs ? kTxtBothMics : kTxtMeasurementMic);
    default:
        return GetTextById(kTxtMeasurementMic);
    }
}

QString InputBreakLines::Summary(int group, const Pending& p) const
{
    const QString mic = Microphone(group);
    if (p.breaks == 1) {
        const QString n = Number(p.firstNumber);
        if (group == kLostBreaks)
            return p.firstSamples > 0 ? FormatText(GetTextById(kTxtLost), {n, mic, Seconds(p.firstSamples)})
                                      : FormatText(GetTextById(kTxtLostUntold), {n, mic});
        int id = kTxtSilence;
        switch (p.firstHeld) {
        case Held::Silence:
            id = p.toEnd ? kTxtSilenceAtEnd : kTxtSilence;
            break;
        case Held::Value:
            id = p.toEnd ? kTxtHeldAtEnd : kTxtHeld;
            break;
        case Held::FullScale:
            id = p.toEnd ? kTxtFullScaleAtEnd : kTxtFullScale;
            break;
        }
        return FormatText(GetTextById(id), {n, mic, Seconds(p.firstSamples)});
    }
    // The line stands at the time of the first break: it names the last.
    QStringList args{Number(p.firstNumber), Number(p.firstNumber + p.breaks - 1), mic, Number(p.breaks),
        TimeText(p.last), Seconds(p.samples)};
    if (p.untold > 0) {
        args << Number(p.untold);
        return FormatText(GetTextById(kTxtSummaryUntold), args);
    }
    if (p.fullScale > 0) {
        args << Number(p.fullScale);
        return FormatText(GetTextById(kTxtSummaryFullScale), args);
    }
    return FormatText(GetTextById(kTxtSummary), args);
}

QString InputBreakLines::Begins(int group, const Running& r) const
{
    const int id = r.held == Held::Silence ? kTxtBeginsSilence
                   : r.held == Held::Value ? kTxtBeginsHeld
                                           : kTxtBeginsFullScale;
    return FormatText(GetTextById(id), {Number(r.number), Microphone(group)});
}

void InputBreakLines::Add(Pending& p, const Pending& more)
{
    if (more.breaks == 0)
        return;
    if (p.breaks == 0) {
        p = more;
        return;
    }
    p.first = std::min(p.first, more.first);
    p.last = std::max(p.last, more.last);
    p.breaks += more.breaks;
    p.samples += more.samples;
    p.untold += more.untold;
    p.fullScale += more.fullScale;
    p.toEnd = more.toEnd;
}

InputBreakLines::Pending InputBreakLines::One(TDateTime since, qint64 samples, Held held, qint32 number)
{
    Pending p;
    p.breaks = 1;
    p.first = since;
    p.last = since;
    p.samples = samples;
    p.fullScale = held == Held::FullScale ? 1 : 0;
    p.firstHeld = held;
    p.firstSamples = samples;
    p.firstNumber = number;
    return p;
}

int InputBreakLines::BreaksInMeasurement() const
{
    int all = 0;
    for (const Group& g : groups_)
        all += g.next - 1 + g.dropped;
    return all;
}

void InputBreakLines::Take(const QList<InputBreakSpan>& spans, bool measuring, TDateTime now)
{
    if (!measuring) {
        // Nobody's lines: only whether a break runs is kept, for a start that comes.
        for (const InputBreakSpan& s : spans) {
            Group& g = groups_[size_t(s.group)];
            g.twoInputs = g.twoInputs || s.twoInputs;
            if (s.earlierEnded || s.breaks > 0)
                g.running.on = false;
            if (s.running)
                g.running = Running{true, s.runningSince, s.runningHeld, 0, false};
        }
        return;
    }
    // What is written, in time order once everything taken is known.
    struct Action {
        TDateTime at;
        int group;
        bool chunk; // the group's pending breaks; else: text
        QString text;
    };
    std::vector<Action> actions;
    std::array<bool, kBreakGroups> opened{}, closed{};
    for (const InputBreakSpan& s : spans) {
        Group& g = groups_[size_t(s.group)];
        g.twoInputs = g.twoInputs || s.twoInputs;
        const bool wasOpen = g.open;
        if (s.earlierEnded && g.running.on) {
            const Running r = g.running;
            g.running.on = false;
            if (s.earlierSamples == 0 && !r.told) {
                // It ended before the measurement began: none of its breaks.
                if (r.number == g.next - 1)
                    --g.next;
                if (--g.episode.breaks <= 0) {
                    g.episode = Pending{};
                    g.open = false;
                }
            } else {
                if (r.told)
                    actions.push_back({s.earlierEnd, s.group, false,
                        FormatText(GetTextById(kTxtEnds), {Number(r.number), Microphone(s.group), Seconds(s.earlierSamples)})});
                else
                    Add(g.pending, One(r.since, s.earlierSamples, r.held, r.number));
                // The episode counted it when it began; now its length is known.
                g.episode.samples += s.earlierSamples;
                if (g.episode.breaks == 1)
                    g.episode.firstSamples = s.earlierSamples;
            }
        }
        if (s.breaks > 0) {
            Pending found;
            found.breaks = s.breaks;
            found.first = s.first;
            found.last = s.last;
            found.samples = s.samples;
            found.untold = s.untold;
            found.fullScale = s.fullScale;
            found.firstHeld = s.firstHeld;
            found.firstSamples = s.firstSamples;
            found.firstNumber = g.next;
            g.next += s.breaks;
            Add(g.pending, found);
            Add(g.episode, found);
            g.open = true;
        }
        if (s.running) {
            g.running = Running{true, s.runningSince, s.runningHeld, g.next++, false};
            Add(g.episode, One(s.runningSince, 0, s.runningHeld, g.running.number));
            g.open = true;
        }
        if (s.dropped > 0) {
            g.dropped += s.dropped;
            actions.push_back({s.droppedFrom, s.group, false,
                FormatText(GetTextById(kTxtNotOneByOne), {Microphone(s.group), Number(s.dropped)})});
            g.open = true;
        }
        opened[size_t(s.group)] = opened[size_t(s.group)] || (g.open && !wasOpen);
        if (s.quiet && g.open && !g.running.on) {
            closed[size_t(s.group)] = true;
            actions.push_back({g.pending.first, s.group, true, {}});
        }
    }
    for (int group = 0; group < kBreakGroups; ++group) {
        const Pending& p = groups_[size_t(group)].pending;
        if (p.breaks > 0 && !closed[size_t(group)] && (now - p.first) * kMsPerDay >= kLineEveryMs)
            actions.push_back({p.first, group, true, {}});
    }
    std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.at < b.at; });
    for (const Action& a : actions) {
        if (a.chunk)
            WriteChunk(a.group);
        else
            Write(a.at, a.text);
    }
    for (int group = 0; group < kBreakGroups; ++group) {
        Group& g = groups_[size_t(group)];
        if (opened[size_t(group)]) {
            g.noticeAt = now;
            Notice(group, true);
        } else if (closed[size_t(group)] || (g.open && (now - g.noticeAt) * kMsPerDay >= kNoticeEveryMs)) {
            g.noticeAt = now;
            Notice(group, false);
        }
        if (closed[size_t(group)]) {
            g.open = false;
            g.episode = Pending{};
        }
    }
}

void InputBreakLines::Notice(int group, bool anew)
{
    const Group& g = groups_[size_t(group)];
    if (!out_.notice || g.episode.breaks == 0)
        return;
    const QString text = g.episode.breaks == 1 && g.running.on ? Begins(group, g.running) : Summary(group, g.episode);
    // As its lines show: at the time the episode began.
    out_.notice(TimeText(g.episode.first) + QStringLiteral(": ") + text, anew);
}

void InputBreakLines::WriteChunk(int group)
{
    Group& g = groups_[size_t(group)];
    const Pending p = g.pending;
    g.pending = Pending{};
    if (p.breaks > 0)
        Write(p.first, Summary(group, p));
}

void InputBreakLines::FlushBefore(TDateTime t)
{
    for (int group = 0; group < kBreakGroups; ++group) {
        Group& g = groups_[size_t(group)];
        if (g.pending.breaks > 0 && g.pending.first < t)
            WriteChunk(group);
        if (g.running.on && !g.running.told && g.running.since < t) {
            g.running.told = true;
            Write(g.running.since, Begins(group, g.running));
        }
    }
}

void InputBreakLines::Write(TDateTime at, const QString& text)
{
    FlushBefore(at);
    if (out_.line)
        out_.line(text, at);
}

void InputBreakLines::Start(TDateTime start)
{
    for (int group = 0; group < kBreakGroups; ++group) {
        Group& g = groups_[size_t(group)];
        g.pending = Pending{};
        g.episode = Pending{};
        g.open = false;
        g.next = 1;
        g.dropped = 0;
        if (!g.running.on)
            continue;
        // What ran before the start counts from the start.
        g.running.since = std::max(g.running.since, start);
        g.running.number = g.next++;
        g.running.told = false;
        Add(g.episode, One(g.running.since, 0, g.running.held, g.running.number));
        g.open = true;
        g.noticeAt = start;
        Notice(group, true);
    }
}

void InputBreakLines::Close(TDateTime end)
{
    for (int group = 0; group < kBreakGroups; ++group) {
        Group& g = groups_[size_t(group)];
        if (!g.running.on)
            continue;
        const Running r = g.running;
        g.running.on = false;
        const qint64 samples = SamplesBetween(r.since, end);
        if (r.told) {
            Write(std::max(end, r.since),
                  FormatText(GetTextById(kTxtLastedToEnd), {Number(r.number), Microphone(group), Seconds(samples)}));
            continue;
        }
        Pending p = One(r.since, samples, r.held, r.number);
        p.toEnd = true;
        Add(g.pending, p);
    }
}

void InputBreakLines::Finish(TDateTime end)
{
    Close(end);
    // The oldest first.
    for (;;) {
        int oldest = -1;
        for (int group = 0; group < kBreakGroups; ++group) {
            const Pending& p = groups_[size_t(group)].pending;
            if (p.breaks > 0 && (oldest < 0 || p.first < groups_[size_t(oldest)].pending.first))
                oldest = group;
        }
        if (oldest < 0)
            break;
        WriteChunk(oldest);
    }
    for (Group& g : groups_) {
        g.open = false;
        g.episode = Pending{};
    }
}
