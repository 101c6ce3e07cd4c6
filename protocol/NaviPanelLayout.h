#pragma once

#include <QRect>

// Places of the single-value view's navigation panel, stacked from its bottom: the
// arrow strip, the overview, two rows of three glyph buttons and the six text
// buttons ("Previous marked entry" at the top).
struct NaviPanelLayout {
    // Glyph buttons, in the order to start, back, fast back (upper row), forward,
    // fast forward, to end (lower row).
    enum Glyph { GoStart, GoLeft, JumpLeft, GoRight, JumpRight, GoEnd, GlyphCount };
    static constexpr int kTextButtons = 6;

    int width = 0;
    QRect textButtons[kTextButtons]; // top to bottom
    QRect glyphs[GlyphCount];
    QRect info;
    QRect arrow;
};

// The panel for a client height at a scale, with widestButton the width the widest
// text button caption needs.
NaviPanelLayout LayoutNaviPanel(int height, int widestButton, double scale);
