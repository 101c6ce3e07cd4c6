/*
 * Converts between the verification page's controls in the held OptionsModel and plain integers:
 * two remark modes, each chosen in a value control, and a preset bit set spread over four check
 * boxes. The three content boxes depend on the pre-fill box through UpdateFillBoxes.
 */
#include "app/settings/RemarkOptions.h"

#include "app/settings/OptionsModel.h"

namespace {

constexpr int kPresetUse = 0x1000;
constexpr int kPresetEvent = 0x1;
constexpr int kPresetLocation = 0x2;
constexpr int kPresetSigner = 0x4;

} // namespace

void RemarkOptions::SetClModes(int pre, int post)
{
    m_.SelectValue(cbCLShowPre, pre, 3);
    m_.SelectValue(cbClShowPost, post, 3);
}

int RemarkOptions::GetClModePre() const
{
    return m_.ItemValue(cbCLShowPre, 0);
}

int RemarkOptions::GetClModePost() const
{
    return m_.ItemValue(cbClShowPost, 0);
}

void RemarkOptions::SetClPreset(int bits)
{
    m_.box(sclFill).SetSelected((bits & kPresetUse) != 0);
    // Enabling follows the new pre-fill state before the three boxes are ticked, and the ticks are
    // set even on disabled boxes. Example: 4099 (0x1003) ticks pre-fill, event and location and
    // leaves signer off.
    UpdateFillBoxes();
    m_.box(sclFillVa).SetSelected((bits & kPresetEvent) != 0);
    m_.box(sclFillLoc).SetSelected((bits & kPresetLocation) != 0);
    m_.box(sclFillUnter).SetSelected((bits & kPresetSigner) != 0);
}

int RemarkOptions::GetClPreset() const
{
    // Each bit is added at most once, so += acts as OR; bits of a SetClPreset argument outside the
    // four constants are not kept.
    int bits = m_.box(sclFill).GetIsSelected() ? kPresetUse : 0;
    if (m_.box(sclFillLoc).GetIsSelected())
        bits += kPresetLocation;
    if (m_.box(sclFillVa).GetIsSelected())
        bits += kPresetEvent;
    if (m_.box(sclFillUnter).GetIsSelected())
        bits += kPresetSigner;
    return bits;
}

void RemarkOptions::UpdateFillBoxes()
{
    const bool on = m_.box(sclFill).GetIsSelected();
    for (Box b : {sclFillVa, sclFillLoc, sclFillUnter})
        m_.box(b).SetEnable(on);
}
