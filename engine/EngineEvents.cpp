/*
 * Turns the engine's limit-state reports into events and keeps a measurement's event lines in time
 * order with its input-break lines. A report that enters or leaves state 2 calls LeqEvent,
 * LeqKEvent or PeakEvent, which may write a line through SpecialEvent and tell the recording
 * control of an exceedance. During a measurement each line waits in held_ until the engine's break
 * watch has judged the input up to its time, so InputBreakLines can write earlier break lines
 * first. Outside a measurement, lines go straight to mEventLines_. StartInputBreaks opens this for
 * each measurement, FinishInputBreaks writes what is left, and every handler runs inside Guarded.
 */
#include "engine/EngineEvents.h"

#include "engine/EngineCore.h"
#include "engine/EngineLiveValues.h"
#include "engine/EngineRecords.h"
#include "engine/IEngineNotices.h"
#include "engine/RecordingControl.h"
#include "engine/EngineStatusSignals.h"
#include "engine/InputBreakWatch.h"
#include "engine/TCalcer.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// Texts.
constexpr int kTxtProgram = 101; // "Orbalen 2025"
constexpr int kTxtStartingAt = 575;
constexpr int kTxtSpecialEvents = 861;
constexpr int kTxtExceed = 896;
constexpr int kTxtFallBelow = 897;
constexpr int kEngineEventsTxtOkay = 1054;
const QString kDb = QStringLiteral(" dB");

// Events must never stop a measurement: a failing handler is logged and dropped.
template <typename F>
void Guarded(const char* what, F&& f)
{
    // Both catch clauses log under the given name and swallow the exception, so the caller goes on
    // as if f had returned normally.
    try {
        f();
    } catch (const std::exception& e) {
        qWarning().noquote() << what << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << what << "failed";
    }
}

} // namespace

// breakLines_ gets two callbacks. The first holds a break's line with other false, so writing it
// flushes no further breaks; the second shows the episode's notice.
EngineEvents::EngineEvents(EngineCore& core, EngineLiveValues& live, EngineRecords& records)
    : core_(core)
    , live_(live)
    , records_(records)
    , breakLines_({[this](const QString& text, TDateTime at) { HoldLine(text, at, false); },
                   [this](const QString& text, bool anew) { ShowBreakNotice(text, anew); }})
{
}

// Only changes into or out of state 2 make an event: leaving 2 gives LeqEvent(0) and entering it
// gives LeqEvent(1), while a change from 1 to 0 gives none. A repeated state returns at once.
void EngineEvents::SetStatusLeq(int state)
{
    if (state == statusLeq_)
        return;
    if (statusLeq_ == 2)
        LeqEvent(0);
    else if (state == 2)
        LeqEvent(1);
    statusLeq_ = state;
}

void EngineEvents::SetStatusLeqK(int state)
{
    if (state == statusLeqK_)
        return;
    if (statusLeqK_ == 2)
        LeqKEvent(0);
    else if (state == 2)
        LeqKEvent(1);
    statusLeqK_ = state;
}

// Same rule as SetStatusLeq, with PeakEvent(false) on leaving 2 and PeakEvent(true) on entering
// it.
void EngineEvents::SetStatusPeak(int state)
{
    if (state == statusPeak_)
        return;
    if (statusPeak_ == 2)
        PeakEvent(false);
    else if (state == 2)
        PeakEvent(true);
    statusPeak_ = state;
}

void EngineEvents::PeakEvent(bool exceeded)
{
    Guarded("peak limit event", [&] {
        if (core_.recording && core_.defaults && core_.defaults->measures().ForceProt(2))
            core_.recording->PeakLimitEvent(exceeded, core_.defaults->measures().GetPeakLabel());
    });
}

// Back at -1, the next reported state counts as a change, so a limit that is already exceeded
// fires its exceedance event anew.
void EngineEvents::ResetStatusLatches()
{
    statusPeak_ = -1;
    statusLeq_ = -1;
    statusLeqK_ = -1;
}

