/*
 * Holds the print options dialog's check boxes as plain state and applies the rules that tie them
 * together; it paints nothing itself. Each group has a main box that switches it on, plus measure
 * boxes that follow it. Click maps a y position to a row, toggles that row's box and reruns the
 * group's update. Places gives the rectangles the dialog paints the same boxes in. SetDefault and
 * PresetInfos load a group from outside data, GetValues reads it back, and each update ends by
 * recomputing whether the Print button is offered.
 */
#include "protocol/PrintOptionsModel.h"

#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QtGlobal>

namespace {

constexpr int kTextPrintReport = 704;
constexpr int kTextPrintSingle = 706;
constexpr int kTextMarkOverruns = 707;
constexpr int kTextPrintGraph = 708;
constexpr int kTextPrintColoured = 709;

// Rounds through RoundHalfEven; used for the row height in Places and for the middle of the report
// area.
int roundInt(double v)
{
    return int(RoundHalfEven(v));
}

} // namespace

// Built once on the first call; LanguageIndex counts positions in this same order.
const std::vector<PrintOptionsModel::LanguageEntry>& PrintOptionsModel::Languages()
{
    static const std::vector<LanguageEntry> entries{{262, kLangGerman}, {263, kLangEnglish}};
    return entries;
}

// A language not in the list falls back to index 0, the German entry.
int PrintOptionsModel::LanguageIndex(int language)
{
    const auto& entries = Languages();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].language == language)
            return int(i);
    return 0;
}

// Only the Shift, Ctrl, Alt and Meta bits are compared, so other flags such as keypad do not
// matter, but Ctrl+Shift+D gives 0 because held is then Ctrl plus Shift.
int PrintOptionsModel::LanguageForKey(int key, int modifiers, int currentLanguage)
{
    const int held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier)
        return 0;
    const int wanted = key == Qt::Key_D ? kLangGerman : key == Qt::Key_E ? kLangEnglish : 0;
    return wanted == currentLanguage ? 0 : wanted;
}

PrintOptionsModel::PrintOptionsModel()
{
    SetTexts();
}

void PrintOptionsModel::SetTexts()
{
    spProt.SetLabel(kTextPrintReport);
    sEinzel.SetLabel(kTextPrintSingle);
    sEOver.SetLabel(kTextMarkOverruns);
    sGrafik.SetLabel(kTextPrintGraph);
    sGColor.SetLabel(kTextPrintColoured);
}

// Each measure label goes to its box in all three groups at once.
void PrintOptionsModel::SetLabels(const QString& lleq, const QString& lleqK, const QString& lPeak)
{
    for (TSelBox* b : {&spLeq, &sELeq, &sGLeq})
        b->SetLabel(lleq);
    for (TSelBox* b : {&spLeqK, &sELeqK, &sGLeqK})
        b->SetLabel(lleqK);
    for (TSelBox* b : {&spPeak, &sEPeak, &sGPeak})
        b->SetLabel(lPeak);
}

// A hidden L120 box is left out of the report result by GetValues even while it stays selected;
// SetLFull works the same way.
void PrintOptionsModel::SetL120(bool showIt, const QString& l120)
{
    spL120.SetLabel(l120);
    spL120.SetVisible(showIt);
}

void PrintOptionsModel::SetLFull(bool showIt, const QString& lFull)
{
    spLFull.SetLabel(lFull);
    spLFull.SetVisible(showIt);
}

// The single-value and graph modes rerun their group update, so the enabled states, the
// at-least-one-measure rule and the Print button follow the loaded main box; the report mode only
// sets the selections.
void PrintOptionsModel::SetDefault(int mode, const TPrintInfo& data)
{
    switch (mode) {
    case kPrintModeReport:
        spLeq.SetSelected(data.leq);
        spLeqK.SetSelected(data.leqK);
        spPeak.SetSelected(data.peak);
        spL120.SetSelected(data.l120);
        spLFull.SetSelected(data.lFull);
        spProt.SetSelected(data.selected);
        break;
    case kPrintModeSingleValues:
        sELeq.SetSelected(data.leq);
        sELeqK.SetSelected(data.leqK);
        sEPeak.SetSelected(data.peak);
        sEinzel.SetSelected(data.selected);
        sEOver.SetSelected(data.option);
        UpdateSingleGroup();
        break;
    case kPrintModeGraph:
        sGLeq.SetSelected(data.leq);
        sGLeqK.SetSelected(data.leqK);
        sGPeak.SetSelected(data.peak);
        sGrafik.SetSelected(data.selected);
        sGColor.SetSelected(data.option);
        UpdateGraphGroup();
        break;
    default:
        break;
    }
}

