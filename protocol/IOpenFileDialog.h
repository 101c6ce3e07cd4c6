#pragma once

#include <QString>

#include <optional>

// What a file-open dialog shows when it opens.
struct OpenDialogRequest {
    QString title;
    QString filter; // "Description|*.ext"
    QString folder;
};

// A file-open dialog: the program shows a file dialog, tests answer from a script.
class IOpenFileDialog {
public:
    virtual ~IOpenFileDialog() = default;
    // The chosen existing file, or nothing when the operator cancelled.
    virtual std::optional<QString> Execute(const OpenDialogRequest& request) = 0;
};
