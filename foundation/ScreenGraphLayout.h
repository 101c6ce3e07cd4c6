#pragma once

#include "foundation/DateTime.h"
#include "foundation/GraphDisplayList.h"

#include <QRect>
#include <QSize>

class ITextMeasurer;
class TDaten;
class TLeqGrafik;
struct TColorScheme;

// What the screen renderer shows.
struct ScreenGraphOptions {
    bool drawAll = false; // the whole measurement instead of the window at the cursor
    bool showLeq = true;
    bool showLeqP = false; // Leq as a percentage of leqPercentReference
    bool showLeqK = true;
    bool showPeak = true;
    bool drawMark = false; // red above the peak limit, orange between the limits
    int langId = 2;        // language of the curve labels (1 German, 2 English)
    // Energy that 100 % of the Leq-percent curve stands for (the reference of the
    // Leq-percent display type); only read with showLeqP.
    double leqPercentReference = 0.0;

    // The short form: the graph's own curve flags, the whole measurement never.
    static ScreenGraphOptions FromGraph(const TLeqGrafik& g, bool drawMark, int langId, double leqPercentReference);
};

// The screen renderer as a display list: the live graph of the main window in a
// bitmap of the given size, target the graph's rectangle in it. Colours come from
// the graph (labels, curves) and the scheme (form, panel, frame); the plot leaves
// the graph's margins (InitFontSettings) for the labels. m measures the graph font
// (pixel size -g.GetFontHeight()); now is the clock for data without valid times.
//
// Rewrites the graph's view state (GetTime, GetXPos), status, last drawing and
// the jump-to-end cursor. A data range of 20 dB or less is repaired to 80 in data.
// drawn is false without data; it never shows anything itself.
GraphDisplayList LayoutScreenGraph(TLeqGrafik& g, TDaten* data, const ScreenGraphOptions& o, const QRect& target,
                                   const QSize& device, const TColorScheme& scheme, const ITextMeasurer& m,
                                   TDateTime now);

// The fill colour above the Leq limit (below the peak limit) of the marked view.
constexpr TColor32 kGraphLeqMarkColor = 0xFFEFB118u;
constexpr TColor32 kGraphPeakMarkColor = 0xFFFF0000u;
// The Leq limit's line of the unmarked view and the cursor's line, as they are drawn
// over the scheme's panel: readable on it, the limit as well as a text (it must stand
// out from the grid) and twice as wide as the grid's lines.
TColor32 GraphLeqLimitLineColor(const TColorScheme& scheme);
constexpr double kGraphLimitLineWidth = 2.0;
TColor32 GraphCursorLineColor(const TColorScheme& scheme);
