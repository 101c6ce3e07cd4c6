#include "foundation/ui/PaintBox.h"

#include "foundation/ui/PaintedTextRecorder.h"
#include "foundation/ui/TextFit.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PaintBox::showImage(const QImage* image)
{
    shown_ = image;
    valid_ = false;
    update();
}

const QImage& PaintBox::renderBuffer()
{
    if (shown_) {
        buffer_ = *shown_; // shared, not copied
        return buffer_;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (buffer_.size() != pixels || buffer_.devicePixelRatio() != dpr) {
        buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        buffer_.setDevicePixelRatio(dpr);
    }
    buffer_.fill(Qt::transparent);
    if (cacheKey)
        renderedKey_ = cacheKey();
    if (onPaintBuffer) {
        const PaintingWidget painting(this);
        onPaintBuffer(*this, buffer_);
    }
    valid_ = true;
    return buffer_;
}

void PaintBox::invalidate()
{
    valid_ = false;
    update();
}

void PaintBox::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Rendered onto a text recorder (tests): the handler paints for it, whatever the
    // cache holds. A shown image's owner reports its texts as it paints them.
    if (!shown_ && onPaintBuffer
        && PaintedTextRecorder::PaintInto(p, this, size(), [this](QImage& image) {
               const PaintingWidget painting(this);
               onPaintBuffer(*this, image);
           }))
        return;
    const qreal dpr = devicePixelRatioF();
    const bool current = shown_
        || (cacheKey && valid_ && buffer_.size() == size() * dpr && buffer_.devicePixelRatio() == dpr
            && cacheKey() == renderedKey_);
    const QImage& image = shown_ ? *shown_ : current ? buffer_ : renderBuffer();
    if (image.isNull())
        return;
    // Only the part the window system asks for.
    const QRect r = event->rect();
    const qreal ratio = image.devicePixelRatio();
    p.drawImage(QPointF(r.topLeft()), image, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

void PaintBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedInside_ = true;
    emit mouseDown(event->button(), event->position().toPoint());
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const bool click = event->button() == Qt::LeftButton && pressedInside_ && rect().contains(pos);
    if (event->button() == Qt::LeftButton)
        pressedInside_ = false;
    emit mouseUp(event->button(), pos);
    if (click)
        emit clicked();
}

void PaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    emit doubleClicked(event->button(), event->position().toPoint());
}

void PaintBox::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->position().toPoint());
}

void PaintBox::enterEvent(QEnterEvent*)
{
    emit mouseEntered();
}

void PaintBox::leaveEvent(QEvent*)
{
    emit mouseLeft();
}
