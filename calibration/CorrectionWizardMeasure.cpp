// The correction measurement of the wizard: the wait for the start level, the
// measuring tick with its stability check, the live differences and the factors.

#include "calibration/CorrectionWizardModel.h"

#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <cmath>

using namespace CorrectionTexts;

namespace {

QString CorrectionWizardMeasureCrlf() { return QStringLiteral("\r\n"); }

} // namespace

bool CorrectionWizardModel::UsesBuiltInNoise() const
{
    // False without a location list. Otherwise true only when the stored set-up's UseTg flag is on
    // and the host's main side is ready.
    return deps_.locations && deps_.locations->Setup().GetUseTg() && deps_.host->MainReady();
}

bool CorrectionWizardModel::InVolUnchanged() const
{
    // Outside WAS audio, or without a list, the input volume never counts as changed.
    if (!deps_.host->IsWASAudio() || !deps_.locations)
        return true;
    const qint32 stored = deps_.locations->Setup().GetInVol();
    // A stored kLocationVolumeNotSet matches any current volume.
    return stored == kLocationVolumeNotSet || stored == deps_.host->GetInVol();
}

bool CorrectionWizardModel::OutVolUnchanged() const
{
    const TKorrLocation* list = deps_.locations;
    // The output volume matters only when the stored set-up has UseTg on.
    if (!list || !list->Setup().GetUseTg() || !deps_.host->IsWASAudio())
        return true;
    return deps_.host->GetOutVol() == list->Setup().GetOutVol();
}

bool CorrectionWizardModel::VolumesUnchanged() const
{
    const TKorrLocation* list = deps_.locations;
    if (!deps_.host->IsWASAudio() || !list)
        return true;
    // Unlike in InVolUnchanged, a stored kLocationVolumeNotSet is compared like any other value
    // here.
    if (deps_.host->GetInVol() != list->Setup().GetInVol())
        return false;
    return !list->Setup().GetUseTg() || deps_.host->GetOutVol() == list->Setup().GetOutVol();
}

QString CorrectionWizardModel::RemainingText() const
{
    // messEnd_ is the duration times 10. With messEnd_ 150 and messCount_ 42 this shows 108 / 10 +
    // 1 = 11.
    return FormatText(Tx(1144), {QString::number((messEnd_ - messCount_) / 10 + 1)});
}

void CorrectionWizardModel::StartLoudestMeasurement()
{
    const bool dual = mode_.IsDualMeasurement();
    view_.progress = Tx(1103);
    SetSidebar(dual ? 14 : 6);
    view_.busy = true;
    view_.linesShown = false;
    noise_.levelShown = false;
    noise_.levelEnabled = false;
    noise_.pinkShown = false;
    view_.unten1.clear();
    view_.unten2.clear();
    view_.rightShown = false;
    view_.middleShown = false;

    const int seconds = mode_.Duration();
    // Jitter is checked unless a music line is shown with a duration of a minute or more; messEnd_
    // is the duration times ten ticks.
    checkAmpJitter_ = !mode_.MusicLineShown() || seconds < 60;
    messEnd_ = seconds * 10;
    brokenMeasurements_ = 0;
    view_.progressShown = true;

    // The current volumes are stored at every measurement, but the noise level and calibration
    // set-up only while the list is still empty.
    if (TKorrLocation* list = deps_.locations) {
        list->Setup().SetInVal(deps_.host->GetInVol());
        list->Setup().SetOutVal(deps_.host->GetOutVol());
        if (list->GetLocCount() == 0) {
            list->Setup().SetSeTgVol(noise_.level);
            // Without defaults, both calibration values are stored as 0.
            const double calM = deps_.defaults ? deps_.defaults->calibration().GetCalVal() : 0.0;
            const double calR = deps_.defaults ? deps_.defaults->calibration().GetVMicCalVal() : 0.0;
            list->Setup().SetKorrConfig(calM, calR, dual ? 2 : 1);
        }
    }
    // Either the single monitor or the dual monitor is shown, by the measurement kind.
    view_.monitorShown = !dual;
    view_.dualMonitorShown = dual;
    StartWait();
}

void CorrectionWizardModel::StartPositionMeasurement()
{
    view_.progress = view_.progress2 = Tx(1103);
    SetSidebar(10);
    // With cIndex 8, MessTick routes ticks to PositionTick, and the start and retry paths copy
    // progress into progress2.
    view_.cIndex = 8;
    view_.rightShown = false;
    view_.middleShown = false;
    view_.busy = true;
    const int seconds = mode_.Duration();
    checkAmpJitter_ = !mode_.MusicLineShown() || seconds < 60;
    messEnd_ = seconds * 10;
    brokenMeasurements_ = 0;
    view_.linesShown = false;
    view_.monitorShown = true;
    StartWait();
}

