#pragma once

#include "protocol/ISaveNameDialog.h"

class QWidget;

// The protocol save dialog of the main window, a file dialog.
class SaveNameDialog : public ISaveNameDialog {
public:
    explicit SaveNameDialog(QWidget* owner) : owner_(owner) {}
    void SetOptions(const SaveDialogOptions& options) override { options_ = options; }
    std::optional<QString> Execute(const SaveDialogRequest& request) override;

    // "Description|*.ext|..." as the file dialog's name filters.
    static QStringList NameFilters(const QString& filter);

private:
    QWidget* owner_;
    SaveDialogOptions options_;
};
