/*
 * Drives a multi-step correction wizard: it keeps the view state (current page, the step number
 * `view_.cIndex`, sidebar flags, which buttons are shown), the test-noise settings in `noise_` and
 * the measured or typed values in `values_`. The left, middle and right button handlers switch on
 * `view_.cIndex`, and `NextAction` performs a step's forward action, which sets the next step
 * number and opens its page. `Create` must run before `Show`. Pages chosen earlier only run their
 * activation once `Show` has set `shown_`. Almost every public entry point ends with `Changed`,
 * which republishes the web state and then notifies the optional listener, and `LevelTick` moves
 * the noise level one step per call toward its target.
 */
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
// `ShowLoudestTextPage` uses this set instead of `kLoudestOne` when the correction mode is 3.
constexpr int kLoudestTwo[3] = {619, 620, 621};
constexpr int kPosition[3] = {627, 628, 629};
// `kLocA`, `kLocC` and `kLocZ` are opened in that order at steps 12, 13 and 37 when the middle
// button is used, so each of the three gets its own text; the right button at step 12 instead
// gives all three the same text.
constexpr int kLocA[3] = {619, 1132, 1133};
constexpr int kLocC[3] = {619, 1134, 1135};
constexpr int kLocZ[3] = {619, 1136, 1137};

} // namespace

// `noise_`, `values_` and `file_` are handed `mode_` or `values_`, so this only works if those
// members are declared, and thus constructed, before the members that use them.
CorrectionWizardModel::CorrectionWizardModel(const Deps& deps)
    : deps_(deps)
    , mode_(*deps.host, deps.locations)
    , noise_(mode_)
    , values_(mode_, deps.locations, deps.protocolPrompt, deps.now)
    , locPage_(deps.locations)
    , file_(values_)
    , remote_(*this, *deps.host, deps.engine, deps.web)
{
    // An amplitude ratio of sqrt(2), about 1.414, is roughly 3 dB, and its inverse is about 0.707;
    // `SetMode` replaces both values when music is chosen.
    ampJumpMax_ = std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
}

CorrectionWizardModel::~CorrectionWizardModel()
{
    // The web state is cleared only when a web sink was supplied.
    if (deps_.web)
        deps_.web->Clear();
}

TDateTime CorrectionWizardModel::Now() const
{
    // An injected clock, when one is given, takes precedence over the local system time for every
    // timestamp the wizard stores.
    return deps_.now ? deps_.now() : NowLocal();
}

void CorrectionWizardModel::Changed()
{
    // The web state is republished on every change, before the optional listener runs.
    remote_.PublishWeb();
    if (changed_)
        changed_();
}

// ------------------------------------------------------------------ creation

