/*
 * Holds the basic-settings check boxes and the values behind them, and keeps the links between
 * boxes: the two microphone boxes exclude each other, the level-meter boxes are enabled only with
 * two microphones, and the force box follows the allow box. Clicks and setters go through the same
 * helpers, so both leave the boxes in the same state. Load fills everything from Settings; Store
 * writes back only the password, precision, interval and reminder values.
 */
#include "app/settings/BasicSettingsModel.h"

#include "app/settings/Settings.h"

#include <QtGlobal>

namespace {

// Label text ids in the order of the Box enum; the constructor and LabelId index this table by
// Box, so its entries must stay aligned with the enum.
constexpr int kLabelIds[BasicSettingsModel::BoxCount] = {
    481,  // CheckOne "One Microphone"
    482,  // CheckTwo
    483,  // CheckVu0
    484,  // CheckVu1
    485,  // CheckVu2
    1003, // CheckPW "Allow password"
    1004, // CheckPwForce
    1077, // CheckCalStart
    1078, // CheckOffStart
    1081, // CheckClassOff "Not specified"
    1074, // CheckClass1
    1075, // CheckClass2
    1082, // CheckEoff "Notify on start"
    1082, // CheckEKal
};

} // namespace

BasicSettingsModel::BasicSettingsModel()
{
    for (int b = 0; b < BoxCount; ++b)
        boxes_[size_t(b)].SetLabel(kLabelIds[b]);
    box(CheckVu0).SetStatus(true, false);
    box(CheckVu1).SetStatus(false, false);
    box(CheckVu2).SetStatus(false, false);
}

int BasicSettingsModel::LabelId(Box b)
{
    return kLabelIds[b];
}

void BasicSettingsModel::SetMikroanzahl(int count, bool userMayChange)
{
    if (count != 1 && count != 2)
        return;
    mAnzahl = count;
    // The boxes are set first so that SyncMicChoice reads the count back from CheckOne and
    // refreshes the level-meter boxes; the microphone boxes' enable state is set last.
    box(CheckOne).SetSelected(count == 1);
    box(CheckTwo).SetSelected(count == 2);
    SyncMicChoice();
    box(CheckOne).SetEnable(userMayChange);
    box(CheckTwo).SetEnable(userMayChange);
}

void BasicSettingsModel::SyncMicChoice()
{
    // CheckOne decides: with it off, two microphones are chosen whatever CheckTwo showed. The
    // level-meter boxes are enabled only for two, and SetVuMode re-applies the stored assignment.
    if (box(CheckOne).GetIsSelected()) {
        box(CheckTwo).SetSelected(false);
        mAnzahl = 1;
    } else {
        box(CheckTwo).SetSelected(true);
        box(CheckOne).SetSelected(false);
        mAnzahl = 2;
    }
    for (Box b : {CheckVu0, CheckVu1, CheckVu2})
        box(b).SetEnable(mAnzahl == 2);
    SetVuMode(vuMode);
}

void BasicSettingsModel::SetVuMode(int assignment)
{
    vuMode = assignment;
    // Disabled boxes keep what they show until two microphones enable them.
    box(CheckVu0).SetSelected(assignment == 2);
    box(CheckVu1).SetSelected(assignment == 1);
    box(CheckVu2).SetSelected(assignment == 3);
}

void BasicSettingsModel::SetUsePw(bool allow)
{
    box(CheckPW).SetSelected(allow);
    box(CheckPwForce).SetEnable(allow);
}

bool BasicSettingsModel::GetUsePw() const
{
    return box(CheckPW).GetIsSelected();
}

void BasicSettingsModel::SetForcePw(bool force)
{
    box(CheckPwForce).SetSelected(force);
}

bool BasicSettingsModel::GetForcePw() const
{
    return box(CheckPwForce).GetIsSelected() && box(CheckPW).GetIsSelected();
}

