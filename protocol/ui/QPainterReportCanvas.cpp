/*
 * Draws a report through a QPainter onto a paged device, and measures text with the same layout
 * routine so that sizes measured while planning match what is drawn. Measurers are cached per
 * lower-cased font family and point size, and each holds a normal and a bold font bound to the
 * device. Every drawing call first checks that the painter is active, and otherwise records a
 * failure that Failed and NextPage report. NextPage also records one when the device cannot start
 * a page, and nothing shown here clears it again.
 */
#include "protocol/ui/QPainterReportCanvas.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace {

// A text laid out as the report draws it: paragraphs at the line breaks, each wrapped
// at the width, words first and a word longer than a line anywhere.
struct LaidOutText {
    // Kept alive after layout because DrawText draws its lines from these layouts.
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    QSizeF size;
};

// A running y stacks every line of every paragraph in one vertical coordinate, so each line
// already knows its final offset from the top of the box; an empty text gives no paragraphs and a
// 0x0 size.
LaidOutText layOut(const QString& text, const QFont& font, QPaintDevice* device, double width)
{
    LaidOutText out;
    if (text.isEmpty())
        return out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    double widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        out.paragraphs.push_back(std::move(layout));
    }
    out.size = QSizeF(std::min(widest, width), y);
    return out;
}

double wrapWidth(const QRectF& rect)
{
    // A zero width means no wrapping.
    return rect.width() > 0 ? rect.width() : 1e9;
}

} // namespace

PaintDeviceTextMeasurer::PaintDeviceTextMeasurer(const QString& family, double points, QPaintDevice* device)
    : normal_(family)
    , bold_(family)
    , device_(device)
{
    normal_.setPointSizeF(points);
    bold_.setPointSizeF(points);
    bold_.setBold(true);
}

int PaintDeviceTextMeasurer::TextWidth(const QString& text, bool bold) const
{
    // Rounded up so a measured width is never narrower than the drawn text; e.g. 41.2 gives 42.
    return int(std::ceil(QFontMetricsF(font(bold), device_).horizontalAdvance(text)));
}

int PaintDeviceTextMeasurer::TextHeight(const QString& text, bool bold) const
{
    // Depends only on the font: the height of one line, whatever the text.
    Q_UNUSED(text);
    return int(std::ceil(QFontMetricsF(font(bold), device_).height()));
}

QSize PaintDeviceTextMeasurer::WrappedSize(const QString& text, int width, bool bold) const
{
    const QSizeF s = layOut(text, font(bold), device_, width).size;
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QPainterReportCanvas::QPainterReportCanvas(QPainter& painter, QPagedPaintDevice& device)
    : painter_(painter)
    , device_(device)
{
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QPainterReportCanvas::~QPainterReportCanvas() = default;

QRectF QPainterReportCanvas::PageRect() const
{
    return QRectF(0, 0, device_.width(), device_.height());
}

double QPainterReportCanvas::DotsPerInch() const
{
    return device_.logicalDpiY();
}

const ITextMeasurer& QPainterReportCanvas::Measurer(const ReportFont& font) const
{
    // The lower-cased family lets "Arial" and "arial" share one measurer; it is made on first use
    // and owned by the map.
    auto& m = measurers_[{font.family.toLower(), font.points}];
    if (!m)
        m = std::make_unique<PaintDeviceTextMeasurer>(font.family, font.points, &device_);
    return *m;
}

void QPainterReportCanvas::DrawText(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align)
{
    if (!painter_.isActive()) {
        failed_ = true;
        return;
    }
    // The cast holds because Measurer only ever creates PaintDeviceTextMeasurer objects.
    const auto& measurer = static_cast<const PaintDeviceTextMeasurer&>(Measurer(font));
    const LaidOutText laid = layOut(NormalizeLineBreaks(text), measurer.font(font.bold), &device_, wrapWidth(rect));
    // The same box the report measured, so that what is drawn is where it was planned.
    const QSize rounded(int(std::ceil(laid.size.width())), int(std::ceil(laid.size.height())));
    const QRectF box = PlaceText(QSizeF(rounded), rect, align);
    const bool centred = align == ReportAlign::TopCenter || align == ReportAlign::Center;
    const bool right = align == ReportAlign::TopRight || align == ReportAlign::RightCenter
        || align == ReportAlign::BottomRight;
    painter_.setPen(Qt::black);
    for (const auto& paragraph : laid.paragraphs) {
        for (int i = 0; i < paragraph->lineCount(); ++i) {
            const QTextLine line = paragraph->lineAt(i);
            const double spare = box.width() - line.naturalTextWidth();
            const double dx = centred ? spare / 2 : right ? spare : 0.0;
            // Only the box origin is added, because layOut already set each line's vertical
            // position.
            line.draw(&painter_, QPointF(box.x() + dx, box.y()));
        }
    }
}

void QPainterReportCanvas::DrawRect(const QRectF& rect, double penWidth)
{
    if (!painter_.isActive()) {
        failed_ = true;
        return;
    }
    painter_.setPen(QPen(Qt::black, penWidth));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(rect);
}

void QPainterReportCanvas::DrawLine(QPointF from, QPointF to, double penWidth)
{
    if (!painter_.isActive()) {
        failed_ = true;
        return;
    }
    painter_.setPen(QPen(Qt::black, penWidth));
    painter_.drawLine(from, to);
}

void QPainterReportCanvas::FillRect(const QRectF& rect, quint32 argb)
{
    if (!painter_.isActive()) {
        failed_ = true;
        return;
    }
    painter_.fillRect(rect, QColor::fromRgba(argb));
}

bool QPainterReportCanvas::NextPage()
{
    // Once failed_ is set, this keeps returning false.
    if (!painter_.isActive() || !device_.newPage())
        failed_ = true;
    return !failed_;
}

bool QPainterReportCanvas::Failed() const
{
    return failed_;
}
