#pragma once

#include <QRect>
#include <QSize>

#include <functional>

// Geometry of the end-of-measurement dialog at a scale (logical DPI / 96), computed
// without a display from the sizes the widgets measure. Margin m = round(8 x s).
struct EndOfMeasurementGeometry {
    int margin = 8;
    QSize client;
    QRect label1;   // password caption
    QRect edPW;     // first password entry
    QRect showBox;  // "Show password"
    QRect edPW2;    // second password entry
    QRect labelPW2; // "Repeat password"
    QRect line;     // one pixel, client-wide
    QRect symbol;
    QRect info;     // text beside the symbol
    QRect skipBox;  // its place is kept while the box is hidden
    QRect hints;
    QRect kal;
    QRect done;
};

struct EndOfMeasurementLayoutInput {
    bool allowPW = true;
    bool symbolShown = false;
    QSize label1;      // the caption's text size
    int editHeight = 22;
    // The width an entry needs to show its hint whole (frame and margins included).
    int editHintWidth = 0;
    int showBoxWidth = 0; // the box with its label (at least; it takes the free room)
    QSize labelPW2;
    QSize button;      // the widest caption's button (GetButtonWidth) x standard height
    // The info text's height when wrapped in the given width.
    std::function<int(int width)> infoHeight;
    // The width the window's title needs in its frame.
    int titleWidth = 0;
};

class EndOfMeasurementLayout {
public:
    // Width of the password entries: round(220 x scale), wider when their hint needs it.
    static int EditWidth(double scale);
    // Side of the symbol's square: round(40 x scale).
    static int SymbolSide(double scale);
    static EndOfMeasurementGeometry Layout(double scale, const EndOfMeasurementLayoutInput& in);
};