void EngineEvents::LeqEvent(int type)
{
    Guarded("Leq event", [&] {
        const QString label = core_.defaults ? core_.defaults->measures().GetLEQLabel(CurrentLanguage()) : QString();
        const bool forced = core_.defaults && core_.defaults->measures().ForceProt(0);
        // Type 0 follows a fall below the limit and 1 an exceedance; 2 writes the interval memo
        // line or fetches the maxima; any other value does nothing.
        switch (type) {
        case 0:
            // The recording control hears of the fall back even outside a measurement and without
            // ForceProt(0). The protocol line needs both of those and a non-interval measurement.
            if (core_.recording)
                core_.recording->LimitFellBack();
            if (core_.defaults && !core_.defaults->measures().GetIsInterval() && core_.Measuring() && forced)
                SpecialEvent(GetTextById(kTxtFallBelow) + QLatin1Char(' ') + label, false, false);
            break;
        case 1:
            if (forced && core_.Measuring()) {
                SpecialEvent(GetTextById(kTxtExceed) + QLatin1Char(' ') + label, true, false);
                if (core_.recording)
                    core_.recording->LimitExceeded();
            }
            break;
        case 2:
            if (!core_.werte || !core_.Measuring())
                break;
            if (core_.defaults && core_.defaults->measures().GetIsInterval()) {
                // The running measurement's limit is preferred over the defaults'; without a
                // calculator the start time shown is 0.0.
                const qint32 limit = core_.running ? core_.running->limits().GetMaxLEQ() : core_.defaults->limits().GetMaxLEQ();
                const TDateTime high = core_.calcer ? core_.calcer->limits().GetLeqHighTime() : 0.0;
                records_.AppendMemoLine(label + QStringLiteral(" > ") + QString::number(limit) + kDb + QLatin1Char(' ')
                                        + GetTextById(kTxtStartingAt) + QLatin1Char(' ') + DateTimeText(high));
            } else {
                live_.FetchMaxLeq();
            }
            break;
        default:
            break;
        }
    });
}

void EngineEvents::LeqKEvent(int type)
{
    Guarded("short-Leq event", [&] {
        const QString label = core_.defaults ? core_.defaults->measures().GetLEQKLabel(CurrentLanguage()) : QString();
        const bool forced = core_.defaults && core_.defaults->measures().ForceProt(1);
        // Unlike the Leq, the fall-back line is written in interval mode too, and there is no type
        // 2.
        if (type == 0) {
            if (core_.recording)
                core_.recording->LimitFellBack();
            if (core_.Measuring() && forced)
                SpecialEvent(GetTextById(kTxtFallBelow) + QLatin1Char(' ') + label, false, false);
        } else if (type == 1 && forced && core_.Measuring()) {
            SpecialEvent(GetTextById(kTxtExceed) + QLatin1Char(' ') + label, true, false);
            if (core_.recording)
                core_.recording->LimitExceeded();
        }
    });
}

void EngineEvents::SpecialEvent(const QString& text, bool showIcon, bool showNoRun)
{
    Guarded("special event", [&] {
        const TDateTime now = core_.Now();
        // Inside a measurement the break spans are taken first, so a break found before now is
        // already known when this line is held and written.
        if (core_.Measuring() && core_.running) {
            TakeInputBreaks();
            HoldLine(text, now, true);
            WriteDueLines(BreaksKnownUpTo());
        } else {
            if (showNoRun)
                core_.view.notices.ShowMessageText(text, kTxtSpecialEvents, kEngineEventsTxtOkay);
            mEventLines_.prepend(TimeText(now) + QStringLiteral(": ") + text);
        }
        if (showIcon && core_.Measuring())
            core_.view.notices.ShowTrayNotice(GetTextById(kTxtProgram) + QStringLiteral(": ") + text,
                                 text + QLatin1Char('\n') + DateTimeText(now));
    });
}

void EngineEvents::HoldLine(const QString& text, TDateTime at, bool other)
{
    held_.push_back({at, heldOrder_++, text, other, false});
}

TDateTime EngineEvents::BreaksKnownUpTo() const
{
    // An engine that has read nothing yet has found nothing to come before a line,
    // and one that stopped reading holds nothing back for long.
    const TDateTime known = core_.calcer ? core_.calcer->breaks().KnownUpTo() : 0.0;
    // With no calculator, or with nothing read yet, infinity makes every held line due at once.
    if (known <= 0.0)
        return std::numeric_limits<TDateTime>::infinity();
    // kLongestHoldMs is turned into days, the unit of TDateTime. If the engine lags 5 s behind
    // now, the result is now minus 2 s, so no line waits longer than 2 s.
    return std::max(known, core_.Now() - kLongestHoldMs / kMsPerDay);
}

