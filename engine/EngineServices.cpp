#include "engine/EngineServices.h"

#include "engine/IEngineProgram.h"
#include "engine/RecordRing.h"
#include "engine/RecordingControl.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "engine/TUpdateTime.h"
#include "engine/TVuThread.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <cstdlib>

namespace {

constexpr int kTextSystemTimeChanged = 925;
constexpr int kTextClockChangedLine = 1760;
constexpr int kTextNetworkTimeLine = 1761;
constexpr int kClockWatchMs = 1000;
// A time server's clock that differs by less counts as the same (as its offset does).
constexpr qint64 kOffsetCountsMs = 125;

// "+30.0 s", "-0.4 s": a change of the clock in seconds, with its sign and its unit,
// joined by a no-break space, so that a wrapped event line never parts the two.
QString SignedSeconds(qint64 ms)
{
    return QString(ms < 0 ? QLatin1Char('-') : QLatin1Char('+')) + FormatFixed(std::llabs(ms) / 1000.0, 1)
        + QChar(QChar::Nbsp) + QLatin1Char('s');
}

} // namespace

EngineServices::EngineServices(Program program, std::atomic<bool>& measuring, EngineControl::View view)
    : program_(program)
    , measuring_(measuring)
    , engine_(std::make_unique<EngineControl>(measuring, view))
    , device_(program.program, program.device, *engine_, measuring)
{
    // Each applied network-time offset reaches the engine's copy and the clock
    // thread's alignment (NowCorrected itself is set by the synchronisation). A
    // measurement's clock does not follow it: the event lines say by how much the
    // time server's clock differs from the measurement's now (differences under
    // 125 ms count as none), and the new offset applies after the measurement.
    timeSync_.setOffsetListener([this](qint32 offsetMs) {
        engine_->NewOffset(offsetMs);
        if (clock_)
            clock_->SyncNew();
        if (!engine_->ClockHeld() || !timeSync_.answered())
            return;
        const ClockReading server = timeSync_.read();
        const ClockReading& held = engine_->HeldStart();
        const qint64 differs
            = TDateTimeToMs(server.utc) - (TDateTimeToMs(held.utc) + server.sinceBootMs - held.sinceBootMs);
        if (std::llabs(differs) >= kOffsetCountsMs)
            engine_->events().SpecialEvent(FormatText(GetTextById(kTextNetworkTimeLine), {SignedSeconds(differs)}),
                                           false, false);
    });
    // An answer refused while a measurement runs is an event line of it with both times
    // (one refused at the start is the start's line).
    timeSync_.setOutcomeListener([this](const WebTimeSync::Last& last) {
        if (engine_->ClockHeld() && last.outcome == WebTimeSync::Outcome::Refused)
            engine_->events().SpecialEvent(WebTimeSync::refusedLine(last), false, false);
    });
    clockWatchTimer_.setInterval(kClockWatchMs);
    QObject::connect(&clockWatchTimer_, &QTimer::timeout, [this] { WatchClock(); });
}

EngineServices::~EngineServices()
{
    // The threads read the rings and the data objects: stop them first.
    engine_->StopCalcer();
    engine_->StopVuThread();
}

void EngineServices::HoldMeasurementClock(const ClockReading& start)
{
    engine_->HoldClock(start);
    clockWatch_.Start(ClockWatch::Read());
    clockWatchTimer_.start();
}

void EngineServices::ReleaseMeasurementClock()
{
    clockWatchTimer_.stop();
    engine_->ReleaseClock();
}

void EngineServices::WatchClock()
{
    if (!engine_->ClockHeld())
        return;
    const std::optional<qint64> jump = clockWatch_.Look(ClockWatch::Read());
    if (!jump)
        return;
    engine_->events().SpecialEvent(FormatText(GetTextById(kTextClockChangedLine),
                                              {GetTextById(kTextSystemTimeChanged), TimeText(NowLocal()),
                                               SignedSeconds(*jump)}),
                                   true, false);
}

