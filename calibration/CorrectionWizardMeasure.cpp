// The correction measurement of the wizard: the wait for the start level, the
// measuring tick with its stability check, the live differences and the factors.

#include "calibration/CorrectionWizardModel.h"

#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/CommandSink.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <cmath>

using namespace CorrectionTexts;

namespace {

QString Crlf() { return QStringLiteral("\r\n"); }

} // namespace

bool CorrectionWizardModel::UsesBuiltInNoise() const
{
    return deps_.locations && deps_.locations->GetUseTg() && deps_.host->MainReady();
}

bool CorrectionWizardModel::InVolUnchanged() const
{
    if (!deps_.host->IsWASAudio() || !deps_.locations)
        return true;
    const qint32 stored = deps_.locations->GetInVol();
    return stored == kLocationVolumeNotSet || stored == deps_.host->GetInVol();
}

bool CorrectionWizardModel::OutVolUnchanged() const
{
    const TKorrLocation* list = deps_.locations;
    if (!list || !list->GetUseTg() || !deps_.host->IsWASAudio())
        return true;
    return deps_.host->GetOutVol() == list->GetOutVol();
}

bool CorrectionWizardModel::VolumesUnchanged() const
{
    const TKorrLocation* list = deps_.locations;
    if (!deps_.host->IsWASAudio() || !list)
        return true;
    if (deps_.host->GetInVol() != list->GetInVol())
        return false;
    return !list->GetUseTg() || deps_.host->GetOutVol() == list->GetOutVol();
}

QString CorrectionWizardModel::RemainingText() const
{
    return FormatText(Tx(1144), {QString::number((messEnd_ - messCount_) / 10 + 1)});
}

void CorrectionWizardModel::StartLoudestMeasurement()
{
    const bool dual = IsDualMeasurement();
    progress_ = Tx(1103);
    SetSidebar(dual ? 14 : 6);
    busy_ = true;
    linesShown_ = false;
    levelShown_ = false;
    levelEnabled_ = false;
    pinkShown_ = false;
    unten1_.clear();
    unten2_.clear();
    rightShown_ = false;
    middleShown_ = false;

    const int seconds = DurationSeconds();
    checkAmpJitter_ = !doMusic_ || seconds < 60;
    messEnd_ = seconds * 10;
    progressShown_ = true;

    if (TKorrLocation* list = deps_.locations) {
        list->SetInVal(deps_.host->GetInVol());
        list->SetOutVal(deps_.host->GetOutVol());
        if (list->GetLocCount() == 0) {
            list->SetSeTgVol(level_);
            const double calM = deps_.defaults ? deps_.defaults->calibration().GetCalVal() : 0.0;
            const double calR = deps_.defaults ? deps_.defaults->calibration().GetVMicCalVal() : 0.0;
            list->SetKorrConfig(calM, calR, dual ? 2 : 1);
        }
    }
    monitorShown_ = !dual;
    dualMonitorShown_ = dual;
    StartWait();
}

void CorrectionWizardModel::StartPositionMeasurement()
{
    progress_ = progress2_ = Tx(1103);
    SetSidebar(10);
    cIndex_ = 8;
    rightShown_ = false;
    middleShown_ = false;
    busy_ = true;
    const int seconds = DurationSeconds();
    checkAmpJitter_ = !doMusic_ || seconds < 60;
    messEnd_ = seconds * 10;
    linesShown_ = false;
    monitorShown_ = true;
    StartWait();
}

void CorrectionWizardModel::StartWait()
{
    llc_ = 0;
    messInterval_ = kFirstWaitMs;
    firstStartSampling_ = true;
    zrA_ = zrC_ = zrZ_ = 0.0;
}

void CorrectionWizardModel::MessTick()
{
    if (messInterval_ <= 0 || end_ != End::Running)
        return;
    ICorrectionEngine* engine = deps_.engine;
    const TKorrLocation* list = deps_.locations;
    if (!engine || !engine->HasEngine()) {
        AbortVolumeChanged(true);
    } else if (list && OutVolUnchanged() && level_ != list->GetSeV()) {
        AbortVolumeChanged(true); // the noise level was changed during the measurement
    } else if (!deps_.host->MainReady()) {
        AbortVolumeChanged(true);
    } else if (firstStartSampling_) {
        messInterval_ = kTickMs;
        const double in1 = engine->GetRMSSlow(0);
        latchRmsStart_ = in1;
        bool start = false;
        if (IsDualMeasurement()) {
            const double in2 = engine->GetRMSSlow(1);
            if (in1 > ampThresStart_ && in2 > ampThresStart_) {
                latchRmsStart_ = in1 / in2;
                start = true;
            }
        } else {
            start = in1 > ampThresStart_;
        }
        if (start) {
            engine->StartGetKorr();
            firstStartSampling_ = false;
            messCount_ = 0;
            progress_ = FormatText(Tx(1144), {QString::number(DurationSeconds())});
            if (cIndex_ == 8)
                progress2_ = progress_;
        } else if (++llc_ > kMaxWaitTicks) {
            AbortLevelLow();
        }
    } else {
        ++messCount_;
        if (cIndex_ == 5 || cIndex_ == 26 || cIndex_ == 33 || cIndex_ == 35)
            LoudestTick();
        else if (cIndex_ == 8)
            PositionTick();
    }
    Changed();
}

