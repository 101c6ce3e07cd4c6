#pragma once

#include <QString>

#include <array>

// The three texts of the status line at the bottom of the main window.
// Slot 0: measurement progress; slot 1: correction data; slot 2: test noise,
// Art-Net and web-server notes. Main thread only.
class TStatusLine {
public:
    static constexpr int kSlotCount = 3;

    // Stores the text of slot 0..2 when it differs from the stored one and asks the
    // main window to repaint the line (command 323, argument 1). Other slot numbers
    // are ignored. Returns whether the text changed.
    bool SetStatusInfo(const QString& text, int slot);
    QString Text(int slot) const;
    const std::array<QString, kSlotCount>& Texts() const { return aStatusInfo; }

private:
    std::array<QString, kSlotCount> aStatusInfo;
};
