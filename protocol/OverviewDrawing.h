#pragma once

#include "foundation/TColorScheme.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

class ITextMeasurer;
class SingleValueModel;

// Colours of the overview: fixed, so that they read the same in both layouts.
constexpr TColor32 kOverviewLeqColor = 0xFFFFA500;  // orange area
constexpr TColor32 kOverviewLeqKColor = 0xFF007F00; // green line
constexpr TColor32 kOverviewPeakColor = 0xFF0000FF; // blue line
constexpr TColor32 kOverviewMarkColor = 0xFFFF0000; // marks and limit lines

struct OverviewLabel {
    QString text;
    QPoint pos; // top left
    TColor32 color;
};

// What the overview bar draws over its background, in the order listed: one pixel
// per dB from 150 dB at the top; the curves of the monitored measures only.
struct OverviewDrawing {
    bool curves = false; // more than three columns; otherwise only the background
    QVector<QPointF> leqArea;   // closed, filled; empty when the Leq is not monitored
    QVector<QPointF> leqKLine;  // open polylines
    QVector<QPointF> peakLine;
    double strokeWidth = 1.0;
    QVector<QRect> markRects; // in the mark strip at the bottom
    QVector<int> limitLineYs; // dashed, across the width: peak, Leq, short Leq
    QVector<OverviewLabel> labels;
};

// The overview of the model's columns in a box of width x height at a scale; labels
// measured in the overview font. textColor is the scheme's text colour.
OverviewDrawing LayoutOverview(const SingleValueModel& model, int width, int height, double scale,
    const ITextMeasurer& font, int langId, TColor32 textColor);

// The position arrow under the overview.
struct ArrowDrawing {
    bool drawn = false;
    int lineY = 0;
    int lineLeft = 0;
    int lineWidth = 0;
    QVector<QPointF> triangle; // apex at the first row's place on the overview
    double strokeWidth = 1.0;
};

// The arrow for first row listStart with the overview at overviewLeft, overviewWidth
// wide: nothing unless the overview is wider than 20 pixels and adx is positive.
ArrowDrawing LayoutArrow(double adx, int listStart, int overviewLeft, int overviewWidth, double scale);
