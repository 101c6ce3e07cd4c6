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

#include <cmath>
#include <exception>

namespace {

// Texts.
constexpr int kTxtProgram = 101; // "Orbalen 2025"
constexpr int kTxtStartingAt = 575;
constexpr int kTxtSpecialEvents = 861;
constexpr int kTxtExceed = 896;
constexpr int kTxtFallBelow = 897;
constexpr int kEngineEventsTxtOkay = 1054;
constexpr int kTxtBreakSilence = 1690;   // "Input break %s: no signal ... for %s s"
constexpr int kTxtBreakLost = 1691;      // "Input break %s: the sound system lost %s s"
constexpr int kTxtBreakLostUntold = 1692;
constexpr int kTxtBreakAtEnd = 1693;     // "... for %s s, until the end of the measurement"
constexpr int kTxtBreaksNotKept = 1694;

QString Seconds(qint64 samples)
{
    return FormatFixed(samples / 48000.0, 3);
}

qint64 SamplesBetween(TDateTime from, TDateTime to)
{
    return static_cast<qint64>(std::llround((to - from) * 86400.0 * 48000.0));
}

const QString kDb = QStringLiteral(" dB");

// Events must never stop a measurement: a failing handler is logged and dropped.
template <typename F>
void Guarded(const char* what, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning().noquote() << what << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << what << "failed";
    }
}

} // namespace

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
        switch (type) {
        case 0:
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
        if (core_.Measuring() && core_.running) {
            core_.running->lists().AddSmsAt(text, now);
            EngineRecords::RequestBackup();
            emit core_.status.showNewestMessage();
        } else if (showNoRun) {
            core_.view.notices.ShowMessageText(text, kTxtSpecialEvents, kEngineEventsTxtOkay);
        }
        mEventLines_.prepend(TimeText(now) + QStringLiteral(": ") + text);
        if (showIcon && core_.Measuring())
            core_.view.notices.ShowTrayNotice(GetTextById(kTxtProgram) + QStringLiteral(": ") + text,
                                 text + QLatin1Char('\n') + DateTimeText(now));
    });
}

void EngineEvents::StartInputBreaks(TDateTime start)
{
    // What the engine found before the start is not this measurement's.
    TakeInputBreaks();
    breaksInMeasurement_ = 0;
    measurementStart_ = start;
}

void EngineEvents::TakeInputBreaks()
{
    TakeBreakNotes(core_.Measuring());
}

void EngineEvents::TakeBreakNotes(bool intoProtocol)
{
    Guarded("input break", [&] {
        if (!core_.calcer)
            return;
        int notKept = 0;
        const QList<InputBreakNote> notes = core_.calcer->breaks().TakeNotes(&notKept);
        intoProtocol = intoProtocol && core_.running;
        for (const InputBreakNote& n : notes) {
            if (!n.ended)
                silenceSince_ = n.start;
            else if (!n.lost)
                silenceSince_.reset();
            // A silence is told with its length once it ends.
            if (!intoProtocol || !n.ended)
                continue;
            // Only the part within the measurement is the measurement's.
            TDateTime start = n.start;
            qint64 samples = n.samples;
            if (start < measurementStart_) {
                const qint64 before = SamplesBetween(start, measurementStart_);
                if (before >= samples && (samples > 0 || before > 0))
                    continue;
                samples -= before;
                start = measurementStart_;
            }
            ++breaksInMeasurement_;
            const QString number = QString::number(breaksInMeasurement_);
            QString text;
            if (!n.lost)
                text = FormatText(GetTextById(kTxtBreakSilence), {number, Seconds(samples)});
            else if (samples > 0)
                text = FormatText(GetTextById(kTxtBreakLost), {number, Seconds(samples)});
            else
                text = FormatText(GetTextById(kTxtBreakLostUntold), {number});
            LogBreak(text, start);
        }
        if (intoProtocol && notKept > 0) {
            breaksInMeasurement_ += notKept;
            LogBreak(FormatText(GetTextById(kTxtBreaksNotKept), {QString::number(notKept)}), core_.Now());
        }
        if (!notes.isEmpty() && !core_.Measuring()) {
            lastBreakShown_ = core_.Now();
            emit core_.status.inputBreak();
        }
    });
}

bool EngineEvents::InputBreakShown() const
{
    if (core_.Measuring())
        return false;
    if (core_.calcer && core_.calcer->breaks().Silent())
        return true;
    return lastBreakShown_ && (core_.Now() - *lastBreakShown_) * 86400000.0 < kBreakShownMs;
}

void EngineEvents::FinishInputBreaks(TDateTime end)
{
    // The measurement flag is already down: the engine's last notes are still its.
    TakeBreakNotes(true);
    Guarded("input break", [&] {
        if (!silenceSince_ || !core_.running)
            return;
        const TDateTime start = std::max(*silenceSince_, measurementStart_);
        if (end <= start)
            return;
        ++breaksInMeasurement_;
        LogBreak(FormatText(GetTextById(kTxtBreakAtEnd),
                            {QString::number(breaksInMeasurement_), Seconds(SamplesBetween(start, end))}),
                 start);
    });
}

void EngineEvents::LogBreak(const QString& text, TDateTime at)
{
    // At the time the break began, which may lie a moment before the last message.
    core_.running->lists().AddSmsAt(text, at);
    EngineRecords::RequestBackup();
    emit core_.status.showNewestMessage();
    mEventLines_.prepend(TimeText(at) + QStringLiteral(": ") + text);
    if (core_.Measuring())
        core_.view.notices.ShowTrayNotice(GetTextById(kTxtProgram) + QStringLiteral(": ") + text,
                                          text + QLatin1Char('\n') + DateTimeText(at));
}
