// The correction wizard's steps on the file page, the measured locations and the
// remote control.

#include "calibration/CorrectionWizardModel.h"

#include "calibration/CorrectionWebState.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace CorrectionTexts;

namespace {

// Two of these in a row leave an empty line between the question and the added hint.
QString CorrectionWizardResultsCrlf() { return QStringLiteral("\r\n"); }

// The answers to the question whether earlier locations are used again.
constexpr int kTextUse = 1481;
// Only the kMsgRight answer, the button given kTextUse, keeps the stored locations.
constexpr int kTextDiscard = 1482;

} // namespace

// ------------------------------------------------------------------ copy from a protocol

void CorrectionWizardModel::ShowFilePage()
{
    SetSidebar(15);
    view_.middleShown = false;
    view_.rightShown = false;
    // The protocol to copy from, or the folder given as the start: the tree opens it.
    file_.Select(QFileInfo::exists(values_.loadFileName) ? values_.loadFileName : QString());
    // SetPage must come before UpdateFileInfo, which does nothing unless the Load page is active.
    SetPage(Page::Load);
    UpdateFileInfo();
}

void CorrectionWizardModel::SelectPath(const QString& path)
{
    file_.Select(path);
    UpdateFileInfo();
    // UpdateFileInfo does not notify the window itself, so the change is reported here.
    Changed();
}

void CorrectionWizardModel::UpdateFileInfo()
{
    if (view_.page != Page::Load)
        return;
    // The right button appears only while Describe reports a usable selection.
    view_.rightShown = file_.Describe();
}

// ------------------------------------------------------------------ measured locations

bool CorrectionWizardModel::AskReuseLocations()
{
    TKorrLocation* list = deps_.locations;
    if (!list)
        return false;
    // Each mismatch below sets the count to 0, so nothing is asked and the list is cleared. Mode
    // -1 skips the dual check.
    int n = list->GetLocCount();
    if (mode_.KorrMode() != -1 && list->IsDualKorr() != mode_.IsDualMeasurement())
        n = 0;
    if (!InVolUnchanged()) {
        // The current input volume is written to the list's setup even though the list is then
        // cleared.
        list->Setup().SetInVal(deps_.host->GetInVol());
        n = 0;
    }
    if (!OutVolUnchanged())
        n = 0;
    // Without default data, both calibration values reach DoesCalFit as 0.
    const double calM = deps_.defaults ? deps_.defaults->calibration().GetCalVal() : 0.0;
    const double calR = deps_.defaults ? deps_.defaults->calibration().GetVMicCalVal() : 0.0;
    if (!list->DoesCalFit(calM, calR))
        n = 0;
    bool reuse = false;
    if (n > 0) {
        // Text 1095 is for exactly one stored location, and 1065 is for several.
        QString text = Tx(n == 1 ? 1095 : 1065);
        if (!list->Setup().GetUseTg())
            text += CorrectionWizardResultsCrlf() + CorrectionWizardResultsCrlf() + Tx(1066);
        reuse = ShowMessageText({text, 790, kTextDiscard, 0, kTextUse}) == kMsgRight;
    }
    // A refusal or a count of 0 clears the list and returns false.
    if (!reuse)
        list->Clear();
    return reuse;
}

void CorrectionWizardModel::ShowLocationList()
{
    // In state 30, GetCancelMode reports the chosen mode instead of -1.
    view_.cIndex = 30;
    PostNoiseOff();
    view_.middleShown = true;
    view_.rightShown = VolumesUnchanged();
    view_.busy = false;
    SetPage(Page::LocList);
}

void CorrectionWizardModel::AddLocation(bool dual)
{
    TKorrLocation* list = deps_.locations;
    if (!list)
        return;
    // A dual measurement stores the klA/klC/klZ values as the first triple, and a single one
    // repeats the measured levels in both triples.
    if (dual)
        list->Add(values_.klA, values_.klC, values_.klZ, meT_, meA_, meC_, meZ_, values_.imText);
    else
        list->Add(meA_, meC_, meZ_, meT_, meA_, meC_, meZ_, values_.imText);
}

void CorrectionWizardModel::HoverLocationRow(int row)
{
    const int rows = static_cast<int>(locPage_.LocationRows().size());
    // Rows outside the list map to -1. With 3 rows, row 5 gives -1. An unchanged selection returns
    // without notifying.
    const int sel = row >= 0 && row < rows ? row : -1;
    if (sel == locPage_.SelectedLocationRow())
        return;
    locPage_.SelectRow(sel);
    Changed();
}

void CorrectionWizardModel::ClickLocationRow()
{
    TKorrLocation* list = deps_.locations;
    const auto rows = locPage_.LocationRows();
    if (view_.page != Page::LocList || !list || locPage_.SelectedLocationRow() < 0 || locPage_.SelectedLocationRow() >= static_cast<int>(rows.size()))
        return;
    // The row is copied before RemoveEntry changes the list.
    const LocationRow r = rows[locPage_.SelectedLocationRow()];
    const QString text = FormatText(Tx(1068), {CorrectionWizardResultsCrlf() + r.text + CorrectionWizardResultsCrlf()});
    if (ShowMessageText({text, 207, 1012, 0, 403}) != kMsgLeft)
        return;
    locPage_.SelectRow(-1);
    // When RemoveEntry returns 0, the wizard goes back to the mode page in state 2 with sidebar
    // entry 1 hidden.
    if (list->RemoveEntry(r.locPos) == 0) {
        PostNoiseOff();
        view_.cIndex = 2;
        RefreshSidebar();
        view_.sideVisible[1] = false;
        SetSidebar(0);
        ShowModePage();
    }
    Changed();
}

// ------------------------------------------------------------------ remote control

void CorrectionWizardModel::HandleCommand(int code, qint64 arg)
{
    if (end_ != End::Running)
        return;
    switch (code) {
    case kRemoteLevel:
        // Clamping before narrowing keeps a large qint64 from wrapping into an int.
        SetNoiseTarget(static_cast<int>(std::clamp<qint64>(arg, -1000, 1000)));
        break;
    case kRemoteCancel:
    case kRemoteCancel2:
        StopMeasurement();
        Close(End::Cancel);
        break;
    case kRemoteMiddle:
        MiddleButton();
        break;
    case kRemoteRight:
        RightButton();
        break;
    case kRemoteLevelStep:
        if (view_.cIndex == 11 || view_.cIndex == 19) {
            int v = noise_.level;
            // A negative argument keeps the level. Argument 0 steps one dB down and 1 steps one
            // up. Above 1, the argument is a level below zero: 40 gives -40, and values beyond
            // -kMinLevel give kMinLevel.
            if (arg == 0)
                v = noise_.level - 1;
            else if (arg == 1)
                v = noise_.level + 1;
            else if (arg > 1)
                v = static_cast<int>(-std::min<qint64>(arg, -kMinLevel));
            v = std::clamp(v, kMinLevel, kMaxLevel);
            // OnLevelChanged runs only on a real change, but the window is notified either way.
            if (v != noise_.level) {
                noise_.level = v;
                OnLevelChanged();
            }
            Changed();
        }
        break;
    case kRemotePink:
        if ((view_.cIndex == 4 || view_.cIndex == 20) && noise_.pinkShown) {
            // Any positive argument selects pink noise, and 0 or less deselects it.
            SetPink(arg > 0);
            Changed();
        }
        break;
    case kRepaintFileInfo:
        UpdateFileInfo();
        Changed();
        break;
    default:
        // Unknown codes are ignored.
        break;
    }
}

