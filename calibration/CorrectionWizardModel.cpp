#include "calibration/CorrectionWizardModel.h"

#include "calibration/CorrectionWebState.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace CorrectionTexts;

namespace {

// Text pages: three label lines each.
constexpr int kLoudestOne[3] = {619, 941, 942};
constexpr int kLoudestTwo[3] = {619, 620, 621};
constexpr int kPosition[3] = {627, 628, 629};
constexpr int kLocA[3] = {619, 1132, 1133};
constexpr int kLocC[3] = {619, 1134, 1135};
constexpr int kLocZ[3] = {619, 1136, 1137};

} // namespace

CorrectionWizardModel::CorrectionWizardModel(const Deps& deps)
    : deps_(deps)
    , mode_(*deps.host, deps.locations)
    , noise_(mode_)
    , values_(mode_, deps.locations, deps.protocolPrompt, deps.now)
    , locPage_(deps.locations)
    , file_(values_)
    , remote_(*this, *deps.host, deps.web)
{
    ampJumpMax_ = std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
}

CorrectionWizardModel::~CorrectionWizardModel()
{
    if (deps_.web)
        deps_.web->Clear();
}

TDateTime CorrectionWizardModel::Now() const
{
    return deps_.now ? deps_.now() : NowLocal();
}

void CorrectionWizardModel::Changed()
{
    remote_.PublishWeb();
    if (changed_)
        changed_();
}

// ------------------------------------------------------------------ creation

void CorrectionWizardModel::Create()
{
    mode_.korrMode_ = -1;
    values_.eGetTime_ = 0.0;
    checkAmpJitter_ = true;
    zrA_ = zrC_ = zrZ_ = 0.0;
    wla_ = wlc_ = wlf_ = 0;
    ampJumpMax_ = std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
    view_.cIndex_ = 1;
    view_.label9_.clear();
    view_.hImmi1_ = Tx(605);
    view_.label42_ = Tx(608);
    view_.label43_ = Tx(609);

    TKorrLocation* list = deps_.locations;
    canOut_ = deps_.host->CanOut();
    if (!canOut_) {
        if (list && list->Setup().GetUseTg() && AskReuseLocations()) {
            const int answer = ShowMessageText({Tx(1170), 173, 1122, 0, 403});
            if (answer == kMsgLeft)
                list->Clear();
            else
                closeOnShow_ = true;
        }
        if (list)
            list->Setup().SetUseTg(false);
    }

    view_.cIndex_ = 2;
    view_.page_ = Page::Mode;
    values_.imText_.clear();
    values_.eOrtText_.clear();
    view_.memo_ = deps_.defaults ? deps_.defaults->correction().GetKorrText(TDaten::kWeightA) : QString();
    SetSidebar(0);
    noise_.pinkSelected_ = list && list->Setup().GetUseTg();
    noise_.pinkShown_ = canOut_;
    if (list)
        noise_.level_ = std::clamp<int>(list->Setup().GetSeV(), kMinLevel, kMaxLevel);

    if (!closeOnShow_ && AskReuseLocations()) {
        LockFromList();
        SetSidebar(7);
        ShowLocationList();
    }
    RefreshSidebar();
    Changed();
}

void CorrectionWizardModel::SetMode(bool canDualMode, int minSpl, bool music)
{
    mode_.canDual_ = canDualMode;
    mode_.doMusic_ = music;
    ampThresStart_ = std::pow(10.0, minSpl / 20.0);
    ampJumpMax_ = music ? std::pow(10.0, 1.25) : std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
    noise_.pinkEnabled_ = deps_.host->HasOutput();
    TKorrLocation* list = deps_.locations;
    if (list) {
        if (!noise_.pinkEnabled_)
            list->Setup().SetUseTg(false);
        noise_.pinkSelected_ = list->Setup().GetUseTg();
    }
    RefreshSidebar();
    Changed();
}

void CorrectionWizardModel::SetCorrMode(int kMode)
{
    mode_.korrMode_ = kMode;
    RefreshSidebar();
    Changed();
}

void CorrectionWizardModel::UseIp(bool useIpForKor)
{
    remote_.useIp_ = useIpForKor && deps_.host->ActiveAddressCount() > 0;
    Changed();
}

void CorrectionWizardModel::Show()
{
    shown_ = true;
    if (closeOnShow_) {
        Close(End::Cancel);
        return;
    }
    ActivatePage();
    Changed();
}