void CorrectionWizardModel::StartWait()
{
    // Resets the wait for the start level: the first look comes after kFirstWaitMs, and the live
    // ratios are cleared so that Live shows nothing. The engine's current break count and silence
    // become the baseline that the later looks compare with.
    llc_ = 0;
    messInterval_ = kFirstWaitMs;
    firstStartSampling_ = true;
    zrA_ = zrC_ = zrZ_ = 0.0;
    breaksSeen_ = deps_.engine ? deps_.engine->InputBreaks(mode_.IsDualMeasurement()) : 0;
    silentSeen_ = deps_.engine && deps_.engine->InputSilent(mode_.IsDualMeasurement());
    cleanMs_ = 0;
}

void CorrectionWizardModel::MessTick()
{
    // A stopped interval (0) or a wizard that has ended ignores the tick.
    if (messInterval_ <= 0 || end_ != End::Running)
        return;
    ICorrectionEngine* engine = deps_.engine;
    const TKorrLocation* list = deps_.locations;
    // Any of these aborts with the pink-noise text: no engine, a noise level that is no longer the
    // stored one while the output volume is unchanged, or a main side that is not ready.
    if (!engine || !engine->HasEngine()) {
        AbortVolumeChanged(true);
    } else if (list && OutVolUnchanged() && noise_.level != list->Setup().GetSeV()) {
        AbortVolumeChanged(true); // the noise level was changed during the measurement
    } else if (!deps_.host->MainReady()) {
        AbortVolumeChanged(true);
    } else if (firstStartSampling_) {
        // The level the measurement is held to is the slow RMS of the last second:
        // it must not hold a break of the input, nor the nothing an engine set-up
        // starts it from.
        // A silence seen at the last look ended somewhere since: the time counts from now.
        const quint32 breaks = engine->InputBreaks(mode_.IsDualMeasurement());
        const bool silent = engine->InputSilent(mode_.IsDualMeasurement());
        // A new break, silence now or at the last look, or slow levels that are not whole restart
        // the clean time. Otherwise the time since the last look is added.
        if (breaks != breaksSeen_ || silent || silentSeen_ || !engine->SlowLevelsWhole())
            cleanMs_ = 0;
        else
            cleanMs_ += messInterval_;
        breaksSeen_ = breaks;
        silentSeen_ = silent;
        // After the first look, ticks come every kTickMs, so cleanMs_ first grows by kFirstWaitMs
        // and then by kTickMs.
        messInterval_ = kTickMs;
        const double in1 = engine->GetRMSSlow(0);
        // With one microphone the start level is input 0's slow RMS. In dual mode it becomes the
        // ratio of the two inputs, which LoudestTick later divides by.
        latchRmsStart_ = in1;
        bool start = false;
        if (mode_.IsDualMeasurement()) {
            const double in2 = engine->GetRMSSlow(1);
            // A dual start needs both inputs above the threshold.
            if (in1 > ampThresStart_ && in2 > ampThresStart_) {
                latchRmsStart_ = in1 / in2;
                start = true;
            }
        } else {
            start = in1 > ampThresStart_;
        }
        // Even above the threshold, the measurement waits until the input has been clean for
        // kFirstWaitMs.
        start = start && cleanMs_ >= kFirstWaitMs;
        if (start) {
            // Starting the engine's sums and zeroing messCount_ begins the counted duration.
            engine->StartGetKorr();
            firstStartSampling_ = false;
            messCount_ = 0;
            view_.progress = FormatText(Tx(1144), {QString::number(mode_.Duration())});
            if (view_.cIndex == 8)
                view_.progress2 = view_.progress;
        } else if (++llc_ > kMaxWaitTicks) {
            AbortLevelLow();
        }
    } else if (engine->KorrBrokenTurns(mode_.IsDualMeasurement()) > 0) {
        MeasurementBroken();
    } else {
        ++messCount_;
        // The tick is routed by cIndex; any other value counts the tick but measures nothing.
        if (view_.cIndex == 5 || view_.cIndex == 26 || view_.cIndex == 33 || view_.cIndex == 35)
            LoudestTick();
        else if (view_.cIndex == 8)
            PositionTick();
    }
    // Every tick that gets this far notifies the view, whether it aborted or not.
    Changed();
}

namespace {
bool OutsideBounds(double r, double lo, double hi) { return r < lo || r > hi; }
} // namespace

