/*
 * Computes every rectangle of the end-of-measurement dialog from widget sizes the caller measured
 * and a scale, without touching a widget. The client width is settled first, from the three
 * buttons, the window title and, when passwords are allowed, the password block. Later rows then
 * fill that width. From top to bottom come the password block, a one-pixel line, the symbol with
 * its wrapped info text, the skip box and a row of three buttons.
 */
#include "protocol/EndOfMeasurementLayout.h"

#include "foundation/UiMetrics.h"

#include <algorithm>

int EndOfMeasurementLayout::EditWidth(double scale)
{
    return ScaledPx(220, scale);
}

int EndOfMeasurementLayout::SymbolSide(double scale)
{
    return ScaledPx(40, scale);
}

EndOfMeasurementGeometry EndOfMeasurementLayout::Layout(double scale, const EndOfMeasurementLayoutInput& in)
{
    EndOfMeasurementGeometry g;
    const int m = ScaledPx(8, scale);
    g.margin = m;
    const int bw = in.button.width();
    const int bh = in.button.height();

    // Three buttons need four margins: left, two gaps and right. At scale 1 with 75-pixel buttons
    // that is 4 × 8 + 3 × 75 = 257, unless the title is wider.
    int clientWidth = std::max(4 * m + 3 * bw, in.titleWidth);
    int symbolTop = m;
    int passwordBottom = 0; // below the second entry, nothing else may start
    if (in.allowPW) {
        // The entries are at least the scaled 220 pixels, and wider when their hint would
        // otherwise be cut.
        const int editWidth = std::max(EditWidth(scale), in.editHintWidth);
        g.label1 = QRect(QPoint(m, m), in.label1);
        g.edPW = QRect(m, BottomOf(g.label1) + m, editWidth, in.editHeight);
        g.showBox = QRect(RightOf(g.edPW) + m, g.edPW.y(), in.showBoxWidth, in.editHeight);
        g.edPW2 = QRect(m, BottomOf(g.edPW) + m, editWidth, in.editHeight);
        // The repeat caption starts at the show box's left edge and is centred vertically on the
        // second entry.
        g.labelPW2 = QRect(QPoint(g.showBox.x(), g.edPW2.y() + (in.editHeight - in.labelPW2.height()) / 2), in.labelPW2);
        const int blockRight = std::max({RightOf(g.label1), RightOf(g.showBox), RightOf(g.labelPW2)});
        clientWidth = std::max(clientWidth, blockRight + m);
        passwordBottom = BottomOf(g.edPW2);
        // This leaves a margin, the one-pixel line and another margin below the second entry
        // before the symbol row starts.
        symbolTop = passwordBottom + m + 1 + m;
    }
    // The show box may use the room up to the right margin: its label then never
    // gets cut at the measured width's rounding.
    if (in.allowPW)
        g.showBox.setWidth(std::max(g.showBox.width(), clientWidth - m - g.showBox.x()));
    // Without the password block the line is an empty rectangle.
    g.line = in.allowPW ? QRect(0, passwordBottom + m, clientWidth, 1) : QRect();

    int skipTop = 0;
    if (in.symbolShown) {
        const int side = SymbolSide(scale);
        g.symbol = QRect(m, symbolTop, side, side);
        const int textLeft = RightOf(g.symbol) + m;
        const int textWidth = std::max(0, clientWidth - textLeft - m);
        // With no height function given, the info rectangle has zero height and only the symbol
        // sets the row's bottom.
        const int textHeight = in.infoHeight ? in.infoHeight(textWidth) : 0;
        g.info = QRect(textLeft, symbolTop, textWidth, textHeight);
        // A text taller than the symbol pushes the box down rather than under it.
        skipTop = std::max(BottomOf(g.symbol), BottomOf(g.info)) + m;
    } else {
        // Zero-size rectangles at the row's position keep the geometry's fields defined when no
        // symbol is shown.
        g.symbol = QRect(m, symbolTop, 0, 0);
        g.info = QRect(m, symbolTop, 0, 0);
        skipTop = in.allowPW ? BottomOf(g.edPW) + m : m;
    }
    // The skip box's height is reserved even while the box is hidden, so the buttons do not move
    // when it appears.
    g.skipBox = QRect(m, skipTop, clientWidth - m, ScaledPx(25, scale));

    // Taking the maximum with passwordBottom keeps the buttons below the second entry whichever
    // branch placed the skip box.
    const int buttonTop = std::max(BottomOf(g.skipBox), passwordBottom) + m;
    g.hints = QRect(m, buttonTop, bw, bh);
    // The buttons are placed left, centred and right-aligned in one row; the client height adds a
    // bottom margin below them.
    g.kal = QRect((clientWidth - bw) / 2, buttonTop, bw, bh);
    g.done = QRect(clientWidth - m - bw, buttonTop, bw, bh);
    g.client = QSize(clientWidth, buttonTop + bh + m);
    return g;
}