void CorrectionWizardModel::Create()
{
    // The wizard starts with mode -1; `ActivatePage` later replaces any mode that `ModeOffered`
    // rejects.
    mode_.SetKorrMode(-1);
    values_.eGetTime = 0.0;
    checkAmpJitter_ = true;
    zrA_ = zrC_ = zrZ_ = 0.0;
    wla_ = wlc_ = wlf_ = 0;
    ampJumpMax_ = std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
    view_.cIndex = 1;
    view_.label9.clear();
    view_.hImmi1 = Tx(605);
    view_.label42 = Tx(608);
    view_.label43 = Tx(609);

    TKorrLocation* list = deps_.locations;
    canOut_ = deps_.host->CanOut();
    // When the host cannot output, a list that was recorded with test noise needs a decision: the
    // left answer clears it, and any other answer makes `Show` cancel the wizard at once.
    if (!canOut_) {
        if (list && list->Setup().GetUseTg() && AskReuseLocations()) {
            const int answer = ShowMessageText({Tx(1170), 173, 1122, 0, 403});
            if (answer == kMsgLeft)
                list->Clear();
            else
                closeOnShow_ = true;
        }
        // Without output, test noise is always switched off in the stored setup, whatever the
        // answer was.
        if (list)
            list->Setup().SetUseTg(false);
    }

    view_.cIndex = 2;
    view_.page = Page::Mode;
    values_.imText.clear();
    values_.eOrtText.clear();
    view_.memo = deps_.defaults ? deps_.defaults->correction().GetKorrText(TDaten::kWeightA) : QString();
    SetSidebar(0);
    // When `canOut_` is false, the block above has already forced UseTg off, so the pink option
    // starts deselected.
    noise_.pinkSelected = list && list->Setup().GetUseTg();
    noise_.pinkShown = canOut_;
    if (list)
        noise_.level = std::clamp<int>(list->Setup().GetSeV(), kMinLevel, kMaxLevel);

    // If the locations are reused, their noise settings are locked and the wizard goes straight to
    // the location list with sidebar 7.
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
    mode_.SetOffered(canDualMode, music);
    // This converts the dB value to an amplitude ratio: a minSpl of 40 gives 10^2 = 100, and 60
    // gives 1000.
    ampThresStart_ = std::pow(10.0, minSpl / 20.0);
    // For music the allowed jump is 10^1.25, about 17.8, which is 25 dB; otherwise it is about 3
    // dB.
    ampJumpMax_ = music ? std::pow(10.0, 1.25) : std::sqrt(2.0);
    ampJumpMin_ = 1.0 / ampJumpMax_;
    noise_.pinkEnabled = deps_.host->HasOutput();
    TKorrLocation* list = deps_.locations;
    if (list) {
        // The stored UseTg is forced off without output, so the checkbox below never shows pink
        // noise as selected when it cannot be played.
        if (!noise_.pinkEnabled)
            list->Setup().SetUseTg(false);
        noise_.pinkSelected = list->Setup().GetUseTg();
    }
    RefreshSidebar();
    Changed();
}

void CorrectionWizardModel::SetCorrMode(int kMode)
{
    mode_.SetKorrMode(kMode);
    RefreshSidebar();
    Changed();
}

void CorrectionWizardModel::UseIp(bool useIpForKor)
{
    // The IP option is only kept on while the host has at least one active address.
    remote_.SetUseIP(useIpForKor && deps_.host->ActiveAddressCount() > 0);
    Changed();
}

void CorrectionWizardModel::Show()
{
    // `shown_` is set before a possible close, so later `SetPage` calls also run the page
    // activation.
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
    view_.page = p;
    if (shown_)
        ActivatePage();
}

// The show handling of the page that has just become active.
void CorrectionWizardModel::ActivatePage()
{
    switch (view_.page) {
    case Page::Mode:
        PostRemoteState();
        // If the current mode is not offered, a default is picked. With dual capability, mode 3 is
        // used when there is no list, the list is dual, or the list is empty; otherwise the mode
        // is -1. Example: a list holding two non-dual locations gives -1. Without dual capability
        // the mode is 1.
        if (!mode_.ModeOffered(mode_.KorrMode())) {
            if (mode_.CanDual()) {
                const TKorrLocation* list = deps_.locations;
                mode_.SetKorrMode(!list || list->IsDualKorr() || list->GetLocCount() == 0 ? 3 : -1);
            } else {
                mode_.SetKorrMode(1);
            }
            RefreshSidebar();
        }
        break;
    case Page::LocList:
        // Row -1 clears any selection left from an earlier visit.
        locPage_.SelectRow(-1);
        PostRemoteState();
        view_.middleShown = true;
        break;
    default:
        break;
    }
}

void CorrectionWizardModel::PostRemoteState() const
{
    // The address count is checked again on every post, so 1 is sent only while use-IP is on and
    // an address is active.
    PostMainCommand(MainCmd::CorrectionRemote, remote_.GetUseIP() && deps_.host->ActiveAddressCount() > 0 ? 1 : 0);
}

