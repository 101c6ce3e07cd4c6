#pragma once

#include "foundation/TDaten.h"
#include "foundation/TSelBox.h"

#include <QChar>
#include <QString>

#include <array>

class IProtocolPrompt;

// What the CSV export dialog holds: separator and decimal sign, the header-line box,
// the three column boxes and the target file. One model per export; nothing is kept
// between exports.
class CsvExportModel {
public:
    struct Choice {
        int textId;
        QChar ch;
    };
    // Comma, semicolon, tabulator, space.
    static const std::array<Choice, 4>& Separators();
    // Dot, comma.
    static const std::array<Choice, 2>& Decimals();

    CsvExportModel();

    void PresetEntries(bool eLeq, bool eLeqK, bool ePeak);
    void LabelEntries(const QString& lLeq, const QString& lLeqK, const QString& lPeak);

    // A comma-separated file always takes the dot for decimals, so the decimal list is
    // disabled and set back to the dot whenever the comma is chosen.
    void SelectSeparator(int index);
    int SeparatorIndex() const { return sepIndex_; }
    bool DecimalEnabled() const { return Separators()[sepIndex_].ch != QLatin1Char(','); }
    // Ignored while the decimal list is disabled; false then.
    bool SelectDecimal(int index);
    int DecimalIndex() const { return deziIndex_; }

    QChar getSep() const { return Separators()[sepIndex_].ch; }
    QChar getDezi() const { return Decimals()[deziIndex_].ch; }

    void SetFile(const QString& file) { datei_ = file; }
    QString getFile() const { return datei_; }
    // The file the save dialog proposes for a protocol: its name with ".csv" beside
    // it; empty without a protocol file.
    static QString ProposedFile(const QString& protocolFile);

    // Row of the export box under a click at y in a box height high: 0 Leq, 1 short
    // Leq, 2 Peak; -1 outside.
    static int ExportRowAt(int y, int height);
    // Toggles the column box of that row; false for a row outside the box.
    bool ClickExportRow(int row);
    bool ClickUseLabels() { return useLabel_.DoClick(); }

    // "Start Export" is offered only with a target file and at least one column.
    bool OkVisible() const;

    bool GetUseHeader() const { return useLabel_.GetIsSelected(); }
    bool GetELeq() const { return columns_[0].GetIsSelected(); }
    bool GetELeqK() const { return columns_[1].GetIsSelected(); }
    bool GetEPeak() const { return columns_[2].GetIsSelected(); }

    TSelBox& UseLabelBox() { return useLabel_; }
    TSelBox& ColumnBox(int row) { return columns_[static_cast<size_t>(row)]; }

    // Writes the file with these settings through the protocol's CSV writer.
    TDatenFile::CsvResult Export(const TDaten& daten, IProtocolPrompt* prompt = nullptr, QString* error = nullptr) const;

private:
    int sepIndex_ = 0;
    int deziIndex_ = 0;
    QString datei_;
    TSelBox useLabel_;
    std::array<TSelBox, 3> columns_;
};