// ------------------------------------------------------------------ pages

void CorrectionWizardModel::SetPage(Page p)
{
    view_.page_ = p;
    if (shown_)
        ActivatePage();
}

// The show handling of the page that has just become active.
void CorrectionWizardModel::ActivatePage()
{
    switch (view_.page_) {
    case Page::Mode:
        PostRemoteState();
        if (!mode_.ModeOffered(mode_.korrMode_)) {
            if (mode_.canDual_) {
                const TKorrLocation* list = deps_.locations;
                mode_.korrMode_ = !list || list->IsDualKorr() || list->GetLocCount() == 0 ? 3 : -1;
            } else {
                mode_.korrMode_ = 1;
            }
            RefreshSidebar();
        }
        break;
    case Page::LocList:
        locPage_.locListSel_ = -1;
        PostRemoteState();
        view_.middleShown_ = true;
        break;
    default:
        break;
    }
}

void CorrectionWizardModel::PostRemoteState() const
{
    PostMainCommand(MainCmd::CorrectionRemote, remote_.useIp_ && deps_.host->ActiveAddressCount() > 0 ? 1 : 0);
}

void CorrectionWizardModel::SetSidebar(int index)
{
    if (index != view_.rectIndex_)
        view_.markerRed_ = false;
    view_.rectIndex_ = index;
}

void CorrectionWizardModel::RefreshSidebar()
{
    const int m = mode_.korrMode_;
    const bool dual = mode_.IsDualMeasurement();
    const bool one = m == 1;
    view_.sideVisible_ = {true,
                    dual,
                    m == 1 || m == 3,
                    m == 1 || m == 2 || m == 3 || m == 5,
                    one,
                    one && noise_.pinkSelected_,
                    one,
                    one,
                    m == 1 || m == 3 || m == 5,
                    one,
                    one,
                    m == 5,
                    dual,
                    dual && noise_.pinkSelected_,
                    dual,
                    m == 4,
                    true};
}

void CorrectionWizardModel::OpenTextPage(const TextPage& labels, const QString& memo)
{
    view_.textPage_ = labels;
    view_.memo_ = memo;
    view_.middleShown_ = false;
    SetPage(Page::Edit);
    UpdateTextButtons();
}

void CorrectionWizardModel::UpdateTextButtons()
{
    if (view_.page_ != Page::Edit)
        return;
    view_.rightShown_ = view_.memo_.size() > 5;
    if (view_.cIndex_ == 12 || view_.cIndex_ == 13)
        view_.middleShown_ = view_.rightShown_;
}

void CorrectionWizardModel::SetMemoText(const QString& text)
{
    view_.memo_ = text;
    UpdateTextButtons();
    Changed();
}

void CorrectionWizardModel::ShowModePage()
{
    view_.rightShown_ = true;
    view_.middleShown_ = false;
    SetPage(Page::Mode);
}

void CorrectionWizardModel::SelectMode(int mode)
{
    if (view_.page_ != Page::Mode || !mode_.ModeOffered(mode))
        return;
    mode_.korrMode_ = mode;
    RefreshSidebar();
    Changed();
}

namespace {
int ClampDuration(int seconds, bool music) { return std::clamp(seconds, music ? 60 : 15, 120); }
} // namespace

void CorrectionWizardModel::ShowDurationPage()
{
    if (deps_.locations)
        deps_.locations->Setup().SetDauer(ClampDuration(deps_.locations->Setup().GetDauer(), mode_.doMusic_));
    view_.rightShown_ = true;
    view_.middleShown_ = false;
    SetSidebar(2);
    SetPage(Page::VglConfig);
}

void CorrectionWizardModel::SelectDuration(int seconds)
{
    if (view_.page_ != Page::VglConfig || !mode_.DurationEnabled(seconds) || !deps_.locations)
        return;
    deps_.locations->Setup().SetDauer(ClampDuration(seconds, mode_.doMusic_));
    Changed();
}

void CorrectionWizardModel::ToggleUseIp()
{
    if (!remote_.UseIpOptionShown())
        return;
    remote_.useIp_ = !remote_.useIp_;
    PostRemoteState();
    Changed();
}

