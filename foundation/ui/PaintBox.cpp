#include "foundation/ui/PaintBox.h"

#include "foundation/ui/TextFit.h"

#include <QMouseEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

const QImage& PaintBox::renderBuffer()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (buffer_.size() != pixels || buffer_.devicePixelRatio() != dpr) {
        buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        buffer_.setDevicePixelRatio(dpr);
    }
    buffer_.fill(Qt::transparent);
    if (onPaintBuffer) {
        const PaintingWidget painting(this);
        onPaintBuffer(*this, buffer_);
    }
    return buffer_;
}

void PaintBox::paintEvent(QPaintEvent*)
{
    const QImage& image = renderBuffer();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image);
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
