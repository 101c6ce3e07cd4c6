#pragma once

#include "foundation/SharedTools.h"
#include "foundation/TextMeasurer.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// A font of a printed page, by family and point size.
struct ReportFont {
    QString family;
    double points = 10.0;
    bool bold = false;

    bool operator==(const ReportFont&) const = default;
};

// Where a text sits in its rectangle. Texts wrap at the rectangle's width (words
// first, a word longer than a line at any character) and are never clipped: a text
// taller than its rectangle runs on below it (top aligned) or around its middle.
enum class ReportAlign {
    TopLeft,      // the report's text format
    TopCenter,
    TopRight,
    Center,       // centre, centre
    RightCenter,  // the column format: right edge, vertically centred; a rectangle of width 0
                  // puts the text's right end at its X without wrapping
    BottomLeft,
    BottomRight,
};

// One printed document: the drawing surface of a print job, page after page, in the
// device's pixels. Implemented over QPainter on any paged device in protocol/ui and by
// a recording canvas in the tests. Drawing is black on white.
class IReportCanvas {
public:
    virtual ~IReportCanvas() = default;

    // The page rectangle: the printable area of the page in device pixels. Every
    // position on a page is a fraction of it.
    virtual QRectF PageRect() const = 0;
    // Device pixels per inch, to turn physical sizes (pens, gaps) into pixels.
    virtual double DotsPerInch() const = 0;
    // The metrics of a family at a point size on this device; the font's bold flag
    // picks the bold form.
    virtual const ITextMeasurer& Measurer(const ReportFont& font) const = 0;

    virtual void DrawText(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align) = 0;
    // Outlines a rectangle / draws a line with a pen of the given width in pixels.
    virtual void DrawRect(const QRectF& rect, double penWidth) = 0;
    virtual void DrawLine(QPointF from, QPointF to, double penWidth) = 0;
    // Fills a rectangle with a colour 0xAARRGGBB (alpha for light shading).
    virtual void FillRect(const QRectF& rect, quint32 argb) = 0;
    // Ends the page and starts the next; false when the device could not.
    virtual bool NextPage() = 0;
    // True once anything failed to reach the device.
    virtual bool Failed() const = 0;
    // The painter behind the canvas, for pictures drawn by other renderers (the level
    // graph); null where there is none (a recording canvas).
    virtual QPainter* Painter() = 0;
};

// The box a text takes when drawn in rect with the alignment: its wrapped size placed
// in rect. The size comes from the canvas's measurer for the font.
QRectF MeasureReportText(const IReportCanvas& canvas, const QString& text, const QRectF& rect, const ReportFont& font,
                         ReportAlign align);
// The same placement for a text size already known.
QRectF PlaceText(QSizeF size, const QRectF& rect, ReportAlign align);
