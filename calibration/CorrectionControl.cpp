// The correction procedure: the engine and the test noise set up for the correction
// wizard, the wizard filled from the default data and run modally, its factors
// stored, and everything put back afterwards.

#include "calibration/CorrectionControl.h"

#include "calibration/CalibrationServices.h"
#include "calibration/EngineCorrectionAccess.h"
#include "calibration/ICalibrationDialogs.h"
#include "calibration/ICalibrationRunHost.h"
#include "calibration/ICorrectionControlHost.h"
#include "calibration/ICorrectionWizard.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "engine/TestNoise.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "protocol/ProtocolServices.h"

#include <QFileInfo>

namespace {

// Values that SetKorrMeasurementPreset writes into the engine's regulation, and the input
// assignment that counts as both inputs for canDual.
constexpr int kCorrectionControlShortLeqSeconds = 10;
constexpr int kPeakFastSamples = 6000;
constexpr int kWeightingA = 1;
constexpr int kWeightingC = 2;
constexpr int kInputAssignBoth = 3;

} // namespace

// Only keeps references; engine_ is taken from engine.engine() here once, so it is the same engine
// object for this object's whole life.
CorrectionControl::CorrectionControl(EngineServices& engine, ProtocolServices& protocol, CalibrationServices& services,
                                     ICalibrationRunHost& run, ICorrectionControlHost& host, CorrectionWebState& web)
    : engineServices_(engine)
    , engine_(engine.engine())
    , protocol_(protocol)
    , services_(services)
    , run_(run)
    , host_(host)
    , web_(web)
{
}

CorrectionControl::~CorrectionControl() = default;

CorrectionWizardModel::Deps CorrectionControl::wizardDeps()
{
    // The engine access is made on the first call and reused by every later one, so all Deps
    // handed out share it.
    if (!correctionEngine_)
        correctionEngine_ = std::make_unique<EngineCorrectionAccess>(engine_);
    // The Deps hold raw pointers to members of this object and to host_ and web_, so they are
    // valid only while this CorrectionControl lives.
    CorrectionWizardModel::Deps d;
    d.engine = correctionEngine_.get();
    d.host = &host_.wizardHost();
    d.locations = services_.locations();
    d.defaults = protocol_.defaultData();
    d.web = &web_;
    d.now = [] { return NowLocal(); };
    return d;
}

TOBPreset CorrectionControl::SetKorrMeasurementPreset()
{
    // Only the engine's copy changes: the stored current regulation stays as it is.
    const TOBPreset saved = engine_.Regulation();
    // Entry 2 gets the peak settings and entry 1 the short-Leq settings; the caller must hand the
    // returned preset back to SetRegulation, as putBack does.
    TOBPreset forWizard = saved;
    forWizard.messungen[2].Dauer = kPeakFastSamples;
    forWizard.messungen[2].Filter = kWeightingC;
    forWizard.messungen[1].Dauer = kCorrectionControlShortLeqSeconds;
    forWizard.messungen[1].Filter = kWeightingA;
    engine_.SetRegulation(forWizard);
    return saved;
}

std::array<QString, 3> CorrectionControl::FillKorrDialogValues()
{
    std::array<QString, 3> t;
    // The order A, C, Z fixes which of the three texts goes to which edit; without default data
    // all three stay empty.
    const int ids[3] = {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ};
    const TDaten* d = protocol_.defaultData();
    for (size_t i = 0; i < 3; ++i)
        t[i] = d ? FormatFixed(d->correction().GetKorr(ids[i]), 2) : QString();
    return t;
}

void CorrectionControl::SetKorrStatus(bool on)
{
    // korrOn belongs to the run; the wizard's code only says whether it is remote-controlled.
    if (korrWizardOpen_)
        run_.setMeasurementStatus(on ? 5 : 6);
}

