#pragma once

#include "protocol/RegulationChooserModel.h"
#include "protocol/RegulationImport.h"

#include <QDialog>

#include <functional>
#include <memory>

class PaintBox;
class QComboBox;
class TOBPresetHandler;

// The input box of "Change file name" as a line-edit dialog.
class InputDialogFileNameQuestion : public IFileNameQuestion {
public:
    explicit InputDialogFileNameQuestion(QWidget* owner) : owner_(owner) {}
    QString Ask(const QString& caption, const QString& prompt, const QString& proposal) override;

private:
    QWidget* owner_;
};

// "Select Measurement Parameters and Limits": the regulations of the store and the
// user regulation in a list, what the selected one monitors in the panel below, and
// the import of a regulation file into the user regulation folder. It makes nothing
// current itself; the caller does after OK (Accepted).
class TSelectMV : public QDialog {
    Q_OBJECT
public:
    TSelectMV(TOBPresetHandler& store, int lastPresetId, QWidget* owner = nullptr);
    ~TSelectMV() override;

    // Rebuilds the list from the store and selects lastPresetId (else the first).
    void FillList();
    void SetCurrentPresetByName(const QString& name);
    int GetPresetId() const { return model_.GetPresetId(); }
    void SelectEntry(int index);

    // The import of a chosen file (what "Import" does after its file dialog); true
    // when the file was copied and the list shows it.
    bool ImportFile(const QString& file);
    void SetNameQuestion(IFileNameQuestion* question) { nameQuestion_ = question; }
    // The panel's clock (tests fix it).
    std::function<TDateTime()> now;

    void ApplyDpi(double scale);

    const RegulationChooserModel& model() const { return model_; }
    QComboBox* List() const { return cbEntries; }
    PaintBox* InfoPanel() const { return pbInfo; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }
    PaintBox* ImportButton() const { return pbLoad; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showEntries();
    void paintInfo(QImage& image);
    // The chooser's width at which its widest entry shows whole.
    int widestEntryWidth() const;
    void loadClicked();

    TOBPresetHandler& store_;
    int lastPresetId_;
    RegulationChooserModel model_;
    double mySf = 1.0;
    bool screenHooked_ = false;
    InputDialogFileNameQuestion inputBox_{this};
    IFileNameQuestion* nameQuestion_ = &inputBox_;

    QComboBox* cbEntries = nullptr;
    PaintBox* pbInfo = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbLoad = nullptr;
    PaintBox* pbOk = nullptr;
};

// The chooser shown modally for the main window's regulation command.
class RegulationChooserDialog : public IRegulationChooserDialog {
public:
    explicit RegulationChooserDialog(QWidget* owner) : owner_(owner) {}
    std::optional<int> Choose(TOBPresetHandler& store, int lastPresetId, const QString& currentDescription) override;

private:
    QWidget* owner_;
};