namespace {
bool OutsideBounds(double r, double lo, double hi) { return r < lo || r > hi; }
} // namespace

// One sampling tick at the loudest place; false when the measurement was aborted.
bool CorrectionWizardModel::LoudestTick()
{
    ICorrectionEngine* engine = deps_.engine;
    const bool dual = IsDualMeasurement();
    if (messCount_ < messEnd_) {
        double r = 0.0;
        if (dual) {
            const double in2 = engine->GetRMSSlow(1);
            r = (in2 != 0.0 ? engine->GetRMSSlow(0) / in2 : 0.0) / latchRmsStart_;
        } else {
            r = engine->GetRMSSlow(0) / latchRmsStart_;
        }
        if (checkAmpJitter_ && OutsideBounds(r, ampJumpMin_, ampJumpMax_)) {
            AbortLevelVaries();
            return false;
        }
        progress_ = RemainingText();
        if (dual) {
            double a = 0.0, c = 0.0, z = 0.0;
            engine->GetKorrVal(a, c, z);
            engine->GetKorrVgl(aDirectV_, cDirectV_, zDirectV_);
            zrA_ = aDirectV_ * a > 0.0 ? aDirectV_ / a : kInvalidFactor;
            zrC_ = cDirectV_ * c > 0.0 ? cDirectV_ / c : kInvalidFactor;
            zrZ_ = zDirectV_ * z > 0.0 ? zDirectV_ / z : kInvalidFactor;
            UpdateLive(true);
        }
        return true;
    }

    messInterval_ = 0;
    busy_ = false;
    HideMonitors();
    engine->StopGetKorr(meA_, meC_, meZ_);
    meT_ = Now();
    rightShown_ = true;
    if (dual) {
        PostNoiseOff();
        const double k = engine->GetKalDiv();
        double refA = 0.0, refC = 0.0, refZ = 0.0;
        engine->GetKorrVgl(refA, refC, refZ);
        klA_ = klC_ = klZ_ = 0.0;
        bool allValid = true;
        auto factor = [&](double ref, double mess, double& kl) {
            if (ref * mess > 0.0)
                kl = 20.0 * std::log10(ref / mess) + k;
            else
                allValid = false;
        };
        factor(refA, meA_, klA_);
        factor(refC, meC_, klC_);
        factor(refZ, meZ_, klZ_);
        // A weighting without data gets factor 0 and says so, as with one microphone.
        label9_ = allValid ? QString() : Tx(789);
        progress_ = Tx(879);
        cIndex_ = 27;
        CheckPositiveFactors();
    } else {
        // The page's instructions stay hidden: "Completed" and the lines below say
        // what comes next.
        if (pinkSelected_) {
            unten1_ = Tx(787);
            unten2_ = Tx(1053);
        } else {
            unten1_ = Tx(788);
            unten2_ = Tx(611) + Crlf() + Tx(612);
        }
        if (UsesBuiltInNoise())
            PostMainCommand(kCmdNoiseLevel, kNoiseOffLevel);
        cIndex_ = 16;
        SetSidebar(7);
        progress_ = Tx(879);
    }
    return true;
}

// One sampling tick at the measurement position; false when aborted.
bool CorrectionWizardModel::PositionTick()
{
    ICorrectionEngine* engine = deps_.engine;
    if (!OutVolUnchanged()) {
        AbortVolumeChanged(false);
        return false;
    }
    const double r = engine->GetRMSSlow(0) / latchRmsStart_;
    if (checkAmpJitter_ && OutsideBounds(r, ampJumpMin_, ampJumpMax_)) {
        AbortLevelVaries();
        return false;
    }
    double a = 0.0, c = 0.0, z = 0.0;
    if (engine->GetKorrVal(a, c, z)) {
        if (meA_ > 0.0)
            zrA_ = meA_ / a;
        if (meC_ > 0.0)
            zrC_ = meC_ / c;
        if (meZ_ > 0.0)
            zrZ_ = meZ_ / z;
        UpdateLive(false);
    }
    if (messCount_ < messEnd_) {
        progress2_ = RemainingText();
        return true;
    }

    eGetTime_ = Now();
    progress_ = Tx(879);
    progress2_ = progress_;
    messInterval_ = 0;
    busy_ = false;
    HideMonitors();
    engine->StopGetKorr(aMess_, cMess_, zMess_);
    label9_ = aMess_ > 0.0 && cMess_ > 0.0 && zMess_ > 0.0 ? QString() : Tx(789);
    klA_ = meA_ * aMess_ > 0.0 ? 20.0 * std::log10(meA_ / aMess_) : 0.0;
    klC_ = meC_ * cMess_ > 0.0 ? 20.0 * std::log10(meC_ / cMess_) : 0.0;
    klZ_ = meZ_ * zMess_ > 0.0 ? 20.0 * std::log10(meZ_ / zMess_) : 0.0;
    if (deps_.host->MainReady())
        SendNoiseOff();
    PostNoiseOff();
    CheckPositiveFactors();
    rightShown_ = true;
    return true;
}

