/*
 * Holds the CSV export dialog's choices and turns them into a single call to the protocol's CSV
 * writer. The separator and decimal lists are static tables, and sepIndex_ and deziIndex_ index
 * into them. Choosing the comma separator sets the decimal choice back to index 0, the dot. A
 * click height in the export box maps to one of three rows, and that row's column box is toggled.
 * Export hands the file, both characters, the header flag and the three column flags to SaveAsCSV.
 */
#include "protocol/CsvExportModel.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

const std::array<CsvExportModel::Choice, 4>& CsvExportModel::Separators()
{
    // The function-local static is built once, so the returned reference stays valid for every
    // caller.
    static const std::array<Choice, 4> list{{{693, QLatin1Char(',')},
                                             {695, QLatin1Char(';')},
                                             {696, QLatin1Char('\t')},
                                             {697, QLatin1Char(' ')}}};
    return list;
}

const std::array<CsvExportModel::Choice, 2>& CsvExportModel::Decimals()
{
    static const std::array<Choice, 2> list{{{692, QLatin1Char('.')}, {693, QLatin1Char(',')}}};
    return list;
}

CsvExportModel::CsvExportModel()
{
    useLabel_.SetLabel(689);
    useLabel_.SetStatus(false, true);
}

void CsvExportModel::PresetEntries(bool eLeq, bool eLeqK, bool ePeak)
{
    columns_[0].SetStatus(eLeq, true);
    columns_[1].SetStatus(eLeqK, true);
    columns_[2].SetStatus(ePeak, true);
}

void CsvExportModel::LabelEntries(const QString& lLeq, const QString& lLeqK, const QString& lPeak)
{
    columns_[0].SetLabel(lLeq);
    columns_[1].SetLabel(lLeqK);
    columns_[2].SetLabel(lPeak);
}

void CsvExportModel::SelectSeparator(int index)
{
    // An out-of-range index is ignored, so sepIndex_ always stays a valid index for getSep and
    // DecimalEnabled.
    if (index < 0 || index >= static_cast<int>(Separators().size()))
        return;
    sepIndex_ = index;
    // DecimalEnabled already reads the new index here, so picking the comma sets the decimal back
    // to the dot.
    if (!DecimalEnabled())
        deziIndex_ = 0;
}

bool CsvExportModel::SelectDecimal(int index)
{
    if (!DecimalEnabled() || index < 0 || index >= static_cast<int>(Decimals().size()))
        return false;
    deziIndex_ = index;
    return true;
}

QString CsvExportModel::ProposedFile(const QString& protocolFile)
{
    const QFileInfo protocol(protocolFile);
    // completeBaseName drops only the last suffix: "/data/run.v2.oup" gives "/data/run.v2.csv". A
    // name that is only a suffix, such as ".oup", has an empty base name and gets no proposal.
    if (protocolFile.isEmpty() || protocol.completeBaseName().isEmpty())
        return {};
    return QDir(protocol.absolutePath()).filePath(protocol.completeBaseName() + QStringLiteral(".csv"));
}

int CsvExportModel::ExportRowAt(int y, int height)
{
    if (height <= 0 || y < 0 || y >= height)
        return -1;
    // The height is split into three equal bands. With height 90, y 30 gives floor(1.0) = 1 and y
    // 89 gives floor(2.97) = 2.
    return static_cast<int>(std::floor(static_cast<double>(y) * 3.0 / height));
}

bool CsvExportModel::ClickExportRow(int row)
{
    if (row < 0 || row > 2)
        return false;
    columns_[static_cast<size_t>(row)].DoClick();
    return true;
}

bool CsvExportModel::OkVisible() const
{
    // The file name must be longer than three characters.
    return datei_.size() > 3 && (GetELeq() || GetELeqK() || GetEPeak());
}

TDatenFile::CsvResult CsvExportModel::Export(const TDaten& daten, IProtocolPrompt* prompt, QString* error) const
{
    return daten.file().SaveAsCSV(datei_, getSep(), getDezi(), GetUseHeader(), GetELeq(), GetELeqK(), GetEPeak(),
                           prompt, error);
}
