/*
 * Reads and writes the display options through the shared OptionsModel's boxes and combo boxes,
 * mapping between stored values and the items that carry them; only a blink mode without a
 * matching item is kept locally.
 */
#include "app/settings/DisplayOptions.h"

#include "app/settings/OptionsModel.h"

#include <cmath>

DisplayOptions& DisplayOptions::operator=(const DisplayOptions& other)
{
    blinkLow_ = other.blinkLow_;
    return *this;
}

bool DisplayOptions::SetShowInfoOnClick(bool on)
{
    return m_.box(sAInfo).SetSelected(on);
}

bool DisplayOptions::GetShowInfoOnClick() const
{
    return m_.box(sAInfo).GetIsSelected();
}

void DisplayOptions::SetShowLeqBar(bool on)
{
    m_.box(sLeqBar).SetSelected(on);
}

bool DisplayOptions::GetShowLeqBar() const
{
    return m_.box(sLeqBar).GetIsSelected();
}

void DisplayOptions::SetBlinkMode(int mode)
{
    m_.box(sFlashRed).SetSelected((mode & 0x10) != 0);
    // The blink items carry their own index as value.
    const int low = mode & 0x0F;
    m_.SelectValue(cbBlink, low, -1);
    // For example, mode 0x13 sets the flash box and looks for an item carrying 3; if no item
    // carries it, blinkLow_ keeps 3 and GetBlinkMode still returns 0x13.
    blinkLow_ = m_.ItemIndex(cbBlink) >= 0 ? 0 : low;
}

int DisplayOptions::GetBlinkMode() const
{
    const int index = m_.ItemIndex(cbBlink);
    return (index >= 0 ? index : blinkLow_) + (m_.box(sFlashRed).GetIsSelected() ? 0x10 : 0);
}

void DisplayOptions::SetAEMode(int mode)
{
    m_.SelectValue(cbAEMode, mode, 1);
}

int DisplayOptions::GetAEMode() const
{
    return m_.ItemValue(cbAEMode, 1);
}

void DisplayOptions::SetAELimit(int dB)
{
    m_.SelectValue(cbAELimit, dB, 1);
}

int DisplayOptions::GetAELimit() const
{
    return m_.ItemValue(cbAELimit, 5);
}

void DisplayOptions::SetPeakHoldTime(double seconds)
{
    // Rounded to whole milliseconds, so 0.25 s selects the item carrying 250.
    const int ms = int(std::nearbyint(seconds * 1000.0));
    m_.SelectValue(cbRLZ, ms, 2);
}

double DisplayOptions::GetPeakHoldTime() const
{
    return m_.ItemValue(cbRLZ, 1000) / 1000.0;
}

void DisplayOptions::SetFieldType(int field, int typeId)
{
    if (field < 0 || field > 3)
        return;
    // The four field combos are taken as consecutive ids starting at cbOben; fields outside 0..3
    // are ignored.
    m_.SelectValue(Combo(cbOben + field), typeId, field);
}

int DisplayOptions::GetFieldType(int field) const
{
    if (field < 0 || field > 3)
        return 0;
    return m_.ItemValue(Combo(cbOben + field), 0);
}
