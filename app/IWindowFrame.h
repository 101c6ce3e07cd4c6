#pragma once

#include <QRect>
#include <QString>

// What the program asks of the main window's frame and needs done or answered:
// messages, the mode caption and the work area.
// The window's frame (app/ui/WindowFrame) implements it; without a window, NoWindowFrame.
// Everything the frame only shows comes as WindowSignals.
class IWindowFrame {
public:
    virtual ~IWindowFrame() = default;
    // Shows text with the header and buttons of the given text ids (0: none) and waits; returns 4 right, 8 centre, 2 left, 1 closed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // The mode part of the caption (a text id).
    virtual void SetModeCaption(int textId) = 0;
    // The part of the screen windows are placed in.
    virtual QRect WorkArea() const = 0;
};
