#pragma once

#include <QString>

#include <optional>

// How the protocol save dialog treats an existing file.
struct SaveDialogOptions {
    bool overwritePrompt = true; // asks before a file is replaced
    bool hideReadOnly = true;    // no "open read-only" box
    bool enableSizing = true;    // the dialog can be resized

    bool operator==(const SaveDialogOptions&) const = default;
};

// What the save dialog shows when it opens.
struct SaveDialogRequest {
    QString title;
    QString filter; // "Description|*.ext"
    QString defaultSuffix;
    QString folder;
    QString fileName;
};

// The main window's protocol save dialog: the program shows a file dialog, tests
// answer from a script. It keeps its options between uses.
class ISaveNameDialog {
public:
    virtual ~ISaveNameDialog() = default;
    virtual void SetOptions(const SaveDialogOptions& options) = 0;
    // The chosen file name, or nothing when the operator cancelled.
    virtual std::optional<QString> Execute(const SaveDialogRequest& request) = 0;
};