void EngineServices::SyncEngine()
{
    const EngineData data = program_.program.engineData();
    const EngineOptions options = program_.program.engineOptions();
    engine_->SetRings(rings_.get());
    engine_->SetRecordRing(recordRing_.get());
    engine_->SetRecording(recording_.get());
    engine_->SetData(data.defaults, data.running, data.display);
    engine_->live().SetAeLimit(options.aeLimit);
    engine_->SetInputAssignment(options.audio.inputAssign);
    engine_->SetReturnTime(options.peakHoldTime);
}

void EngineServices::SetEngineThreadsEnabled(bool on)
{
    engine_->SetThreadsEnabled(on);
}

void EngineServices::StartVuThread()
{
    SyncEngine();
    engine_->StartVuThread();
}

void EngineServices::StartCalcer()
{
    SyncEngine();
    if (const std::optional<TOBPreset> regulation = program_.program.currentRegulation())
        engine_->SetRegulation(*regulation);
    engine_->StartCalcer();
}

void EngineServices::ClockThreadChanged(TUpdateTime* clock)
{
    clock_ = clock;
}

void EngineServices::ResetLevelCalc()
{
    if (TVuThread* vu = engine_->VuThread())
        vu->resetLevelCalc();
}

void EngineServices::ResetEngineCalculation()
{
    SyncEngine();
    engine_->ResetCalculation();
}

void EngineServices::ResetVuPeakLatch() { engine_->live().ResetVuPeakLatch(); }

void EngineServices::ThreadProblem(int kind)
{
    // A failed recording is forgotten, so the next violation records again.
    if (kind == 2 && recording_ && recording_->RecordingFailed())
        return;
    engine_->ThreadProblem(kind);
}

void EngineServices::StopCalcer()
{
    engine_->StopCalcer();
}

void EngineServices::StopVuThread()
{
    engine_->StopVuThread();
}

void EngineServices::FreeEngineObjects()
{
    // Every thread that reads these has been stopped before this step.
    engine_->StopCalcer();
    engine_->StopVuThread();
    program_.program.freeRunningMeasurement();
    engine_->SetRecording(nullptr);
    recording_.reset(); // waits for a recording that is still being written
    device_.FreeAudio();
    recordRing_.reset();
    rings_.reset();
    SyncEngine();
}

bool EngineServices::EngineEventCurrent(quint32 generation) const { return engine_->records().IsCurrentEvent(generation); }

void EngineServices::StoreNewValues(int upToId) { engine_->records().StoreNewValues(upToId); }

void EngineServices::FetchMaxPeak() { engine_->live().FetchMaxPeak(); }

void EngineServices::FetchMaxLeq() { engine_->live().FetchMaxLeq(); }

void EngineServices::UpdateMaxValuesMemo() { engine_->records().UpdateMaxValuesMemo(); }

void EngineServices::AddBlockSummary(int block) { engine_->records().AddBlockSummary(block); }

void EngineServices::ShowNextBlockTime() { engine_->records().ShowNextBlockTime(); }

void EngineServices::LeqBlockFinished(int block)
{
    Q_UNUSED(block); // the value layer holds the block; the count only says one ended
    engine_->records().LeqBlockFinished();
}

void EngineServices::LeqEvent(int kind) { engine_->events().LeqEvent(kind); }

void EngineServices::TakeInputBreaks() { engine_->events().TakeInputBreaks(); }

void EngineServices::RecordingEnded(int track)
{
    if (recording_)
        recording_->RecordingEnded(track);
}

void EngineServices::AllocateSampleRings()
{
    rings_ = std::make_unique<SampleRings>();
    recordRing_ = std::make_unique<RecordRing>();
    device_.CreateAudio({*this, device_, program_.measurement, engine_->events(), measuring_, program_.audioHost, program_.audioPaths, program_.program,
                         deviceSignals_},
                        *rings_, *recordRing_,
                        program_.program.settingsStore());
    recording_ = std::make_unique<RecordingControl>(program_.recordings, engine_->events(), recordRing_.get());
    engine_->SetRecording(recording_.get());
}

