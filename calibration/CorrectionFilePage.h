#pragma once

#include <QString>

class CorrectionValues;

// The correction wizard's page that copies the corrections from a protocol: the
// path chosen in the tree and what it says about the protocol there. Part of the
// wizard's model.
class CorrectionFilePage {
public:
    explicit CorrectionFilePage(const CorrectionValues& values)
        : values_(values)
    {
    }
    CorrectionFilePage(const CorrectionFilePage&) = delete;
    CorrectionFilePage& operator=(const CorrectionFilePage&) = delete;

    QString SelectedPath() const { return selectedPath_; }
    QString FileInfoText() const { return fileInfo_; }
    QString PathBarText() const;

    // The path chosen in the tree.
    void Select(const QString& path) { selectedPath_ = path; }
    // Describes the selected path; true when the corrections can be copied from it.
    bool Describe();

private:

    const CorrectionValues& values_;
    QString selectedPath_;
    QString fileInfo_;
};
