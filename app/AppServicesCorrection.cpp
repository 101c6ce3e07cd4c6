// The main window's correction procedure: the engine and the test noise set up for
// the correction wizard, the wizard filled from the default data and run modally, its
// factors stored, and everything put back afterwards.

#include "app/AppServices.h"

#include "app/AppCorrectionHost.h"
#include "app/AudioServices.h"
#include "app/MainState.h"
#include "calibration/EngineCorrectionAccess.h"
#include "engine/EngineControl.h"
#include "engine/TestNoise.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <QFileInfo>

namespace {

constexpr int kShortLeqSeconds = 10;
constexpr int kPeakFastSamples = 6000;
constexpr int kWeightingA = 1;
constexpr int kWeightingC = 2;
constexpr int kInputAssignBoth = 3;

} // namespace

// A null wizard makes RunKorrWizard skip the results, while the engine and the noise are still put
// back.
std::unique_ptr<ICorrectionWizard> AppServices::MakeCorrectionWizard()
{
    return nullptr; // without a window nobody can determine corrections
}

// The host and the engine access are made on the first call and kept, so the raw pointers in Deps
// stay valid as long as these services.
CorrectionWizardModel::Deps AppServices::correctionDeps()
{
    if (!correctionHost_)
        correctionHost_ = std::make_unique<AppCorrectionHost>(*this);
    if (!correctionEngine_)
        correctionEngine_ = std::make_unique<EngineCorrectionAccess>(*engine_);
    CorrectionWizardModel::Deps d;
    d.engine = correctionEngine_.get();
    d.host = correctionHost_.get();
    d.locations = locations();
    d.defaults = default_.get();
    d.web = &correctionWeb_;
    d.now = [] { return NowLocal(); };
    return d;
}

TOBPreset AppServices::SetKorrMeasurementPreset()
{
    // Only the engine's copy changes: the stored current regulation stays as it is.
    const TOBPreset saved = engine_->Regulation();
    TOBPreset forWizard = saved;
    // Index 2 gets a duration of 6000 with C weighting, and index 1 a 10 s Leq with A weighting.
    forWizard.messungen[2].Dauer = kPeakFastSamples;
    forWizard.messungen[2].Filter = kWeightingC;
    forWizard.messungen[1].Dauer = kShortLeqSeconds;
    forWizard.messungen[1].Filter = kWeightingA;
    engine_->SetRegulation(forWizard);
    return saved;
}

// The A, C and Z factors are given with two decimals; without default data, all three strings are
// empty.
std::array<QString, 3> AppServices::FillKorrDialogValues() const
{
    std::array<QString, 3> t;
    const int ids[3] = {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ};
    for (size_t i = 0; i < 3; ++i)
        t[i] = default_ ? FormatFixed(default_->GetKorr(ids[i]), 2) : QString();
    return t;
}

// Writes nothing once putBack has cleared korrWizardOpen_; 5 while on, 6 otherwise.
void AppServices::SetKorrStatus(bool on)
{
    // korrOn belongs to the run; the wizard's code only says whether it is remote-controlled.
    if (state() && korrWizardOpen_)
        state()->statusMessung = on ? 5 : 6;
}

void AppServices::RunKorrWizard()
{
    if (!default_ || !state())
        return;
    MainState& st = *state();
    TDaten& d = *default_;

    // The pink noise starts before the wizard; putBack stops the audio output again.
    if (audio_)
        audio_->noise().StartPinkNoise();
    st.canSetForeGround = false;
    engine_->StopFindPeak();
    ShowLimitsPanel(false);
    const TOBPreset saved = SetKorrMeasurementPreset();
    st.korrOn = true;
    RepaintLevelMeter();

    CorrectionWizardRequest rq;
    const int status = status_.statusId;
    // Both inputs may be corrected together only when both are assigned and the status id is 1 or
    // 3.
    rq.canDual = settings_.inputAssign == kInputAssignBoth && (status == 1 || status == 3);
    rq.minSpl = d.GetMinKorrSpl();
    rq.music = d.GetMusicKorr();
    rq.eOrtText = d.GetKorrText(TDaten::kKorrLoudest);
    rq.korrArt = d.GetKorrArt();
    // Only for correction kind 5 does the wizard get the stored texts of the three factors
    // directly.
    if (rq.korrArt == 5) {
        rq.directTexts = true;
        rq.directInfo = {d.GetKorrText(TDaten::kWeightA), d.GetKorrText(TDaten::kWeightC),
            d.GetKorrText(TDaten::kWeightZ)};
    }
    rq.calcText = d.GetKorrCalcText();
    const QString copied = d.GetCopyKorFrom();
    // The folder of the file the corrections were copied from is used while that file exists, else
    // the user folder.
    rq.fileName = !copied.isEmpty() && QFileInfo::exists(copied) ? copied : st.paths.userPfad;
    rq.factorTexts = FillKorrDialogValues();
    rq.useIp = korIpState_;
    rq.beforeShow = [this] { resetCalculation(); };

    // Captured by reference and run on both the normal and the exception path; clearing
    // korrWizardOpen_ first stops SetKorrStatus from writing.
    auto putBack = [&] {
        korrWizardOpen_ = false;
        ShowLimitsPanel(true);
        engine_->SetRegulation(saved);
        RepaintValueDisplays();
        resetCalculation();
        st.korrOn = false;
        ResetStatusMessung();
        StopAudioOut();
        PostMainCommand(15, 0);
        st.canSetForeGround = true;
    };

    try {
        const std::unique_ptr<ICorrectionWizard> wizard = MakeCorrectionWizard();
        korrWizardOpen_ = true;
        CorrectionWizardModel* m = wizard ? wizard->Exec(rq) : nullptr;
        // Only an Ok result stores the factors, checks the calibration data and saves; otherwise a
        // cancel mode other than -1 becomes the correction kind.
        if (m && m->Result() == CorrectionWizardModel::End::Ok) {
            m->SetKorrResults(d);
            CheckCalData();
            ShowKorrText();
            SaveDefaultDataNow();
        } else if (m && m->GetCancelMode() != -1) {
            d.SetKorrArt(m->GetCancelMode());
        }
        // The IP choice is kept for the next run whatever the result.
        if (m)
            korIpState_ = m->GetUseIP();
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}