void EngineEvents::WriteDueLines(TDateTime known)
{
    const auto earlier = [](const HeldLine& a, const HeldLine& b) {
        return a.at < b.at || (a.at == b.at && a.order < b.order);
    };
    while (!held_.empty()) {
        // The earliest line, by time and then by holding order, is chosen anew on each turn,
        // because flushing may add earlier lines.
        const auto next = std::min_element(held_.begin(), held_.end(), earlier);
        if (next->at > known) {
            // The calculator is asked to wake when its knowledge reaches this line's time; later
            // lines wait along with it.
            if (core_.calcer)
                core_.calcer->breaks().WakeWhenKnown(next->at);
            return;
        }
        // A non-break line first lets InputBreakLines write the break lines before its time
        // through the hold callback. flushed stops this from repeating on the next turn.
        if (next->other && !next->flushed) {
            // The breaks before it may add lines before it: look again.
            next->flushed = true;
            const TDateTime at = next->at;
            breakLines_.FlushBefore(at);
            continue;
        }
        const HeldLine line = *next;
        held_.erase(next);
        WriteLine(line.text, line.at);
    }
}

void EngineEvents::WriteLine(const QString& text, TDateTime at)
{
    // Only running data gets the message, the backup request and the newest-message signal;
    // mEventLines_ gets it in every case, newest first.
    if (core_.running) {
        core_.running->lists().AddSmsAt(text, at);
        EngineRecords::RequestBackup();
        emit core_.status.showNewestMessage();
    }
    mEventLines_.prepend(TimeText(at) + QStringLiteral(": ") + text);
}

void EngineEvents::StartInputBreaks(TDateTime start)
{
    // What the engine found before the start is not this measurement's.
    if (core_.calcer)
        core_.calcer->breaks().Since(start);
    // Spans still pending are drained with intoProtocol false, so none of them becomes a protocol
    // line. Held lines of an earlier measurement are dropped before breakLines_ restarts.
    TakeBreakSpans(false);
    held_.clear();
    breakLines_.Start(start);
}

void EngineEvents::TakeInputBreaks()
{
    TakeBreakSpans(core_.Measuring());
    WriteDueLines(BreaksKnownUpTo());
}

void EngineEvents::TakeBreakSpans(bool intoProtocol)
{
    Guarded("input break", [&] {
        if (!core_.calcer)
            return;
        const QList<InputBreakSpan> spans = core_.calcer->breaks().TakeSpans();
        breakLines_.Take(spans, intoProtocol && core_.running, core_.Now());
        // A span that only says the episode is over tells of no break.
        const bool broke = std::any_of(spans.begin(), spans.end(),
            [](const InputBreakSpan& s) { return s.breaks > 0 || s.running || s.earlierEnded; });
        // Outside a measurement a real break stamps lastBreakShown_ for InputBreakShown and
        // signals the level display.
        if (broke && !core_.Measuring()) {
            lastBreakShown_ = core_.Now();
            emit core_.status.inputBreak();
        }
    });
}

bool EngineEvents::InputBreakShown() const
{
    // Always false while measuring; otherwise true while input 0 or input 1 is silent.
    if (core_.Measuring())
        return false;
    if (core_.calcer && (core_.calcer->breaks().Silent(0) || core_.calcer->breaks().Silent(1)))
        return true;
    // The age in days is turned into ms: 0.00002 days is 1728 ms, which is under kBreakShownMs, so
    // the break is still shown.
    return lastBreakShown_ && (core_.Now() - *lastBreakShown_) * 86400000.0 < kBreakShownMs;
}

void EngineEvents::FinishInputBreaks(TDateTime end)
{
    // The measurement flag is already down: the engine's last breaks are still its.
    TakeBreakSpans(true);
    Guarded("input break", [&] {
        if (!core_.running)
            return;
        // A line held back (the end of the session that ends the measurement) finds
        // the episodes before it whole, up to the end: one line each.
        constexpr TDateTime kAll = std::numeric_limits<TDateTime>::infinity();
        // Close and Finish may each hold new lines. Writing after each one with infinity as the
        // known time leaves nothing waiting and keeps time order.
        breakLines_.Close(end);
        WriteDueLines(kAll);
        breakLines_.Finish(end);
        WriteDueLines(kAll);
    });
    // Cleared even when running data is missing or a step threw, so no held line carries into the
    // next measurement.
    held_.clear();
}

void EngineEvents::ShowBreakNotice(const QString& text, bool anew)
{
    core_.view.notices.ShowBreakNotice(GetTextById(kTxtProgram) + QStringLiteral(": ") + text, text, anew);
}
