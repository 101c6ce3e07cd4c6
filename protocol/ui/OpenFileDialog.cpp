/*
 * Shows a modal file-open dialog over the owner window for one existing file, using the save-name
 * dialog's filters, and returns the chosen path with native separators, or nothing on cancel.
 */
#include "protocol/ui/OpenFileDialog.h"

#include "protocol/ui/SaveNameDialog.h"

#include <QDir>
#include <QFileDialog>

std::optional<QString> OpenFileDialog::Execute(const OpenDialogRequest& request)
{
    QFileDialog dialog(owner_, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(SaveNameDialog::NameFilters(request.filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}