// One sampling tick at the loudest place; false when the measurement was aborted.
bool CorrectionWizardModel::LoudestTick()
{
    ICorrectionEngine* engine = deps_.engine;
    const bool dual = mode_.IsDualMeasurement();
    // While ticks remain, the level relative to the start is checked. The first tick at messEnd_
    // stops the sums and computes the result.
    if (messCount_ < messEnd_) {
        double r = 0.0;
        if (dual) {
            const double in2 = engine->GetRMSSlow(1);
            // Example: a start ratio of 2.0 and a current ratio of 2.2 give r = 1.1. A zero second
            // input gives r = 0.
            r = (in2 != 0.0 ? engine->GetRMSSlow(0) / in2 : 0.0) / latchRmsStart_;
        } else {
            r = engine->GetRMSSlow(0) / latchRmsStart_;
        }
        if (checkAmpJitter_ && OutsideBounds(r, ampJumpMin_, ampJumpMax_)) {
            LevelLeftItsBounds();
            return false;
        }
        view_.progress = RemainingText();
        if (dual) {
            double a = 0.0, c = 0.0, z = 0.0;
            engine->GetKorrVal(a, c, z);
            engine->GetKorrVgl(aDirectV_, cDirectV_, zDirectV_);
            // The live ratio is reference over measured, or kInvalidFactor when their product is
            // not positive.
            zrA_ = aDirectV_ * a > 0.0 ? aDirectV_ / a : kInvalidFactor;
            zrC_ = cDirectV_ * c > 0.0 ? cDirectV_ / c : kInvalidFactor;
            zrZ_ = zDirectV_ * z > 0.0 ? zDirectV_ / z : kInvalidFactor;
            UpdateLive(true);
        }
        return true;
    }

    // The loudest place's sums go into meA_, meC_ and meZ_, which PositionTick later divides by.
    engine->StopGetKorr(meA_, meC_, meZ_);
    // A break counted at the very end still discards the whole measurement.
    if (engine->KorrBrokenTurns(mode_.IsDualMeasurement()) > 0) {
        MeasurementBroken();
        return false;
    }
    // An interval of 0 makes MessTick ignore further ticks.
    messInterval_ = 0;
    view_.busy = false;
    HideMonitors();
    meT_ = Now();
    view_.rightShown = true;
    if (dual) {
        PostNoiseOff();
        // Dual factors are computed here as 20·log10(ref / mess) plus GetKalDiv(). Example: ref 2,
        // mess 1 and k 0.5 give about 6.52 dB. They are zeroed first, so a weighting without data
        // stays at 0.
        const double k = engine->GetKalDiv();
        double refA = 0.0, refC = 0.0, refZ = 0.0;
        engine->GetKorrVgl(refA, refC, refZ);
        values_.klA = values_.klC = values_.klZ = 0.0;
        bool allValid = true;
        auto factor = [&](double ref, double mess, double& kl) {
            if (ref * mess > 0.0)
                kl = 20.0 * std::log10(ref / mess) + k;
            else
                allValid = false;
        };
        factor(refA, meA_, values_.klA);
        factor(refC, meC_, values_.klC);
        factor(refZ, meZ_, values_.klZ);
        // A weighting without data gets factor 0 and says so, as with one microphone.
        view_.label9 = allValid ? QString() : Tx(789);
        view_.progress = Tx(879);
        view_.cIndex = 27;
        // With cIndex 27, CheckPositiveFactors continues through NextAction(27) unless it shows
        // the warning.
        CheckPositiveFactors();
    } else {
        // The page's instructions stay hidden: "Completed" and the lines below say
        // what comes next.
        if (noise_.pinkSelected) {
            view_.unten1 = Tx(787);
            view_.unten2 = Tx(1053);
        } else {
            view_.unten1 = Tx(788);
            view_.unten2 = Tx(611) + CorrectionWizardMeasureCrlf() + Tx(612);
        }
        // With one microphone the factors wait for the position measurement; only the built-in
        // noise is turned down here.
        if (UsesBuiltInNoise())
            PostMainCommand(MainCmd::NoiseLevel, kNoiseOffLevel);
        view_.cIndex = 16;
        SetSidebar(7);
        view_.progress = Tx(879);
    }
    return true;
}