void CorrectionWizardModel::SetSidebar(int index)
{
    // The red marker is reset only when the sidebar index really changes, so setting the same
    // index again keeps it.
    if (index != view_.rectIndex)
        view_.markerRed = false;
    view_.rectIndex = index;
}

void CorrectionWizardModel::RefreshSidebar()
{
    const int m = mode_.KorrMode();
    const bool dual = mode_.IsDualMeasurement();
    const bool one = m == 1;
    // There are seventeen flags, indexed 0 to 16. Entries 0 and 16 are always visible; the others
    // depend on mode m. Mode 1 shows all the single-measurement entries, and entries 5 and 13 also
    // need pink noise to be selected. For example, m == 5 shows entries 0, 3, 8, 11 and 16.
    view_.sideVisible = {true,
                    dual,
                    m == 1 || m == 3,
                    m == 1 || m == 2 || m == 3 || m == 5,
                    one,
                    one && noise_.pinkSelected,
                    one,
                    one,
                    m == 1 || m == 3 || m == 5,
                    one,
                    one,
                    m == 5,
                    dual,
                    dual && noise_.pinkSelected,
                    dual,
                    m == 4,
                    true};
}

void CorrectionWizardModel::OpenTextPage(const TextPage& labels, const QString& memo)
{
    view_.textPage = labels;
    view_.memo = memo;
    view_.middleShown = false;
    // The page must become Edit before `UpdateTextButtons` runs, because that function returns
    // early on any other page.
    SetPage(Page::Edit);
    UpdateTextButtons();
}

void CorrectionWizardModel::UpdateTextButtons()
{
    if (view_.page != Page::Edit)
        return;
    // The right button needs more than five characters: "abcdef" enables it and "abcde" does not.
    // At steps 12 and 13 the middle button follows the same rule.
    view_.rightShown = view_.memo.size() > 5;
    if (view_.cIndex == 12 || view_.cIndex == 13)
        view_.middleShown = view_.rightShown;
}

void CorrectionWizardModel::SetMemoText(const QString& text)
{
    view_.memo = text;
    UpdateTextButtons();
    Changed();
}

void CorrectionWizardModel::ShowModePage()
{
    view_.rightShown = true;
    view_.middleShown = false;
    SetPage(Page::Mode);
}

void CorrectionWizardModel::SelectMode(int mode)
{
    // The request is ignored outside the mode page and for modes that are not offered.
    if (view_.page != Page::Mode || !mode_.ModeOffered(mode))
        return;
    mode_.SetKorrMode(mode);
    RefreshSidebar();
    Changed();
}

namespace {
// Music allows 60 to 120 seconds, and anything else allows 15 to 120. For example, 30 with music
// becomes 60, and 200 becomes 120.
int ClampDuration(int seconds, bool music) { return std::clamp(seconds, music ? 60 : 15, 120); }
} // namespace

void CorrectionWizardModel::ShowDurationPage()
{
    // The stored duration is clamped again on entry, so a value saved under the other lower bound
    // is brought into range.
    if (deps_.locations)
        deps_.locations->Setup().SetDauer(ClampDuration(deps_.locations->Setup().GetDauer(), mode_.MusicLineShown()));
    view_.rightShown = true;
    view_.middleShown = false;
    SetSidebar(2);
    SetPage(Page::VglConfig);
}

void CorrectionWizardModel::SelectDuration(int seconds)
{
    if (view_.page != Page::VglConfig || !mode_.DurationEnabled(seconds) || !deps_.locations)
        return;
    deps_.locations->Setup().SetDauer(ClampDuration(seconds, mode_.MusicLineShown()));
    Changed();
}

void CorrectionWizardModel::ToggleUseIp()
{
    // Toggling is ignored while the option is hidden, and the new state is posted at once.
    if (!remote_.UseIpOptionShown())
        return;
    remote_.SetUseIP(!remote_.GetUseIP());
    PostRemoteState();
    Changed();
}

