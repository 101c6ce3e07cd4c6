/*
 * Edits the user preset in the TOBPresetHandler through a working copy, uPreLa. The copy is shown
 * as list indices, spin values (warn_, limit_) and the check and role boxes. After each user
 * change, UpdateUserPreset writes it back with a new modification time. While a preset is being
 * shown, isStartUp is set: the Choose, Set and Click handlers then do nothing, and SetLinkLeqK
 * does not store. A value the lists cannot show is replaced with a fallback when shown.
 * StoreReplacedValues then writes the copy only if it differs from the store, and leaves the date
 * alone. EnsureMonitored keeps at least one measure monitored (Status 2), falling back to Leq.
 */
#include "protocol/DefinitionEditorModel.h"

#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TOBPresetHandler.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The Leq duration item used when a stored code matches no item in the list.
constexpr int kLeqFallbackItem = 4; // "30 Minutes, Moving"
constexpr int kShortFallback = 10;
constexpr int kPeakAveragingFallback = 1680;
constexpr int kLeqWeightingFallback = 1;
constexpr int kShortWeightingFallback = 1;
constexpr int kPeakWeightingFallback = 2;
constexpr int kDecimalsFallback = 0;
// The proposed save name takes at most this many characters of the info text.
constexpr int kSaveNameLength = 30;

// The spin edits have no bounds of their own; values stay far enough from the ends of
// the integer range that one step either way cannot overflow.
constexpr int kSpinLimit = std::numeric_limits<int>::max() / 2;

// A non-finite value gives 0. Other values are clamped before and after rounding, so 3e9 becomes
// kSpinLimit (1073741823) and no int conversion overflows.
int spinValue(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp<qint64>(RoundHalfEven(std::clamp<double>(v, -kSpinLimit, kSpinLimit)),
                                               -kSpinLimit, kSpinLimit));
}

// Keeps a typed spin value within the range where SetWarning's value + 1 and SetLimit's value - 1
// cannot overflow.
int clampSpin(int v)
{
    return std::clamp(v, -kSpinLimit, kSpinLimit);
}

} // namespace

const QList<int>& EditorLimitValues()
{
    static const QList<int> values = {90, 95, 99, 100, 110, 120, 130, 135};
    return values;
}

DefinitionEditorModel::DefinitionEditorModel(TOBPresetHandler& store)
    : store_(store)
{
    // One label id per box, in the order of the Box enumeration. Each box starts enabled and
    // unselected.
    static constexpr int kLabels[BoxCount] = {385, 386, 387, 949, 1149, 1052, 1052, 1052, 819, 819, 819};
    for (int b = 0; b < BoxCount; ++b) {
        boxes_[size_t(b)].SetStatus(false, true);
        boxes_[size_t(b)].SetLabel(kLabels[b]);
    }
    // Replaced values are stored last, so fallbacks made while showing reach the store at once
    // without a new modification date.
    ShowUserPreset();
    ShowRoles();
    StoreReplacedValues();
}

void DefinitionEditorModel::ShowUserPreset()
{
    // Set first, so the SetLinkLeqK calls inside ShowValues and ShowChecks do not store the preset
    // with a new date.
    isStartUp = true;
    uPreLa = store_.GetPreset(TOBPresetHandler::kUserId);
    ShowValues();
    ShowChecks();
    isStartUp = false;
}

void DefinitionEditorModel::ShowValues()
{
    // The fallbacks come first. Then the Leq duration is normalised through SetLeqTime, which also
    // sets leqItem_, so the stored value is always an item of the list.
    auto& m = uPreLa.messungen;
    // A value the lists cannot show is replaced by the one they show, so what is seen
    // is what will be measured.
    if (EditorListIndex(EditorList::ShortDuration, m[kShortLeq].Dauer) < 0)
        m[kShortLeq].Dauer = kShortFallback;
    if (EditorListIndex(EditorList::PeakAveraging, m[kPeak].Dauer) < 0)
        m[kPeak].Dauer = kPeakAveragingFallback;
    if (EditorListIndex(EditorList::Weighting, m[kLeq].Filter) < 0)
        m[kLeq].Filter = kLeqWeightingFallback;
    if (EditorListIndex(EditorList::Weighting, m[kShortLeq].Filter) < 0)
        m[kShortLeq].Filter = kShortWeightingFallback;
    if (EditorListIndex(EditorList::Weighting, m[kPeak].Filter) < 0)
        m[kPeak].Filter = kPeakWeightingFallback;
    if (EditorListIndex(EditorList::Decimals, uPreLa.naKoS) < 0)
        uPreLa.naKoS = kDecimalsFallback;
    // An older code, or a duration without item, is measured as the item shown.
    m[kLeq].Dauer = EditorListItems(EditorList::LeqDuration)[SetLeqTime(m[kLeq].Dauer)].value;
    // The warning and limit spin values of all three measures are derived from Gelb and Rot.
    for (int i = 0; i < 3; ++i) {
        warn_[size_t(i)] = spinValue(m[size_t(i)].Gelb);
        limit_[size_t(i)] = spinValue(m[size_t(i)].Rot);
    }
    // With the link on, this copies Leq's filter and thresholds to the short Leq. It does not
    // store during start-up.
    SetLinkLeqK(uPreLa.linkLeqK);
}

