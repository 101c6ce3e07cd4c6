#pragma once

#include "app/display/InfoWindowModel.h"
#include "foundation/DateTime.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

struct TOBPreset;

// The main menu without its widgets: the tree with the text id of every caption, the
// items that exist only while no measurement runs, and the rules its opening handlers
// and popups follow.

// One entry of the menu tree. A top-level entry has no parent; one without a parent
// and without children is an item of the bar itself. Every caption is a table text.
struct MainMenuEntry {
    const char* name;
    const char* parent;
    int textId;
    bool separatorBefore;
};
// In the order the bar and the menus show them.
const std::vector<MainMenuEntry>& MainMenuEntries();
// The caption of an entry in a language (1 German, 2 English).
QString MainMenuCaption(const MainMenuEntry& entry, int language);
// A caption as a menu takes it: the text shows as it stands, no letter becomes an
// accelerator.
QString MenuText(const QString& caption);

// The clock-mode popup: Tag 0 time of day, 1 run time, 2 count-down (never shown).
struct PopupEntry {
    const char* name;
    int tag;
    int textId;
    const char* fixedCaption;
};
const std::vector<PopupEntry>& TimeModeEntries();
constexpr const char* kTimeSyncEntry = "pmTimeWeb";
constexpr int kTimeSyncTextId = 1102;
// Its caption while the last synchronisation failed (the option stays on).
constexpr int kTimeSyncFailedTextId = 1766;
// The clock mode a Tag sets (1 time of day, 2 run time, 3 count-down).
int ClockModeForTag(int tag);
// The test-noise level popup of the level meter during the loudest-spot search.
const std::vector<PopupEntry>& NoiseLevelEntries();
// The level to post with command 19 for a chosen Tag; nothing when the Tag is the
// level playing now or lies outside -80..0 dB.
std::optional<int> NoiseLevelToSet(int tag, int currentLevelDb);

// Visible exactly while no measurement runs (the immission items follow their own rule).
const QStringList& IdleOnlyMenuItems();
// Visible exactly while a measurement runs.
constexpr const char* kStopMenuItem = "Messungbeenden1";

// The immission-site items of the Data menu for the correction times of A, C and Z.
struct ImmissionItem {
    QString caption;
    int tag = 0;
    bool visible = false;
};
struct ImmissionMenu {
    std::array<ImmissionItem, 3> places; // miImmi1..3
    ImmissionItem substitute;            // miEImmi
};
ImmissionMenu BuildImmissionMenu(bool idle, TDateTime timeA, TDateTime timeC, TDateTime timeZ);

// The readiness notice of the Measure menu, anchored at a screen point, for a
// readiness StatusID and the text id of its hint (0: no hint). Nothing for a ready
// chain (1 or 5) or an unknown id. Its texts follow a language change.
std::optional<NoticeRequest> ReadinessNotice(int statusId, int hintTextId, QPoint anchor);
// "Start Measurement (" + the regulation's description in the language + ")".
QString StartMeasurementCaption(const TOBPreset& regulation, int language);

// The print entry for the last protocol: enabled while the file exists and nothing
// is measured; its hint is the path, or "No file assigned".
struct LastProtocolEntry {
    bool enabled = false;
    QString hint;
};
LastProtocolEntry LastProtocolPrintEntry(const QString& lastProt, bool fileExists, bool measuring);