void BasicSettingsModel::SetPrecision(int precisionClass)
{
    // The raw class is kept for GetPrecision: class 3 selects no box yet is stored back as 3,
    // while -1 selects CheckClassOff.
    myPrecisionLatch = precisionClass;
    box(CheckClass1).SetSelected(precisionClass == 1);
    box(CheckClass2).SetSelected(precisionClass == 2);
    box(CheckClassOff).SetSelected(precisionClass <= 0);
}

void BasicSettingsModel::SetIntervallK(int days)
{
    // Clamped to 1..360, so 0 becomes 1 and 400 becomes 360.
    intervallK_ = qBound(kMinInterval, days, kMaxIntervalK);
}

void BasicSettingsModel::SetIntervallO(int days)
{
    intervallO_ = qBound(kMinInterval, days, kMaxIntervalO);
}

void BasicSettingsModel::SetEKal(bool on)
{
    box(CheckEKal).SetSelected(on);
}

void BasicSettingsModel::SetEOff(bool on)
{
    box(CheckEoff).SetSelected(on);
}

void BasicSettingsModel::SetSKal(bool on)
{
    box(CheckCalStart).SetSelected(on);
}

void BasicSettingsModel::SetSOff(bool on)
{
    box(CheckOffStart).SetSelected(on);
}

void BasicSettingsModel::Click(Box b)
{
    switch (b) {
    case CheckOne:
        box(CheckOne).SetSelected(true);
        SyncMicChoice();
        break;
    case CheckTwo:
        box(CheckOne).SetSelected(false);
        SyncMicChoice();
        break;
    case CheckVu0:
    case CheckVu1:
    case CheckVu2:
        // A click on a disabled level-meter box, as with one microphone, changes nothing;
        // otherwise CheckVu0 maps to assignment 2, CheckVu1 to 1 and CheckVu2 to 3.
        if (box(b).GetIsEnabled())
            SetVuMode(b == CheckVu0 ? 2 : b == CheckVu1 ? 1 : 3);
        break;
    case CheckPW:
        // Toggles the allow box and with it the force box's enable state; the force box keeps its
        // selection, which GetForcePw masks while the password is not allowed.
        SetUsePw(!box(CheckPW).GetIsSelected());
        break;
    case CheckClass1:
        SetPrecision(1);
        break;
    case CheckClass2:
        SetPrecision(2);
        break;
    case CheckClassOff:
        SetPrecision(0);
        break;
    case CheckPwForce:
    case CheckCalStart:
    case CheckOffStart:
    case CheckEoff:
    case CheckEKal:
        box(b).DoClick();
        break;
    case BoxCount:
        break;
    }
}

int BasicSettingsModel::MicCountFor(int inputAssign, bool* valid)
{
    if (valid)
        *valid = inputAssign == 1 || inputAssign == 3;
    // For example, 3 gives 2 with valid true, 1 gives 1 with valid true, and 0 or 2 gives 1 with
    // valid false.
    return inputAssign == 3 ? 2 : 1;
}

bool BasicSettingsModel::Load(const Settings& s)
{
    // The assignment goes in first so that SyncMicChoice, run by SetMikroanzahl, shows it on the
    // boxes; an invalid input assignment still loads as one microphone.
    SetVuAssign(s.vuAssign);
    bool valid = false;
    SetMikroanzahl(MicCountFor(s.inputAssign, &valid), true);
    SetUsePw(s.allowPW);
    SetForcePw(s.forcePW);
    SetPrecision(s.precision);
    SetEKal(s.kalErinnern);
    SetEOff(s.offErinnern);
    SetIntervallO(s.offIntervall);
    SetIntervallK(s.kalIntervall);
    SetSKal(s.kalOnStart);
    SetSOff(s.offOnStart);
    return valid;
}

void BasicSettingsModel::Store(Settings& s) const
{
    s.forcePW = GetForcePw();
    s.allowPW = GetUsePw();
    s.kalErinnern = GetEKal();
    s.offErinnern = GetEOff();
    s.offIntervall = GetIntervallO();
    s.kalIntervall = GetIntervallK();
    s.kalOnStart = GetSKal();
    s.offOnStart = GetSOff();
    s.precision = GetPrecision();
}