void DefinitionEditorModel::InitUserPreset(const TOBPreset& newPreset)
{
    isStartUp = true;
    uPreLa.kalAb = newPreset.kalAb;
    uPreLa.checkH = newPreset.checkH;
    uPreLa.offCheck = newPreset.offCheck;
    // The same rule as the AutoEnd box: an end check switches direct ending off.
    uPreLa.endDirect = newPreset.endDirect && !newPreset.offCheck;
    // Only these fields are taken. The info text, decimals, link flag and file name of the current
    // copy stay as they are.
    uPreLa.messungen = newPreset.messungen;
    ShowValues();
    ShowChecks();
    ShowRoles();
    // Runs after ShowRoles so the role boxes it sets are not overwritten.
    const bool changed = EnsureMonitored();
    isStartUp = false;
    // Making a measure monitored is a real change and gets a new date. Otherwise only replaced
    // values are written.
    if (changed)
        UpdateUserPreset();
    else
        StoreReplacedValues();
}

int DefinitionEditorModel::SetLeqTime(int leqTime)
{
    // The code is converted by LeqDurationFromCode and then looked up. An unknown one falls back
    // to item 4. The returned index is used by ShowValues to read the item's value.
    const int index = EditorListIndex(EditorList::LeqDuration, LeqDurationFromCode(leqTime));
    leqItem_ = index < 0 ? kLeqFallbackItem : index;
    return leqItem_;
}

int DefinitionEditorModel::GetLeqTime() const
{
    // The value of the shown item, not necessarily what was last stored in Dauer.
    return EditorListItems(EditorList::LeqDuration)[leqItem_].value;
}

int DefinitionEditorModel::ItemIndex(EditorList list, int measure) const
{
    switch (list) {
    case EditorList::LeqDuration: return leqItem_;
    case EditorList::ShortDuration: return EditorListIndex(list, uPreLa.messungen[kShortLeq].Dauer);
    case EditorList::PeakAveraging: return EditorListIndex(list, uPreLa.messungen[kPeak].Dauer);
    case EditorList::Weighting:
        // A measure outside 0..2 gives -1, like a value missing from a list.
        return measure >= 0 && measure < 3 ? EditorListIndex(list, uPreLa.messungen[size_t(measure)].Filter) : -1;
    case EditorList::Decimals: return EditorListIndex(list, uPreLa.naKoS);
    }
    return -1;
}

void DefinitionEditorModel::ShowChecks()
{
    boxes_[KalStart].SetStatus(uPreLa.kalAb, true);
    boxes_[MaxHeadroom].SetStatus(uPreLa.checkH, true);
    boxes_[KalEnde].SetStatus(uPreLa.offCheck, true);
    // Disabled while the end check is on, and then shown unselected.
    boxes_[AutoEnd].SetStatus(uPreLa.endDirect && !uPreLa.offCheck, !uPreLa.offCheck);
    SetLinkLeqK(uPreLa.linkLeqK);
}

void DefinitionEditorModel::ShowRoles()
{
    for (int i = 0; i < 3; ++i) {
        const int status = uPreLa.messungen[size_t(i)].Status;
        // Status 2 selects the monitored box and 1 the information box. Any other status selects
        // neither.
        boxes_[size_t(UeLeq + i)].SetStatus(status == 2, true);
        boxes_[size_t(PLeq + i)].SetStatus(status == 1, true);
    }
}

