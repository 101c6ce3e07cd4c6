#pragma once

#include "foundation/RegulationValues.h"
#include "foundation/TOBPreset.h"
#include "foundation/TSelBox.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class TOBPresetHandler;

// The limit values the spin edits' pop-up menu offers.
const QList<int>& EditorLimitValues();

// The measurement definition editor without its window: the working copy of the user
// regulation, what each control shows and the rules between them. Every change is
// stored in the regulation store as the user regulation at once, so the store always
// holds what the dialog shows.
class DefinitionEditorModel {
public:
    enum Box {
        KalStart,
        MaxHeadroom,
        KalEnde,
        AutoEnd,
        LinkLeq,
        UeLeq, // monitored: Leq, short Leq, peak
        UeLeqK,
        UePeak,
        PLeq, // information only: Leq, short Leq, peak
        PLeqK,
        PPeak,
        BoxCount
    };
    static constexpr int kLeq = 0;
    static constexpr int kShortLeq = 1;
    static constexpr int kPeak = 2;

    // Shows the store's user regulation (the creation of the dialog).
    explicit DefinitionEditorModel(TOBPresetHandler& store);

    // The checks and the three measurement definitions of newPreset (the caller passes
    // the store's user regulation).
    void InitUserPreset(const TOBPreset& newPreset);
    bool IsKalStart() const { return uPreLa.kalAb; }
    bool IsMaxHeadroom() const { return uPreLa.checkH; }
    bool IsKalEnde() const { return uPreLa.offCheck; }
    // Selects the Leq duration item for a duration (older codes converted); item 4
    // ("30 Minutes, Moving") when none fits. The working copy is not changed.
    int SetLeqTime(int leqTime);
    int GetLeqTime() const;

    // ---- What the operator does ------------------------------------------------
    void ChooseLeqDuration(int value);
    void ChooseShortDuration(int value);
    void ChoosePeakAveraging(int value);
    void ChooseWeighting(int measure, int value);
    void ChooseDecimals(int value);
    void SetWarning(int measure, int value);
    void SetLimit(int measure, int value);
    void SetInfoText(const QString& text);
    // A click on a check box; false when the box did not react.
    bool ClickBox(Box box);
    // Loads a regulation file as the user regulation; false when it does not exist.
    bool LoadFile(const QString& file);
    // Saves the user regulation to file and rescans the store; false (why in error)
    // when it could not be written.
    bool SaveFile(const QString& file, QString* error = nullptr);
    // The name the save dialog proposes: the first 30 characters of the information
    // text, cleaned for a file name, with ".oup".
    QString ProposedSaveName() const;

    // ---- What the controls show ----------------------------------------------------
    const TOBPreset& WorkingCopy() const { return uPreLa; }
    int ItemIndex(EditorList list, int measure = 0) const;
    int Warning(int measure) const { return warn_[size_t(measure)]; }
    int Limit(int measure) const { return limit_[size_t(measure)]; }
    const TSelBox& box(Box b) const { return boxes_[size_t(b)]; }
    // The short Leq's warning, limit and weighting controls; off while linked.
    bool ShortLeqValuesEnabled() const { return !uPreLa.linkLeqK; }
    QString InfoText() const { return uPreLa.vor; }

private:
    void ShowUserPreset();
    // The lists' and spin edits' values; what they cannot show is replaced.
    void ShowValues();
    void ShowChecks();
    void ShowRoles();
    void SetLinkLeqK(bool on);
    bool EnsureMonitored();
    void CopyToShortLeq();
    void UpdateUserPreset();
    // Stores the working copy when it differs from the store's (values the controls
    // replaced), keeping the regulation's date.
    void StoreReplacedValues();
    void SetWarningShown(int measure, int value);
    void SetLimitShown(int measure, int value);

    TOBPresetHandler& store_;
    TOBPreset uPreLa;
    bool isStartUp = false;
    std::array<TSelBox, BoxCount> boxes_{};
    std::array<int, 3> warn_{};
    std::array<int, 3> limit_{};
    int leqItem_ = 4;
};

// What the caller takes from the editor after OK.
struct DefinitionEditorResult {
    int decimals = 0; // the decimals list's item index
    bool kalStart = true;
    bool maxHeadroom = true;
    bool kalEnde = true;
};

// The editor as the main window's user-regulation command runs it.
class IDefinitionEditorDialog {
public:
    virtual ~IDefinitionEditorDialog() = default;
    // Shows the editor on userPreset; every change reaches the store's user regulation
    // at once. The result after OK, nothing after Cancel.
    virtual std::optional<DefinitionEditorResult> Edit(TOBPresetHandler& store, const TOBPreset& userPreset) = 0;
};

// Without a window: nobody edits.
class CancelDefinitionEditorDialog : public IDefinitionEditorDialog {
public:
    std::optional<DefinitionEditorResult> Edit(TOBPresetHandler&, const TOBPreset&) override { return std::nullopt; }
};
