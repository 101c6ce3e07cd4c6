/*
 * Runs the load and save dialogs for regulation files, both opening in the given folder; each
 * returns the first chosen file, or nothing on Cancel.
 */
#include "protocol/ui/RegulationFileDialogs.h"

#include "foundation/TextTable.h"
#include "protocol/ui/SaveNameDialog.h"

#include <QFileDialog>

namespace {

// Text ids for GetTextById: titles and filter texts.
constexpr int kTextLoadPreset = 845;
constexpr int kTextSavePreset = 847;
constexpr int kTextUserPresetFilter = 840;
constexpr int kTextLibraryFilter = 844;

// Returns the path as the file dialog gives it, without the conversion to native separators that
// SaveNameDialog::Execute does.
std::optional<QString> run(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> AskRegulationFileToOpen(QWidget* owner, const QString& folder)
{
    QFileDialog od(owner, GetTextById(kTextLoadPreset), folder);
    od.setAcceptMode(QFileDialog::AcceptOpen);
    od.setFileMode(QFileDialog::ExistingFile);
    // Joining both filter texts with '|' gives NameFilters one list of description and pattern
    // pairs.
    od.setNameFilters(SaveNameDialog::NameFilters(GetTextById(kTextUserPresetFilter) + QLatin1Char('|')
                                                  + GetTextById(kTextLibraryFilter)));
    return run(od);
}

std::optional<QString> AskRegulationFileToSave(QWidget* owner, const QString& folder, const QString& fileName)
{
    QFileDialog sd(owner, GetTextById(kTextSavePreset), folder);
    sd.setAcceptMode(QFileDialog::AcceptSave);
    sd.setFileMode(QFileDialog::AnyFile);
    sd.setNameFilters(SaveNameDialog::NameFilters(GetTextById(kTextUserPresetFilter)));
    // A typed name without a suffix gets ".oup".
    sd.setDefaultSuffix(QStringLiteral("oup"));
    sd.selectFile(fileName);
    return run(sd);
}