void CorrectionControl::RunKorrWizard()
{
    TDaten* data = protocol_.defaultData();
    // Without default data it returns before anything is changed, so there is nothing to put back.
    if (!data)
        return;
    TDaten& d = *data;

    // The pink test noise is ready to play while the wizard is open.
    if (AudioServices* audio = engineServices_.audio())
        audio->noise().StartPinkNoise();
    // Each of these set-up steps is undone by putBack below, which also stops the audio output.
    run_.setForegroundAllowed(false);
    engine_.spotSearch().StopFindPeak();
    host_.showLimitsPanel(false);
    const TOBPreset saved = SetKorrMeasurementPreset();
    run_.setCorrectionOn(true);
    emit services_.windowSignals().repaintLevelMeter();

    CorrectionWizardRequest rq;
    const int status = host_.readiness();
    // Dual measuring is offered only with both inputs assigned and a readiness of 1 or 3.
    rq.canDual = host_.inputAssignment() == kInputAssignBoth && (status == 1 || status == 3);
    rq.minSpl = d.correction().GetMinKorrSpl();
    rq.music = d.correction().GetMusicKorr();
    rq.eOrtText = d.correction().GetKorrText(TDaten::kKorrLoudest);
    rq.korrArt = d.correction().GetKorrArt();
    // Only correction kind 5 takes the stored A, C and Z texts as direct texts.
    if (rq.korrArt == 5) {
        rq.directTexts = true;
        rq.directInfo = {d.correction().GetKorrText(TDaten::kWeightA), d.correction().GetKorrText(TDaten::kWeightC),
            d.correction().GetKorrText(TDaten::kWeightZ)};
    }
    rq.calcText = d.techTexts().GetKorrCalcText();
    const QString copied = d.techTexts().GetCopyKorFrom();
    // The file a correction was copied from is offered again only while it still exists; otherwise
    // the user data folder.
    rq.fileName = !copied.isEmpty() && QFileInfo::exists(copied) ? copied : host_.userDataFolder();
    rq.factorTexts = FillKorrDialogValues();
    // The remote-control box starts as the last wizard left it.
    rq.useIp = korIpState_;
    rq.beforeShow = [this] { engineServices_.ResetEngineCalculation(); };

    // Captures saved by reference, so it must run before this function returns; it runs exactly
    // once, on normal exit or before an exception is rethrown.
    auto putBack = [&] {
        korrWizardOpen_ = false;
        host_.showLimitsPanel(true);
        engine_.SetRegulation(saved);
        emit services_.windowSignals().repaintValueDisplays();
        engineServices_.ResetEngineCalculation();
        run_.setCorrectionOn(false);
        run_.resetMeasurementStatus();
        engineServices_.audioDevice().StopAudioOut();
        PostMainCommand(MainCmd::EvaluateStatus, 0);
        run_.setForegroundAllowed(true);
    };

    try {
        // Without dialogs there is no wizard, m stays null and the run is treated as cancelled:
        // nothing is stored and korIpState_ is kept.
        const std::unique_ptr<ICorrectionWizard> wizard = dialogs_ ? dialogs_->MakeCorrectionWizard() : nullptr;
        // Set before Exec so that SetKorrStatus calls during the modal run are passed on.
        korrWizardOpen_ = true;
        CorrectionWizardModel* m = wizard ? wizard->Exec(rq) : nullptr;
        if (m && m->Result() == CorrectionWizardModel::End::Ok) {
            // On OK the factors go into the default data first, then the checks and texts run and
            // the data is saved at once.
            m->Values().SetKorrResults(d);
            services_.CheckCalData();
            services_.ShowKorrText();
            protocol_.SaveDefaultDataNow();
        } else if (m && m->GetCancelMode() != -1) {
            d.correction().SetKorrArt(m->GetCancelMode());
        }
        if (m)
            korIpState_ = m->Remote().GetUseIP();
    } catch (...) {
        // The engine and the run state are restored even when the wizard throws, and the exception
        // is passed on.
        putBack();
        throw;
    }
    putBack();
}