void CorrectionWizardModel::ShowImmiPage()
{
    // Level controls, the bottom lines and the monitors are reset so that nothing from an earlier
    // measurement stays visible.
    noise_.levelShown = false;
    noise_.levelEnabled = false;
    view_.linesShown = true;
    view_.unten1.clear();
    view_.unten2.clear();
    HideMonitors();
    view_.rightShown = true;
    view_.middleShown = false;
    view_.progressShown = false;
    noise_.pinkShown = canOut_;
    // Mode 3 uses sidebar 12 and a different header from the single mode, which uses sidebar 4.
    if (mode_.KorrMode() == 3) {
        SetSidebar(12);
        view_.hImmi1 = Tx(583);
    } else {
        SetSidebar(4);
        view_.hImmi1 = Tx(582);
    }
    SetPage(Page::Immi);
}

void CorrectionWizardModel::SetPink(bool selected)
{
    // The call does nothing when pink is disabled or locked, which happens after `LockFromList` or
    // at step 32.
    if (!noise_.pinkEnabled || noise_.pinkLocked)
        return;
    noise_.pinkSelected = selected;
    if (deps_.locations)
        deps_.locations->Setup().SetUseTg(selected && deps_.host->HasOutput());
    // The bottom text is chosen after the setup update, so it reflects the new noise source.
    view_.unten1 = Tx(UsesBuiltInNoise() ? 578 : 579);
    view_.unten2.clear();
    RefreshSidebar();
}

void CorrectionWizardModel::ClickUsePink()
{
    if (view_.page != Page::Immi || !noise_.pinkShown)
        return;
    SetPink(!noise_.pinkSelected);
    Changed();
}

void CorrectionWizardModel::ShowLevelPage()
{
    view_.middleShown = true;
    // The current level is posted before the command that turns the test noise on.
    PostMainCommand(MainCmd::NoiseLevel, noise_.level);
    PostMainCommand(MainCmd::TestNoise, 1);
    view_.linesShown = true;
    view_.unten1 = Tx(588);
    view_.unten2.clear();
    SetSidebar(mode_.IsDualMeasurement() ? 13 : 5);
    noise_.levelShown = true;
    // The level can only be edited while no location exists. After that it is read back from the
    // stored SeV, so later locations reuse the first location's level.
    const bool empty = !deps_.locations || deps_.locations->GetLocCount() == 0;
    noise_.levelEnabled = empty;
    if (!empty) {
        noise_.level = std::clamp<int>(deps_.locations->Setup().GetSeV(), kMinLevel, kMaxLevel);
    }
}

void CorrectionWizardModel::ShowPositionTextPage(int sidebar)
{
    SetSidebar(sidebar);
    OpenTextPage({kPosition[0], kPosition[1], kPosition[2]}, values_.eOrtText);
}

void CorrectionWizardModel::ShowLoudestTextPage()
{
    const int* l = mode_.KorrMode() == 3 ? kLoudestTwo : kLoudestOne;
    SetSidebar(3);
    OpenTextPage({l[0], l[1], l[2]}, QString());
}

void CorrectionWizardModel::ShowDirectPage()
{
    SetSidebar(11);
    view_.middleShown = false;
    // The right button is offered only when all three factors hold valid values.
    view_.rightShown = values_.FactorValid(0) && values_.FactorValid(1) && values_.FactorValid(2);
    SetPage(Page::Direct);
}

void CorrectionWizardModel::SetDirectValueText(int index, const QString& text)
{
    if (index < 0 || index > 2)
        return;
    // The selected factor is first marked invalid, so text that does not parse or parses to a
    // non-finite value leaves kInvalidFactor in place.
    double& k = index == 0 ? values_.klA : index == 1 ? values_.klC : values_.klZ;
    k = kInvalidFactor;
    bool ok = false;
    const double v = ParseDecimal(text, &ok);
    if (ok && std::isfinite(v))
        k = v;
    if (view_.page == Page::Direct)
        view_.rightShown = values_.FactorValid(0) && values_.FactorValid(1) && values_.FactorValid(2);
    Changed();
}

