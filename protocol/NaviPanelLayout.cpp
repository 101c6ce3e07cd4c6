/*
 * Stacks the panel's parts upward from its bottom edge with one gap before each part, and places
 * the glyph buttons in three columns: one at the left margin, one centred, one ending at the right
 * margin.
 */
#include "protocol/NaviPanelLayout.h"

#include "foundation/NumberFormat.h"

NaviPanelLayout LayoutNaviPanel(int height, int widestButton, double scale)
{
    NaviPanelLayout l;
    // g is the gap between stacked parts and e the side margin, 7 and 6 pixels at scale 1; the
    // panel is the widest caption plus both margins.
    const int g = int(RoundHalfEven(7.0 * scale));
    const int e = int(RoundHalfEven(6.0 * scale));
    const int b = widestButton;
    l.width = 2 * e + b;
    const int buttonH = int(RoundHalfEven(33.0 * scale));
    const int glyph = int(RoundHalfEven(56.0 * scale));
    const int infoH = int(RoundHalfEven(110.0 * scale));
    const int arrowH = int(RoundHalfEven(20.0 * scale));
    const int left = e;
    // The column positions use the unrounded 56 * scale: with widestButton 100 at scale 1 the
    // width is 112 and the columns start at 6, 28 and 50.
    const int middle = int(RoundHalfEven((l.width - 56.0 * scale) / 2.0));
    const int right = int(RoundHalfEven(l.width - e - 56.0 * scale));

    int y = height - arrowH;
    l.arrow = QRect(0, y, l.width, arrowH);
    y -= g + infoH;
    l.info = QRect(e, y, b, infoH);
    y -= g + glyph;
    l.glyphs[NaviPanelLayout::GoRight] = QRect(left, y, glyph, glyph);
    l.glyphs[NaviPanelLayout::JumpRight] = QRect(middle, y, glyph, glyph);
    l.glyphs[NaviPanelLayout::GoEnd] = QRect(right, y, glyph, glyph);
    y -= g + glyph;
    l.glyphs[NaviPanelLayout::GoStart] = QRect(left, y, glyph, glyph);
    l.glyphs[NaviPanelLayout::GoLeft] = QRect(middle, y, glyph, glyph);
    l.glyphs[NaviPanelLayout::JumpLeft] = QRect(right, y, glyph, glyph);
    // Filled from index 5 upward so that index 0 ends highest; at height 600 and scale 1 the glyph
    // rows sit at 400 and 337 and the text buttons at 297 up to 97.
    for (int i = NaviPanelLayout::kTextButtons - 1; i >= 0; --i) {
        y -= g + buttonH;
        l.textButtons[i] = QRect(e, y, b, buttonH);
    }
    return l;
}
