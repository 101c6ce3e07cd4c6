/*
 * Holds the fixed choice lists of the regulation editor as pairs of text id and value. These lists
 * are used to render values, find list positions and move arbitrary stored values onto the nearest
 * allowed one. ConformRegulation applies this to a regulation in place and returns one "name: old
 * -> new" line per changed setting. RegulationCorrectionText joins those lines into the message
 * text.
 */
#include "foundation/RegulationValues.h"

#include "foundation/TextTable.h"

#include <cstdlib>
#include <limits>

namespace {

// The Leq duration list's special entry, which the nearest-value search never picks.
constexpr int kWholeMeasurement = -2;
constexpr int kZWeighting = 4;
constexpr int kTextLeqDuration = 1211;
constexpr int kTextShortDuration = 1212;
constexpr int kTextPeakAveraging = 1213;
constexpr int kTextWeighting[3] = {1214, 1215, 1216};
constexpr int kTextDecimals = 1217;
constexpr int kTextReplaced = 1210;

bool IsDuration(EditorList list)
{
    return list == EditorList::LeqDuration || list == EditorList::ShortDuration;
}

} // namespace

const QList<EditorListItem>& EditorListItems(EditorList list)
{
    // Negative and positive durations are separate choices here, which is why the nearest-value
    // search keeps the sign.
    static const QList<EditorListItem> leq = {
        {279, -60}, {280, -300}, {281, -600}, {282, -900}, {283, -1800}, {284, -3600}, {285, -7200},
        {272, 60},  {273, 300},  {274, 600},  {275, 900},  {276, 1800},  {277, 3600},  {278, 7200},
        {716, -2},
    };
    static const QList<EditorListItem> shortLeq = {
        {375, 2},   {376, 5},   {377, 10},   {378, 20},   {379, 30},    {380, 60},
        {381, 120}, {382, 300}, {1145, 600}, {1146, 900}, {1147, 1200}, {1148, 1800},
    };
    static const QList<EditorListItem> averaging = {{395, 2}, {396, 1680}, {397, 6000}, {398, 48000}};
    static const QList<EditorListItem> weighting = {{391, 1}, {392, 2}, {393, 4}};
    static const QList<EditorListItem> decimals = {{357, 0}, {358, 1}, {359, 2}};
    switch (list) {
    case EditorList::LeqDuration: return leq;
    case EditorList::ShortDuration: return shortLeq;
    case EditorList::PeakAveraging: return averaging;
    case EditorList::Weighting: return weighting;
    // Decimals falls through to the return after the switch, which also serves any value outside
    // the enumerators.
    case EditorList::Decimals: break;
    }
    return decimals;
}

int EditorListIndex(EditorList list, int value)
{
    const QList<EditorListItem>& items = EditorListItems(list);
    for (int i = 0; i < items.size(); ++i)
        if (items[i].value == value)
            return i;
    return -1;
}

// Values from -30 to 30 are read as small codes and mapped to seconds, and anything beyond passes
// unchanged. For example, 1 gives 3600, 4 gives -600, and an unlisted code such as 7 or -5 gives
// -3600.
int LeqDurationFromCode(int leqTime)
{
    if (leqTime < -30 || leqTime > 30)
        return leqTime;
    switch (leqTime) {
    case -2: return -2;
    case 0: return 1800;
    case 1: return 3600;
    case 2: return -60;
    case 3: return -300;
    case 4: return -600;
    case 5: return -1800;
    default: return -3600;
    }
}

int NearestListValue(EditorList list, int value)
{
    if (EditorListIndex(list, value) >= 0)
        return value;
    // An unknown weighting becomes Z instead of a numeric neighbour.
    if (list == EditorList::Weighting)
        return kZWeighting;
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const EditorListItem& item : EditorListItems(list)) {
        // For Leq durations, -2 and items of the other sign are skipped: 45 goes to 60 and -700 to
        // -600. Zero counts as not positive, so it is matched among the negative items.
        if (list == EditorList::LeqDuration && (item.value == kWholeMeasurement || (item.value > 0) != (value > 0)))
            continue;
        const qint64 distance = std::llabs(qint64(item.value) - value);
        // Strict less keeps the first of two equally near items in list order: a short duration of
        // 15 is 5 from both 10 and 20 and becomes 10.
        if (distance < bestDistance) {
            best = item.value;
            bestDistance = distance;
        }
    }
    return best;
}

QString ListValueText(EditorList list, int value)
{
    const int index = EditorListIndex(list, value);
    if (index >= 0)
        return GetTextById(EditorListItems(list)[index].textId).trimmed();
    // A value not in the list shows as the bare number, with " s" added for durations, for example
    // "45 s".
    return QString::number(value) + (IsDuration(list) ? QStringLiteral(" s") : QString());
}

QStringList ConformRegulation(TOBPreset& regulation)
{
    QStringList lines;
    const auto conform = [&lines](EditorList list, int textId, int& value, int wanted) {
        // Only a changed value produces a line and is written back.
        if (wanted == value)
            return;
        lines << GetTextById(textId) + QStringLiteral(": ") + ListValueText(list, value) + QStringLiteral(" -> ")
                + ListValueText(list, wanted);
        value = wanted;
    };
    auto& m = regulation.messungen;
    // The first measurement's Dauer is decoded from a possible small code before matching, so a
    // stored 1 becomes 3600 and is reported as a change.
    conform(EditorList::LeqDuration, kTextLeqDuration, m[0].Dauer,
        NearestListValue(EditorList::LeqDuration, LeqDurationFromCode(m[0].Dauer)));
    conform(EditorList::ShortDuration, kTextShortDuration, m[1].Dauer,
        NearestListValue(EditorList::ShortDuration, m[1].Dauer));
    conform(EditorList::PeakAveraging, kTextPeakAveraging, m[2].Dauer,
        NearestListValue(EditorList::PeakAveraging, m[2].Dauer));
    // Each of the three measurements' weightings is checked under its own label.
    for (int i = 0; i < 3; ++i)
        conform(EditorList::Weighting, kTextWeighting[i], m[size_t(i)].Filter,
            NearestListValue(EditorList::Weighting, m[size_t(i)].Filter));
    conform(EditorList::Decimals, kTextDecimals, regulation.naKoS,
        NearestListValue(EditorList::Decimals, regulation.naKoS));
    return lines;
}

QString RegulationCorrectionText(const QString& regulationName, const QStringList& corrections)
{
    // The corrections are joined with CRLF into one block, passed as the second argument of the
    // table's text.
    return FormatText(GetTextById(kTextReplaced), {regulationName, corrections.join(QStringLiteral("\r\n"))});
}
