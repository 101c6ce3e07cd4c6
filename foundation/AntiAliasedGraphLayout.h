#pragma once

#include "foundation/TColorScheme.h"

#include "foundation/DateTime.h"
#include "foundation/GraphDisplayList.h"

#include <QRectF>

class ITextMeasurer;
class TDaten;
class TLeqGrafik;

// What the anti-aliased renderer (viewer, report, printing) shows.
struct AntiAliasedGraphOptions {
    bool drawAll = true; // the whole measurement instead of the window at the cursor
    bool showLeq = true;
    bool showLeqK = true;
    bool showPeak = true;
    bool highSpeed = false; // no anti-aliasing of shapes and text
    bool useAnt = false;    // scrolling view: always the newest values, whatever the cursor
    double scale = 1.0;     // multiplies every fixed size (font, margins, pen widths, legend)
    int langId = 2;         // language of the short-Leq label (1 German, 2 English)
    // What lies under a graph with a white background, which draws only an outline:
    // paper when printed, the window's form colour on the screen.
    TWinColor surface = 0xFFFFFF;
};

// The anti-aliased renderer as a display list in area (device units, any
// resolution). Pens, brushes and the background come from the graph; a white
// background draws only an outline. m measures the graph font at the scale (pixel
// size -TGraphView::FontHeightFor(scale)); now is the clock for data without valid times.
//
// In the scrolling view the cursor becomes the first value shown (SetAntPos). A data
// range of 20 dB or less is repaired to 80 in data. drawn is false without data;
// the caller holds the graph's OneDrawGuard around layout and painting.
GraphDisplayList LayoutAntiAliasedGraph(TLeqGrafik& g, TDaten* data, const AntiAliasedGraphOptions& o,
                                        const QRectF& area, const ITextMeasurer& m, TDateTime now);
