/*
 * Folds the box's value and enabled flag into one of four state numbers. Every change goes through
 * SetStatus, which returns whether that number changed.
 */
#include "foundation/TSelBox.h"

#include "foundation/DrawingState.h"
#include "foundation/TextTable.h"

TSelBox::TSelBox()
    : myScale(GlobalDpiFactor())
{
}

bool TSelBox::SetStatus(bool isOn, bool isEnabled)
{
    const int state = isEnabled ? (isOn ? kOnEnabled : kOffEnabled) : (isOn ? kOnDisabled : kOffDisabled);
    const bool changed = state != myState;
    myState = state;
    return changed;
}

bool TSelBox::SetSelected(bool isSelected)
{
    if (!GetIsEnabled())
        return false;
    return SetStatus(isSelected, true);
}

bool TSelBox::GetIsSelected() const
{
    return myState == kOnEnabled || myState == kOnDisabled;
}

bool TSelBox::GetIsEnabled() const
{
    return myState == kOnEnabled || myState == kOffEnabled;
}

bool TSelBox::SetEnable(bool isEnabled)
{
    // A hidden box keeps its enabled state, and false is returned.
    if (!myVisible || isEnabled == GetIsEnabled())
        return false;
    return SetStatus(GetIsSelected(), isEnabled);
}

bool TSelBox::DoClick()
{
    if (!GetIsEnabled())
        return false;
    return SetStatus(!GetIsSelected(), true);
}

bool TSelBox::SetLabel(const QString& newLabel)
{
    // A label differing only in letter case is still stored but reported as unchanged.
    const bool changed = newLabel.compare(myLabel, Qt::CaseInsensitive) != 0;
    myLabel = newLabel;
    return changed;
}

bool TSelBox::SetLabel(int newLabelId)
{
    return SetLabel(GetTextById(newLabelId));
}
