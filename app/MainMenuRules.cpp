/*
 * Describes the main menu as data plus small rules. The static tables of entries and popups are
 * built on their first call and returned by reference. The functions work out captions, tags and
 * visibility from plain values, with no widget involved. BuildImmissionMenu groups the A, C and Z
 * correction times into one to three locations. ReadinessNotice maps a readiness status to a
 * notice whose texts recaption can rebuild, and the last helpers format the start caption and the
 * last-protocol print entry.
 */
#include "app/MainMenuRules.h"

#include "foundation/TOBPreset.h"
#include "foundation/TextTable.h"

namespace {

constexpr int kTextPlaceDescription = 1069;
constexpr int kTextStartMeasurement = 225;
constexpr int kTextNoFile = 109;
constexpr int kMainMenuRulesTextClose = 19;
constexpr int kSubstituteTag = 8;
constexpr int kReadinessTimeoutMs = 15000;

} // namespace

const std::vector<MainMenuEntry>& MainMenuEntries()
{
    // Every parent appears before its children, and the vector order is the display order.
    static const std::vector<MainMenuEntry> entries = {
        {"Datei1", nullptr, 207, false},
        {"Beenden1", "Datei1", 208, false},

        {"Einstellung1", nullptr, 209, false},
        {"DoGrundeinstellung", "Einstellung1", 210, false},
        {"Soundkarte1", "Einstellung1", 211, false},
        {"miVerify", "Einstellung1", 1087, true},
        {"KalStart", "Einstellung1", 212, false},
        {"lsMic", "Einstellung1", 213, false},
        {"lsRef", "Einstellung1", 300, false},
        {"Korrekturfaktoren1", "Einstellung1", 214, false},
        {"mmMV", "Einstellung1", 1154, true},
        {"Optionen1", "Einstellung1", 217, false},
        {"Sprache1", "Einstellung1", 261, true},
        {"Deutsch1", "Sprache1", 262, false},
        {"English1", "Sprache1", 263, false},
        {"miResetAll", "Einstellung1", 852, true},

        {"Messung1", nullptr, 221, false},
        {"miDaten", "Messung1", 222, false},
        {"Hinweisendern1", "Messung1", 223, false},
        {"miImmi1", "Messung1", 636, true},
        {"miImmi2", "Messung1", 636, false},
        {"miImmi3", "Messung1", 636, false},
        {"miEImmi", "Messung1", 638, false},

        {"DIN1590551", nullptr, 224, false},
        {"AuswahlMessung", "DIN1590551", 215, false},
        {"dinStart", "DIN1590551", 225, true},
        {"mmMDIN", "DIN1590551", 1404, false},
        {"Messungbeenden1", "DIN1590551", 227, false},

        {"Protokoll1", nullptr, 228, false},
        {"Anzeigen1", "Protokoll1", 229, false},
        {"ProtokollderletztenMessungdrucken1", "Protokoll1", 231, true},
        {"Durcken1", "Protokoll1", 230, false},
        {"AbgebrocheneMessungwiederherstellen1", "Protokoll1", 232, true},
        {"miShowCalList", "Protokoll1", 1009, true},

        {"Info1", nullptr, 233, false},
        {"mInfoParameter", "Info1", 234, false},
        {"Soundkarten1", "Info1", 235, false},

        {"Layout", nullptr, 1405, false},
        {"mDLMod_D", "Layout", 1174, false},
        {"mDlMod_N", "Layout", 1173, false},
        {"mmFullSize", "Layout", 1175, true},
        {"mmLHideMenu", "Layout", 1176, false},
        {"mmLBoldLabel", "Layout", 1186, true},

        {"resetVuPeak", nullptr, 236, false},
    };
    return entries;
}

QString MainMenuCaption(const MainMenuEntry& entry, int language)
{
    return GetTextByIdLang(entry.textId, language);
}