void CorrectionWizardModel::ShowResults()
{
    view_.cIndex = 10;
    SetSidebar(16);
    // In mode 2, all three location dates get the same current time.
    if (mode_.KorrMode() == 2) {
        values_.ldA = values_.ldC = Now();
        values_.ldZ = values_.ldA;
    }
    view_.rightShown = true;
    view_.middleShown = false;
    SetPage(Page::Ende);
}

void CorrectionWizardModel::LockFromList()
{
    const TKorrLocation* list = deps_.locations;
    if (!list)
        return;
    // Pink selection and level are copied from the stored setup and then locked: pinkLocked blocks
    // `SetPink`, and levelEnabled false blocks `SetLevel` and `LevelDoubleClick`.
    noise_.pinkSelected = list->Setup().GetUseTg();
    noise_.pinkLocked = true;
    noise_.level = std::clamp<int>(list->Setup().GetSeV(), kMinLevel, kMaxLevel);
    noise_.levelEnabled = false;
    RefreshSidebar();
}

// ------------------------------------------------------------------ buttons

void CorrectionWizardModel::HideMonitors()
{
    view_.monitorShown = false;
    view_.dualMonitorShown = false;
}

// A running measurement or level ramp ends and the test noise goes to its off level.
void CorrectionWizardModel::StopMeasurement()
{
    messInterval_ = 0;
    noise_.levelRamp = false;
    HideMonitors();
    view_.busy = false;
    SendMainCommand(MainCmd::NoiseLevel, kNoiseOffLevel);
}

void CorrectionWizardModel::Close(End how)
{
    // Once end_ is not Running, the button handlers and `LevelTick` do nothing.
    messInterval_ = 0;
    noise_.levelRamp = false;
    errorTimer_ = false;
    end_ = how;
    Changed();
}

