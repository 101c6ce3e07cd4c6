/*
 * Holds the options dialog's state apart from any window: a label and selection for each check
 * box, item lists with a selected index for the fixed lists, and the current page. The logging and
 * remarks parts keep the rules between boxes, and Click routes each click through them. The row
 * helpers map a click height to one of the boxes painted in a shared row.
 */
#include "app/settings/OptionsModel.h"

#include "app/display/DisplayTypeTable.h"
#include "app/display/DisplayTypes.h"
#include "foundation/Labels.h"
#include "foundation/TextTable.h"

#include <algorithm>

namespace {

// The array is indexed by Box, so the entries follow the enum's order. It is BoxCount long, so a
// Box added without an entry here gets label 0.
constexpr int kOptionsModelLabelIds[OptionsModel::BoxCount] = {
    1194, // sslCheck "Use SSL"
    444,  // sAInfo
    446,  // sLeqBar "Show Progress - Bar"
    1172, // sFlashRed
    882,  // sRecPeak
    368,  // sAutoFn
    370,  // sUseFn
    372,  // sAutoStart
    943,  // sReadOnly
    1171, // sLogoOnStop
    1024, // sclFill
    646,  // sclFillVa
    648,  // sclFillLoc
    655,  // sclFillUnter
    908,  // sDmxPeak
    909,  // sDmxLeq
    910,  // sDmxLeqK
    144,  // sDmxUse
    431,  // sUsePics
    923,  // sUseMyDocs
    433,  // sCheckKStart
    434,  // sCheckKSetup
    926,  // sBlockWin
    436,  // sOWPrompt
    1064, // sKJitter
    1131, // sKCalc
};

// The DMX page's entry is 0 because PageCaption returns a fixed "DMX" for it.
constexpr int kPageCaptionIds[OptionsModel::PageCount] = {291, 367, 345, 458, 881, 0, 1087, 366};

// Text ids run on from firstTextId, one for each value. Example: TextItems(459, {0..5}) pairs ids
// 459 to 464 with the values 0 to 5.
QList<OptionsModel::Item> TextItems(int firstTextId, std::initializer_list<int> values)
{
    QList<OptionsModel::Item> items;
    int id = firstTextId;
    for (int v : values)
        items.append({GetTextById(id++), v});
    return items;
}

} // namespace

OptionsModel::OptionsModel(int leqWeighting, int peakWeighting)
{
    for (int b = 0; b < BoxCount; ++b)
        boxes_[size_t(b)].SetLabel(kOptionsModelLabelIds[b]);
    const QList<Item> types = DisplayTypeItems(leqWeighting, peakWeighting);
    for (Combo c : {cbOben, cbMitte, cbUntenLinks, cbUntenRechts})
        combos_[size_t(c)].items = types;
    combos_[cbBlink].items = TextItems(459, {0, 1, 2, 3, 4, 5});
    combos_[cbAEMode].items = TextItems(465, {0, 1, 2, 3, 4});
    combos_[cbAELimit].items = TextItems(470, {10, 5, 3, 2, 1, 0});
    combos_[cbRLZ].items = TextItems(447, {250, 500, 1000, 2000, 3000, 4000, 5000, 0});
    combos_[cbIntervall].items = TextItems(374, {1, 2, 5, 10, 20, 30, 60, 120, 300});
    combos_[cbMinKorrSpl].items = {{QStringLiteral("-40 dB"), -40}, {QStringLiteral("-60 dB"), -60},
        {QStringLiteral("-80 dB"), -80}};
    combos_[cbCLShowPre].items = RemarkModeItems();
    combos_[cbClShowPost].items = RemarkModeItems();
    // The display fields start on different types: cbOben at index 0, cbMitte at index 1, and so
    // on. This relies on the four enum values being consecutive.
    for (int f = 0; f < 4; ++f)
        combos_[size_t(cbOben + f)].index = f;
    for (Combo c : {cbBlink, cbAEMode, cbAELimit, cbRLZ, cbIntervall, cbMinKorrSpl, cbCLShowPre, cbClShowPost})
        combos_[size_t(c)].index = 0;
    // The box rules are applied once, so the freshly built model already keeps them.
    logging_.checkAutoStart();
    remarks_.UpdateFillBoxes();
}

OptionsModel::OptionsModel(const OptionsModel& other)
{
    *this = other;
}

// There is no range check, so b must be below BoxCount.
int OptionsModel::LabelId(Box b)
{
    return kOptionsModelLabelIds[b];
}

int OptionsModel::PageCaptionId(int page)
{
    // Out-of-range pages give 0, which PageCaption turns into an empty caption.
    return page >= 0 && page < PageCount ? kPageCaptionIds[page] : 0;
}

