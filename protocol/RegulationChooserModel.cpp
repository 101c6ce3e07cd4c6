/*
 * Builds what the regulation chooser shows: the list entries from the store, the selection kept as
 * a list position, and the information panel's lines for one regulation. EntriesOf turns the store
 * into descriptions, EntriesFrom numbers them and appends the user regulation, and FillList takes
 * that list and restores the last chosen id.
 */
#include "protocol/RegulationChooserModel.h"

#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTextUserSetting = 826;
constexpr int kTextAge = 1157;
constexpr int kRegulationChooserModelTextLimit = 820;
constexpr int kTextLimits = 821;
constexpr int kTextInformation = 824;
constexpr int kTextVerify = 825;
constexpr int kTextDamagedFile = 1604;

constexpr double kDaysPerYear = 365.25;
constexpr TDateTime kNoRealDate = 10.0;
constexpr int kWarnAboveYears = 2;

} // namespace

int RegulationLanguage()
{
    // English only when the interface is English; every other interface language gets the German
    // texts.
    return CurrentLanguage() == kLangEnglish ? kLangEnglish : kLangGerman;
}

QString RegulationDescription(const TOBPreset& preset)
{
    return RegulationLanguage() == kLangEnglish ? preset.InfoE : preset.InfoD;
}

int RegulationAgeYears(TDateTime date, TDateTime now)
{
    // A date not above day 10, a NaN date or a non-finite now gives 0; the distance is taken
    // absolute, so a date after now counts as well.
    if (!(date > kNoRealDate) || !std::isfinite(now))
        return 0;
    const double years = std::floor(std::abs(now - date) / kDaysPerYear);
    // Example: 800 days give floor(2.19) = 2; very large distances are capped at 1000000 before
    // the int cast.
    return years < 1e6 ? static_cast<int>(years) : 1000000;
}

RegulationInfo BuildRegulationInfo(const TOBPreset& preset, TDateTime now)
{
    RegulationInfo info;
    int l0 = 0;
    const int years = RegulationAgeYears(preset.lastModDate, now);
    if (years > kWarnAboveYears) {
        info.ageWarning = FormatText(GetTextById(kTextAge), {QString::number(years)});
        l0 = 1;
    }
    // Limit decimals are held to 0 to 2 whatever the preset holds.
    const int decimals = std::clamp(preset.naKoS, 0, 2);
    int monitored = 0;
    for (const TPresetMessung& m : preset.messungen)
        monitored += m.Status == 2 ? 1 : 0;

    // Without a monitored measure the limits label would name nothing and lie under
    // the information label.
    if (monitored > 0)
        info.labels.push_back({l0 + 2, GetTextById(monitored == 1 ? kRegulationChooserModelTextLimit : kTextLimits) + QLatin1Char(':'), false});
    // The information label sits below the three lines of each monitored measure; with three
    // monitored it is left out.
    if (monitored < 3)
        info.labels.push_back({l0 + 2 + 3 * monitored, GetTextById(kTextInformation) + QLatin1Char(':'), false});

    info.values.push_back({l0, preset.vor, true});
    int line = l0 + 2;
    for (int role : {2, 1}) {
        for (int i = 0; i < 3; ++i) {
            const TPresetMessung& m = preset.messungen[size_t(i)];
            if (m.Status != role)
                continue;
            const bool bold = role == 2;
            info.values.push_back({line, TOBPresetHandler::GetInfo(preset, i), bold});
            info.values.push_back({line + 1, FormatFixed(m.Rot, decimals) + GetWeightingUnit(m.Filter), bold});
            line += 3;
        }
    }
    info.noteLine = line;
    info.note = GetTextById(kTextVerify);
    return info;
}

QList<RegulationEntry> RegulationChooserModel::EntriesOf(const TOBPresetHandler& store)
{
    QStringList descriptions;
    const int language = RegulationLanguage();
    for (int id = 0; id < store.GetPresetCount(); ++id) {
        // A file that could not be read holds the built-in defaults under its own
        // place in the list: the operator sees which file and what stands in.
        if (!store.GetLoadError(id).isEmpty())
            descriptions << FormatText(GetTextById(kTextDamagedFile), {QFileInfo(store.GetPreset(id).fn).fileName()});
        else
            descriptions << store.GetPresetText(id, language);
    }
    return EntriesFrom(descriptions);
}

QList<RegulationEntry> RegulationChooserModel::EntriesFrom(const QStringList& descriptions)
{
    QList<RegulationEntry> entries;
    for (int id = 0; id < descriptions.size(); ++id)
        entries.append({id, descriptions[id]});
    // Store regulations take their list position as id; the user regulation always ends the list
    // with the store's user id.
    entries.append({TOBPresetHandler::kUserId, GetTextById(kTextUserSetting)});
    return entries;
}

void RegulationChooserModel::FillList(const QList<RegulationEntry>& entries, int lastPresetId)
{
    entries_ = entries;
    // With no entry matching lastPresetId the first one stays selected; an empty list leaves no
    // selection (-1).
    selected_ = entries_.isEmpty() ? -1 : 0;
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id == lastPresetId) {
            selected_ = i;
            break;
        }
    }
}

bool RegulationChooserModel::SetCurrentPresetByName(const QString& name)
{
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].text.compare(name, Qt::CaseInsensitive) == 0) {
            selected_ = i;
            return true;
        }
    }
    return false;
}

void RegulationChooserModel::Select(int index)
{
    // An index outside the list is ignored and the selection stays.
    if (index >= 0 && index < entries_.size())
        selected_ = index;
}

int RegulationChooserModel::GetPresetId() const
{
    return selected_ >= 0 && selected_ < entries_.size() ? entries_[selected_].id : -1;
}
