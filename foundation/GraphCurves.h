#pragma once

#include <QList>
#include <QPointF>

class TDaten;

// Where and how the curves of one drawing go (both renderers).
struct GraphCurveFrame {
    int s = 0;         // index of the first value drawn
    int m = 0;         // number of points (pixel columns) to make at most
    double w = 1.0;    // pixels per value
    double x0 = 0.0;   // x of the first column
    // Level -> row: bottom - (level - bottomLevel) x pixelsPerDb; levels at or below
    // bottomLevel (and levels that are not finite) go on floorRow.
    double bottom = 0.0;
    double bottomLevel = 0.0;
    double pixelsPerDb = 1.0;
    double floorRow = 0.0;
    bool roundRows = false; // integer rows (the anti-aliased renderer)
    // Fixed Leq intervals (positive Leq duration, not the Leq of the whole
    // measurement): a Leq lower than the column before restarts the saw-tooth with a
    // vertical drop to dropRow.
    bool fixedIntervals = false;
    double dropRow = 0.0;
    // Block view: the first column starts with the block's starting Leq and a drop.
    bool blockMode = false;
    double blockStartLeq = 0.0;
    // Leq as a percentage of a reference energy: percentBottom - 10^(Leq/10) /
    // reference x pixelsPerPercent, never above percentTop.
    bool withPercent = false;
    double percentBottom = 0.0;
    double percentTop = 0.0;
    double pixelsPerPercent = 0.0;
    double referenceEnergy = 0.0;
};

struct GraphCurves {
    QList<QPointF> leq;
    QList<QPointF> leqK;
    QList<QPointF> peak;
    QList<QPointF> leqP;
    // x of the last peak point; -1 when there is none.
    double lastPeakX() const { return peak.isEmpty() ? -1.0 : peak.last().x(); }
};

// One point per pixel column: every value within a column is folded into the
// column's highest Leq, short Leq and peak, so the work grows with the number of
// values and the points with the plot width. Fixed intervals draw the Leq as a
// saw-tooth that drops at every interval boundary.
GraphCurves BuildCurves(const TDaten& data, const GraphCurveFrame& f);