void CorrectionWizardModel::UpdateLive(bool dual)
{
    const double k = dual && deps_.engine ? deps_.engine->GetKalDiv() : 0.0;
    auto tenths = [k](double ratio, int& out) {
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
    if (ratio <= 0.0)
        return d;
    d.shown = true;
    d.dB = 20.0 * std::log10(ratio) + (IsDualMeasurement() && deps_.engine ? deps_.engine->GetKalDiv() : 0.0);
    d.colour = DiffColour(d.dB);
    return d;
}

CorrectionWizardModel::Colour CorrectionWizardModel::DiffColour(double dB)
{
    if (dB > 0.95 || dB < -25.0)
        return Colour::Red;
    if (dB < -0.95)
        return Colour::Green;
    return Colour::Yellow;
}

void CorrectionWizardModel::CheckPositiveFactors()
{
    korrDate_ = Now();
    if (klA_ > 1.0 || klC_ > 1.0 || klZ_ > 1.0) {
        QStringList lines;
        const double f[3] = {klA_, klC_, klZ_};
        const int label[3] = {580, 581, 922};
        for (int i = 0; i < 3; ++i) {
            if (f[i] > 0.0)
                lines << Tx(label[i]) + QStringLiteral(": ") + FormatFixed(f[i], 1) + QStringLiteral(" dB");
        }
        warnHeader_ = Tx(lines.size() >= 2 ? 959 : 786);
        warnText_ = lines.join(Crlf()) + Tx(785);
        isWarnInfo_ = true;
        SetSidebar(16);
        middleShown_ = true;
        rightShown_ = true;
        page_ = Page::Error;
        cIndex_ = 28;
        return;
    }
    if (cIndex_ == 8)
        ShowResults();
    else if (cIndex_ == 27)
        NextAction(27);
}

void CorrectionWizardModel::AbortVolumeChanged(bool pinkNoise)
{
    messInterval_ = 0;
    busy_ = false;
    HideMonitors();
    levelRamp_ = false;
    rightShown_ = false;
    middleShown_ = false;
    isWarnInfo_ = false;
    warnHeader_ = Tx(855);
    warnText_ = Tx(pinkNoise ? 860 : 859);
    SetPage(Page::Error);
}

void CorrectionWizardModel::AbortLevelVaries()
{
    busy_ = false;
    messInterval_ = 0;
    HideMonitors();
    SendNoiseOff();
    isWarnInfo_ = false;
    warnHeader_ = Tx(940);
    warnText_ = FormatText(Tx(934), {doMusic_ ? QStringLiteral("25") : QStringLiteral("3")});
    SetPage(Page::Error);
    rightShown_ = false;
    middleShown_ = false;
    errorTimer_ = true;
    markerRed_ = true;
    cIndex_ = 25;
}

void CorrectionWizardModel::AbortLevelLow()
{
    if (cIndex_ == 9 || cIndex_ == 15 || cIndex_ == 29)
        return;
    messInterval_ = 0;
    warnText_ = Tx(958);
    warnHeader_ = Tx(933);
    isWarnInfo_ = false;
    errorTimer_ = true;
    busy_ = false;
    HideMonitors();
    rightShown_ = false;
    middleShown_ = false;
    SetPage(Page::Error);
    switch (cIndex_) {
    case 5:
        cIndex_ = 9;
        break;
    case 8:
        cIndex_ = 15;
        break;
    case 26:
        cIndex_ = 29;
        break;
    case 35:
        cIndex_ = 38;
        break;
    default:
        break;
    }
}

void CorrectionWizardModel::ErrorTick()
{
    if (!errorTimer_ || end_ != End::Running)
        return;
    errorTimer_ = false;
    if (cIndex_ == 9 || cIndex_ == 15 || cIndex_ == 29 || cIndex_ == 38)
        middleShown_ = true;
    else
        rightShown_ = true;
    Changed();
}
