#pragma once

#include "protocol/ReportCanvas.h"

#include <QFont>

#include <map>
#include <memory>
#include <utility>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// Text metrics of one family and point size on a paint device (a printer, a PDF
// writer), with the wrapping the report canvas draws with.
class PaintDeviceTextMeasurer : public ITextMeasurer {
public:
    PaintDeviceTextMeasurer(const QString& family, double points, QPaintDevice* device);
    int TextWidth(const QString& text, bool bold) const override;
    int TextHeight(const QString& text, bool bold) const override;
    QSize WrappedSize(const QString& text, int width, bool bold) const override;
    const QFont& font(bool bold) const { return bold ? bold_ : normal_; }

private:
    QFont normal_;
    QFont bold_;
    QPaintDevice* device_;
};

// The report canvas over a painter that draws on a paged device: the printer of a
// print job, or a PDF writer. Sizes are the device's pixels; fonts are point sizes on
// the device ("Arial" is whatever the system maps it to).
class QPainterReportCanvas : public IReportCanvas {
public:
    // The painter must be active on the device for as long as the canvas is used.
    QPainterReportCanvas(QPainter& painter, QPagedPaintDevice& device);
    ~QPainterReportCanvas() override;

    QRectF PageRect() const override;
    double DotsPerInch() const override;
    const ITextMeasurer& Measurer(const ReportFont& font) const override;
    void DrawText(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align) override;
    void DrawRect(const QRectF& rect, double penWidth) override;
    void DrawLine(QPointF from, QPointF to, double penWidth) override;
    void FillRect(const QRectF& rect, quint32 argb) override;
    bool NextPage() override;
    bool Failed() const override;
    QPainter* Painter() override { return &painter_; }

private:
    QPainter& painter_;
    QPagedPaintDevice& device_;
    bool failed_ = false;
    mutable std::map<std::pair<QString, double>, std::unique_ptr<PaintDeviceTextMeasurer>> measurers_;
};
