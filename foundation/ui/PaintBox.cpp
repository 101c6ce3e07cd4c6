/*
 * Keeps a back buffer per box: Render paints the handler into scratch_, compares it with buffer_
 * and swaps them, so only differing pixels reach update(). Current decides from size, device pixel
 * ratio, validity and cache key whether buffer_ can be shown as it is. With a shown image buffer_
 * is a copy of it, and present sends the changed parts. paintEvent renders only when needed and
 * draws just the requested rectangles; every update goes through Send and the test watcher.
 */
#include "foundation/ui/PaintBox.h"

#include "foundation/ui/ChangedRegion.h"

#include "foundation/ui/PaintedTextRecorder.h"
#include "foundation/ui/TextFit.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

PaintBox::PaintBox(QWidget* parent)
    : QWidget(parent)
{
    // The box paints every pixel itself, so Qt does not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking lets mouseMoved fire without a button held.
    setMouseTracking(true);
}

namespace {

PaintBox::UpdateWatcher& Watcher()
{
    // One watcher shared by all boxes, built on first use.
    static PaintBox::UpdateWatcher watcher;
    return watcher;
}

} // namespace

void PaintBox::SetUpdateWatcher(UpdateWatcher watcher)
{
    Watcher() = std::move(watcher);
}

void PaintBox::Send(const QRegion& region)
{
    if (region.isEmpty())
        return;
    if (Watcher())
        Watcher()(*this, region);
    update(region);
}

void PaintBox::showImage(const QImage* image)
{
    shown_ = image;
    // The old buffer no longer matches what will be shown, so everything is sent and rebuilt at
    // the next present or paint.
    valid_ = false;
    Send(rect());
}

QRegion PaintBox::Render()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    // Reallocated only on a size or ratio change; a 100 x 40 box at ratio 1.5 gets 150 x 60
    // pixels.
    if (scratch_.size() != pixels || scratch_.devicePixelRatio() != dpr) {
        scratch_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        scratch_.setDevicePixelRatio(dpr);
    }
    // Cleared each time, so a handler that paints only part leaves no pixels of an earlier
    // rendering.
    scratch_.fill(Qt::transparent);
    // The key is read before the handler runs, so a change during painting makes the next Current
    // false.
    if (cacheKey)
        renderedKey_ = cacheKey();
    if (onPaintBuffer) {
        const PaintingWidget painting(this);
        onPaintBuffer(*this, scratch_);
    }
    // Without a valid previous buffer everything counts as changed.
    const QRegion changed = valid_ ? ChangedRegion(buffer_, scratch_, rect()) : QRegion(rect());
    // After the swap scratch_ holds the previous rendering and is reused next time.
    std::swap(buffer_, scratch_);
    valid_ = true;
    return changed;
}

bool PaintBox::Current() const
{
    const qreal dpr = devicePixelRatioF();
    // Without a cache key the box is never current, so each paint event renders again.
    return cacheKey && valid_ && buffer_.size() == size() * dpr && buffer_.devicePixelRatio() == dpr
        && cacheKey() == renderedKey_;
}

const QImage& PaintBox::renderBuffer()
{
    if (shown_) {
        present(rect());
        return buffer_;
    }
    Send(Render());
    return buffer_;
}

void PaintBox::refresh()
{
    if (shown_) {
        present(rect());
        return;
    }
    if (!isVisible()) {
        valid_ = false; // rendered by the paint that shows it
        return;
    }
    if (!Current())
        renderBuffer();
}

void PaintBox::present(const QRect& rect)
{
    if (!shown_) {
        refresh();
        return;
    }
    const QImage& image = *shown_;
    // A buffer differing in size, format or ratio cannot be compared pixel by pixel, so it is
    // replaced by a copy and the whole box sent.
    if (!valid_ || buffer_.size() != image.size() || buffer_.format() != image.format()
        || buffer_.devicePixelRatio() != image.devicePixelRatio()) {
        buffer_ = image.copy();
        buffer_.setDevicePixelRatio(image.devicePixelRatio());
        // A null copy stays invalid, so the next present copies again.
        valid_ = !buffer_.isNull();
        Send(this->rect());
        return;
    }
    // Only the given rectangle, clipped to the box, is compared; pixels painted outside it wait
    // for a later present.
    const QRegion changed = ChangedRegion(buffer_, image, rect & this->rect());
    if (changed.isEmpty())
        return;
    CopyRegion(buffer_, image, changed);
    Send(changed);
}

void PaintBox::invalidate()
{
    valid_ = false;
    Send(rect());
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
    if (shown_) {
        // Copied only when buffer_ is unusable; otherwise buffer_ keeps the image as of the last
        // present.
        if (!valid_ || buffer_.size() != shown_->size() || buffer_.devicePixelRatio() != shown_->devicePixelRatio()) {
            buffer_ = shown_->copy();
            buffer_.setDevicePixelRatio(shown_->devicePixelRatio());
            valid_ = !buffer_.isNull();
        }
    } else if (!Current()) {
        // What changed outside the part being painted now is sent as well.
        Send(Render() - event->region());
    }
    if (buffer_.isNull())
        return;
    // Only the part the window system asks for.
    const qreal ratio = buffer_.devicePixelRatio();
    for (const QRect& r : event->region())
        p.drawImage(QPointF(r.topLeft()), buffer_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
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
    // A click needs a left press on this box and a left release inside its rectangle; a release
    // outside only clears the press.
    const bool click = event->button() == Qt::LeftButton && pressedInside_ && rect().contains(pos);
    if (event->button() == Qt::LeftButton)
        pressedInside_ = false;
    emit mouseUp(event->button(), pos);
    if (click)
        emit clicked();
}

void PaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press goes through the press handler too, so it emits mouseDown and can complete
    // a click on release.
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
