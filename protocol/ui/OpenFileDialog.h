#pragma once

#include "protocol/IOpenFileDialog.h"

class QWidget;

// The file-open dialog of a window.
class OpenFileDialog : public IOpenFileDialog {
public:
    explicit OpenFileDialog(QWidget* owner) : owner_(owner) {}
    std::optional<QString> Execute(const OpenDialogRequest& request) override;

private:
    QWidget* owner_;
};