// The measure ids index the three boxes directly, so kMessLeq to kMessPeak are taken as 0, 1 and 2
// in the order Leq, LeqK, Peak.
void PrintOptionsModel::PresetInfos(const TDaten& daten)
{
    TSelBox* boxes[3] = {&spLeq, &spLeqK, &spPeak};
    for (int id = TDaten::kMessLeq; id <= TDaten::kMessPeak; ++id) {
        boxes[id]->SetSelected(daten.measures().ForceProt(id));
        boxes[id]->SetEnable(daten.measures().InsProtokoll(id));
    }
}

// A group counts as selected only when its main box is on and at least one of its measures is; the
// option box (overruns or colour) does not count. For example, graph on with all three measures
// off gives selected false.
TPrintInfo PrintOptionsModel::GetValues(int mode) const
{
    TPrintInfo r;
    switch (mode) {
    case kPrintModeReport:
        r.leq = spLeq.GetIsSelected();
        r.leqK = spLeqK.GetIsSelected();
        r.peak = spPeak.GetIsSelected();
        // A hidden row is not offered, so it is not printed whatever its state.
        r.l120 = spL120.GetVisible() && spL120.GetIsSelected();
        r.lFull = spLFull.GetVisible() && spLFull.GetIsSelected();
        r.selected = spProt.GetIsSelected() && (r.leq || r.leqK || r.peak || r.l120 || r.lFull);
        break;
    case kPrintModeSingleValues:
        r.leq = sELeq.GetIsSelected();
        r.leqK = sELeqK.GetIsSelected();
        r.peak = sEPeak.GetIsSelected();
        r.option = sEOver.GetIsSelected();
        r.selected = sEinzel.GetIsSelected() && (r.leq || r.leqK || r.peak);
        break;
    case kPrintModeGraph:
        r.leq = sGLeq.GetIsSelected();
        r.leqK = sGLeqK.GetIsSelected();
        r.peak = sGPeak.GetIsSelected();
        r.option = sGColor.GetIsSelected();
        r.selected = sGrafik.GetIsSelected() && (r.leq || r.leqK || r.peak);
        break;
    default:
        break;
    }
    return r;
}

bool PrintOptionsModel::Click(Group group, int x, int y, QSize area)
{
    // An area of zero height, or a click above it, does nothing and asks for no repaint.
    if (area.height() <= 0 || y < 0)
        return false;
    // The row is y times the row count over the height, computed in 64 bits so a large y cannot
    // overflow: with height 100 and 4 report rows, y 60 lands in row 2. A y at or below the bottom
    // gives a row past the last, which no case takes.
    const int row = int(qint64(y) * RowCount(group) / area.height());
    if (group == ReportGroup) {
        // In the right column only rows 1 and 2 hold a box (L120, LFull), and a hidden one ignores
        // the click; the area is repainted either way.
        if (x >= ReportSplit(area)) {
            TSelBox* box = row == 1 ? &spL120 : row == 2 ? &spLFull : nullptr;
            if (box && box->GetVisible())
                box->DoClick();
            return true;
        }
        switch (row) {
        case 0:
            spProt.DoClick();
            // Switching the report on or off enables or disables all five of its measures, hidden
            // ones included.
            for (TSelBox* b : {&spLeq, &spLeqK, &spPeak, &spL120, &spLFull})
                b->SetEnable(spProt.GetIsSelected());
            UpdatePrintButton();
            break;
        case 1:
            spLeq.DoClick();
            break;
        case 2:
            spLeqK.DoClick();
            break;
        case 3:
            spPeak.DoClick();
            break;
        default:
            break;
        }
        return true;
    }
    const bool single = group == SingleGroup;
    // Single values and graph share one layout, so the five rows are picked per group: main box,
    // three measures, then the option.
    TSelBox* rows[5] = {single ? &sEinzel : &sGrafik, single ? &sELeq : &sGLeq, single ? &sELeqK : &sGLeqK,
                        single ? &sEPeak : &sGPeak, single ? &sEOver : &sGColor};
    if (row >= 0 && row < 5)
        rows[row]->DoClick();
    // The group rules run after every click, including one that toggled nothing.
    single ? UpdateSingleGroup() : UpdateGraphGroup();
    return true;
}

