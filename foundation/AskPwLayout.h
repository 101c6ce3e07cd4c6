#pragma once

#include <QRect>
#include <QSize>

// Geometry of the protocol password dialog at a scale (logical DPI / 96), computed
// without a display: prompt on top, the password edit and the show-password box
// side by side, Cancel left and Okay right at the bottom, a margin of round(16 x s)
// everywhere.
struct AskPwGeometry {
    int margin = 16;
    QSize client;
    QRect prompt;
    QRect edit;
    QRect showBox;
    QRect cancel;
    QRect ok;
};

class AskPwLayout {
public:
    // Client width round(352 x scale).
    static int ClientWidth(double scale);
    // The width the prompt is word-wrapped in.
    static int PromptWidth(double scale);
    static AskPwGeometry Layout(double scale, int promptTextHeight, int editHeight);
};