void DefinitionEditorModel::SetLinkLeqK(bool on)
{
    boxes_[LinkLeq].SetStatus(on, true);
    uPreLa.linkLeqK = on;
    if (on)
        CopyToShortLeq();
    auto& shortLeq = uPreLa.messungen[kShortLeq];
    // Runs after the copy, so the short Leq's filter is valid whether or not it was linked.
    if (EditorListIndex(EditorList::Weighting, shortLeq.Filter) < 0)
        shortLeq.Filter = kShortWeightingFallback;
    if (!isStartUp)
        UpdateUserPreset();
}

void DefinitionEditorModel::CopyToShortLeq()
{
    const TPresetMessung& leq = uPreLa.messungen[kLeq];
    TPresetMessung& shortLeq = uPreLa.messungen[kShortLeq];
    shortLeq.Filter = leq.Filter;
    shortLeq.Gelb = leq.Gelb;
    shortLeq.Rot = leq.Rot;
    // The short Leq's spin values are refreshed so the disabled edits show the copied thresholds.
    warn_[kShortLeq] = spinValue(shortLeq.Gelb);
    limit_[kShortLeq] = spinValue(shortLeq.Rot);
}

bool DefinitionEditorModel::EnsureMonitored()
{
    // Returns false without change when any measure is monitored. Otherwise Leq becomes monitored,
    // its information box is cleared, and true is returned.
    for (const TPresetMessung& m : uPreLa.messungen)
        if (m.Status == 2)
            return false;
    uPreLa.messungen[kLeq].Status = 2;
    boxes_[UeLeq].SetStatus(true, true);
    boxes_[PLeq].SetStatus(false, true);
    return true;
}

void DefinitionEditorModel::UpdateUserPreset()
{
    uPreLa.lastModDate = NowLocal();
    store_.SetPreset(TOBPresetHandler::kUserId, uPreLa);
}

void DefinitionEditorModel::StoreReplacedValues()
{
    // Compares the whole preset. lastModDate is not touched here.
    if (!(store_.GetPreset(TOBPresetHandler::kUserId) == uPreLa))
        store_.SetPreset(TOBPresetHandler::kUserId, uPreLa);
}

void DefinitionEditorModel::ChooseLeqDuration(int value)
{
    const int index = EditorListIndex(EditorList::LeqDuration, value);
    // A value missing from the list, or a call during start-up, leaves everything unchanged.
    if (isStartUp || index < 0)
        return;
    leqItem_ = index;
    uPreLa.messungen[kLeq].Dauer = value;
    UpdateUserPreset();
}

void DefinitionEditorModel::ChooseShortDuration(int value)
{
    if (isStartUp || EditorListIndex(EditorList::ShortDuration, value) < 0)
        return;
    uPreLa.messungen[kShortLeq].Dauer = value;
    UpdateUserPreset();
}

void DefinitionEditorModel::ChoosePeakAveraging(int value)
{
    if (isStartUp || EditorListIndex(EditorList::PeakAveraging, value) < 0)
        return;
    uPreLa.messungen[kPeak].Dauer = value;
    UpdateUserPreset();
}

void DefinitionEditorModel::ChooseWeighting(int measure, int value)
{
    if (isStartUp || measure < 0 || measure > 2 || EditorListIndex(EditorList::Weighting, value) < 0)
        return;
    // While linked, the short Leq follows Leq, so its own choice is refused.
    if (measure == kShortLeq && uPreLa.linkLeqK)
        return; // its list is disabled while linked
    uPreLa.messungen[size_t(measure)].Filter = value;
    // A Leq filter change is passed on to the linked short Leq before storing.
    if (measure == kLeq && uPreLa.linkLeqK)
        CopyToShortLeq();
    UpdateUserPreset();
}

void DefinitionEditorModel::ChooseDecimals(int value)
{
    if (isStartUp || EditorListIndex(EditorList::Decimals, value) < 0)
        return;
    uPreLa.naKoS = value;
    UpdateUserPreset();
}

void DefinitionEditorModel::SetWarning(int measure, int value)
{
    if (isStartUp || measure < 0 || measure > 2 || (measure == kShortLeq && uPreLa.linkLeqK))
        return;
    const size_t m = size_t(measure);
    value = clampSpin(value);
    warn_[m] = value;
    uPreLa.messungen[m].Gelb = value;
    // A warning at or above the limit pushes the limit up. Warning 85 with limit 80 gives limit
    // 86.
    if (warn_[m] >= limit_[m]) {
        limit_[m] = value + 1;
        uPreLa.messungen[m].Rot = limit_[m];
    }
    if (measure == kLeq && uPreLa.linkLeqK)
        CopyToShortLeq();
    UpdateUserPreset();
}

