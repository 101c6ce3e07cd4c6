#pragma once

#include "protocol/DefinitionEditorModel.h"

#include <QDialog>

#include <array>
#include <memory>

class PaintBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class TOBPresetHandler;

// "Edit measurement definition": the user regulation's three measurement definitions,
// the checks around a measurement, the decimals and the name, with loading and saving
// of regulation files. A thin view over DefinitionEditorModel: every change reaches
// the store's user regulation at once. OK is Accepted, Cancel Rejected.
class TOptionenMessung : public QDialog {
    Q_OBJECT
public:
    explicit TOptionenMessung(TOBPresetHandler& store, QWidget* owner = nullptr);
    ~TOptionenMessung() override;

    void InitUserPreset(const TOBPreset& newPreset);
    bool IsKalStart() const { return model_->IsKalStart(); }
    bool IsMaxHeadroom() const { return model_->IsMaxHeadroom(); }
    bool IsKalEnde() const { return model_->IsKalEnde(); }
    // The decimals list's item index.
    int DecimalsIndex() const;

    // What "Load" and "Save" do after their file dialogs.
    bool LoadFrom(const QString& file);
    bool SaveTo(const QString& file);

    void ApplyDpi(double scale);

    // The controls, for the operator's hand in tests. Measures: 0 Leq, 1 short Leq, 2 peak.
    DefinitionEditorModel& model() { return *model_; }
    QComboBox* DurationList(int measure) const;
    QComboBox* WeightingList(int measure) const { return weighting_[size_t(measure)]; }
    QComboBox* DecimalsList() const { return cbNKS; }
    QSpinBox* WarningEdit(int measure) const { return warn_[size_t(measure)]; }
    QSpinBox* LimitEdit(int measure) const { return limit_[size_t(measure)]; }
    QLineEdit* InfoEdit() const { return edInfo; }
    PaintBox* BoxArea(DefinitionEditorModel::Box b) const { return boxArea_[size_t(b)]; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }
    QMenu* LimitMenu() const { return pmWerte; }
    // Opens nothing: sets the spin edit the limit menu acts on (1 peak warning, 2 peak
    // limit, 3 Leq warning, 4 Leq limit, 5 short Leq warning, 6 short Leq limit).
    void SetLimitMenuTarget(int tag);
    void ChooseLimitValue(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showModel();
    void fillList(QComboBox* list, EditorList which);
    void selectItem(QComboBox* list, int index);
    void spinChanged(QSpinBox* spin, int value);
    void closeWith(PaintBox* button, int result);
    void loadClicked();
    void saveClicked();
    QSpinBox* spinForTag(int tag) const;

    std::unique_ptr<DefinitionEditorModel> model_;
    TOBPresetHandler& store_;
    double mySf = 1.0;
    bool screenHooked_ = false;
    bool showing_ = false;

    QComboBox* cbLEQTime = nullptr;
    QComboBox* cbLeq10 = nullptr;
    QComboBox* cbMittelung = nullptr;
    QComboBox* cbNKS = nullptr;
    std::array<QComboBox*, 3> weighting_{};
    std::array<QSpinBox*, 3> warn_{};
    std::array<QSpinBox*, 3> limit_{};
    std::array<QLabel*, 3> warnLabel_{};
    std::array<QLabel*, 3> limitLabel_{};
    std::array<QLabel*, 3> durationLabel_{};
    std::array<QLabel*, 3> weightingLabel_{};
    std::array<QLabel*, 6> heading_{};
    QLineEdit* edInfo = nullptr;
    std::array<PaintBox*, DefinitionEditorModel::BoxCount> boxArea_{};
    PaintBox* pbCancel = nullptr;
    PaintBox* pbLoad = nullptr;
    PaintBox* pbSave = nullptr;
    PaintBox* pbOk = nullptr;
    QMenu* pmWerte = nullptr;
    QLabel* menuHeading_ = nullptr;
    int menuTag_ = 0;
};

// The editor shown modally for the main window's user-regulation command.
class DefinitionEditorDialog : public IDefinitionEditorDialog {
public:
    explicit DefinitionEditorDialog(QWidget* owner) : owner_(owner) {}
    std::optional<DefinitionEditorResult> Edit(TOBPresetHandler& store, const TOBPreset& userPreset) override;

private:
    QWidget* owner_;
};
