#pragma once

#include "foundation/DateTime.h"
#include "foundation/TOBPreset.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <optional>
#include <vector>

class TOBPresetHandler;

// One entry of the regulation list: the regulation's id in the store and its text.
struct RegulationEntry {
    int id = 0;
    QString text;

    bool operator==(const RegulationEntry&) const = default;
};

// The language the regulation dialogs describe regulations in: English when the
// interface is English, German otherwise.
int RegulationLanguage();
// The regulation's description in that language.
QString RegulationDescription(const TOBPreset& preset);

// Whole years of 365.25 days between a regulation's date and now; 0 for dates up to
// day 10 (no real date).
int RegulationAgeYears(TDateTime date, TDateTime now);

// What the information panel shows for one regulation. Line n lies n line heights
// below the top; the labels stand at the left, the values right of the widest label.
struct RegulationInfoLine {
    int line = 0;
    QString text;
    bool bold = false;
};
struct RegulationInfo {
    QString ageWarning; // bold red at the top left; empty: none
    std::vector<RegulationInfoLine> labels;
    std::vector<RegulationInfoLine> values;
    int noteLine = 0; // the closing note, bold red, word-wrapped from this line down
    QString note;
};
RegulationInfo BuildRegulationInfo(const TOBPreset& preset, TDateTime now);

// The list of the regulation chooser: the store's regulations in its order, then the
// user regulation, and the selection.
class RegulationChooserModel {
public:
    // The store's regulations described in RegulationLanguage(), then "User defined
    // setting" with id -2. A file that could not be read is named, with the note that
    // the built-in defaults stand in for it.
    static QList<RegulationEntry> EntriesOf(const TOBPresetHandler& store);
    // The same for the descriptions of a store's regulations, in its order.
    static QList<RegulationEntry> EntriesFrom(const QStringList& descriptions);

    // Takes the entries and selects the one with lastPresetId, else the first.
    void FillList(const QList<RegulationEntry>& entries, int lastPresetId);
    // Selects the first entry whose text equals name without regard to letter case;
    // false (selection unchanged) without one.
    bool SetCurrentPresetByName(const QString& name);
    void Select(int index);

    // The selected entry's id; -1 without a selection.
    int GetPresetId() const;
    int Selected() const { return selected_; }
    const QList<RegulationEntry>& Entries() const { return entries_; }

private:
    QList<RegulationEntry> entries_;
    int selected_ = -1;
};

// The chooser as the main window's regulation command runs it.
class IRegulationChooserDialog {
public:
    virtual ~IRegulationChooserDialog() = default;
    // Shows the chooser with the regulation described as currentDescription
    // preselected; the chosen id after OK, nothing after Cancel. An import may add
    // files to the store's user folder meanwhile.
    virtual std::optional<int> Choose(TOBPresetHandler& store, int lastPresetId, const QString& currentDescription) = 0;
};

// Without a window: nobody chooses.
class CancelRegulationChooserDialog : public IRegulationChooserDialog {
public:
    std::optional<int> Choose(TOBPresetHandler&, int, const QString&) override { return std::nullopt; }
};