void DefinitionEditorModel::SetLimit(int measure, int value)
{
    if (isStartUp || measure < 0 || measure > 2 || (measure == kShortLeq && uPreLa.linkLeqK))
        return;
    const size_t m = size_t(measure);
    value = clampSpin(value);
    limit_[m] = value;
    uPreLa.messungen[m].Rot = value;
    // A limit at or below the warning pulls the warning down. Limit 70 with warning 75 gives
    // warning 69.
    if (warn_[m] >= limit_[m]) {
        warn_[m] = value - 1;
        uPreLa.messungen[m].Gelb = warn_[m];
    }
    if (measure == kLeq && uPreLa.linkLeqK)
        CopyToShortLeq();
    UpdateUserPreset();
}

void DefinitionEditorModel::SetInfoText(const QString& text)
{
    if (isStartUp)
        return;
    // One text is written to all three info fields.
    uPreLa.vor = text;
    uPreLa.InfoD = text;
    uPreLa.InfoE = text;
    UpdateUserPreset();
}

bool DefinitionEditorModel::ClickBox(Box box)
{
    // A box outside the enumeration is rejected with false.
    if (isStartUp || box < 0 || box >= BoxCount)
        return false;
    switch (box) {
    case KalStart:
        uPreLa.kalAb = !uPreLa.kalAb;
        break;
    case MaxHeadroom:
        uPreLa.checkH = !uPreLa.checkH;
        break;
    case KalEnde:
        uPreLa.offCheck = !uPreLa.offCheck;
        // Switching the end check on also ends direct ending. ShowChecks below then disables the
        // AutoEnd box.
        if (uPreLa.offCheck)
            uPreLa.endDirect = false;
        break;
    case AutoEnd:
        // A click on the disabled AutoEnd box changes and stores nothing.
        if (!boxes_[AutoEnd].GetIsEnabled())
            return false;
        uPreLa.endDirect = !uPreLa.endDirect;
        break;
    case LinkLeq:
        // SetLinkLeqK stores by itself, so this returns before the second store below.
        SetLinkLeqK(!uPreLa.linkLeqK);
        return true;
    default: {
        // The two role boxes of a measure: monitored (2) or for information (1).
        const bool monitoredBox = box >= UeLeq && box <= UePeak;
        const int measure = monitoredBox ? box - UeLeq : box - PLeq;
        TSelBox& own = boxes_[size_t(box)];
        // The other role box of the same measure. Selecting one deselects it, so a measure has at
        // most one role. Clearing the only monitored Leq box sets Status 0, and EnsureMonitored
        // then restores Status 2 and reselects the box.
        TSelBox& other = boxes_[size_t(monitoredBox ? PLeq + measure : UeLeq + measure)];
        own.DoClick();
        if (own.GetIsSelected()) {
            other.SetSelected(false);
            uPreLa.messungen[size_t(measure)].Status = monitoredBox ? 2 : 1;
        } else {
            uPreLa.messungen[size_t(measure)].Status = 0;
        }
        EnsureMonitored();
        UpdateUserPreset();
        return true;
    }
    }
    // ShowChecks refreshes the boxes, including the AutoEnd enabled state after a KalEnde change.
    UpdateUserPreset();
    ShowChecks();
    return true;
}

bool DefinitionEditorModel::LoadFile(const QString& file)
{
    // On a failed load, the editor and the store copy stay as they were.
    if (!store_.LoadUserPreset(file))
        return false;
    // The editor shows what was read; its values say what was replaced.
    store_.TakeCorrections(TOBPresetHandler::kUserId);
    ShowUserPreset();
    ShowRoles();
    // The same rule as InitUserPreset: a new date only when a monitored measure had to be added.
    if (EnsureMonitored())
        UpdateUserPreset();
    else
        StoreReplacedValues();
    return true;
}

bool DefinitionEditorModel::SaveFile(const QString& file, QString* error)
{
    // The preset carries its own file name. UpdateUserPreset also stamps the date before saving.
    uPreLa.fn = QFileInfo(file).fileName();
    UpdateUserPreset();
    const bool ok = store_.SavePresetToFile(file, TOBPresetHandler::kUserId, error);
    // The store is scanned again whether or not the save succeeded.
    store_.ScanForData();
    return ok;
}

QString DefinitionEditorModel::ProposedSaveName() const
{
    // The first kSaveNameLength characters of the info text, made into a file name, with ".oup"
    // appended.
    return CleanFileName(InfoText().left(kSaveNameLength)) + QStringLiteral(".oup");
}