// A split set outside 1 to width minus 1 falls back to the middle; for example, width 300 gives
// 150.
int PrintOptionsModel::ReportSplit(QSize area) const
{
    return reportSplit_ > 0 && reportSplit_ < area.width() ? reportSplit_ : roundInt(area.width() / 2.0);
}

std::vector<PrintOptionsModel::Place> PrintOptionsModel::Places(Group group, QSize area)
{
    const int rows = RowCount(group);
    // The last row takes whatever height remains, so the rows always fill the area: height 103 and
    // 5 rows give a row height of 21, tops 0, 21, 42, 63 and 84, and a last row 19 high.
    const int rowH = roundInt(double(area.height()) / rows);
    auto rowRect = [&](int row, int left, int right) {
        const int top = row * rowH;
        const int bottom = row == rows - 1 ? area.height() : top + rowH;
        // A narrow area that puts right before left gives a zero width instead of a negative one.
        return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    };
    if (group == ReportGroup) {
        const int mid = ReportSplit(area);
        // Measure rows are indented by one row height under their main box; L120 and LFull sit in
        // the right column beside rows 1 and 2.
        return {{&spProt, rowRect(0, 0, mid)},
                {&spLeq, rowRect(1, rowH, mid)},
                {&spLeqK, rowRect(2, rowH, mid)},
                {&spPeak, rowRect(3, rowH, mid)},
                {&spL120, rowRect(1, mid, area.width())},
                {&spLFull, rowRect(2, mid, area.width())}};
    }
    const bool single = group == SingleGroup;
    const int w = area.width();
    // Unlike the measures, the option row is not indented.
    return {{single ? &sEinzel : &sGrafik, rowRect(0, 0, w)},
            {single ? &sELeq : &sGLeq, rowRect(1, rowH, w)},
            {single ? &sELeqK : &sGLeqK, rowRect(2, rowH, w)},
            {single ? &sEPeak : &sGPeak, rowRect(3, rowH, w)},
            {single ? &sEOver : &sGColor, rowRect(4, 0, w)}};
}

// Keeps at least one measure selected by turning Leq on with its enabled flag unchanged, then lets
// the main box enable or disable the three measures and the option.
void PrintOptionsModel::UpdateMeasureGroup(TSelBox& main, TSelBox& leq, TSelBox& leqK, TSelBox& peak, TSelBox& option)
{
    // Also while the group is off, so that switching it on never shows no measure.
    if (!leq.GetIsSelected() && !leqK.GetIsSelected() && !peak.GetIsSelected())
        leq.SetStatus(true, leq.GetIsEnabled());
    for (TSelBox* b : {&leq, &leqK, &peak, &option})
        b->SetEnable(main.GetIsSelected());
    UpdatePrintButton();
}

void PrintOptionsModel::UpdateSingleGroup()
{
    UpdateMeasureGroup(sEinzel, sELeq, sELeqK, sEPeak, sEOver);
}

void PrintOptionsModel::UpdateGraphGroup()
{
    UpdateMeasureGroup(sGrafik, sGLeq, sGLeqK, sGPeak, sGColor);
}

// Any main box being on is enough; whether its measures are all off is left to GetValues.
void PrintOptionsModel::UpdatePrintButton()
{
    printVisible_ = spProt.GetIsSelected() || sEinzel.GetIsSelected() || sGrafik.GetIsSelected();
}
