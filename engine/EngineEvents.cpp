#include "engine/EngineEvents.h"

#include "engine/EngineCore.h"
#include "engine/EngineLiveValues.h"
#include "engine/EngineRecords.h"
#include "engine/IEngineNotices.h"
#include "engine/ILimitRecordings.h"
#include "engine/EngineStatusSignals.h"
#include "engine/TCalcer.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <exception>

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
        Guarded("peak limit event", [&] { core_.view.recordings.PeakLimitEvent(0); });
    else if (state == 2)
        Guarded("peak limit event", [&] { core_.view.recordings.PeakLimitEvent(1); });
    statusPeak_ = state;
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
            core_.view.recordings.RetriggerRecording();
            if (core_.defaults && !core_.defaults->measures().GetIsInterval() && core_.Measuring() && forced)
                SpecialEvent(GetTextById(kTxtFallBelow) + QLatin1Char(' ') + label, false, false);
            break;
        case 1:
            if (forced && core_.Measuring()) {
                SpecialEvent(GetTextById(kTxtExceed) + QLatin1Char(' ') + label, true, false);
                core_.view.recordings.StartTriggeredRecording();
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
            core_.view.recordings.RetriggerRecording();
            if (core_.Measuring() && forced)
                SpecialEvent(GetTextById(kTxtFallBelow) + QLatin1Char(' ') + label, false, false);
        } else if (type == 1 && forced && core_.Measuring()) {
            SpecialEvent(GetTextById(kTxtExceed) + QLatin1Char(' ') + label, true, false);
            core_.view.recordings.StartTriggeredRecording();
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