void CorrectionWizardModel::ShowImmiPage()
{
    noise_.levelShown_ = false;
    noise_.levelEnabled_ = false;
    view_.linesShown_ = true;
    view_.unten1_.clear();
    view_.unten2_.clear();
    HideMonitors();
    view_.rightShown_ = true;
    view_.middleShown_ = false;
    view_.progressShown_ = false;
    noise_.pinkShown_ = canOut_;
    if (mode_.korrMode_ == 3) {
        SetSidebar(12);
        view_.hImmi1_ = Tx(583);
    } else {
        SetSidebar(4);
        view_.hImmi1_ = Tx(582);
    }
    SetPage(Page::Immi);
}

void CorrectionWizardModel::SetPink(bool selected)
{
    if (!noise_.pinkEnabled_ || noise_.pinkLocked_)
        return;
    noise_.pinkSelected_ = selected;
    if (deps_.locations)
        deps_.locations->Setup().SetUseTg(selected && deps_.host->HasOutput());
    view_.unten1_ = Tx(UsesBuiltInNoise() ? 578 : 579);
    view_.unten2_.clear();
    RefreshSidebar();
}

void CorrectionWizardModel::ClickUsePink()
{
    if (view_.page_ != Page::Immi || !noise_.pinkShown_)
        return;
    SetPink(!noise_.pinkSelected_);
    Changed();
}

void CorrectionWizardModel::ShowLevelPage()
{
    view_.middleShown_ = true;
    PostMainCommand(MainCmd::NoiseLevel, noise_.level_);
    PostMainCommand(MainCmd::TestNoise, 1);
    view_.linesShown_ = true;
    view_.unten1_ = Tx(588);
    view_.unten2_.clear();
    SetSidebar(mode_.IsDualMeasurement() ? 13 : 5);
    noise_.levelShown_ = true;
    const bool empty = !deps_.locations || deps_.locations->GetLocCount() == 0;
    noise_.levelEnabled_ = empty;
    if (!empty) {
        noise_.level_ = std::clamp<int>(deps_.locations->Setup().GetSeV(), kMinLevel, kMaxLevel);
    }
}

void CorrectionWizardModel::ShowPositionTextPage(int sidebar)
{
    SetSidebar(sidebar);
    OpenTextPage({kPosition[0], kPosition[1], kPosition[2]}, values_.eOrtText_);
}

void CorrectionWizardModel::ShowLoudestTextPage()
{
    const int* l = mode_.korrMode_ == 3 ? kLoudestTwo : kLoudestOne;
    SetSidebar(3);
    OpenTextPage({l[0], l[1], l[2]}, QString());
}

void CorrectionWizardModel::ShowDirectPage()
{
    SetSidebar(11);
    view_.middleShown_ = false;
    view_.rightShown_ = values_.FactorValid(0) && values_.FactorValid(1) && values_.FactorValid(2);
    SetPage(Page::Direct);
}

void CorrectionWizardModel::SetDirectValueText(int index, const QString& text)
{
    if (index < 0 || index > 2)
        return;
    double& k = index == 0 ? values_.klA_ : index == 1 ? values_.klC_ : values_.klZ_;
    k = kInvalidFactor;
    bool ok = false;
    const double v = ParseDecimal(text, &ok);
    if (ok && std::isfinite(v))
        k = v;
    if (view_.page_ == Page::Direct)
        view_.rightShown_ = values_.FactorValid(0) && values_.FactorValid(1) && values_.FactorValid(2);
    Changed();
}

void CorrectionWizardModel::ShowResults()
{
    view_.cIndex_ = 10;
    SetSidebar(16);
    if (mode_.korrMode_ == 2) {
        values_.ldA_ = values_.ldC_ = Now();
        values_.ldZ_ = values_.ldA_;
    }
    view_.rightShown_ = true;
    view_.middleShown_ = false;
    SetPage(Page::Ende);
}

void CorrectionWizardModel::LockFromList()
{
    const TKorrLocation* list = deps_.locations;
    if (!list)
        return;
    noise_.pinkSelected_ = list->Setup().GetUseTg();
    noise_.pinkLocked_ = true;
    noise_.level_ = std::clamp<int>(list->Setup().GetSeV(), kMinLevel, kMaxLevel);
    noise_.levelEnabled_ = false;
    RefreshSidebar();
}

// ------------------------------------------------------------------ buttons

void CorrectionWizardModel::HideMonitors()
{
    view_.monitorShown_ = false;
    view_.dualMonitorShown_ = false;
}

