#pragma once

#include "app/IWindowFrame.h"

#include <functional>

struct MainState;

// The window frame of a program without a window: messages go to the message form
// (at the end of the session only to the log), the mode caption to the caption
// text.
class NoWindowFrame : public IWindowFrame {
public:
    // state: the hub's state as it is at each call (null before the hub is joined).
    explicit NoWindowFrame(std::function<const MainState*()> state) : state_(std::move(state)) {}

    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void SetModeCaption(int textId) override;
    // The size the window is made for.
    QRect WorkArea() const override { return QRect(0, 0, 990, 720); }

private:
    std::function<const MainState*()> state_;
};
