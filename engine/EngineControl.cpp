/*
 * Owns the engine objects and their set-up. It builds a CalcerSetup from the window's data and
 * publishes it through the host. It makes and replaces the calculation engine with its value
 * layer, as well as the level-meter thread, and carries the measurement's held clock across engine
 * restarts. The parts live, records, events and spot search share one EngineCore, and the spot
 * search republishes the set-up through a callback. Each start stops the old object first, and a
 * failed start leaves no engine behind.
 */
#include "engine/EngineControl.h"

#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "engine/TVuThread.h"
#include "engine/TWertCreate.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <exception>

// Members are built in declaration order, so core_ exists before the parts that take it; the spot
// search's callback captures this to republish the set-up.
EngineControl::EngineControl(const std::atomic<bool>& measuring, View view)
    : values_(std::make_unique<EngineValues>())
    , core_(measuring, view)
    , live_(core_)
    , records_(core_, live_)
    , events_(core_, live_, records_)
    , spot_(core_, [this] { PublishSetup(); })
{
    // Records and events refer to each other, so the event line is handed over only after both
    // exist.
    records_.SetEventLine(&events_);
}

EngineControl::~EngineControl()
{
    // The calculation thread is stopped before the level meter; each stop waits for its thread
    // before the object is released.
    StopCalcer();
    StopVuThread();
}

void EngineControl::SetData(TDaten* defaults, TDaten* running, TDaten* display)
{
    core_.defaults = defaults;
    core_.running = running;
    core_.display = display;
}

// ---------------------------------------------------------------- set-up

CalcerSetup EngineControl::BuildSetup() const
{
    CalcerSetupSource s;
    s.regulation = &core_.regulation;
    s.defaults = core_.defaults;
    s.fullScale = live_.FullScale();
    s.inputAssignment = inputAssignment_;
    s.returnTime = returnTime_;
    s.isFindPeak = spot_.IsFindPeak();
    s.useRefForLLF = spot_.UseRefForLLF();
    return BuildCalcerSetup(s);
}

void EngineControl::PublishSetup()
{
    host_.Publish(BuildSetup());
}

void EngineControl::ResetCalculation()
{
    PublishSetup();
    // Each reset takes a new generation number; without an engine, only the set-up is published
    // and the number stays.
    if (core_.calcer)
        core_.calcer->ResetCalculation(GetTimeOffset(), ++core_.setupGeneration);
}

void EngineControl::NewOffset(qint32 offsetMs)
{
    if (core_.calcer)
        core_.calcer->NewOffset(offsetMs);
}

void EngineControl::HoldClock(const ClockReading& start)
{
    holding_ = true;
    // The start is kept even without an engine, so a later StartCalcer can hand it on.
    heldStart_ = start;
    if (core_.calcer)
        core_.calcer->HoldClock(start);
}

void EngineControl::ReleaseClock()
{
    holding_ = false;
    if (core_.calcer)
        core_.calcer->ReleaseClock();
}

// ---------------------------------------------------------------- threads

void EngineControl::StartCalcer()
{
    // Where the measurement's clock stood on the engine that is replaced.
    std::optional<ClockReading> clockNow;
    // The old engine's clock has to be read before StopCalcer destroys it.
    if (holding_ && core_.calcer)
        clockNow = core_.calcer->ClockNow();
    StopCalcer();
    // Without rings no engine is made, and the old one is gone either way.
    if (!rings_)
        return;
    try {
        core_.werte = std::make_unique<TWertCreate>(*values_);
        // A null conversion is not passed to the value layer or to the engine.
        if (utcToLocal_)
            core_.werte->SetUtcToLocal(utcToLocal_);
        core_.calcer = std::make_unique<TCalcer>(*rings_, *values_, recordRing_);
        core_.calcer->SetHost(&host_);
        core_.calcer->SetValueLayer(core_.werte.get());
        if (utcToLocal_)
            core_.calcer->SetUtcToLocal(utcToLocal_);
        // The new engine sets itself up at its first turn, with today's clock offset;
        // its generations go on from the last engine's.
        PublishSetup();
        core_.calcer->ResetCalculation(GetTimeOffset(), ++core_.setupGeneration);
        // A new engine goes on with the measurement's clock: its start and the time
        // since boot give the time the old one would have read.
        if (holding_)
            core_.calcer->HoldClock(heldStart_, clockNow);
        // With threads off, the engine exists and is set up but never runs on its own thread.
        if (threadsEnabled_)
            core_.calcer->Start();
    } catch (const std::exception& e) {
        qWarning().noquote() << "the calculation thread could not be started:" << e.what();
        // After a failed construction, neither the engine nor the value layer is left, so the two
        // stay paired.
        core_.calcer.reset();
        core_.werte.reset();
    }
}

void EngineControl::StopCalcer()
{
    try {
        if (core_.calcer) {
            // Terminate asks the thread to end and WaitFor waits for it; an exception is logged,
            // and the objects are released anyway.
            core_.calcer->Terminate();
            core_.calcer->WaitFor();
        }
    } catch (...) {
        qWarning() << "the calculation thread did not stop cleanly";
    }
    core_.calcer.reset();
    core_.werte.reset();
}

void EngineControl::StartVuThread()
{
    StopVuThread();
    if (!rings_)
        return;
    try {
        core_.vu = std::make_unique<TVuThread>(*rings_);
        core_.vu->SetHost(&host_);
        // As with the calculation thread, the object exists but only runs when threads are
        // enabled.
        if (threadsEnabled_)
            core_.vu->Start();
    } catch (const std::exception& e) {
        qWarning().noquote() << "the level-meter thread could not be started:" << e.what();
        core_.vu.reset();
    }
}

void EngineControl::StopVuThread()
{
    try {
        if (core_.vu) {
            core_.vu->Terminate();
            core_.vu->WaitFor();
        }
    } catch (...) {
        qWarning() << "the level-meter thread did not stop cleanly";
    }
    core_.vu.reset();
}

// ---------------------------------------------------------------- engine faults

void EngineControl::ThreadProblem(int kind)
{
    // Kind 0 means the engine ended. Its stored values are taken over before StartCalcer replaces
    // the engine and its value layer, and record numbering restarts only once the new engine
    // exists. Kinds 1 and 2 only raise a special event, and other kinds are ignored.
    switch (kind) {
    case 0:
        events_.SpecialEvent(GetTextById(1419), true, true);
        // What the ended engine stored is still in its value layer: take it over
        // before both are replaced.
        if (core_.Measuring())
            records_.StoreNewValues(-1);
        StartCalcer();
        if (core_.Measuring())
            records_.RestartRecordNumbering();
        events_.SpecialEvent(GetTextById(1420), true, true);
        break;
    case 1:
        events_.SpecialEvent(GetTextById(1421), true, true);
        break;
    case 2:
        events_.SpecialEvent(GetTextById(1422), true, true);
        break;
    default:
        break;
    }
}

bool EngineControl::ReadyToMeasure(qint32 samples) const
{
    // Tests without rings or threads never wait.
    if (!rings_ || !threadsEnabled_)
        return true;
    // A missing engine, or one that has not turned yet, holds the start back.
    if (!core_.calcer || !core_.calcer->Turning())
        return false;
    // E.g. with samples 4800 and 3000 delivered so far, the result is false until the stream
    // reaches 4800.
    return rings_->StreamSamples() >= samples;
}
