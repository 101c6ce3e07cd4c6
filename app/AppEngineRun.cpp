#include "app/AppEngineRun.h"

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "engine/EngineControl.h"
#include "engine/RecordingControl.h"
#include "engine/TVuThread.h"
#include "engine/AudioServices.h"
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"
#include "engine/MeasurementController.h"
#include "app/MeasurementWindow.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"

namespace {

// What the recordings around limit violations reach of the program.
class ProgramRecordingHost : public IRecordingHost {
public:
    explicit ProgramRecordingHost(AppServices& s) : s_(s) {}
    void SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle) override
    {
        s_.measurementRun().SpecialEvent(text, trayNotice, showWhenIdle);
    }
    int CheckFileSpace(const QString& file, int megabytes) override
    {
        return s_.protocolData().protocolFiles().CheckFileSpace(file, megabytes);
    }
    QString RunningProtocolFile() const override { return s_.runningData() ? s_.runningData()->techTexts().GetSaveName() : QString(); }
    bool IsMeasuring() const override { return MeasurementRunning; }

private:
    AppServices& s_;
};

} // namespace

void AppEngineRun::CreateSyncObjects()
{
    s_.engineView_.SetStore(s_.store());
}

void AppEngineRun::SetEngineThreadsEnabled(bool on)
{
    s_.engine_->SetThreadsEnabled(on);
}

void AppEngineRun::StartVuThread()
{
    s_.syncEngine();
    s_.engine_->StartVuThread();
}

void AppEngineRun::StartCalcer()
{
    s_.syncEngine();
    if (s_.presets())
        s_.engine_->SetRegulation(s_.presets()->GetPreset(TOBPresetHandler::kCurrentId));
    s_.engine_->StartCalcer();
}

void AppEngineRun::ClockThreadChanged(TUpdateTime* clock)
{
    s_.clock_ = clock;
}

void AppEngineRun::ResetLevelCalc()
{
    if (TVuThread* vu = s_.engine_->VuThread())
        vu->resetLevelCalc();
}

void AppEngineRun::ResetEngineCalculation()
{
    s_.syncEngine();
    s_.engine_->ResetCalculation();
}

void AppEngineRun::ResetVuPeakLatch() { s_.engine_->live().ResetVuPeakLatch(); }

void AppEngineRun::ThreadProblem(int kind)
{
    // A failed recording is forgotten, so the next violation records again.
    if (kind == 2 && s_.recording_ && s_.recording_->RecordingFailed())
        return;
    s_.engine_->ThreadProblem(kind);
}

void AppEngineRun::StopCalcer()
{
    s_.engine_->StopCalcer();
}

void AppEngineRun::StopVuThread()
{
    s_.engine_->StopVuThread();
}

void AppEngineRun::FreeEngineObjects()
{
    // Every thread that reads these has been stopped before this step.
    s_.engine_->StopCalcer();
    s_.engine_->StopVuThread();
    s_.protocolServices().FreeRunningData();
    // The measurement control refers to the recording control: both go together.
    s_.measurementRun().FreeMeasurement();
    s_.recording_.reset(); // waits for a recording that is still being written
    s_.audio_.reset();
    s_.recordRing_.reset();
    s_.rings_.reset();
    s_.syncEngine();
}

bool AppEngineRun::EngineEventCurrent(quint32 generation) const { return s_.engine_->records().IsCurrentEvent(generation); }

void AppEngineRun::StoreNewValues(int upToId) { s_.engine_->records().StoreNewValues(upToId); }

void AppEngineRun::FetchMaxPeak() { s_.engine_->live().FetchMaxPeak(); }

void AppEngineRun::FetchMaxLeq() { s_.engine_->live().FetchMaxLeq(); }

void AppEngineRun::UpdateMaxValuesMemo() { s_.engine_->records().UpdateMaxValuesMemo(); }

void AppEngineRun::AddBlockSummary(int block) { s_.engine_->records().AddBlockSummary(block); }

void AppEngineRun::ShowNextBlockTime() { s_.engine_->records().ShowNextBlockTime(); }

void AppEngineRun::LeqBlockFinished(int block)
{
    Q_UNUSED(block); // the value layer holds the block; the count only says one ended
    s_.engine_->records().LeqBlockFinished();
}

void AppEngineRun::LeqEvent(int kind) { s_.engine_->events().LeqEvent(kind); }

void AppEngineRun::AllocateSampleRings()
{
    s_.rings_ = std::make_unique<SampleRings>();
    s_.recordRing_ = std::make_unique<RecordRing>();
    s_.audio_ = std::make_unique<AudioServices>(AudioServices::Hooks{*this, s_.audioDevice(), s_.measurementRun(), s_.audioHost_, s_.audioPathProgram_},
                                             *s_.rings_, *s_.recordRing_, s_.store());
    s_.recordingHost_ = std::make_unique<ProgramRecordingHost>(s_);
    s_.recording_ = std::make_unique<RecordingControl>(*s_.recordingHost_, s_.recordRing_.get());
    s_.engineView_.startRecording = [this] { s_.measurementRun().RecordOnLimit(); };
    s_.engineView_.retriggerRecording = [this] { s_.measurementRun().RecordingFellBack(); };
    s_.engineView_.peakLimit = [this](bool exceeded) {
        if (s_.defaultData() && s_.defaultData()->measures().ForceProt(2))
            s_.measurementRun().PeakLimitEvent(exceeded, s_.defaultData()->measures().GetPeakLabel());
    };
}

// The engine control is made with its defaults (48000 Hz, no spot search).
void AppEngineRun::InitEngineDefaults() {}

// The audio callbacks only write the rings, which outlive them: StopAudioDevice ends them
// before anything they use is freed.
void AppEngineRun::SetAudioStopFlags() {}
