/*
 * Records text instead of pixels. A paint engine ignores every shape and image and keeps each text
 * item with its device-space line box, the region the clips leave open and the painting widget. A
 * QImage subclass hands out that engine, so QWidget::render, or any QPainter opened on the image,
 * feeds it. The engine tracks transform and clip from the state changes the painter reports before
 * drawing. PaintInto lets a control that paints into an offscreen image run that paint on a nested
 * engine, then merges the results, shifted to where the copy would land and cut by the outer clip.
 */
#include "foundation/ui/PaintedTextRecorder.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QWidget>

// Every drawing call but the text is dropped; the painter hands its transform, font
// and clips to the engine before each call, so the engine knows where a text lands
// and which part of it a clip lets through.
class PaintedTextRecorder::Engine : public QPaintEngine {
public:
    explicit Engine(QSize size) : QPaintEngine(QPaintEngine::AllFeatures), size_(size) {}

    QList<RecordedText> texts;

    // Where a text may show now: the device, the painter's clip, the window's.
    QRegion Visible() const
    {
        // Starts from the whole device; a clip that is off, or an empty system clip, leaves that
        // part unlimited.
        QRegion r(QRect(QPoint(0, 0), size_));
        if (clipOn_)
            r &= clip_;
        const QRegion system = systemClip();
        if (!system.isEmpty())
            r &= system;
        return r;
    }

    bool begin(QPaintDevice*) override
    {
        // One engine serves every painter opened during a render, so per-painter state is reset
        // here. The recorded texts are kept and pile up across begins and across Render calls.
        transform_ = QTransform();
        clip_ = QRegion();
        clipOn_ = false;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override
    {
        const DirtyFlags f = s.state();
        if (f & DirtyTransform)
            transform_ = s.transform();
        if (f & (DirtyClipRegion | DirtyClipPath)) {
            QRegion r;
            if (f & DirtyClipRegion)
                r = transform_.map(s.clipRegion());
            else
                r = QRegion(transform_.map(s.clipPath()).boundingRect().toAlignedRect());
            switch (s.clipOperation()) {
            case Qt::NoClip:
                clipOn_ = false;
                clip_ = QRegion();
                break;
            case Qt::ReplaceClip:
                clipOn_ = true;
                clip_ = r;
                break;
            case Qt::IntersectClip:
                // Intersecting while no clip is active takes r alone; the device bound is applied
                // later, in Visible.
                clip_ = clipOn_ ? clip_ & r : r;
                clipOn_ = true;
                break;
            }
        } else if (f & DirtyClipEnabled) {
            // Re-enabling the clip with nothing stored leaves it off, so an empty clip is never
            // read as hiding everything.
            clipOn_ = s.isClipEnabled() && !clip_.isEmpty();
        }
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        // Whitespace-only items are not recorded.
        if (text.trimmed().isEmpty())
            return;
        // p is the baseline origin. With ascent 11, descent 3, width 40 and p at (10, 20), the box
        // is (10, 9, 40, 14) before the transform.
        const QRectF line(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // A painter whose device is not a widget records a null widget.
        QWidget* widget = painter() ? dynamic_cast<QWidget*>(painter()->device()) : nullptr;
        texts.append({text, item.font(), transform_.mapRect(line).toRect(), Visible(), widget});
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

private:
    QSize size_;
    QTransform transform_;
    QRegion clip_;
    bool clipOn_ = false;
};

namespace {

// An image whose painters paint on the recording engine.
class RecordingImage : public QImage {
public:
    RecordingImage(QSize size, QPaintEngine* engine)
        : QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied), engine_(engine)
    {
        fill(Qt::transparent);
    }
    QPaintEngine* paintEngine() const override { return engine_; }

private:
    QPaintEngine* engine_;
};

} // namespace

PaintedTextRecorder::PaintedTextRecorder(QSize size)
    : engine_(std::make_unique<Engine>(size)), device_(std::make_unique<RecordingImage>(size, engine_.get()))
{
}

PaintedTextRecorder::~PaintedTextRecorder() = default;

void PaintedTextRecorder::Render(QWidget* window)
{
    // The empty region means the whole window. Only DrawChildren is passed, so the window
    // background is not drawn.
    window->render(device_.get(), QPoint(), QRegion(), QWidget::DrawChildren);
}

const QList<RecordedText>& PaintedTextRecorder::texts() const
{
    return engine_->texts;
}

bool PaintedTextRecorder::PaintInto(QPainter& painter, QWidget* widget, QSize size, const std::function<void(QImage&)>& paint)
{
    // Only a painter on a recording engine qualifies; a paint onto the screen or an ordinary image
    // returns false, and the control paints as usual.
    auto* outer = dynamic_cast<Engine*>(painter.paintEngine());
    if (!outer)
        return false;
    Engine inner(size);
    {
        // The image, and any painter paint opened on it, are gone before inner.texts is read.
        RecordingImage image(size, &inner);
        paint(image);
    }
    // Example: a device transform that shifts by (40, 10) moves an ink box (2, 3, 50, 14) to (42,
    // 13, 50, 14). Its visible part moves the same way and is then cut to what the outer clip
    // shows.
    const QTransform place = painter.deviceTransform();
    const QRegion visible = outer->Visible();
    for (RecordedText t : inner.texts) {
        t.ink = place.mapRect(t.ink);
        t.visible = place.map(t.visible) & visible;
        // The inner texts were painted on an image, so their widget is null; the caller's widget
        // is set instead.
        t.widget = widget;
        outer->texts.append(t);
    }
    return true;
}