// One sampling tick at the measurement position; false when aborted.
bool CorrectionWizardModel::PositionTick()
{
    ICorrectionEngine* engine = deps_.engine;
    // A changed output volume aborts the position measurement with the text for the case without
    // pink noise.
    if (!OutVolUnchanged()) {
        AbortVolumeChanged(false);
        return false;
    }
    const double r = engine->GetRMSSlow(0) / latchRmsStart_;
    if (checkAmpJitter_ && OutsideBounds(r, ampJumpMin_, ampJumpMax_)) {
        LevelLeftItsBounds();
        return false;
    }
    double a = 0.0, c = 0.0, z = 0.0;
    // Live ratios change only when the engine returns values. A weighting without a loudest-place
    // sum keeps its previous ratio.
    if (engine->GetKorrVal(a, c, z)) {
        if (meA_ > 0.0)
            zrA_ = meA_ / a;
        if (meC_ > 0.0)
            zrC_ = meC_ / c;
        if (meZ_ > 0.0)
            zrZ_ = meZ_ / z;
        UpdateLive(false);
    }
    // The live values are refreshed on the last tick as well, before the sums are stopped.
    if (messCount_ < messEnd_) {
        view_.progress2 = RemainingText();
        return true;
    }

    engine->StopGetKorr(aMess_, cMess_, zMess_);
    if (engine->KorrBrokenTurns(mode_.IsDualMeasurement()) > 0) {
        MeasurementBroken();
        return false;
    }
    values_.eGetTime = Now();
    view_.progress = Tx(879);
    view_.progress2 = view_.progress;
    messInterval_ = 0;
    view_.busy = false;
    HideMonitors();
    // label9 warns when any position sum is missing.
    view_.label9 = aMess_ > 0.0 && cMess_ > 0.0 && zMess_ > 0.0 ? QString() : Tx(789);
    // Factor = 20·log10(loudest / position): loudest 4 and position 1 give about 12.04 dB. A
    // missing value on either side gives 0.
    values_.klA = meA_ * aMess_ > 0.0 ? 20.0 * std::log10(meA_ / aMess_) : 0.0;
    values_.klC = meC_ * cMess_ > 0.0 ? 20.0 * std::log10(meC_ / cMess_) : 0.0;
    values_.klZ = meZ_ * zMess_ > 0.0 ? 20.0 * std::log10(meZ_ / zMess_) : 0.0;
    // SendNoiseOff is sent only when the main side is ready; PostNoiseOff is sent in any case.
    if (deps_.host->MainReady())
        SendNoiseOff();
    PostNoiseOff();
    CheckPositiveFactors();
    view_.rightShown = true;
    return true;
}

void CorrectionWizardModel::UpdateLive(bool dual)
{
    // GetKalDiv is added only in dual mode, as in Live.
    const double k = dual && deps_.engine ? deps_.engine->GetKalDiv() : 0.0;
    auto tenths = [k](double ratio, int& out) {
        // The dB value is stored in tenths: a ratio of 10 with k 0 gives 200. A ratio that is not
        // positive leaves the previous value.
        if (ratio > 0.0)
            out = static_cast<int>(RoundHalfEven((20.0 * std::log10(ratio) + k) * 10.0));
    };
    tenths(zrA_, wla_);
    tenths(zrC_, wlc_);
    tenths(zrZ_, wlf_);
}

CorrectionWizardModel::LiveDiff CorrectionWizardModel::Live(int weighting) const
{
    const double ratio = weighting == 0 ? zrA_ : weighting == 1 ? zrC_ : zrZ_;
    LiveDiff d;
    // A ratio that is not positive gives the default LiveDiff, which is not shown.
    if (ratio <= 0.0)
        return d;
    d.shown = true;
    d.dB = 20.0 * std::log10(ratio) + (mode_.IsDualMeasurement() && deps_.engine ? deps_.engine->GetKalDiv() : 0.0);
    d.colour = CorrectionWizardView::DiffColour(d.dB);
    return d;
}

void CorrectionWizardModel::CheckPositiveFactors()
{
    values_.korrDate = Now();
    // Any factor above 1 dB leads to the warning page, which lists the factors above 0. Example: A
    // 1.5, C 0.4 and Z -2 list A and C, so the header for two or more lines is used.
    if (values_.klA > 1.0 || values_.klC > 1.0 || values_.klZ > 1.0) {
        QStringList lines;
        const double f[3] = {values_.klA, values_.klC, values_.klZ};
        const int label[3] = {580, 581, 922};
        for (int i = 0; i < 3; ++i) {
            if (f[i] > 0.0)
                lines << Tx(label[i]) + QStringLiteral(": ") + FormatCorrectionDb(f[i]);
        }
        view_.warnHeader = Tx(lines.size() >= 2 ? 959 : 786);
        view_.warnText = lines.join(CorrectionWizardMeasureCrlf()) + Tx(785);
        view_.isWarnInfo = true;
        SetSidebar(16);
        view_.middleShown = true;
        view_.rightShown = true;
        view_.page = Page::Error;
        view_.cIndex = 28;
        return;
    }
    // Without a warning, cIndex 8 shows the results and cIndex 27 continues with NextAction; any
    // other value stops here.
    if (view_.cIndex == 8)
        ShowResults();
    else if (view_.cIndex == 27)
        NextAction(27);
}