// A running measurement or level ramp ends and the test noise goes to its off level.
void CorrectionWizardModel::StopMeasurement()
{
    messInterval_ = 0;
    noise_.levelRamp_ = false;
    HideMonitors();
    view_.busy_ = false;
    SendMainCommand(MainCmd::NoiseLevel, kNoiseOffLevel);
}

void CorrectionWizardModel::Close(End how)
{
    messInterval_ = 0;
    noise_.levelRamp_ = false;
    errorTimer_ = false;
    end_ = how;
    Changed();
}

void CorrectionWizardModel::LeftButton()
{
    if (end_ != End::Running)
        return;
    switch (view_.cIndex_) {
    case 6:
    case 7:
    case 8:
    case 31:
    case 32:
    case 33:
        if (view_.cIndex_ == 8 || messInterval_ > 0 || noise_.levelRamp_)
            StopMeasurement();
        ShowLocationList();
        Changed();
        return;
    default:
        StopMeasurement();
        Close(End::Cancel);
        return;
    }
}

void CorrectionWizardModel::RightButton()
{
    if (end_ != End::Running || !view_.rightShown_)
        return;
    if (view_.cIndex_ == 10) {
        SendMainCommand(MainCmd::TestNoise, 0);
        Close(End::Ok);
        return;
    }
    NextAction(view_.cIndex_);
    Changed();
}

void CorrectionWizardModel::EnterKey(bool memoHasFocus)
{
    if (!memoHasFocus)
        RightButton();
}

void CorrectionWizardModel::MiddleButton()
{
    if (end_ != End::Running)
        return;
    StopMeasurement();
    view_.middleShown_ = false;
    switch (view_.cIndex_) {
    case 8:
    case 38:
        ShowLocationList();
        break;
    case 9:
    case 11:
        view_.cIndex_ = 4;
        ShowImmiPage();
        break;
    case 12:
        values_.textReA_ = view_.memo_;
        values_.textReZ_ = values_.textReA_;
        values_.ldA_ = values_.ldZ_ = Now();
        view_.cIndex_ = 13;
        SetSidebar(3);
        OpenTextPage({kLocC[0], kLocC[1], kLocC[2]}, values_.textReC_);
        break;
    case 13:
        values_.textReC_ = view_.memo_;
        values_.ldC_ = Now();
        view_.cIndex_ = 37;
        SetSidebar(3);
        OpenTextPage({kLocZ[0], kLocZ[1], kLocZ[2]}, values_.textReZ_);
        break;
    case 15:
    case 29:
        view_.cIndex_ = 6;
        NextAction(6);
        break;
    case 30:
        view_.cIndex_ = 31;
        NextAction(31);
        break;
    default:
        view_.cIndex_ = 23;
        NextAction(23);
        break;
    }
    Changed();
}

