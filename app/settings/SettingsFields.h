#pragma once

#include "app/settings/Settings.h"
#include "app/settings/SettingsValues.h"
#include "platform/registry/RegistryStore.h"

#include <QPoint>
#include <QString>
#include <QUuid>

#include <array>
#include <span>
#include <variant>

// The pass that reads a plain setting.
enum class SettingRead : quint8 {
    None, // not read by the passes (read elsewhere, or kept for older releases only)
    First, // during the creation of the main window
    Options, // the second pass, after its defaults
    Load, // the third pass
    LoadGraph, // the third pass, while the level graph exists
};

// The writer that writes a plain setting.
enum class SettingWrite : quint8 {
    None,
    Options, // every options writer
    OptionsDialog, // the options dialog's OK and the shutdown
    OptionsDialogGraph, // the same, while the level graph exists
    Shutdown,
    ShutdownGraph, // the shutdown, while the level graph exists
    AudioSetup, // the audio device dialog's OK ("Reset All" stores its defaults)
};

// The defaults call that sets a plain setting back before its pass reads it.
enum class SettingDefault : quint8 {
    None, // the record's default stands until a value is read
    BeforeFirstPass, // the reminder defaults
    BeforeOptions, // the second pass's defaults
};

// A value field within the Settings record. Its stored type follows its C++ type:
// int as a DWORD, bool as a DWORD 0/1, double as 8 bytes, QString as text, QUuid
// as text in braces.
struct SettingArrayItem {
    std::array<int, 4> Settings::*array;
    int index;
};
struct SettingPointAxis {
    QPoint Settings::*point;
    bool y;
};
using SettingMember = std::variant<int Settings::*, bool Settings::*, double Settings::*, QString Settings::*,
    QUuid Settings::*, SettingArrayItem, SettingPointAxis>;

// One plain setting: its value name, its member, the pass that reads it, the writer
// that writes it, the defaults call that resets it, and for an int the range a read
// value is conformed to (when min < max). Its default is the member's in Settings.
struct SettingField {
    const char* name;
    SettingMember member;
    SettingRead read;
    SettingWrite write;
    SettingDefault reset = SettingDefault::None;
    int min = 0;
    int max = 0;
};

// Every plain setting, in the order each pass reads them. Values read or written
// otherwise (the first values read before the window, device names, the window
// placement, crash markers, derived or checked values) are left to the passes' code.
std::span<const SettingField> SettingFields();

// Reads the fields of one pass; each keeps its value unless present with its type.
void ReadSettingFields(const SettingsValueReader& in, Settings& s, SettingRead pass);
// Writes the fields of one writer group.
void WriteSettingFields(RegistryStore& store, const Settings& s, SettingWrite group);
// Sets the fields of one defaults call back to the record's defaults.
void DefaultSettingFields(Settings& s, SettingDefault when);
