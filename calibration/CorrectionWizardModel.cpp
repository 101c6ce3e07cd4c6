#include "calibration/CorrectionWizardModel.h"

#include "calibration/CorrectionWebState.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/CommandSink.h"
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

constexpr int kSidebarTexts[CorrectionWizardModel::kSidebarEntries] = {
    635, 641, 880, 636, 1047, 1048, 637, 1050, 638, 1049, 630, 640, 641, 1048, 643, 644, 642};

} // namespace

CorrectionWizardModel::CorrectionWizardModel(const Deps& deps)
    : deps_(deps)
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
    PublishWeb();
    if (changed_)
        changed_();
}

// ------------------------------------------------------------------ creation

void CorrectionWizardModel::Create()
{
    korrMode_ = -1;
    eGetTime_ = 0.0;
    checkAmpJitter_ = true;
    zrA_ = zrC_ = zrZ_ = 0.0;
    wla_ = wlc_ = wlf_ = 0;
    ampJumpMax_ = std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
    cIndex_ = 1;
    label9_.clear();
    hImmi1_ = Tx(605);
    label42_ = Tx(608);
    label43_ = Tx(609);

    TKorrLocation* list = deps_.locations;
    canOut_ = deps_.host->CanOut();
    if (!canOut_) {
        if (list && list->GetUseTg() && AskReuseLocations()) {
            const int answer = ShowMessageText({Tx(1170), 173, 1122, 0, 403});
            if (answer == kMsgLeft)
                list->Clear();
            else
                closeOnShow_ = true;
        }
        if (list)
            list->SetUseTg(false);
    }

    cIndex_ = 2;
    page_ = Page::Mode;
    imText_.clear();
    eOrtText_.clear();
    memo_ = deps_.defaults ? deps_.defaults->correction().GetKorrText(TDaten::kWeightA) : QString();
    SetSidebar(0);
    pinkSelected_ = list && list->GetUseTg();
    pinkShown_ = canOut_;
    if (list)
        level_ = std::clamp<int>(list->GetSeV(), kMinLevel, kMaxLevel);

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
    canDual_ = canDualMode;
    doMusic_ = music;
    ampThresStart_ = std::pow(10.0, minSpl / 20.0);
    ampJumpMax_ = music ? std::pow(10.0, 1.25) : std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
    pinkEnabled_ = deps_.host->HasOutput();
    TKorrLocation* list = deps_.locations;
    if (list) {
        if (!pinkEnabled_)
            list->SetUseTg(false);
        pinkSelected_ = list->GetUseTg();
    }
    RefreshSidebar();
    Changed();
}

void CorrectionWizardModel::SetCorrMode(int kMode)
{
    korrMode_ = kMode;
    RefreshSidebar();
    Changed();
}

void CorrectionWizardModel::SetCorrFileName(const QString& kFile)
{
    loadFileName_ = !kFile.isEmpty() && QFileInfo::exists(kFile) ? kFile : QString();
}

void CorrectionWizardModel::SetDirectInfo(const QString& locA, const QString& locC, const QString& locZ)
{
    textReA_ = locA;
    textReC_ = locC;
    textReZ_ = locZ;
}

void CorrectionWizardModel::UseIp(bool useIpForKor)
{
    useIp_ = useIpForKor && deps_.host->ActiveAddressCount() > 0;
    Changed();
}

bool CorrectionWizardModel::IsIpEnabled() const
{
    return useIp_ && (korrMode_ == 1 || korrMode_ == 3) && deps_.host->ActiveAddressCount() > 0;
}

bool CorrectionWizardModel::UseIpOptionShown() const
{
    return deps_.host->ActiveAddressCount() > 0;
}

void CorrectionWizardModel::SetVMicInfo(TDateTime calDate, double calVal, double calValVMic)
{
    calDate_ = calDate;
    calVal_ = calVal;
    calValVMic_ = calValVMic;
}