// The right button's action of a state (also run directly by other steps).
void CorrectionWizardModel::NextAction(int state)
{
    TKorrLocation* list = deps_.locations;
    switch (state) {
    case 1:
        if (mode_.korrMode_ == 1) {
            values_.imText_ = view_.memo_;
            view_.hImmi2_ = values_.imText_;
            view_.cIndex_ = 4;
            ShowImmiPage();
        } else if (mode_.korrMode_ == 2) {
            values_.eOrtText_ = view_.memo_;
            values_.klA_ = values_.klC_ = values_.klZ_ = 0.0;
            values_.korrDate_ = Now();
            ShowResults();
        } else if (mode_.korrMode_ == 3) {
            values_.imText_ = view_.memo_;
            view_.hImmi2_ = values_.imText_;
            view_.cIndex_ = 6;
            ShowPositionTextPage(3);
        }
        break;
    case 2:
        switch (mode_.korrMode_) {
        case 1:
        case 3:
            if (AskReuseLocations()) {
                LockFromList();
                ShowLocationList();
            } else if (mode_.korrMode_ == 1) {
                view_.cIndex_ = 24;
                ShowDurationPage();
            } else {
                view_.cIndex_ = 22;
                SetSidebar(1);
                view_.rightShown_ = true;
                SetPage(Page::DualInfo);
            }
            break;
        case 2:
            view_.cIndex_ = 1;
            ShowPositionTextPage(3);
            break;
        case 4:
            view_.cIndex_ = 14;
            ShowFilePage();
            break;
        case 5:
            view_.cIndex_ = 12;
            SetSidebar(3);
            OpenTextPage({kLocA[0], kLocA[1], kLocA[2]}, values_.textReA_);
            UpdateTextButtons();
            break;
        default:
            break;
        }
        RefreshSidebar();
        break;
    case 3:
        values_.ktA_ = values_.textReA_;
        values_.ktC_ = values_.textReC_;
        values_.ktZ_ = values_.textReZ_;
        ShowResults();
        break;
    case 4:
    case 20:
        noise_.pinkShown_ = false;
        SendNoiseOff();
        if (UsesBuiltInNoise()) {
            view_.cIndex_ = state == 4 ? 11 : 19;
            ShowLevelPage();
        } else {
            view_.cIndex_ = state == 4 ? 5 : 26;
            StartLoudestMeasurement();
        }
        break;
    case 6:
        if (VolumesUnchanged()) {
            view_.posHeader_ = Tx(630);
            values_.eOrtText_ = view_.memo_;
            if (mode_.korrMode_ == 3) {
                view_.label42_ = Tx(586);
                view_.label43_ = Tx(587);
                view_.cIndex_ = 20;
                ShowImmiPage();
            } else {
                view_.messMess_ = Tx(noise_.pinkSelected_ ? 584 : 585);
                view_.linesShown_ = true;
                view_.progressShown_ = false;
                view_.progress2_.clear();
                view_.rightShown_ = true;
                view_.middleShown_ = false;
                view_.cIndex_ = 7;
                SetSidebar(9);
                SetPage(Page::MessMess);
            }
        } else {
            const bool inSame = InVolUnchanged();
            ShowMessageText({Tx(inSame ? 1189 : 1187), 173, 403, 0, 0});
        }
        break;
    case 7:
        view_.progressShown_ = true;
        if (UsesBuiltInNoise())
            StartLevelRamp();
        else
            StartPositionMeasurement();
        break;
    case 11:
        view_.cIndex_ = 5;
        StartLoudestMeasurement();
        break;
    case 12:
        values_.textReA_ = values_.textReC_ = values_.textReZ_ = view_.memo_;
        values_.ldA_ = values_.ldC_ = values_.ldZ_ = Now();
        view_.cIndex_ = 36;
        ShowPositionTextPage(8);
        break;
    case 13:
        values_.textReC_ = view_.memo_;
        values_.ldC_ = Now();
        view_.cIndex_ = 36;
        ShowPositionTextPage(8);
        break;
    case 14:
        values_.loadFileName_ = file_.selectedPath_;
        if (values_.LoadCorrFile(values_.loadFileName_))
            ShowResults();
        break;
    case 16:
        PostMainCommand(MainCmd::NoiseLevel, kNoiseOffLevel);
        AddLocation(false);
        ShowLocationList();
        break;
    case 19:
        view_.cIndex_ = 26;
        StartLoudestMeasurement();
        break;
    case 22:
        view_.cIndex_ = 24;
        ShowDurationPage();
        break;
    case 23:
        view_.cIndex_ = 6;
        ShowPositionTextPage(8);
        break;
    case 24:
        view_.cIndex_ = 1;
        ShowLoudestTextPage();
        break;
    case 25:
        PostNoiseOff();
        if (list && list->GetLocCount() > 0) {
            ShowLocationList();
        } else {
            view_.cIndex_ = 2;
            RefreshSidebar();
            view_.sideVisible_[1] = false;
            SetSidebar(0);
            ShowModePage();
        }
        break;
    case 27:
        PostNoiseOff();
        values_.korrDate_ = Now();
        if (list) {
            AddLocation(true);
            ShowLocationList();
        } else {
            ShowResults();
        }
        break;
    case 28:
        SendNoiseOff();
        values_.korrDate_ = Now();
        if (mode_.korrMode_ == 3) {
            view_.cIndex_ = 27;
            NextAction(27);
        } else {
            ShowResults();
        }
        break;
    case 30:
        if (!list)
            break;
        if (mode_.korrMode_ == 3) {
            values_.klA_ = list->GetARef();
            values_.klC_ = list->GetCRef();
            values_.klZ_ = list->GetZRef();
            values_.eGetTime_ = list->GetDateTime(list->GetIdKFA());
            ShowResults();
        } else {
            meA_ = list->GetARef();
            meC_ = list->GetCRef();
            meZ_ = list->GetZRef();
            view_.cIndex_ = 6;
            ShowPositionTextPage(8);
        }
        break;
    case 31:
        if (!VolumesUnchanged()) {
            const bool inSame = InVolUnchanged();
            const QString text = Tx(inSame ? 1189 : 1187) + QStringLiteral("\r\n") + Tx(1188);
            if (ShowMessageText({text, 173, 403, 0, 1054}) != kMsgRight)
                break;
            if (list)
                list->Clear();
        }
        view_.cIndex_ = 32;
        ShowLoudestTextPage();
        break;
    case 32:
        values_.imText_ = view_.memo_;
        view_.hImmi2_ = values_.imText_;
        view_.cIndex_ = 33;
        ShowImmiPage();
        noise_.pinkLocked_ = true;
        break;
    case 33:
        view_.cIndex_ = 35;
        view_.progress_ = Tx(1103);
        view_.progressShown_ = true;
        if (UsesBuiltInNoise())
            StartLevelRamp();
        else
            StartLoudestMeasurement();
        break;
    case 36:
        values_.eOrtText_ = view_.memo_;
        view_.cIndex_ = 3;
        ShowDirectPage();
        break;
    case 37:
        values_.textReZ_ = view_.memo_;
        values_.ldZ_ = Now();
        view_.cIndex_ = 36;
        ShowPositionTextPage(8);
        break;
    default:
        break;
    }
}

