/*
 * Turns "Description|patterns" texts into file dialog name filters, and runs the save dialog with
 * the request's title, folder, filter, suffix and proposed name.
 */
#include "protocol/ui/SaveNameDialog.h"

#include <QDir>
#include <QFileDialog>

QStringList SaveNameDialog::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last unpaired part is dropped: "Protocols|*.a;*.b" becomes
    // "Protocols (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i].trimmed() + QStringLiteral(" (") + QString(parts[i + 1]).trimmed().replace(QLatin1Char(';'), QLatin1Char(' '))
                + QLatin1Char(')');
    return filters;
}

std::optional<QString> SaveNameDialog::Execute(const SaveDialogRequest& request)
{
    QFileDialog dialog(owner_, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(NameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    // With overwritePrompt false, an existing file is chosen without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options_.overwritePrompt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Native separators, e.g. backslashes on Windows.
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}
