/*
 * Places a text's box inside a rectangle by alignment, either from a given size or from the
 * wrapped size the canvas measures.
 */
#include "protocol/ReportCanvas.h"

#include <QSizeF>

#include <cmath>
#include <limits>


// Only the position moves and the box keeps the text's size, so a text wider or taller than rect
// gets a negative offset and overhangs. For example, with rect at x 10 and width 100 and a text 40
// wide, TopCenter gives x 40 and TopRight gives 70.
QRectF PlaceText(QSizeF size, const QRectF& rect, ReportAlign align)
{
    const double w = size.width();
    const double h = size.height();
    double x = rect.x();
    double y = rect.y();
    switch (align) {
    case ReportAlign::TopLeft:
        break;
    case ReportAlign::TopCenter:
        x += (rect.width() - w) / 2;
        break;
    case ReportAlign::TopRight:
        x = rect.right() - w;
        break;
    case ReportAlign::Center:
        x += (rect.width() - w) / 2;
        y += (rect.height() - h) / 2;
        break;
    case ReportAlign::RightCenter:
        x = rect.right() - w;
        y += (rect.height() - h) / 2;
        break;
    case ReportAlign::BottomLeft:
        y = rect.bottom() - h;
        break;
    case ReportAlign::BottomRight:
        x = rect.right() - w;
        y = rect.bottom() - h;
        break;
    }
    return QRectF(x, y, w, h);
}

QRectF MeasureReportText(const IReportCanvas& canvas, const QString& text, const QRectF& rect, const ReportFont& font,
                         ReportAlign align)
{
    // A zero width means no wrapping (a column cell anchored at its right edge).
    const int width = rect.width() > 0 ? int(std::floor(rect.width())) : std::numeric_limits<int>::max() / 4;
    // The wrap width is floored to whole pixels, so a rect 120.7 wide wraps at 120.
    const QSize size = canvas.Measurer(font).WrappedSize(NormalizeLineBreaks(text), width, font.bold);
    return PlaceText(QSizeF(size), rect, align);
}