void CorrectionWizardModel::SendNoiseOff() const { SendMainCommand(MainCmd::TestNoise, 0); }

void CorrectionWizardModel::PostNoiseOff() const { PostMainCommand(MainCmd::TestNoise, 0); }

// ------------------------------------------------------------------ level controls

void CorrectionWizardModel::OnLevelChanged()
{
    if (deps_.locations)
        deps_.locations->Setup().SetOutVal(deps_.host->GetOutVol());
    if (deps_.host->MainReady())
        PostMainCommand(MainCmd::NoiseLevel, noise_.level_);
}

void CorrectionWizardModel::SetLevel(int dB)
{
    if (!noise_.levelEnabled_)
        return;
    const int v = std::clamp(dB, kMinLevel, kMaxLevel);
    if (v == noise_.level_)
        return;
    noise_.level_ = v;
    OnLevelChanged();
    Changed();
}

void CorrectionWizardModel::LevelDoubleClick()
{
    if (!noise_.levelEnabled_)
        return;
    noise_.levelRamp_ = false;
    if (noise_.level_ != kMinLevel) {
        noise_.level_ = kMinLevel;
        OnLevelChanged();
    }
    Changed();
}

void CorrectionWizardModel::LevelButton(int dB)
{
    noise_.levelTarget_ = std::clamp(dB, kMinLevel, kMaxLevel);
    noise_.levelRamp_ = true;
    Changed();
}

void CorrectionWizardModel::SetNoiseTarget(int dB)
{
    // The ramp can only end on a level the spin edit can show.
    const int target = std::clamp(dB, kMinLevel, kMaxLevel);
    if (target != noise_.levelTarget_) {
        noise_.levelTarget_ = target;
        noise_.levelRamp_ = true;
    }
    Changed();
}

void CorrectionWizardModel::LevelTick()
{
    if (!noise_.levelRamp_ || end_ != End::Running)
        return;
    if (noise_.level_ != noise_.levelTarget_) {
        noise_.level_ += noise_.level_ < noise_.levelTarget_ ? 1 : -1;
        OnLevelChanged();
    }
    if (noise_.level_ == noise_.levelTarget_) {
        noise_.levelRamp_ = false;
        if (view_.cIndex_ == 7)
            StartPositionMeasurement();
        else if (view_.cIndex_ == 35)
            StartLoudestMeasurement();
    }
    Changed();
}

// Before a measurement that must reproduce the stored test-noise level.
void CorrectionWizardModel::StartLevelRamp()
{
    noise_.level_ = kMinLevel;
    SendMainCommand(MainCmd::NoiseLevel, kMinLevel);
    SendMainCommand(MainCmd::TestNoise, 1);
    noise_.levelTarget_ = deps_.locations ? std::clamp<int>(deps_.locations->Setup().GetSeV(), kMinLevel, kMaxLevel) : kMinLevel;
    noise_.levelRamp_ = true;
    view_.rightShown_ = false;
}
