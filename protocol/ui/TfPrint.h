#pragma once

#include "protocol/IPrintOptionsDialog.h"
#include "protocol/PrintOptionsModel.h"

#include <QDialog>

class PaintBox;
class QComboBox;
class QGroupBox;
class QLabel;

// The print options dialog "Print Settings": what to print of the report, the single
// values and the graph, and the language of the printout. A view over the options
// model the print job fills and reads back; it stores nothing itself.
class TfPrint : public QDialog {
    Q_OBJECT
public:
    TfPrint(QWidget* owner, PrintOptionsModel& model);

    // The caption of the measurement.
    void SetCaption(const QString& caption);
    // The language list: select by value / the value of the selected entry.
    void SelectLanguage(int language);
    int SelectedLanguage() const;

    // The captions and labels in the current interface language.
    void SetTexts();
    // Lays the window out for a scale (logical DPI / 96).
    void ApplyScale(double scale);

    PrintOptionsModel& model() { return model_; }
    PaintBox* ReportBox() const { return pbProt; }
    PaintBox* SingleBox() const { return pbEinzel; }
    PaintBox* GraphBox() const { return pbGrafik; }
    PaintBox* PrintButton() const { return pbPrint; }
    PaintBox* CancelButton() const { return pbCancel; }
    QComboBox* LanguageList() const { return cbSprache; }
    QLabel* CaptionLabel() const { return lMessung; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);
    int SplitReportGroup();
    void LayOut();
    int extraWidth_ = 0; // pixels beyond the design's width the texts need
    void PaintGroup(PrintOptionsModel::Group group, QImage& image);
    void ClickGroup(PrintOptionsModel::Group group, PaintBox* box, QPoint pos);
    void UpdatePrintButton();

    PrintOptionsModel& model_;
    double mySf = 1.0;
    bool screenHooked_ = false;

    QGroupBox* GroupBox4 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* gbSprache = nullptr;
    QLabel* lMessung = nullptr;
    QComboBox* cbSprache = nullptr;
    PaintBox* pbProt = nullptr;
    PaintBox* pbEinzel = nullptr;
    PaintBox* pbGrafik = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbPrint = nullptr;
};

// The print job's options dialog in the program: TfPrint owned by a window.
class WidgetPrintOptionsDialog : public IPrintOptionsDialog {
public:
    explicit WidgetPrintOptionsDialog(QWidget* owner) : owner_(owner) {}
    bool Execute(PrintOptionsModel& model, const QString& caption, int& language) override;

private:
    QWidget* owner_;
};