void CorrectionWizardModel::AbortVolumeChanged(bool pinkNoise)
{
    // MessTick passes true and PositionTick passes false, which chooses between the two texts; the
    // noise ramp stops too.
    messInterval_ = 0;
    view_.busy = false;
    HideMonitors();
    noise_.levelRamp = false;
    view_.rightShown = false;
    view_.middleShown = false;
    view_.isWarnInfo = false;
    view_.warnHeader = Tx(855);
    view_.warnText = Tx(pinkNoise ? 860 : 859);
    SetPage(Page::Error);
}

void CorrectionWizardModel::AbortLevelVaries()
{
    // The number inserted is 25 with a music line and 3 otherwise.
    AbortMeasurement(Tx(940), FormatText(Tx(934), {mode_.MusicLineShown() ? QStringLiteral("25") : QStringLiteral("3")}));
}

void CorrectionWizardModel::LevelLeftItsBounds()
{
    // A break of the input drops the level too, and the level meter can see it before
    // the calculation has counted the broken turn: a break since the start is measured
    // again, not taken for a level that varies.
    ICorrectionEngine* engine = deps_.engine;
    if (engine && (engine->InputBreaks(mode_.IsDualMeasurement()) != breaksSeen_ || engine->InputSilent(mode_.IsDualMeasurement())))
        MeasurementBroken();
    else
        AbortLevelVaries();
}

void CorrectionWizardModel::MeasurementBroken()
{
    // The sums of the broken measurement end here; a new one starts from nothing.
    if (ICorrectionEngine* engine = deps_.engine) {
        double a = 0.0, c = 0.0, z = 0.0;
        engine->StopGetKorr(a, c, z);
    }
    // The broken count is reset only when a measurement starts, not on each retry, so
    // kMaxBrokenMeasurements limits the retries of one measurement.
    if (++brokenMeasurements_ >= kMaxBrokenMeasurements) {
        AbortMeasurement(Tx(kTxInputBrokenHeader), Tx(kTxInputBroken));
        return;
    }
    view_.progress = Tx(kTxMeasuringAgain);
    if (view_.cIndex == 8)
        view_.progress2 = view_.progress;
    // A retry waits again for a clean start level, with the same cIndex and duration.
    StartWait();
}

void CorrectionWizardModel::AbortMeasurement(const QString& header, const QString& text)
{
    view_.busy = false;
    messInterval_ = 0;
    HideMonitors();
    SendNoiseOff();
    view_.isWarnInfo = false;
    view_.warnHeader = header;
    view_.warnText = text;
    SetPage(Page::Error);
    view_.rightShown = false;
    view_.middleShown = false;
    // Together with cIndex 25, this flag makes ErrorTick show the right panel later.
    errorTimer_ = true;
    view_.markerRed = true;
    view_.cIndex = 25;
}

void CorrectionWizardModel::AbortLevelLow()
{
    // At cIndex 9, 15 or 29 nothing changes.
    if (view_.cIndex == 9 || view_.cIndex == 15 || view_.cIndex == 29)
        return;
    messInterval_ = 0;
    view_.warnText = Tx(958);
    view_.warnHeader = Tx(933);
    view_.isWarnInfo = false;
    errorTimer_ = true;
    view_.busy = false;
    HideMonitors();
    view_.rightShown = false;
    view_.middleShown = false;
    SetPage(Page::Error);
    // Each measuring cIndex moves to the value that ErrorTick recognises in order to show the
    // middle panel; any other value is kept.
    switch (view_.cIndex) {
    case 5:
        view_.cIndex = 9;
        break;
    case 8:
        view_.cIndex = 15;
        break;
    case 26:
        view_.cIndex = 29;
        break;
    case 35:
        view_.cIndex = 38;
        break;
    default:
        break;
    }
}

void CorrectionWizardModel::ErrorTick()
{
    // Runs once per error, because the flag is cleared before the panel is shown.
    if (!errorTimer_ || end_ != End::Running)
        return;
    errorTimer_ = false;
    // The cIndex values set by AbortLevelLow show the middle panel; any other error shows the
    // right one.
    if (view_.cIndex == 9 || view_.cIndex == 15 || view_.cIndex == 29 || view_.cIndex == 38)
        view_.middleShown = true;
    else
        view_.rightShown = true;
    Changed();
}