QString OptionsModel::PageCaption(int page)
{
    if (page == PageLight)
        return QStringLiteral("DMX");
    const int id = PageCaptionId(page);
    return id ? GetTextById(id) : QString();
}

bool OptionsModel::PageEnabled(int page)
{
    return page >= 0 && page < PageCount;
}

void OptionsModel::Select_Window(int windowId)
{
    page_ = windowId >= 0 && windowId < PageCount ? windowId : PageDisplay;
}

void OptionsModel::SetItemIndex(Combo c, int index)
{
    ComboState& s = combos_[size_t(c)];
    // An index outside the list is ignored and the previous selection stays.
    if (index >= 0 && index < s.items.size())
        s.index = index;
}

int OptionsModel::ItemValue(Combo c, int fallback) const
{
    const ComboState& s = combos_[size_t(c)];
    // The fallback covers an index left out of range, for example by SelectValue's fallbackIndex.
    return s.index >= 0 && s.index < s.items.size() ? s.items[s.index].value : fallback;
}

QList<OptionsModel::Item> OptionsModel::DisplayTypeItems(int leqWeighting, int peakWeighting)
{
    // Each item goes to its descriptor's optionsPlace, so the list follows the options order and
    // not the table's. A place that no descriptor fills keeps an empty text and value 0.
    QList<Item> items(kDisplayTypeCount);
    for (const DisplayTypeDescriptor& t : kDisplayTypeTable)
        items[t.optionsPlace] = {DisplayTypeText(t.textId, t.letterOf, leqWeighting, peakWeighting), t.typeId};
    return items;
}

QList<OptionsModel::Item> OptionsModel::RemarkModeItems()
{
    return TextItems(1027, {1, 2, 3, 0});
}

// The first item with a matching value wins. fallbackIndex is stored unchecked, and ItemValue's
// fallback answers for it.
void OptionsModel::SelectValue(Combo c, int value, int fallbackIndex)
{
    ComboState& s = combos_[size_t(c)];
    for (int i = 0; i < s.items.size(); ++i) {
        if (s.items[i].value == value) {
            s.index = i;
            return;
        }
    }
    s.index = fallbackIndex;
}

bool OptionsModel::Click(Box b)
{
    switch (b) {
    // Clicking either naming mode clears the other. The auto-start state is compared before and
    // after, so a change caused only by checkAutoStart also counts.
    case sAutoFn: {
        bool changed = box(sAutoFn).DoClick();
        changed |= box(sUseFn).SetSelected(false);
        const int before = box(sAutoStart).GetState();
        logging_.checkAutoStart();
        return changed || before != box(sAutoStart).GetState();
    }
    case sUseFn:
        // When the click leaves this box as it was, the other boxes are not touched.
        if (!box(sUseFn).DoClick())
            return false;
        box(sAutoFn).SetSelected(false);
        logging_.checkAutoStart();
        return true;
    case sclFill:
        if (!box(sclFill).DoClick())
            return false;
        // The three fill boxes follow the master box each time it changes.
        remarks_.UpdateFillBoxes();
        return true;
    default:
        return box(b).DoClick();
    }
}

OptionsModel::Box OptionsModel::BoxAt(RowBox paintBox, int y, int height)
{
    // A height of at least 1 avoids a division by zero.
    const int h = std::max(1, height);
    switch (paintBox) {
    case pbDarstellung:
        // Example with height 40: y = 19 gives 38/40 = 0, which is sUsePics; y = 20 gives 1, which
        // is sUseMyDocs.
        return std::clamp(y * 2 / h, 0, 1) == 0 ? sUsePics : sUseMyDocs;
    case pbCheckK:
        // Example with height 40: y = 20 is not above 20.0, so the middle line goes to the upper
        // box, sCheckKStart.
        return y > h / 2.0 ? sCheckKSetup : sCheckKStart;
    case pbKorr:
        return y > h / 2.0 ? sKCalc : sKJitter;
    case pbClAutoFill:
    default: {
        static constexpr Box rows[] = {sclFill, sclFillVa, sclFillLoc, sclFillUnter};
        // Four equal bands. Example: height 40, y = 25 gives 100/40 = 2, which is sclFillLoc. A y
        // above or below the row is clamped to the first or last band.
        return rows[std::clamp(y * 4 / h, 0, 3)];
    }
    }
}

// The lists run top to bottom, in the same order as the rows BoxAt picks from.
QList<OptionsModel::Box> OptionsModel::BoxesOf(RowBox paintBox)
{
    switch (paintBox) {
    case pbDarstellung: return {sUsePics, sUseMyDocs};
    case pbCheckK: return {sCheckKStart, sCheckKSetup};
    case pbKorr: return {sKJitter, sKCalc};
    case pbClAutoFill:
    default: return {sclFill, sclFillVa, sclFillLoc, sclFillUnter};
    }
}
