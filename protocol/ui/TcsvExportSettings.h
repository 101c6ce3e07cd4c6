#pragma once

#include "protocol/CsvExportModel.h"

#include <QDialog>

#include <functional>
#include <optional>

class PaintBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;

// "Settings CSV Export": separator, decimal sign, header line, the three value
// columns and the target file of one export. A view over CsvExportModel; the
// viewer writes the file on OK.
class TcsvExportSettings : public QDialog {
    Q_OBJECT
public:
    explicit TcsvExportSettings(QWidget* owner);

    void PresetEntries(bool eLeq, bool eLeqk, bool ePeak);
    void LabelEntries(const QString& lLeq, const QString& lLeqK, const QString& lPeak);

    QChar getSep() const { return model_.getSep(); }
    QChar getDezi() const { return model_.getDezi(); }
    bool GetUseHeader() const { return model_.GetUseHeader(); }
    bool GetELeq() const { return model_.GetELeq(); }
    bool GetELeqK() const { return model_.GetELeqK(); }
    bool GetEPeak() const { return model_.GetEPeak(); }
    QString getFile() const { return model_.getFile(); }

    // The protocol the export is of: while no file is chosen, the save dialog starts
    // beside it and proposes its name with ".csv".
    void SetProtocolFile(const QString& protocolFile) { protocolFile_ = protocolFile; }
    // The save dialog: asked with the chosen file or, before one is chosen, the
    // proposed one, and starting in its folder; nullopt when cancelled. The
    // default shows the standard save dialog without its own question about an
    // existing file, as the export asks that (tests answer it).
    std::function<std::optional<QString>(const QString& current)> chooseFile;
    // Runs the file choice as the button and the label do.
    void ChooseFile();

    void ApplyDpi(double ppi);

    const CsvExportModel& Model() const { return model_; }
    QComboBox* SeparatorList() const { return cbTrenn; }
    QComboBox* DecimalList() const { return cbDezi; }
    PaintBox* ExportBox() const { return pbExport; }
    PaintBox* UseLabelsBox() const { return pbUseLabels; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }
    QLabel* FileLabel() const { return Label3; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateExportButton();
    void SyncDecimalList();

    CsvExportModel model_;
    QString protocolFile_;
    double localSf = 1.0;

    QLabel* Label1 = nullptr;
    QComboBox* cbTrenn = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cbDezi = nullptr;
    PaintBox* pbUseLabels = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    PaintBox* pbExport = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label3 = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbOk = nullptr;
};

// Shows the dialog for data, its save dialog proposing a file beside protocolFile, and
// writes the file on OK. The user is told that the file was written, or why not: it
// could not be written, or the protocol has no stored values (a replacement the user
// declined needs no word). Returns the writer's result, nullopt when cancelled.
class TDaten;
std::optional<TDatenFile::CsvResult> RunCsvExport(QWidget* owner, const TDaten& data, const QString& protocolFile,
                                              const std::function<void(TcsvExportSettings&)>& answer = {});
