#pragma once

#include "foundation/TColorScheme.h"

#include <QRectF>

class TLeqGrafik;

// The printer colours of the level graph, from the settings ("druckGitter",
// "druckLeq", "druckLeqK", "druckPeak").
struct TPrintColors {
    TWinColor grid = 0x808080;
    TWinColor leq = 0x000080;
    TWinColor leqK = 0x00FF00;
    TWinColor peak = 0xFF0000;

    bool operator==(const TPrintColors&) const = default;
};

// The printer colours on the graph: labels and grid in the grid colour, the curves in
// theirs, the short Leq and the peak solid.
void SetPrintColors(TLeqGrafik& g, const TPrintColors& colors);

// The graph as the graph page draws it: curves 2 wide on white; coloured with the
// printer colours, or black with a dashed short Leq and a dotted peak on dark grey
// labels.
void SetUpPrintGraph(TLeqGrafik& g, bool coloured, const TPrintColors& colors);

// Where the graph page's picture goes: 80 % of the page's width and height, from 10 %
// of the width and 12 % of the height.
QRectF GraphPageBox(const QRectF& page);