QString CorrectionWizardModel::GetKorrIText(int id) const
{
    switch (id) {
    case 1:
        return textReA_;
    case 2:
        return textReC_;
    case 3:
        return textReZ_;
    default:
        return {};
    }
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

bool CorrectionWizardModel::ModeOffered(int mode) const
{
    switch (mode) {
    case 1:
    case 2:
    case 4:
        return true;
    case 3:
        return canDual_;
    case 5:
        return deps_.host->AllowKorrCalc();
    default:
        return false;
    }
}

// ------------------------------------------------------------------ pages

void CorrectionWizardModel::SetPage(Page p)
{
    page_ = p;
    if (shown_)
        ActivatePage();
}

// The show handling of the page that has just become active.
void CorrectionWizardModel::ActivatePage()
{
    switch (page_) {
    case Page::Mode:
        PostRemoteState();
        if (!ModeOffered(korrMode_)) {
            if (canDual_) {
                const TKorrLocation* list = deps_.locations;
                korrMode_ = !list || list->IsDualKorr() || list->GetLocCount() == 0 ? 3 : -1;
            } else {
                korrMode_ = 1;
            }
            RefreshSidebar();
        }
        break;
    case Page::LocList:
        locListSel_ = -1;
        PostRemoteState();
        middleShown_ = true;
        break;
    default:
        break;
    }
}

void CorrectionWizardModel::PostRemoteState() const
{
    PostMainCommand(kCmdKorrIpState, useIp_ && deps_.host->ActiveAddressCount() > 0 ? 1 : 0);
}

void CorrectionWizardModel::SetSidebar(int index)
{
    if (index != rectIndex_)
        markerRed_ = false;
    rectIndex_ = index;
}

void CorrectionWizardModel::RefreshSidebar()
{
    const int m = korrMode_;
    const bool dual = IsDualMeasurement();
    const bool one = m == 1;
    sideVisible_ = {true,
                    dual,
                    m == 1 || m == 3,
                    m == 1 || m == 2 || m == 3 || m == 5,
                    one,
                    one && pinkSelected_,
                    one,
                    one,
                    m == 1 || m == 3 || m == 5,
                    one,
                    one,
                    m == 5,
                    dual,
                    dual && pinkSelected_,
                    dual,
                    m == 4,
                    true};
}

QString CorrectionWizardModel::SidebarLabel(int index) const
{
    return index >= 0 && index < kSidebarEntries ? Tx(kSidebarTexts[index]) : QString();
}

void CorrectionWizardModel::OpenTextPage(const TextPage& labels, const QString& memo)
{
    textPage_ = labels;
    memo_ = memo;
    middleShown_ = false;
    SetPage(Page::Edit);
    UpdateTextButtons();
}

void CorrectionWizardModel::UpdateTextButtons()
{
    if (page_ != Page::Edit)
        return;
    rightShown_ = memo_.size() > 5;
    if (cIndex_ == 12 || cIndex_ == 13)
        middleShown_ = rightShown_;
}

std::array<QString, 3> CorrectionWizardModel::EditLabels() const
{
    return {Tx(textPage_.l1), Tx(textPage_.l2), Tx(textPage_.l3)};
}

void CorrectionWizardModel::SetMemoText(const QString& text)
{
    memo_ = text;
    UpdateTextButtons();
    Changed();
}

void CorrectionWizardModel::ShowModePage()
{
    rightShown_ = true;
    middleShown_ = false;
    SetPage(Page::Mode);
}

void CorrectionWizardModel::SelectMode(int mode)
{
    if (page_ != Page::Mode || !ModeOffered(mode))
        return;
    korrMode_ = mode;
    RefreshSidebar();
    Changed();
}

int CorrectionWizardModel::DurationSeconds() const
{
    return deps_.locations ? deps_.locations->GetDauer() : 15;
}

int CorrectionWizardModel::Duration() const { return DurationSeconds(); }

bool CorrectionWizardModel::DurationEnabled(int seconds) const { return !doMusic_ || seconds >= 60; }

namespace {
int ClampDuration(int seconds, bool music) { return std::clamp(seconds, music ? 60 : 15, 120); }
} // namespace

void CorrectionWizardModel::ShowDurationPage()
{
    if (deps_.locations)
        deps_.locations->SetDauer(ClampDuration(deps_.locations->GetDauer(), doMusic_));
    rightShown_ = true;
    middleShown_ = false;
    SetSidebar(2);
    SetPage(Page::VglConfig);
}

void CorrectionWizardModel::SelectDuration(int seconds)
{
    if (page_ != Page::VglConfig || !DurationEnabled(seconds) || !deps_.locations)
        return;
    deps_.locations->SetDauer(ClampDuration(seconds, doMusic_));
    Changed();
}

void CorrectionWizardModel::ToggleUseIp()
{
    if (!UseIpOptionShown())
        return;
    useIp_ = !useIp_;
    PostRemoteState();
    Changed();
}

QString CorrectionWizardModel::DurationText(int seconds)
{
    switch (seconds) {
    case 15:
        return QStringLiteral("15s");
    case 30:
        return QStringLiteral("30s");
    case 45:
        return QStringLiteral("45s");
    case 60:
        return QStringLiteral("1 min");
    default:
        return QStringLiteral("2 min");
    }
}

QString CorrectionWizardModel::PinkLockedText() const
{
    return FormatText(Tx(pinkSelected_ ? 1191 : 1190), {DurationText(DurationSeconds())});
}

void CorrectionWizardModel::ShowImmiPage()
{
    levelShown_ = false;
    levelEnabled_ = false;
    linesShown_ = true;
    unten1_.clear();
    unten2_.clear();
    HideMonitors();
    rightShown_ = true;
    middleShown_ = false;
    progressShown_ = false;
    pinkShown_ = canOut_;
    if (korrMode_ == 3) {
        SetSidebar(12);
        hImmi1_ = Tx(583);
    } else {
        SetSidebar(4);
        hImmi1_ = Tx(582);
    }
    SetPage(Page::Immi);
}

void CorrectionWizardModel::SetPink(bool selected)
{
    if (!pinkEnabled_ || pinkLocked_)
        return;
    pinkSelected_ = selected;
    if (deps_.locations)
        deps_.locations->SetUseTg(selected && deps_.host->HasOutput());
    unten1_ = Tx(UsesBuiltInNoise() ? 578 : 579);
    unten2_.clear();
    RefreshSidebar();
}

void CorrectionWizardModel::ClickUsePink()
{
    if (page_ != Page::Immi || !pinkShown_)
        return;
    SetPink(!pinkSelected_);
    Changed();
}

void CorrectionWizardModel::ShowLevelPage()
{
    middleShown_ = true;
    PostMainCommand(kCmdNoiseLevel, level_);
    PostMainCommand(kCmdTestNoise, 1);
    linesShown_ = true;
    unten1_ = Tx(588);
    unten2_.clear();
    SetSidebar(IsDualMeasurement() ? 13 : 5);
    levelShown_ = true;
    const bool empty = !deps_.locations || deps_.locations->GetLocCount() == 0;
    levelEnabled_ = empty;
    if (!empty) {
        level_ = std::clamp<int>(deps_.locations->GetSeV(), kMinLevel, kMaxLevel);
    }
}

void CorrectionWizardModel::ShowPositionTextPage(int sidebar)
{
    SetSidebar(sidebar);
    OpenTextPage({kPosition[0], kPosition[1], kPosition[2]}, eOrtText_);
}

void CorrectionWizardModel::ShowLoudestTextPage()
{
    const int* l = korrMode_ == 3 ? kLoudestTwo : kLoudestOne;
    SetSidebar(3);
    OpenTextPage({l[0], l[1], l[2]}, QString());
}

void CorrectionWizardModel::ShowDirectPage()
{
    SetSidebar(11);
    middleShown_ = false;
    rightShown_ = FactorValid(0) && FactorValid(1) && FactorValid(2);
    SetPage(Page::Direct);
}

void CorrectionWizardModel::SetDirectValueText(int index, const QString& text)
{
    if (index < 0 || index > 2)
        return;
    double& k = index == 0 ? klA_ : index == 1 ? klC_ : klZ_;
    k = kInvalidFactor;
    bool ok = false;
    const double v = ParseDecimal(text, &ok);
    if (ok && std::isfinite(v))
        k = v;
    if (page_ == Page::Direct)
        rightShown_ = FactorValid(0) && FactorValid(1) && FactorValid(2);
    Changed();
}

void CorrectionWizardModel::ShowResults()
{
    cIndex_ = 10;
    SetSidebar(16);
    if (korrMode_ == 2) {
        ldA_ = ldC_ = Now();
        ldZ_ = ldA_;
    }
    rightShown_ = true;
    middleShown_ = false;
    SetPage(Page::Ende);
}

void CorrectionWizardModel::LockFromList()
{
    const TKorrLocation* list = deps_.locations;
    if (!list)
        return;
    pinkSelected_ = list->GetUseTg();
    pinkLocked_ = true;
    level_ = std::clamp<int>(list->GetSeV(), kMinLevel, kMaxLevel);
    levelEnabled_ = false;
    RefreshSidebar();
}

// ------------------------------------------------------------------ buttons

QString CorrectionWizardModel::LeftCaption() const
{
    switch (cIndex_) {
    case 6:
    case 7:
    case 8:
    case 31:
    case 32:
    case 33:
        return Tx(1104);
    default:
        return Tx(403);
    }
}

QString CorrectionWizardModel::RightCaption() const
{
    switch (cIndex_) {
    case 10:
        return QStringLiteral("OK");
    case 12:
    case 13:
    case 37:
        return Tx(638);
    default:
        return Tx(562);
    }
}

QString CorrectionWizardModel::MiddleCaption() const
{
    switch (cIndex_) {
    case 11:
    case 19:
        return Tx(1104);
    case 12:
    case 13:
    case 30:
        return Tx(1062);
    case 38:
        return Tx(1169);
    default:
        return Tx(938);
    }
}

void CorrectionWizardModel::HideMonitors()
{
    monitorShown_ = false;
    dualMonitorShown_ = false;
}

// A running measurement or level ramp ends and the test noise goes to its off level.
void CorrectionWizardModel::StopMeasurement()
{
    messInterval_ = 0;
    levelRamp_ = false;
    HideMonitors();
    busy_ = false;
    SendMainCommand(kCmdNoiseLevel, kNoiseOffLevel);
}

void CorrectionWizardModel::Close(End how)
{
    messInterval_ = 0;
    levelRamp_ = false;
    errorTimer_ = false;
    end_ = how;
    Changed();
}

void CorrectionWizardModel::LeftButton()
{
    if (end_ != End::Running)
        return;
    switch (cIndex_) {
    case 6:
    case 7:
    case 8:
    case 31:
    case 32:
    case 33:
        if (cIndex_ == 8 || messInterval_ > 0 || levelRamp_)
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
    if (end_ != End::Running || !rightShown_)
        return;
    if (cIndex_ == 10) {
        SendMainCommand(kCmdTestNoise, 0);
        Close(End::Ok);
        return;
    }
    NextAction(cIndex_);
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
    middleShown_ = false;
    switch (cIndex_) {
    case 8:
    case 38:
        ShowLocationList();
        break;
    case 9:
    case 11:
        cIndex_ = 4;
        ShowImmiPage();
        break;
    case 12:
        textReA_ = memo_;
        textReZ_ = textReA_;
        ldA_ = ldZ_ = Now();
        cIndex_ = 13;
        SetSidebar(3);
        OpenTextPage({kLocC[0], kLocC[1], kLocC[2]}, textReC_);
        break;
    case 13:
        textReC_ = memo_;
        ldC_ = Now();
        cIndex_ = 37;
        SetSidebar(3);
        OpenTextPage({kLocZ[0], kLocZ[1], kLocZ[2]}, textReZ_);
        break;
    case 15:
    case 29:
        cIndex_ = 6;
        NextAction(6);
        break;
    case 30:
        cIndex_ = 31;
        NextAction(31);
        break;
    default:
        cIndex_ = 23;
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
        if (korrMode_ == 1) {
            imText_ = memo_;
            hImmi2_ = imText_;
            cIndex_ = 4;
            ShowImmiPage();
        } else if (korrMode_ == 2) {
            eOrtText_ = memo_;
            klA_ = klC_ = klZ_ = 0.0;
            korrDate_ = Now();
            ShowResults();
        } else if (korrMode_ == 3) {
            imText_ = memo_;
            hImmi2_ = imText_;
            cIndex_ = 6;
            ShowPositionTextPage(3);
        }
        break;
    case 2:
        switch (korrMode_) {
        case 1:
        case 3:
            if (AskReuseLocations()) {
                LockFromList();
                ShowLocationList();
            } else if (korrMode_ == 1) {
                cIndex_ = 24;
                ShowDurationPage();
            } else {
                cIndex_ = 22;
                SetSidebar(1);
                rightShown_ = true;
                SetPage(Page::DualInfo);
            }
            break;
        case 2:
            cIndex_ = 1;
            ShowPositionTextPage(3);
            break;
        case 4:
            cIndex_ = 14;
            ShowFilePage();
            break;
        case 5:
            cIndex_ = 12;
            SetSidebar(3);
            OpenTextPage({kLocA[0], kLocA[1], kLocA[2]}, textReA_);
            UpdateTextButtons();
            break;
        default:
            break;
        }
        RefreshSidebar();
        break;
    case 3:
        ktA_ = textReA_;
        ktC_ = textReC_;
        ktZ_ = textReZ_;
        ShowResults();
        break;
    case 4:
    case 20:
        pinkShown_ = false;
        SendNoiseOff();
        if (UsesBuiltInNoise()) {
            cIndex_ = state == 4 ? 11 : 19;
            ShowLevelPage();
        } else {
            cIndex_ = state == 4 ? 5 : 26;
            StartLoudestMeasurement();
        }
        break;
    case 6:
        if (VolumesUnchanged()) {
            posHeader_ = Tx(630);
            eOrtText_ = memo_;
            if (korrMode_ == 3) {
                label42_ = Tx(586);
                label43_ = Tx(587);
                cIndex_ = 20;
                ShowImmiPage();
            } else {
                messMess_ = Tx(pinkSelected_ ? 584 : 585);
                linesShown_ = true;
                progressShown_ = false;
                progress2_.clear();
                rightShown_ = true;
                middleShown_ = false;
                cIndex_ = 7;
                SetSidebar(9);
                SetPage(Page::MessMess);
            }
        } else {
            const bool inSame = InVolUnchanged();
            ShowMessageText({Tx(inSame ? 1189 : 1187), 173, 403, 0, 0});
        }
        break;
    case 7:
        progressShown_ = true;
        if (UsesBuiltInNoise())
            StartLevelRamp();
        else
            StartPositionMeasurement();
        break;
    case 11:
        cIndex_ = 5;
        StartLoudestMeasurement();
        break;
    case 12:
        textReA_ = textReC_ = textReZ_ = memo_;
        ldA_ = ldC_ = ldZ_ = Now();
        cIndex_ = 36;
        ShowPositionTextPage(8);
        break;
    case 13:
        textReC_ = memo_;
        ldC_ = Now();
        cIndex_ = 36;
        ShowPositionTextPage(8);
        break;
    case 14:
        loadFileName_ = selectedPath_;
        if (LoadCorrFile(loadFileName_))
            ShowResults();
        break;
    case 16:
        PostMainCommand(kCmdNoiseLevel, kNoiseOffLevel);
        AddLocation(false);
        ShowLocationList();
        break;
    case 19:
        cIndex_ = 26;
        StartLoudestMeasurement();
        break;
    case 22:
        cIndex_ = 24;
        ShowDurationPage();
        break;
    case 23:
        cIndex_ = 6;
        ShowPositionTextPage(8);
        break;
    case 24:
        cIndex_ = 1;
        ShowLoudestTextPage();
        break;
    case 25:
        PostNoiseOff();
        if (list && list->GetLocCount() > 0) {
            ShowLocationList();
        } else {
            cIndex_ = 2;
            RefreshSidebar();
            sideVisible_[1] = false;
            SetSidebar(0);
            ShowModePage();
        }
        break;
    case 27:
        PostNoiseOff();
        korrDate_ = Now();
        if (list) {
            AddLocation(true);
            ShowLocationList();
        } else {
            ShowResults();
        }
        break;
    case 28:
        SendNoiseOff();
        korrDate_ = Now();
        if (korrMode_ == 3) {
            cIndex_ = 27;
            NextAction(27);
        } else {
            ShowResults();
        }
        break;
    case 30:
        if (!list)
            break;
        if (korrMode_ == 3) {
            klA_ = list->GetARef();
            klC_ = list->GetCRef();
            klZ_ = list->GetZRef();
            eGetTime_ = list->GetDateTime(list->GetIdKFA());
            ShowResults();
        } else {
            meA_ = list->GetARef();
            meC_ = list->GetCRef();
            meZ_ = list->GetZRef();
            cIndex_ = 6;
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
        cIndex_ = 32;
        ShowLoudestTextPage();
        break;
    case 32:
        imText_ = memo_;
        hImmi2_ = imText_;
        cIndex_ = 33;
        ShowImmiPage();
        pinkLocked_ = true;
        break;
    case 33:
        cIndex_ = 35;
        progress_ = Tx(1103);
        progressShown_ = true;
        if (UsesBuiltInNoise())
            StartLevelRamp();
        else
            StartLoudestMeasurement();
        break;
    case 36:
        eOrtText_ = memo_;
        cIndex_ = 3;
        ShowDirectPage();
        break;
    case 37:
        textReZ_ = memo_;
        ldZ_ = Now();
        cIndex_ = 36;
        ShowPositionTextPage(8);
        break;
    default:
        break;
    }
}

void CorrectionWizardModel::SendNoiseOff() const { SendMainCommand(kCmdTestNoise, 0); }

void CorrectionWizardModel::PostNoiseOff() const { PostMainCommand(kCmdTestNoise, 0); }

// ------------------------------------------------------------------ level controls

void CorrectionWizardModel::OnLevelChanged()
{
    if (deps_.locations)
        deps_.locations->SetOutVal(deps_.host->GetOutVol());
    if (deps_.host->MainReady())
        PostMainCommand(kCmdNoiseLevel, level_);
}

void CorrectionWizardModel::SetLevel(int dB)
{
    if (!levelEnabled_)
        return;
    const int v = std::clamp(dB, kMinLevel, kMaxLevel);
    if (v == level_)
        return;
    level_ = v;
    OnLevelChanged();
    Changed();
}

void CorrectionWizardModel::LevelDoubleClick()
{
    if (!levelEnabled_)
        return;
    levelRamp_ = false;
    if (level_ != kMinLevel) {
        level_ = kMinLevel;
        OnLevelChanged();
    }
    Changed();
}

void CorrectionWizardModel::LevelButton(int dB)
{
    levelTarget_ = std::clamp(dB, kMinLevel, kMaxLevel);
    levelRamp_ = true;
    Changed();
}

void CorrectionWizardModel::SetNoiseTarget(int dB)
{
    // The ramp can only end on a level the spin edit can show.
    const int target = std::clamp(dB, kMinLevel, kMaxLevel);
    if (target != levelTarget_) {
        levelTarget_ = target;
        levelRamp_ = true;
    }
    Changed();
}

void CorrectionWizardModel::LevelTick()
{
    if (!levelRamp_ || end_ != End::Running)
        return;
    if (level_ != levelTarget_) {
        level_ += level_ < levelTarget_ ? 1 : -1;
        OnLevelChanged();
    }
    if (level_ == levelTarget_) {
        levelRamp_ = false;
        if (cIndex_ == 7)
            StartPositionMeasurement();
        else if (cIndex_ == 35)
            StartLoudestMeasurement();
    }
    Changed();
}

// Before a measurement that must reproduce the stored test-noise level.
void CorrectionWizardModel::StartLevelRamp()
{
    level_ = kMinLevel;
    SendMainCommand(kCmdNoiseLevel, kMinLevel);
    SendMainCommand(kCmdTestNoise, 1);
    levelTarget_ = deps_.locations ? std::clamp<int>(deps_.locations->GetSeV(), kMinLevel, kMaxLevel) : kMinLevel;
    levelRamp_ = true;
    rightShown_ = false;
}