void CorrectionWizardModel::LeftButton()
{
    if (end_ != End::Running)
        return;
    // During the measurement steps 6, 7, 8, 31, 32 and 33, the left button returns to the location
    // list instead of cancelling. It stops the measurement only at step 8 or while a measurement
    // interval or level ramp is active.
    switch (view_.cIndex) {
    case 6:
    case 7:
    case 8:
    case 31:
    case 32:
    case 33:
        if (view_.cIndex == 8 || messInterval_ > 0 || noise_.levelRamp)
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
    if (end_ != End::Running || !view_.rightShown)
        return;
    // Step 10 is the results page set by `ShowResults`; there the right button switches the noise
    // off and ends with Ok.
    if (view_.cIndex == 10) {
        SendMainCommand(MainCmd::TestNoise, 0);
        Close(End::Ok);
        return;
    }
    NextAction(view_.cIndex);
    Changed();
}

void CorrectionWizardModel::EnterKey(bool memoHasFocus)
{
    // Enter pressed while the memo has focus is not treated as the right button.
    if (!memoHasFocus)
        RightButton();
}

void CorrectionWizardModel::MiddleButton()
{
    if (end_ != End::Running)
        return;
    StopMeasurement();
    view_.middleShown = false;
    switch (view_.cIndex) {
    case 8:
    case 38:
        ShowLocationList();
        break;
    case 9:
    case 11:
        view_.cIndex = 4;
        ShowImmiPage();
        break;
    case 12:
        // The A text is also copied to Z as a preset, and A and Z get the current time before the
        // C page opens.
        values_.textReA = view_.memo;
        values_.textReZ = values_.textReA;
        values_.ldA = values_.ldZ = Now();
        view_.cIndex = 13;
        SetSidebar(3);
        OpenTextPage({kLocC[0], kLocC[1], kLocC[2]}, values_.textReC);
        break;
    case 13:
        values_.textReC = view_.memo;
        values_.ldC = Now();
        view_.cIndex = 37;
        SetSidebar(3);
        OpenTextPage({kLocZ[0], kLocZ[1], kLocZ[2]}, values_.textReZ);
        break;
    // Steps 15 and 29 rerun step 6's action, and step 30 moves on to step 31.
    case 15:
    case 29:
        view_.cIndex = 6;
        NextAction(6);
        break;
    case 30:
        view_.cIndex = 31;
        NextAction(31);
        break;
    default:
        // Any other step falls back to the position text page through step 23.
        view_.cIndex = 23;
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
        if (mode_.KorrMode() == 1) {
            values_.imText = view_.memo;
            view_.hImmi2 = values_.imText;
            view_.cIndex = 4;
            ShowImmiPage();
        } else if (mode_.KorrMode() == 2) {
            values_.eOrtText = view_.memo;
            // Mode 2 measures nothing, so the three factors are zeroed and dated now.
            values_.klA = values_.klC = values_.klZ = 0.0;
            values_.korrDate = Now();
            ShowResults();
        } else if (mode_.KorrMode() == 3) {
            values_.imText = view_.memo;
            view_.hImmi2 = values_.imText;
            view_.cIndex = 6;
            ShowPositionTextPage(3);
        }
        break;
    case 2:
        switch (mode_.KorrMode()) {
        case 1:
        case 3:
            // Modes 1 and 3 first offer to reuse the stored locations; declining leads to the
            // duration page in mode 1 and the dual info page in mode 3.
            if (AskReuseLocations()) {
                LockFromList();
                ShowLocationList();
            } else if (mode_.KorrMode() == 1) {
                view_.cIndex = 24;
                ShowDurationPage();
            } else {
                view_.cIndex = 22;
                SetSidebar(1);
                view_.rightShown = true;
                SetPage(Page::DualInfo);
            }
            break;
        case 2:
            view_.cIndex = 1;
            ShowPositionTextPage(3);
            break;
        case 4:
            view_.cIndex = 14;
            ShowFilePage();
            break;
        case 5:
            view_.cIndex = 12;
            SetSidebar(3);
            OpenTextPage({kLocA[0], kLocA[1], kLocA[2]}, values_.textReA);
            UpdateTextButtons();
            break;
        default:
            break;
        }
        RefreshSidebar();
        break;
    case 3:
        values_.ktA = values_.textReA;
        values_.ktC = values_.textReC;
        values_.ktZ = values_.textReZ;
        ShowResults();
        break;
    case 4:
    case 20:
        // Steps 4 and 20 hide the pink option and turn the noise off. With built-in noise the
        // level page comes next, as step 11 or 19; otherwise the loudest measurement starts as
        // step 5 or 26.
        noise_.pinkShown = false;
        SendNoiseOff();
        if (UsesBuiltInNoise()) {
            view_.cIndex = state == 4 ? 11 : 19;
            ShowLevelPage();
        } else {
            view_.cIndex = state == 4 ? 5 : 26;
            StartLoudestMeasurement();
        }
        break;
    case 6:
        // The wizard only moves on if the volumes are unchanged. Otherwise a message is shown,
        // worded by whether the input volume is unchanged, and the step stays at 6.
        if (VolumesUnchanged()) {
            view_.posHeader = Tx(630);
            values_.eOrtText = view_.memo;
            if (mode_.KorrMode() == 3) {
                view_.label42 = Tx(586);
                view_.label43 = Tx(587);
                view_.cIndex = 20;
                ShowImmiPage();
            } else {
                view_.messMess = Tx(noise_.pinkSelected ? 584 : 585);
                view_.linesShown = true;
                view_.progressShown = false;
                view_.progress2.clear();
                view_.rightShown = true;
                view_.middleShown = false;
                view_.cIndex = 7;
                SetSidebar(9);
                SetPage(Page::MessMess);
            }
        } else {
            const bool inSame = InVolUnchanged();
            ShowMessageText({Tx(inSame ? 1189 : 1187), 173, 403, 0, 0});
        }
        break;
    case 7:
        view_.progressShown = true;
        // With built-in noise a ramp runs first, and `LevelTick` starts the position measurement
        // when the target is reached at step 7.
        if (UsesBuiltInNoise())
            StartLevelRamp();
        else
            StartPositionMeasurement();
        break;
    case 11:
        view_.cIndex = 5;
        StartLoudestMeasurement();
        break;
    case 12:
        // At step 12 the right button takes one text and one date for all three.
        values_.textReA = values_.textReC = values_.textReZ = view_.memo;
        values_.ldA = values_.ldC = values_.ldZ = Now();
        view_.cIndex = 36;
        ShowPositionTextPage(8);
        break;
    case 13:
        values_.textReC = view_.memo;
        values_.ldC = Now();
        view_.cIndex = 36;
        ShowPositionTextPage(8);
        break;
    case 14:
        values_.loadFileName = file_.SelectedPath();
        // Only a successful load leads to the results page; on failure the file page stays open.
        if (values_.LoadCorrFile(values_.loadFileName))
            ShowResults();
        break;
    case 16:
        PostMainCommand(MainCmd::NoiseLevel, kNoiseOffLevel);
        AddLocation(false);
        ShowLocationList();
        break;
    case 19:
        view_.cIndex = 26;
        StartLoudestMeasurement();
        break;
    case 22:
        view_.cIndex = 24;
        ShowDurationPage();
        break;
    case 23:
        view_.cIndex = 6;
        ShowPositionTextPage(8);
        break;
    case 24:
        view_.cIndex = 1;
        ShowLoudestTextPage();
        break;
    case 25:
        PostNoiseOff();
        if (list && list->GetLocCount() > 0) {
            ShowLocationList();
        } else {
            view_.cIndex = 2;
            RefreshSidebar();
            // Entry 1 is hidden after the refresh; any later `RefreshSidebar` call would show it
            // again.
            view_.sideVisible[1] = false;
            SetSidebar(0);
            ShowModePage();
        }
        break;
    case 27:
        PostNoiseOff();
        values_.korrDate = Now();
        if (list) {
            AddLocation(true);
            ShowLocationList();
        } else {
            ShowResults();
        }
        break;
    case 28:
        SendNoiseOff();
        values_.korrDate = Now();
        if (mode_.KorrMode() == 3) {
            view_.cIndex = 27;
            NextAction(27);
        } else {
            ShowResults();
        }
        break;
    case 30:
        if (!list)
            break;
        // Mode 3 takes the reference factors and their date straight from the list and finishes.
        // Other modes keep them in meA_, meC_ and meZ_ and continue at the position text page.
        if (mode_.KorrMode() == 3) {
            values_.klA = list->GetARef();
            values_.klC = list->GetCRef();
            values_.klZ = list->GetZRef();
            values_.eGetTime = list->GetDateTime(list->GetIdKFA());
            ShowResults();
        } else {
            meA_ = list->GetARef();
            meC_ = list->GetCRef();
            meZ_ = list->GetZRef();
            view_.cIndex = 6;
            ShowPositionTextPage(8);
        }
        break;
    case 31:
        // If the volumes changed, the user must confirm. Any answer other than the right one
        // leaves the step unchanged, and confirming clears the stored locations.
        if (!VolumesUnchanged()) {
            const bool inSame = InVolUnchanged();
            const QString text = Tx(inSame ? 1189 : 1187) + QStringLiteral("\r\n") + Tx(1188);
            if (ShowMessageText({text, 173, 403, 0, 1054}) != kMsgRight)
                break;
            if (list)
                list->Clear();
        }
        view_.cIndex = 32;
        ShowLoudestTextPage();
        break;
    case 32:
        values_.imText = view_.memo;
        view_.hImmi2 = values_.imText;
        view_.cIndex = 33;
        ShowImmiPage();
        // The pink option is locked after the page is shown, so the choice made before this step
        // is kept.
        noise_.pinkLocked = true;
        break;
    case 33:
        // Step 35 is the value that `LevelTick` checks to start the loudest measurement after the
        // ramp.
        view_.cIndex = 35;
        view_.progress = Tx(1103);
        view_.progressShown = true;
        if (UsesBuiltInNoise())
            StartLevelRamp();
        else
            StartLoudestMeasurement();
        break;
    case 36:
        values_.eOrtText = view_.memo;
        view_.cIndex = 3;
        ShowDirectPage();
        break;
    case 37:
        values_.textReZ = view_.memo;
        values_.ldZ = Now();
        view_.cIndex = 36;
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
    // The setup stores the host's output volume, not the noise level, and the level is posted only
    // when the main side is ready.
    if (deps_.locations)
        deps_.locations->Setup().SetOutVal(deps_.host->GetOutVol());
    if (deps_.host->MainReady())
        PostMainCommand(MainCmd::NoiseLevel, noise_.level);
}

void CorrectionWizardModel::SetLevel(int dB)
{
    if (!noise_.levelEnabled)
        return;
    // Values are clamped first, so an out-of-range request that maps to the current level changes
    // nothing and sends no notification.
    const int v = std::clamp(dB, kMinLevel, kMaxLevel);
    if (v == noise_.level)
        return;
    noise_.level = v;
    OnLevelChanged();
    Changed();
}

void CorrectionWizardModel::LevelDoubleClick()
{
    if (!noise_.levelEnabled)
        return;
    noise_.levelRamp = false;
    // A double click stops any ramp and jumps straight to kMinLevel.
    if (noise_.level != kMinLevel) {
        noise_.level = kMinLevel;
        OnLevelChanged();
    }
    Changed();
}

void CorrectionWizardModel::LevelButton(int dB)
{
    // Unlike `SetLevel`, this starts a ramp even while the level control is disabled.
    noise_.levelTarget = std::clamp(dB, kMinLevel, kMaxLevel);
    noise_.levelRamp = true;
    Changed();
}

void CorrectionWizardModel::SetNoiseTarget(int dB)
{
    // The ramp can only end on a level the spin edit can show.
    const int target = std::clamp(dB, kMinLevel, kMaxLevel);
    // Passing the current target again does not restart a ramp that has already finished.
    if (target != noise_.levelTarget) {
        noise_.levelTarget = target;
        noise_.levelRamp = true;
    }
    Changed();
}

void CorrectionWizardModel::LevelTick()
{
    if (!noise_.levelRamp || end_ != End::Running)
        return;
    if (noise_.level != noise_.levelTarget) {
        // The level moves by one per tick. From 60 toward 63 it takes three ticks (61, 62, 63),
        // and on the third tick the ramp ends and the follow-up measurement for step 7 or 35
        // starts.
        noise_.level += noise_.level < noise_.levelTarget ? 1 : -1;
        OnLevelChanged();
    }
    if (noise_.level == noise_.levelTarget) {
        noise_.levelRamp = false;
        if (view_.cIndex == 7)
            StartPositionMeasurement();
        else if (view_.cIndex == 35)
            StartLoudestMeasurement();
    }
    Changed();
}

// Before a measurement that must reproduce the stored test-noise level.
void CorrectionWizardModel::StartLevelRamp()
{
    // The ramp always starts from kMinLevel with the noise on, heads for the stored SeV (or
    // kMinLevel when there is no list), and hides the right button while it runs. If the target is
    // kMinLevel, the first tick ends the ramp at once.
    noise_.level = kMinLevel;
    SendMainCommand(MainCmd::NoiseLevel, kMinLevel);
    SendMainCommand(MainCmd::TestNoise, 1);
    noise_.levelTarget = deps_.locations ? std::clamp<int>(deps_.locations->Setup().GetSeV(), kMinLevel, kMaxLevel) : kMinLevel;
    noise_.levelRamp = true;
    view_.rightShown = false;
}