QString MenuText(const QString& caption)
{
    QString t = caption;
    // Each ampersand is doubled so it shows literally: "A&B" becomes "A&&B".
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

const std::vector<PopupEntry>& TimeModeEntries()
{
    static const std::vector<PopupEntry> entries = {
        {"mTimeTime", 0, 305, nullptr},
        {"mTimeRun", 1, 306, nullptr},
        {"mTimeDown", 2, 307, nullptr},
    };
    return entries;
}

int ClockModeForTag(int tag)
{
    // Tag 0 gives mode 1, tag 1 gives 2, tag 2 gives 3.
    return tag + 1;
}

const std::vector<PopupEntry>& NoiseLevelEntries()
{
    static const std::vector<PopupEntry> entries = {
        {"N60dB2", -60, 0, "-60 dB"},
        {"N50dB1", -50, 0, "-50 dB"},
        {"N40dB2", -40, 0, "-40 dB"},
        {"N30dB1", -30, 0, "-30 dB"},
        {"N20dB1", -20, 0, "-20 dB"},
        {"N10dB1", -10, 0, "-10 dB"},
    };
    return entries;
}

std::optional<int> NoiseLevelToSet(int tag, int currentLevelDb)
{
    // Example: tag -40 while -60 plays returns -40; tag -40 while -40 plays, or tag 5, returns
    // nothing.
    if (tag < -80 || tag > 0 || tag == currentLevelDb)
        return std::nullopt;
    return tag;
}

const QStringList& IdleOnlyMenuItems()
{
    static const QStringList names = {
        QStringLiteral("Durcken1"),  QStringLiteral("Einstellung1"), QStringLiteral("miDaten"),
        QStringLiteral("dinStart"),  QStringLiteral("AuswahlMessung"), QStringLiteral("mmMDIN"),
        QStringLiteral("Optionen1"), QStringLiteral("miResetAll"),
    };
    return names;
}

ImmissionMenu BuildImmissionMenu(bool idle, TDateTime timeA, TDateTime timeC, TDateTime timeZ)
{
    ImmissionMenu m;
    // While measuring, every item stays hidden with an empty caption and tag 0.
    if (!idle)
        return m;
    // The corrections of the weightings taken at one moment belong to one location.
    int places;
    // Counts distinct times: A=C=Z gives 1, exactly two equal gives 2, all different gives 3.
    if (timeC == timeA)
        places = timeZ == timeA ? 1 : 2;
    else
        places = timeZ == timeA || timeZ == timeC ? 2 : 3;

    const QString t = GetTextById(kTextPlaceDescription);
    const auto item = [&t](const char* suffix, int tag) {
        return ImmissionItem{suffix ? t + QString::fromLatin1(suffix) : t, tag, true};
    };
    // Each tag adds 1 for A, 2 for C and 4 for Z over the weightings the item covers; for example,
    // A + Z gives 5 and all three give 7.
    if (places == 1) {
        m.places[0] = item(nullptr, 7);
    } else if (places == 3) {
        m.places = {item(" (A)", 1), item(" (C)", 2), item(" (Z)", 4)};
    } else if (timeC == timeA) {
        m.places[0] = item(" (A + C)", 3);
        m.places[1] = item(" (Z)", 4);
    } else if (timeZ == timeA) {
        m.places[0] = item(" (A + Z)", 5);
        m.places[1] = item(" (C)", 2);
    } else {
        m.places[0] = item(" (A)", 1);
        m.places[1] = item(" (C + Z)", 6);
    }
    // The substitute location keeps the caption the language gave it.
    m.substitute = ImmissionItem{GetTextById(638), kSubstituteTag, true};
    return m;
}

std::optional<NoticeRequest> ReadinessNotice(int statusId, int hintTextId, QPoint anchor)
{
    int textId = 0;
    int buttonId = 0;
    int answer = 0;
    // Statuses 3 and 6 share the correction texts and answer; any other id yields no notice.
    switch (statusId) {
    case 2:
        textId = 86;
        buttonId = 85;
        answer = 6; // calibration run
        break;
    case 3:
    case 6:
        textId = 84;
        buttonId = 83;
        answer = 5; // correction wizard
        break;
    case 4:
        textId = 82;
        buttonId = 81;
        answer = kAnswerAudioDialog;
        break;
    default:
        return std::nullopt;
    }
    NoticeRequest r;
    r.x = anchor.x();
    r.y = anchor.y();
    r.anchor = kAnchorTopLeft;
    r.timeoutMs = kReadinessTimeoutMs;
    // Unlike the audio notice, running out of time leaves it open; the left button returns the
    // status's answer, and the right button closes it.
    r.timeoutAnswer = kAnswerKeepOpen;
    r.leftAnswer = answer;
    r.rightAnswer = kAnswerClose;
    r.recaption = [hintTextId, textId, buttonId](NoticeRequest& n) {
        // A hint id of 0 or below leaves the header empty.
        n.header = hintTextId > 0 ? GetTextById(hintTextId) : QString();
        n.info = GetTextById(textId);
        n.leftCaption = GetTextById(buttonId);
        n.rightCaption = GetTextById(kMainMenuRulesTextClose);
    };
    r.recaption(r);
    return r;
}

QString StartMeasurementCaption(const TOBPreset& regulation, int language)
{
    // Any language other than German takes the English description.
    const QString name = language == kLangGerman ? regulation.InfoD : regulation.InfoE;
    return GetTextByIdLang(kTextStartMeasurement, language) + QStringLiteral(" (") + name + QLatin1Char(')');
}

LastProtocolEntry LastProtocolPrintEntry(const QString& lastProt, bool fileExists, bool measuring)
{
    LastProtocolEntry e;
    // Printing needs the file and no measurement, but the hint shows the path whenever the file
    // exists, even while the entry is disabled.
    e.enabled = fileExists && !measuring;
    e.hint = fileExists ? lastProt : GetTextById(kTextNoFile);
    return e;
}
